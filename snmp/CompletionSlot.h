#pragma once

#include "snmp/SnmpEngine.h"

#include <QtGlobal>
#include <atomic>

class SpinBudget;

// Where one thread's synchronous operations leave their replies, one at a time. The thread
// numbers each operation with a ticket and waits for it: it polls briefly, then sleeps on
// the ticket counter; the engine's worker stores the reply and makes the wake-up call only
// when the thread sleeps.
class CompletionSlot
{
public:
    // Ticket of the next operation of the owning thread.
    quint32 nextTicket() const;

    // Stores the reply of the operation `ticket` and wakes the waiting thread (any thread).
    void complete(quint32 ticket, SnmpReply&& reply);

    // Waits until the operation `ticket` completed and hands over its reply: polls for up
    // to `spinMicros` (as the budget allows), then sleeps.
    SnmpReply take(quint32 ticket, SpinBudget& spin, int spinMicros);

private:
    std::atomic<quint32> m_completed{0}; // ticket of the last completed operation
    std::atomic<bool> m_sleeping{false};
    SnmpReply m_reply;
};
