#pragma once

#include <QSet>

class DeRAVARequest2Controls;

// The requests of a page whose last read failed. What could not be read is never written
// back: Apply asks before it writes a request, and refuses while one it would write is
// unread (a request that could not even be built counts as unread).
class UnreadSettings
{
public:
    // Refreshes the request and records the outcome; true when it was read.
    bool Read(DeRAVARequest2Controls* request);
    // Records the outcome of a read made elsewhere; returns read.
    bool Record(const DeRAVARequest2Controls* request, bool read);
    bool IsRead(const DeRAVARequest2Controls* request) const
    {
        return request && !m_unread.contains(request);
    }
    // Every request read so far was read at its last refresh.
    bool AllRead() const { return m_unread.isEmpty(); }

private:
    QSet<const DeRAVARequest2Controls*> m_unread;
};
