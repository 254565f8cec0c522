#pragma once

#include <QString>

class DeRAVARequest2Controls;
class PageForm;

// A page's synchronous reads in a row (its creation, its Refresh button). Once the device
// has left one read unanswered (time-out), the later reads of the same row are skipped: each
// would only wait out the same time-out again while the window takes no input. The failure
// is shown in the page's status bar; an optional read that finds no such object shows
// nothing (the page only hides that row).
class ReadSequence
{
public:
    explicit ReadSequence(PageForm& page) : m_page(page) {}

    // Refreshes the request synchronously (also one that is otherwise asynchronous) unless
    // the device stopped answering. True when it was read.
    bool Read(DeRAVARequest2Controls* request, bool optional = false);
    // A read or write of this row went unanswered.
    bool Unanswered() const { return m_unanswered; }

private:
    PageForm& m_page;
    bool m_unanswered = false;
};
