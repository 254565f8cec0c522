#pragma once

#include "snmp/SnmpEngine.h"

class RequestChain;

// How a synchronous operation waits for its answer.
//
// On the application's (user-interface) thread it never blocks on the network: the answer is
// received right there while it is due within a few milliseconds (a device on the local
// network); after that the thread waits in a local event loop in which windows repaint,
// timers run and other answers arrive, until the answer comes, the library times the
// operation out, or the wait is cancelled. While it waits, the gate the windowing layer
// installed keeps user input away from the windows, except what closes them. On any other
// thread the caller blocks, as a plain library call does.
class SnmpWait
{
public:
    // Installed by the windowing layer: told when the user-interface thread starts and stops
    // handling events for a wait (nested waits nest the calls).
    class Gate
    {
    public:
        virtual ~Gate() = default;
        virtual void waitBegins() = 0;
        virtual void waitEnds() = 0;
    };
    static void setGate(Gate* gate);

    // Keeps the gate closed for a scope in which the caller handles events itself (a walk's
    // pauses to repaint, a wait for another request's operation).
    class GateScope
    {
    public:
        GateScope();
        ~GateScope();
        GateScope(const GateScope&) = delete;
        GateScope& operator=(const GateScope&) = delete;
    };

    // Sends one operation and returns its reply. A cancelled wait replies
    // ErrorCode::Cancelled with the bindings that were sent; its answer is dropped.
    static SnmpReply execute(const SnmpTarget& target, SnmpCommand command,
                             const QVector<SnmpVarBind>& bindings,
                             const RequestChain* chain = nullptr);

    // Ends at once the waits of one chain now on the stack, or every wait (the module ends).
    static void cancel(const RequestChain& chain);
    static void cancelAll();

    // Whether the user-interface thread is inside a wait (or a gate scope) now.
    static bool isWaiting();

    // How long an answer is received without returning to the event loop.
    static constexpr int QuickWaitMicros = 8000;
};
