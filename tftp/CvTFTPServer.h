#pragma once

#include "tftp/CvTFTPMsg.h"
#include "tftp/TFTPFileGate.h"
#include "tftp/_TFTPSession.h"

#include <QAbstractSocket>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>
#include <vector>

class QEventLoop;
class QHostAddress;
class QUdpSocket;

// The module's TFTP server (RFC 1350 read and write, octet, 512-byte blocks). A file
// page owns one while it is open. Everything runs on the thread that owns it: requests
// and blocks are handled as the sockets report datagrams, and a 20 ms housekeeping
// timer handles timeouts and removes finished sessions.
//
// Only what the page announced is served: the one file offered for reading and the one
// file expected for writing, inside the root folder (or, with an empty root, the one
// absolute path announced). Every other request is refused with an access violation.
//
// One server may also serve many devices at once (tarvoctl): each device's file is
// announced with the device's address, served or accepted only for requests from there,
// and taken back when that device's flow ends.
class CvTFTPServer : public QObject
{
    Q_OBJECT

public:
    using Observer = _TFTPSession::Observer;

    static constexpr quint16 DefaultPort = 69;
    static constexpr int HousekeepingMs = 20;
    static constexpr int StopWaitMs = 10000;
    // Most sessions alive at once unless SetMaxSessions says otherwise; further requests are
    // not answered until one ends.
    static constexpr size_t MaxSessions = 64;

    explicit CvTFTPServer(QObject* owner = nullptr);
    ~CvTFTPServer() override;

    // Per-block wait in units of 10 ms, and the number of DATA sends per block
    // before a read transfer gives up.
    void SetTimeout(int timeout, int maxTries);

    // Called with the session's record and its cancel flag at every status change
    // of any session. Setting the flag ends that session with -1114 at its next step.
    // The observer must not stop or destroy the server.
    void SetObserver(Observer observer);

    // Stores the root folder and starts listening on the port (0 picks a free one)
    // unless already listening. Throws DeRAVAException (-1109) when the socket cannot
    // be opened; bindError() then tells why. The port is bound exclusively, so that a
    // port another server (or another module) holds is reported instead of shared.
    void Start(const QString& rootFolder, quint16 port = DefaultPort);

    // Stops listening, then lets running transfers finish for up to 10 s while
    // events are processed. Only the first call after Start waits; later ones return at
    // once. Emits stopped() at the end of every call.
    void Stop();

    // Most sessions alive at once (at least 1).
    void SetMaxSessions(size_t count);
    size_t maxSessions() const { return m_maxSessions; }

    // Offers one file for reading / expects one file for writing; each replaces the
    // previous announcement of both directions. A name relative to the root folder,
    // or the absolute path when the root is empty.
    void AnnounceRead(const QString& fileName);
    void AnnounceWrite(const QString& fileName);
    // Announces both directions at once (an empty name announces nothing there).
    void Announce(const QString& readName, const QString& writeName);
    void WithdrawAnnouncements();
    // Cancels the live transfers of one file (request 1 read, 2 write): each ends with -1114
    // at the next housekeeping tick or datagram, a write without replacing the file.
    void CancelTransfers(int request, const QString& fileName);

    // Announces one device's file: requests (1 read, 2 write) naming `name` are answered
    // with localPath, and only when they come from `client`. Returns the announcement's
    // number for the session reports (CvTFTPMsg::announcement), or 0 when the name is empty,
    // unusable or already announced.
    int AnnounceFor(const QHostAddress& client, int request, const QString& name,
                    const QString& localPath);
    // Announces one device's write kept in memory: the device writes `name`, of at most
    // maxBytes, and TakeReceived gives the bytes once the transfer succeeded.
    int AnnounceWriteInMemoryFor(const QHostAddress& client, const QString& name, qint64 maxBytes);
    // The bytes of a completed in-memory write (empty when none arrived); they are
    // forgotten here.
    QByteArray TakeReceived(int announcement);
    // Takes one device's announcement back: new requests for it are refused, and its
    // transfers still running are cancelled (a write then never replaces the file), and what
    // arrived in memory for it is forgotten.
    void Withdraw(int announcement);
    // Whether any request (for any file, accepted or not) came from this address since Start
    // or since ForgetRequestsFrom for it.
    bool HasRequestFrom(const QHostAddress& client) const;
    // Forgets the requests from this address so far (a new transfer with it begins).
    void ForgetRequestsFrom(const QHostAddress& client);
    // Without the network (tests, fuzzing): the sessions send through sender instead of
    // their sockets, ReceiveRequest hands the server a datagram of the listening socket, and
    // Housekeeping(nowMs) runs the housekeeping at a given time of _TFTPSession::nowMs().
    void SetSender(_TFTPSession::Sender sender) { m_sender = std::move(sender); }
    void ReceiveRequest(const char* data, qint64 size, const QHostAddress& from, quint16 fromPort)
    {
        handleRequest(data, size, from, fromPort);
    }
    void Housekeeping(qint64 nowMs);

    bool isListening() const;
    // Why the last Start could not bind (UnknownSocketError after a successful one):
    // AddressInUseError when another socket holds the port, SocketAccessError when the
    // port needs privileges the program lacks.
    QAbstractSocket::SocketError bindError() const { return m_bindError; }
    // The port the server listens on (the bound port after Start with port 0).
    quint16 port() const { return quint16(m_template.serverPort); }
    const QString& rootFolder() const { return m_root; }
    int timeout() const { return m_template.timeout; }
    int maxTries() const { return m_maxTries; }
    const CvTFTPMsg& templateMsg() const { return m_template; }
    int sessionCount() const { return int(m_sessions.size()); }

signals:
    // A Stop call ended (the server no longer listens).
    void stopped();

private slots:
    void onRequestReady();
    void onHousekeeping();

private:
    void handleRequest(const char* data, qint64 size, const QHostAddress& from, quint16 fromPort);
    void notify(const CvTFTPMsg& msg, bool& cancel);
    void removeAt(size_t index);
    // Removes the sessions that have ended.
    void removeEnded();

    CvTFTPMsg m_template;
    std::unique_ptr<QUdpSocket> m_listener;
    TFTPFileGate m_gate;
    QString m_root;
    QAbstractSocket::SocketError m_bindError = QAbstractSocket::UnknownSocketError;
    int m_maxTries = 3;
    std::vector<_TFTPSession*> m_sessions; // children of the server
    QTimer m_housekeeping;
    Observer m_observer;
    _TFTPSession::Sender m_sender;
    QEventLoop* m_stopLoop = nullptr;
    bool m_inHousekeeping = false;
    bool m_stopped = false; // Stop ran since the last Start
    size_t m_maxSessions = MaxSessions;
    QSet<quint32> m_requestsFrom;      // IPv4 addresses that sent a request
    QHash<int, QByteArray> m_received; // completed in-memory writes per announcement
    char m_recv[2048];
};
