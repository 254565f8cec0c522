#pragma once

#include "tftp/CvTFTPMsg.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <netinet/in.h>

class QFile;
class QSaveFile;

// One read or write transfer of RFC 1350 (octet, 512-byte blocks) with one device.
// It talks from its own UDP socket (its transfer identifier), accepts packets only
// from the address and port that sent the request, and reports every status change
// to the observer. Retransmission and timeouts are driven by the server's
// housekeeping through checkDeadline().
class _TFTPSession : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        Failed = 0,
        Active = 1,
        Finished = 2
    };
    using Observer = std::function<void(const CvTFTPMsg& msg, bool& cancel)>;
    // Sends one packet to an address and port; true when it went out whole.
    using Sender =
        std::function<bool(const char* packet, qint64 size, const QHostAddress& to, quint16 port)>;

    static constexpr int BlockSize = 512;
    // A device answering within FastAnswerUs of our last packet is served without a
    // trip through the event loop, for at most SliceMs per socket notification, waiting
    // up to WaitMs for each answer.
    static constexpr qint64 FastAnswerUs = 2000;
    static constexpr int SliceMs = 10;
    static constexpr int WaitMs = 20;

    // Reports status 1 and opens the session socket (status -1109 when that fails).
    _TFTPSession(const CvTFTPMsg& msg, const QHostAddress& peer, quint16 peerPort, int maxTries,
                 Observer observer, QObject* parent = nullptr);
    ~_TFTPSession() override;

    // Starts the transfer on a local path; an empty path refuses the request
    // (ERROR 2, status -1103).
    void start(const QString& path);
    // Starts a write transfer kept in memory instead of a file, of at most maxBytes (more
    // ends it with ERROR 3, status -1105); `received` gets the bytes once the last block
    // arrived, before the success is reported. A read request is refused.
    void startInMemory(qint64 maxBytes, std::function<void(QByteArray&& bytes)> received);

    // The same request arrived again while this session lives. A write session still
    // waiting for block 1 sends ACK 0 again (the first one was lost); otherwise
    // nothing happens.
    void repeatRequest();

    // Called by the housekeeping: once the deadline has passed, a read transfer
    // resends its last DATA block until it has been sent maxTries times; then, and
    // for a write transfer at once, the session gives up with -1113. A cancelled session
    // ends here with -1114.
    void checkDeadline(qint64 nowMs);

    // Ends the session with -1114 at its next step (the next datagram or housekeeping tick),
    // before anything more is written or answered.
    void cancel() { m_cancel = true; }

    // Without the network (tests, fuzzing): packets go to sender instead of the socket,
    // and receiveDatagram hands the session what its socket would have received.
    void setSender(Sender sender) { m_sender = std::move(sender); }
    void receiveDatagram(const char* data, qint64 size, const QHostAddress& from, quint16 fromPort);

    State state() const { return m_state; }
    const CvTFTPMsg& msg() const { return m_msg; }
    quint16 localPort() const { return m_socket.localPort(); }
    bool isSameRequest(int request, const QString& mode, const QHostAddress& peer, quint16 peerPort,
                       const QString& fileName) const;

    // Monotonic milliseconds used for deadlines.
    static qint64 nowMs();
    static qint64 nowUs();

private slots:
    void onReadyRead();

private:
    void handleDatagram(const char* data, qint64 size, const QHostAddress& from, quint16 fromPort);
    void handleAck(quint16 block);
    void handleData(quint16 block, const char* data, qint64 size);
    bool sendNextBlock();
    void readAhead();
    bool sendBlock();
    bool sendAck(quint16 block);
    bool sendToPeer(const char* packet, qint64 size);
    void sendError(quint16 tftpCode, const QHostAddress& to, quint16 toPort);
    void failWith(int status, int tftpCode);
    void armDeadline();
    void report(int status);
    void closeFile();
    // Acknowledges the write request and waits for block 1.
    void beginWrite();
    // The write transfer's target, a file or memory.
    bool isWriting() const { return m_writeFile || m_memoryWrite; }
    bool writeBytes(const char* data, qint64 size);
    bool commitWrite();

    CvTFTPMsg m_msg;
    QUdpSocket m_socket;
    QHostAddress m_peer;
    quint16 m_peerPort;
    sockaddr_in m_peerSocketAddress{};
    QHostAddress m_from; // sender of the datagram being handled
    quint16 m_fromPort = 0;
    int m_maxTries;
    Observer m_observer;
    Sender m_sender;
    std::unique_ptr<QFile> m_readFile;
    std::unique_ptr<QSaveFile> m_writeFile;
    struct MemoryWrite
    {
        QByteArray bytes;
        qint64 limit = 0;
        std::function<void(QByteArray&&)> received;
    };
    std::unique_ptr<MemoryWrite> m_memoryWrite;
    int m_lastBlock = -1;  // last block number handled (16 bits on the wire)
    qint64 m_deadline = 0; // 0 = none
    bool m_cancel = false;
    bool m_fastPeer = false;
    qint64 m_lastSendUs = 0;
    State m_state = Active;
    // Sessions still active in the process (all live on one thread).
    static inline int s_active = 0;
    qint64 m_sendSize = 0;
    // The DATA packet in flight and the next block, read ahead.
    static constexpr qint64 NotRead = -2;
    static constexpr qint64 ReadFailed = -1;
    char m_buffers[2][4 + BlockSize];
    char* m_send = m_buffers[0];
    char* m_next = m_buffers[1];
    qint64 m_nextSize = NotRead;
    char m_recv[2048];
};
