#pragma once

#include <QObject>
#include <memory>

// What the requests of one window share while its user works with it.
//
// Cancelled: the window is closing. A synchronous request of the chain that waits for its
// answer returns at once as cancelled (ErrorCode::Cancelled), and every later request of the
// chain fails the same way without going out. Nothing undoes it.
//
// Silent: a request of the chain timed out during the current user action (the opening of
// the window, one click). The device is taken as not answering until the next action begins:
// later requests of the chain fail at once as timed out instead of each waiting for its own
// time-out, so that the action ends after one time-out, not after one per request.
class RequestChain : public QObject
{
    Q_OBJECT

public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    void noteTimeout();
    bool isSilent() const { return m_silent; }
    // A new user action: the device gets another chance.
    void beginAction();

    // The failure a request of this chain gets at once, without going out: Cancelled,
    // RequestTimedOut, or 0 when it may be sent.
    int refusal() const;

    // Attaches a chain to a window (the window keeps it alive) and finds it again; null for a
    // window without one.
    static void attach(QObject& window, std::shared_ptr<RequestChain> chain);
    static std::shared_ptr<RequestChain> of(const QObject* window);

signals:
    // The device was taken as silent (true) or gets another chance (false).
    void silenceChanged(bool silent);

private:
    bool m_cancelled = false;
    bool m_silent = false;
};
