#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

// Where ICMP echo requests go and their answers come from. The built-in network uses a Linux
// ICMP datagram socket where the system allows it, else a raw socket; tests install their own
// network to say what the hosts answer.
class EchoNetwork
{
public:
    struct Datagram
    {
        quint32 from = 0;  // sender's IPv4 address
        QByteArray packet; // as received: with the IP header when withIpHeader()
    };

    virtual ~EchoNetwork() = default;

    // Opens the socket; false with the reason when no echo socket can be had.
    virtual bool open(QString& failure) = 0;
    // The identifier the answers to our requests carry (a datagram socket's is the kernel's).
    virtual quint16 identifier() const = 0;
    // True when received packets start with their IP header (raw sockets).
    virtual bool withIpHeader() const = 0;
    // Sends one ICMP message to an IPv4 address; false when it could not go out.
    virtual bool send(quint32 to, const QByteArray& message) = 0;
    // The next datagram that arrives within timeoutMs; none when none arrived.
    virtual std::optional<Datagram> receive(int timeoutMs) = 0;
    virtual void close() = 0;

    // A fresh network of the kind in force: the built-in one unless a test installed a maker.
    static std::unique_ptr<EchoNetwork> create();
    using Maker = std::function<std::unique_ptr<EchoNetwork>()>;
    // Installs a maker for replacement networks (null: the built-in); returns the previous.
    static Maker install(Maker replacement);
};
