#pragma once

#include "pages/EchoNetwork.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSet>
#include <deque>
#include <memory>

// What the network answers to echo requests, said by the test: per address, which of the
// requests (1, 2, 3, counted per probe) get an echo reply. Every request is recorded.
struct EchoScript
{
    QMap<QString, QSet<int>> answered; // address -> numbers of the answered requests
    bool socketAllowed = true;
    bool withIpHeader = false; // answers as a raw socket receives them
    QString foreignReplyFrom;  // sends a foreign host's reply before every answer
    QStringList sentTo;        // addresses of the requests, in order
};

class FakeEchoNetwork : public EchoNetwork
{
public:
    explicit FakeEchoNetwork(std::shared_ptr<EchoScript> script) : m_script(std::move(script)) {}

    bool open(QString& failure) override
    {
        if (!m_script->socketAllowed)
            failure = QStringLiteral("not permitted");
        return m_script->socketAllowed;
    }
    quint16 identifier() const override { return 0x4242; }
    bool withIpHeader() const override { return m_script->withIpHeader; }
    bool send(quint32 to, const QByteArray& message) override
    {
        const QString address = QHostAddress(to).toString();
        m_script->sentTo << address;
        const int number = ++m_counts[address];
        if (!m_script->answered.value(address).contains(number))
            return true;
        if (!m_script->foreignReplyFrom.isEmpty())
            m_queue.push_back(
                {QHostAddress(m_script->foreignReplyFrom).toIPv4Address(), frame(reply(message))});
        m_queue.push_back({to, frame(reply(message))});
        return true;
    }
    std::optional<Datagram> receive(int) override
    {
        if (m_queue.empty())
            return std::nullopt;
        Datagram next = m_queue.front();
        m_queue.pop_front();
        return next;
    }
    void close() override {}

private:
    static QByteArray reply(QByteArray message)
    {
        message[0] = 0; // echo reply, identifier and sequence as sent
        return message;
    }
    QByteArray frame(const QByteArray& icmp) const
    {
        if (!m_script->withIpHeader)
            return icmp;
        QByteArray header(24, '\0'); // IPv4 header with options: 6 words
        header[0] = char(0x46);
        return header + icmp;
    }

    std::shared_ptr<EchoScript> m_script;
    QMap<QString, int> m_counts;
    std::deque<Datagram> m_queue;
};

// Installs a scripted network for the lifetime of a test.
class ScopedEchoScript
{
public:
    ScopedEchoScript()
        : m_script(std::make_shared<EchoScript>()),
          m_previous(EchoNetwork::install(
              [script = m_script] { return std::make_unique<FakeEchoNetwork>(script); }))
    {
    }
    ~ScopedEchoScript() { EchoNetwork::install(std::move(m_previous)); }
    EchoScript* operator->() const { return m_script.get(); }

private:
    std::shared_ptr<EchoScript> m_script;
    EchoNetwork::Maker m_previous;
};
