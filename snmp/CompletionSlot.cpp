/*
 * Hands one reply from the engine's worker to the thread that waits for it. The completed-ticket
 * counter is both the publication flag and the futex word.
 */
#include "snmp/CompletionSlot.h"

#include "snmp/SpinBudget.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

// The futex calls use the atomic's address as a plain 32-bit word, so its layout must match.
static_assert(sizeof(std::atomic<quint32>) == sizeof(quint32));

quint32 CompletionSlot::nextTicket() const
{
    return m_completed.load(std::memory_order_relaxed) + 1;
}

void CompletionSlot::complete(quint32 ticket, SnmpReply&& reply)
{
    // The reply is stored before the ticket, so a waiter that sees its ticket reads a finished
    // reply.
    m_reply = std::move(reply);
    m_completed.store(ticket);
    if (m_sleeping.load())
        ::syscall(SYS_futex, &m_completed, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

SnmpReply CompletionSlot::take(quint32 ticket, SpinBudget& spin, int spinMicros)
{
    spin.wait(spinMicros, [&] { return m_completed.load(std::memory_order_acquire) == ticket; });
    if (m_completed.load() != ticket) {
        // Announced before the last look at the counter (paired with complete()).
        m_sleeping.store(true);
        // The wait returns at once if the counter is no longer `seen`, and may return early, so
        // the counter is read again before each sleep.
        for (quint32 seen = m_completed.load(); seen != ticket; seen = m_completed.load())
            ::syscall(SYS_futex, &m_completed, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
        m_sleeping.store(false);
    }
    return std::move(m_reply);
}
