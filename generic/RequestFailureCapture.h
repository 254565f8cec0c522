#pragma once

#include "snmp/DeRAVAError.h"
#include "snmp/DeRAVARequest.h"

// Remembers the last failure a request reports to its status callback while this object
// lives; the request's own callback still gets every report and is put back at the end.
// Synchronous refreshes and sets report failures only there and through their result.
class RequestFailureCapture
{
public:
    explicit RequestFailureCapture(DeRAVARequest& request);
    ~RequestFailureCapture();

    RequestFailureCapture(const RequestFailureCapture&) = delete;
    RequestFailureCapture& operator=(const RequestFailureCapture&) = delete;

    bool failed() const { return m_failed; }
    const DeRAVAError& failure() const { return m_failure; }

private:
    DeRAVARequest& m_request;
    DeRAVAStatusCallback m_saved;
    DeRAVAError m_failure;
    bool m_failed = false;
};
