/*
 * Test helpers for driving a TFTP server that runs on the test's own thread. spinUntil pumps the
 * event loop until a condition holds. The tftp namespace builds and reads raw packets whose 16-bit
 * fields are big-endian. TftpTestPeer sends and receives datagrams on a loopback socket. StatusLog
 * records every status the server reports through its observer. Every wait here processes events
 * instead of sleeping, so the server can answer while the test waits.
 */
#pragma once

#include "tftp/CvTFTPServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>
#include <functional>
#include <optional>
#include <vector>

// Processes events (the server runs on this thread) until the predicate holds or the
// time is up; returns the predicate's last value.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    // The repeating 5 ms timer keeps waking WaitForMoreEvents, so the timeout is checked even when
    // no other event arrives.
    wake.start(5);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// TFTP packets built by hand.
namespace tftp {
inline QByteArray u16(quint16 v)
{
    QByteArray b(2, 0);
    // The high byte comes first, in network order: u16(0x0104) gives 0x01, 0x04.
    b[0] = char(v >> 8);
    b[1] = char(v & 0xff);
    return b;
}
inline QByteArray request(quint16 opcode, const QByteArray& name, const QByteArray& mode = "octet")
{
    // The layout is opcode, name, zero, mode, zero: rrq("a") gives 00 01 'a' 00 "octet" 00.
    return u16(opcode) + name + QByteArray(1, 0) + mode + QByteArray(1, 0);
}
inline QByteArray rrq(const QByteArray& name)
{
    return request(1, name);
}
inline QByteArray wrq(const QByteArray& name)
{
    return request(2, name);
}
inline QByteArray data(quint16 block, const QByteArray& bytes)
{
    return u16(3) + u16(block) + bytes;
}
inline QByteArray ack(quint16 block)
{
    return u16(4) + u16(block);
}
inline QByteArray error(quint16 code)
{
    // The error code is followed by an empty message, ended by its zero byte.
    return u16(5) + u16(code) + QByteArray(1, 0);
}
inline quint16 opcode(const QByteArray& p)
{
    // Packets too short for the field give 0, which no TFTP opcode uses.
    return p.size() < 2 ? 0 : quint16((uchar(p[0]) << 8) | uchar(p[1]));
}
inline quint16 number(const QByteArray& p)
{
    return p.size() < 4 ? 0 : quint16((uchar(p[2]) << 8) | uchar(p[3]));
}
inline QByteArray payload(const QByteArray& p)
{
    return p.mid(4);
}
} // namespace tftp

// A UDP endpoint on 127.0.0.1 playing the device's TFTP client.
class TftpTestPeer
{
public:
    struct Datagram
    {
        QByteArray data;
        quint16 port = 0;
    };

    // A peer on another loopback address (127.0.0.2, ...) plays another host.
    explicit TftpTestPeer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost))
    {
        // Port 0 lets the system choose a free port, which port() then reports.
        m_socket.bind(address, 0);
    }

    quint16 port() const { return m_socket.localPort(); }
    void send(const QByteArray& packet, quint16 toPort)
    {
        m_socket.writeDatagram(packet, QHostAddress::LocalHost, toPort);
    }

    // The next datagram, waiting up to timeoutMs while events are processed.
    std::optional<Datagram> receive(int timeoutMs = 2000)
    {
        if (!m_socket.hasPendingDatagrams()) {
            QEventLoop loop;
            QObject::connect(&m_socket, &QUdpSocket::readyRead, &loop, &QEventLoop::quit);
            // Whichever comes first, readyRead or the timeout, ends the loop.
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!m_socket.hasPendingDatagrams())
            return std::nullopt;
        Datagram d;
        // The buffer is sized to the next datagram, so it is read whole.
        d.data.resize(qsizetype(m_socket.pendingDatagramSize()));
        QHostAddress from;
        // The sender's port is kept because a TFTP server answers each transfer from a new port,
        // and later packets of that transfer must go there.
        m_socket.readDatagram(d.data.data(), d.data.size(), &from, &d.port);
        return d;
    }

private:
    QUdpSocket m_socket;
};

// Records every status a server reports.
struct StatusLog
{
    std::vector<CvTFTPMsg> entries;
    std::function<void(const CvTFTPMsg&, bool&)> onStatus;

    CvTFTPServer::Observer observer()
    {
        // The lambda captures this, so the log must outlive any server using the observer.
        return [this](const CvTFTPMsg& msg, bool& cancel) {
            entries.push_back(msg);
            if (onStatus)
                onStatus(msg, cancel);
        };
    }
    // Terminal statuses (success or failure) in order.
    std::vector<CvTFTPMsg> finals() const
    {
        std::vector<CvTFTPMsg> result;
        // Success and every negative status count as terminal.
        for (const CvTFTPMsg& m : entries)
            if (m.status == CvTFTPStatus::Success || m.status < 0)
                result.push_back(m);
        return result;
    }
    bool waitForFinals(size_t count, int timeoutMs = 5000)
    {
        return spinUntil([&] { return finals().size() >= count; }, timeoutMs);
    }
    int sessions() const
    {
        // Starting at -1 makes an empty log count 0 sessions, while session numbers 0 to 2 give 3.
        int most = -1;
        for (const CvTFTPMsg& m : entries)
            most = std::max(most, m.sessionNumber);
        return most + 1;
    }
};
