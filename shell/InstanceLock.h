#pragma once

#include <QString>

// A system-wide named lock: a lock file in the user's runtime folder held with flock() for
// as long as this object lives. The system releases it when the process ends, also when it
// crashes, so a stale file never blocks a later start.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of this name. False when another holder has it or the lock file cannot
    // be created.
    bool Acquire(const QString& name);
    void Release();
    bool held() const { return m_fd >= 0; }

    // The lock file that stands for a name: $XDG_RUNTIME_DIR (or /tmp) plus a file name built
    // from the name with every unsafe character escaped.
    static QString LockFilePath(const QString& name);

private:
    int m_fd = -1;
};
