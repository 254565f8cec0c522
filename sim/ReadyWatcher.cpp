/*
 * Wraps one epoll instance so that a select-style loop can keep working with fd_set while only
 * ready descriptors are visited. add registers a descriptor for reading once and records it in
 * m_watched, indexed by descriptor number, so repeated watchAll calls cost no extra epoll_ctl.
 * wait clears the previous result, waits with nanosecond precision while the kernel offers
 * epoll_pwait2 and falls back to millisecond epoll_wait for good once it does not, then copies the
 * events into both the fd_set and m_ready.
 */
#include "ReadyWatcher.h"

#include <cerrno>
#include <ctime>
#include <sys/epoll.h>
#include <unistd.h>

namespace {
// Cap on events taken per wait; the registration is level-triggered, so descriptors left over are
// reported again by the next wait.
constexpr int kMostEvents = 512;
}

// When epoll_create1 fails m_epoll stays -1, add never marks anything as watched and wait fails
// with EBADF.
ReadyWatcher::ReadyWatcher() : m_epoll(epoll_create1(EPOLL_CLOEXEC)) {}

ReadyWatcher::~ReadyWatcher()
{
    if (m_epoll >= 0)
        close(m_epoll);
}

void ReadyWatcher::add(int fd)
{
    if (fd < 0)
        return;
    if (static_cast<size_t>(fd) >= m_watched.size())
        m_watched.resize(static_cast<size_t>(fd) + 1, false);
    if (m_watched[static_cast<size_t>(fd)])
        return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    // EEXIST means the kernel already holds the descriptor, so it counts as watched; any other
    // failure leaves it unmarked and a later add tries again.
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0 || errno == EEXIST)
        m_watched[static_cast<size_t>(fd)] = true;
}

void ReadyWatcher::watchAll(const fd_set& fds, int count)
{
    for (int fd = 0; fd < count; ++fd) {
        if (FD_ISSET(fd, &fds) &&
            (static_cast<size_t>(fd) >= m_watched.size() || !m_watched[static_cast<size_t>(fd)]))
            add(fd);
    }
}

int ReadyWatcher::wait(fd_set* ready, timeval timeout)
{
    FD_ZERO(ready);
    m_ready.clear();
    if (m_epoll < 0) {
        errno = EBADF;
        return -1;
    }
    epoll_event events[kMostEvents];
    int count = -1;
    if (m_fineWait) {
        // Microseconds become nanoseconds, e.g. 250000 µs gives 250000000 ns.
        const timespec limit{timeout.tv_sec, timeout.tv_usec * 1000};
        count = epoll_pwait2(m_epoll, events, kMostEvents, &limit, nullptr);
        // After ENOSYS this same call falls through to epoll_wait below, and every later wait goes
        // there directly.
        if (count < 0 && errno == ENOSYS)
            m_fineWait = false;
    }
    if (!m_fineWait) {
        // Whole milliseconds, rounded up so that nothing due is woken for too early.
        const long millis = timeout.tv_sec * 1000 + (timeout.tv_usec + 999) / 1000;
        count = epoll_wait(m_epoll, events, kMostEvents, static_cast<int>(millis));
    }
    for (int k = 0; k < count; ++k) {
        const int fd = events[k].data.fd;
        // An fd_set cannot hold descriptors at or above FD_SETSIZE, so these are dropped from both
        // results and from the count returned.
        if (fd < FD_SETSIZE) {
            FD_SET(fd, ready);
            m_ready.push_back(fd);
        }
    }
    return count < 0 ? -1 : static_cast<int>(m_ready.size());
}
