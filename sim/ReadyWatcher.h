#pragma once

#include <sys/select.h>
#include <sys/time.h>
#include <vector>

// Waits until some of many descriptors can be read, and names only those: the agent loop
// serves up to three hundred devices, and a wait that visits every descriptor each time
// (select) costs more the more devices run.
class ReadyWatcher
{
public:
    ReadyWatcher();
    ~ReadyWatcher();
    ReadyWatcher(const ReadyWatcher&) = delete;
    ReadyWatcher& operator=(const ReadyWatcher&) = delete;

    // Watches a descriptor from now on.
    void add(int fd);
    // Watches every descriptor of the set below `count` (the library's sessions).
    void watchAll(const fd_set& fds, int count);
    // Waits up to `timeout` for some of them; fills `ready` with those that can be read
    // (also listed by readyFds()) and answers how many, or -1 (errno set) when the wait failed.
    int wait(fd_set* ready, timeval timeout);
    const std::vector<int>& readyFds() const { return m_ready; }

private:
    int m_epoll = -1;
    std::vector<bool> m_watched;
    std::vector<int> m_ready;
    bool m_fineWait = true; // epoll_pwait2 exists (nanosecond timeouts)
};
