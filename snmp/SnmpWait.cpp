#include "snmp/SnmpWait.h"

#include "snmp/ErrorCode.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The outcome of one operation, shared with whichever thread receives its answer.
struct Outcome
{
    std::atomic<bool> finished{false};
    std::mutex mutex;
    SnmpReply reply;
    QEventLoop* loop = nullptr; // the loop waiting for it, woken by the answer
};

// A wait on the user-interface thread's stack.
struct ActiveWait
{
    const RequestChain* chain = nullptr;
    QEventLoop* loop = nullptr;
};

// User-interface thread only.
SnmpWait::Gate* s_gate = nullptr;
int s_gateDepth = 0;
std::vector<ActiveWait*> s_waits;

bool onApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void openGate()
{
    ++s_gateDepth;
    if (s_gate)
        s_gate->waitBegins();
}

void closeGate()
{
    if (s_gate)
        s_gate->waitEnds();
    --s_gateDepth;
}

// Receives the answer on this thread while it is due soon; true when it arrived. Otherwise
// the operation is the engine's worker's from now on.
bool receiveQuickly(SnmpEngine& engine, const Outcome& outcome)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until =
        Clock::now() + std::chrono::microseconds(SnmpWait::QuickWaitMicros);
    while (!outcome.finished.load()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
        if (left <= 0)
            break;
        if (!engine.attend(int(left), false))
            return outcome.finished.load(); // sent by the worker: it receives the answer
        if (!outcome.finished.load())
            std::this_thread::yield(); // the library was busy on another thread for a moment
    }
    if (outcome.finished.load())
        return true;
    engine.attend(0, true);
    return outcome.finished.load();
}

} // namespace

void SnmpWait::setGate(Gate* gate)
{
    s_gate = gate;
}

SnmpWait::GateScope::GateScope()
{
    openGate();
}

SnmpWait::GateScope::~GateScope()
{
    closeGate();
}

bool SnmpWait::isWaiting()
{
    return s_gateDepth > 0;
}

SnmpReply SnmpWait::execute(const SnmpTarget& target, SnmpCommand command,
                            const QVector<SnmpVarBind>& bindings, const RequestChain* chain)
{
    SnmpEngine& engine = SnmpEngine::instance();
    if (!onApplicationThread())
        return engine.execute(target, command, bindings);

    auto outcome = std::make_shared<Outcome>();
    engine.submit(
        target, command, bindings,
        [outcome](SnmpReply&& reply) {
            std::lock_guard lock(outcome->mutex);
            outcome->reply = std::move(reply);
            outcome->finished = true;
            if (outcome->loop)
                QMetaObject::invokeMethod(outcome->loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        true);

    if (!receiveQuickly(engine, *outcome)) {
        QEventLoop loop;
        ActiveWait wait;
        wait.chain = chain;
        wait.loop = &loop;
        s_waits.push_back(&wait);
        bool waiting = false;
        {
            std::lock_guard lock(outcome->mutex);
            if (!outcome->finished) {
                outcome->loop = &loop;
                waiting = true;
            }
        }
        if (waiting) {
            openGate();
            // Ends with the answer, a cancel, or the application quitting (which ends every
            // event loop of the thread): the last two count as cancelled.
            loop.exec();
            closeGate();
            std::lock_guard lock(outcome->mutex);
            outcome->loop = nullptr;
        }
        s_waits.erase(std::find(s_waits.begin(), s_waits.end(), &wait));
    }

    std::lock_guard lock(outcome->mutex);
    if (!outcome->finished) {
        SnmpReply cancelled;
        cancelled.code = ErrorCode::Cancelled;
        cancelled.agentAddress = target.address;
        cancelled.agentPort = target.port;
        cancelled.bindings = bindings;
        return cancelled;
    }
    return std::move(outcome->reply);
}

void SnmpWait::cancel(const RequestChain& chain)
{
    for (ActiveWait* wait : s_waits) {
        if (wait->chain == &chain)
            wait->loop->quit();
    }
}

void SnmpWait::cancelAll()
{
    for (ActiveWait* wait : s_waits)
        wait->loop->quit();
}
