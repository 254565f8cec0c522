#pragma once

class DeRAVARequest;

// What the main window's own requests do when the module ends.
namespace ModuleEnd {
// Stops the request and lets its destruction skip the wait for answers still on their way:
// the module is ending and nobody reads them. A late answer is dropped when it comes (the
// request's link to it is gone), so nothing is touched after the request.
void ForgetOutstandingAnswers(DeRAVARequest& request);
} // namespace ModuleEnd
