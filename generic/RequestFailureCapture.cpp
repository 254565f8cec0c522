/*
 * Wraps the request's status callback so that any report with a nonzero code is kept, hands every
 * report on, and restores the saved callback afterwards.
 */
#include "generic/RequestFailureCapture.h"

RequestFailureCapture::RequestFailureCapture(DeRAVARequest& request)
    : m_request(request), m_saved(request.OnStatus)
{
    m_request.OnStatus = [this](DeRAVAError* error) {
        if (error && error->Code != 0) {
            m_failure = *error;
            m_failed = true;
        }
        if (m_saved)
            m_saved(error);
    };
}

RequestFailureCapture::~RequestFailureCapture()
{
    m_request.OnStatus = m_saved;
}
