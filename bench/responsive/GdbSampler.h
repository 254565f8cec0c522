#pragma once

#include <QByteArray>
#include <QStringList>
#include <sys/types.h>

// A debugger (gdb, in non-stop mode) attached to this process for the whole run. On request it
// stops the first thread, the user-interface thread, for the moment it takes to read its call
// stack, and lets it go on; the other threads are not stopped. No signal reaches the process's
// own handlers.
class GdbSampler
{
public:
    GdbSampler();
    ~GdbSampler();
    GdbSampler(const GdbSampler&) = delete;
    GdbSampler& operator=(const GdbSampler&) = delete;

    // Whether gdb is attached and the process runs on.
    bool attached() const { return m_attached; }
    QString error() const { return m_error; }
    // The user-interface thread's frames, one line each ("#3 0x... in TFM_X::Refresh() at ...").
    QStringList sample();
    // Reads away what gdb said meanwhile, so that its output never fills up.
    void drain();

private:
    bool send(const QByteArray& commands);
    // Reads gdb's output until it holds marker; false after timeoutMs.
    bool readUntil(const QByteArray& marker, int timeoutMs, QByteArray* out);

    pid_t m_pid = -1;
    int m_toGdb = -1;
    int m_fromGdb = -1;
    bool m_attached = false;
    QString m_error;
};
