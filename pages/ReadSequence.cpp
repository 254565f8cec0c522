/*
 * Refreshes a bound request synchronously for a page's row of reads and keeps the first error its
 * status callback reports. A time-out marks the row unanswered, so every later Read returns false
 * without waiting. The kept failure goes to the request's status target, or else to the page's
 * status bar.
 */
#include "pages/ReadSequence.h"

#include "binding/DeRAVARequest2Controls.h"
#include "pages/PageForm.h"
#include "snmp/DeRAVAError.h"
#include "snmp/ErrorCode.h"

namespace {
constexpr int kTimedOut = ErrorCode::RequestTimedOut;
} // namespace

bool ReadSequence::Read(DeRAVARequest2Controls* request, bool optional)
{
    if (m_unanswered || !request)
        return false;
    DeRAVAError failure;
    const auto saved = request->Request.OnStatus;
    // Keeps only the first non-zero error, while every report still reaches the saved handler.
    request->Request.OnStatus = [&failure, saved](DeRAVAError* error) {
        if (error && error->Code != 0 && failure.Code == 0)
            failure = *error;
        if (saved)
            saved(error);
    };
    bool ok = false;
    const bool guarded = m_page.Guard([&] {
        const quint8 async = request->Async;
        // Async is forced to zero so that Refresh finishes before it returns; the catch restores
        // it when Refresh throws.
        request->Async = 0;
        try {
            ok = request->Refresh();
        } catch (...) {
            request->Async = async;
            throw;
        }
        request->Async = async;
    });
    request->Request.OnStatus = saved;
    if (!guarded)
        return false;
    if (ok)
        return true;
    if (failure.Code == kTimedOut)
        m_unanswered = true;
    // An optional read shows nothing for an error other than a time-out.
    if (failure.Code != 0 && (!optional || failure.Code == kTimedOut)) {
        request->MessageKind = 0;
        if (request->StatusTarget)
            request->ShowStatus(failure.Message);
        else
            m_page.ShowStatus(failure.Message);
    }
    return false;
}
