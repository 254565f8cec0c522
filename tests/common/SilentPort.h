#pragma once

#include <QtGlobal>

// A UDP port on 127.0.0.1 that receives and never answers: the address of a device
// that is switched off. It counts what was sent to it.
class SilentPort
{
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    quint16 port() const { return m_port; }
    // Datagrams received since the last call (reads them away).
    int drain() const;

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
