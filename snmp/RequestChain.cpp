/*
 * Keeps the request state of one window: the cancelled and silent flags, which refusal reads
 * before a request goes out. It also hangs a shared chain on a window through a ChainHolder child,
 * so the chain lives as long as the window, or until attach replaces it.
 */
#include "snmp/RequestChain.h"

#include "snmp/ErrorCode.h"
#include "snmp/SnmpWait.h"

namespace {

// Keeps a window's chain as a child object of the window.
class ChainHolder : public QObject
{
public:
    ChainHolder(QObject& window, std::shared_ptr<RequestChain> chain)
        : QObject(&window), chain(std::move(chain))
    {
    }
    std::shared_ptr<RequestChain> chain;
};

} // namespace

void RequestChain::cancel()
{
    // A second cancel does nothing, so SnmpWait::cancel runs at most once per chain.
    if (m_cancelled)
        return;
    m_cancelled = true;
    SnmpWait::cancel(*this);
}

void RequestChain::noteTimeout()
{
    // silenceChanged is emitted only when the flag actually changes, here and in beginAction.
    if (m_silent)
        return;
    m_silent = true;
    emit silenceChanged(true);
}

void RequestChain::beginAction()
{
    if (!m_silent)
        return;
    m_silent = false;
    emit silenceChanged(false);
}

int RequestChain::refusal() const
{
    // Cancelled takes precedence over silent.
    if (m_cancelled)
        return ErrorCode::Cancelled;
    if (m_silent)
        return ErrorCode::RequestTimedOut;
    return 0;
}

void RequestChain::attach(QObject& window, std::shared_ptr<RequestChain> chain)
{
    // A window keeps at most one holder made here: a later attach swaps the chain in the existing
    // holder, which releases that holder's share of the old chain.
    for (QObject* child : window.children()) {
        if (auto* holder = dynamic_cast<ChainHolder*>(child)) {
            holder->chain = std::move(chain);
            return;
        }
    }
    new ChainHolder(window, std::move(chain));
}

std::shared_ptr<RequestChain> RequestChain::of(const QObject* window)
{
    if (!window)
        return nullptr;
    for (QObject* child : window->children())
        if (auto* holder = dynamic_cast<ChainHolder*>(child))
            return holder->chain;
    return nullptr;
}
