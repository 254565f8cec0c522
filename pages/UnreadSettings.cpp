/*
 * Keeps the set of unread requests up to date. A successful read removes a request; any other
 * outcome adds it, including a null request.
 */
#include "pages/UnreadSettings.h"

#include "binding/DeRAVARequest2Controls.h"

bool UnreadSettings::Read(DeRAVARequest2Controls* request)
{
    return Record(request, request && request->Refresh());
}

bool UnreadSettings::Record(const DeRAVARequest2Controls* request, bool read)
{
    if (read && request)
        m_unread.remove(request);
    else
        m_unread.insert(request);
    return read;
}
