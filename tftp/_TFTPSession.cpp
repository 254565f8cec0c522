#include "tftp/_TFTPSession.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
constexpr quint16 OpRead = 1;
constexpr quint16 OpWrite = 2;
constexpr quint16 OpData = 3;
constexpr quint16 OpAck = 4;
constexpr quint16 OpError = 5;

// TFTP error codes used by the server.
constexpr quint16 ErrUndefined = 0;
constexpr quint16 ErrNotFound = 1;
constexpr quint16 ErrAccess = 2;
constexpr quint16 ErrDiskFull = 3;
constexpr quint16 ErrUnknownTid = 5;

quint16 read16(const char* p)
{
    return quint16((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
}

void write16(char* p, quint16 value)
{
    p[0] = char(value >> 8);
    p[1] = char(value & 0xff);
}
} // namespace

_TFTPSession::_TFTPSession(const CvTFTPMsg& msg, const QHostAddress& peer, quint16 peerPort,
                           int maxTries, Observer observer, QObject* parent)
    : QObject(parent), m_msg(msg), m_peer(peer), m_peerPort(peerPort), m_maxTries(maxTries),
      m_observer(std::move(observer))
{
    ++s_active;
    m_peerSocketAddress.sin_family = AF_INET;
    m_peerSocketAddress.sin_port = htons(peerPort);
    m_peerSocketAddress.sin_addr.s_addr = htonl(peer.toIPv4Address());
    report(CvTFTPStatus::Connected);
    if (m_state != Active)
        return;
    if (!m_socket.bind(QHostAddress::AnyIPv4, 0)) {
        report(CvTFTPStatus::SocketOpenFailed);
        return;
    }
    connect(&m_socket, &QUdpSocket::readyRead, this, &_TFTPSession::onReadyRead);
}

_TFTPSession::~_TFTPSession()
{
    if (m_state == Active)
        --s_active;
    closeFile();
}

qint64 _TFTPSession::nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 _TFTPSession::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool _TFTPSession::isSameRequest(int request, const QString& mode, const QHostAddress& peer,
                                 quint16 peerPort, const QString& fileName) const
{
    return m_msg.request == request && m_msg.mode == mode && m_peer == peer &&
           m_peerPort == peerPort && m_msg.fileName == fileName;
}

void _TFTPSession::start(const QString& path)
{
    if (m_state != Active)
        return;
    if (m_cancel) {
        failWith(CvTFTPStatus::Canceled, ErrUndefined);
        return;
    }
    if (path.isEmpty()) {
        failWith(CvTFTPStatus::AccessViolation, ErrAccess);
        return;
    }

    if (m_msg.request == OpRead) {
        // Only regular files: opening a FIFO or device would block the thread.
        const QFileInfo info(path);
        m_readFile = std::make_unique<QFile>(path);
        if (!info.isFile() || !m_readFile->open(QIODevice::ReadOnly)) {
            m_readFile.reset();
            failWith(CvTFTPStatus::FileNotFound, ErrNotFound);
            return;
        }
        m_lastBlock = 0;
        sendNextBlock();
    } else if (m_msg.request == OpWrite) {
        // Written under a temporary name and renamed over the target when complete.
        m_writeFile = std::make_unique<QSaveFile>(path);
        if (QFileInfo(path).isDir() || !m_writeFile->open(QIODevice::WriteOnly)) {
            m_writeFile.reset();
            failWith(CvTFTPStatus::AccessViolation, ErrAccess);
            return;
        }
        beginWrite();
    } else {
        failWith(CvTFTPStatus::BadOperation, 4);
    }
}

void _TFTPSession::startInMemory(qint64 maxBytes, std::function<void(QByteArray&&)> received)
{
    if (m_state != Active)
        return;
    if (m_cancel) {
        failWith(CvTFTPStatus::Canceled, ErrUndefined);
        return;
    }
    if (m_msg.request != OpWrite) {
        failWith(CvTFTPStatus::AccessViolation, ErrAccess);
        return;
    }
    m_memoryWrite = std::make_unique<MemoryWrite>();
    m_memoryWrite->limit = maxBytes;
    m_memoryWrite->received = std::move(received);
    beginWrite();
}

void _TFTPSession::beginWrite()
{
    m_lastBlock = 0;
    if (!sendAck(0)) {
        report(CvTFTPStatus::SocketIoFailed);
        return;
    }
    armDeadline();
    report(CvTFTPStatus::Transferring);
}

bool _TFTPSession::writeBytes(const char* data, qint64 size)
{
    if (m_memoryWrite) {
        if (m_memoryWrite->bytes.size() + size > m_memoryWrite->limit)
            return false;
        m_memoryWrite->bytes.append(data, size);
        return true;
    }
    return m_writeFile->write(data, size) == size;
}

bool _TFTPSession::commitWrite()
{
    if (m_memoryWrite) {
        auto write = std::move(m_memoryWrite);
        if (write->received)
            write->received(std::move(write->bytes));
        return true;
    }
    const bool committed = m_writeFile->commit();
    m_writeFile.reset();
    return committed;
}

void _TFTPSession::repeatRequest()
{
    // A write request sent again before block 1 arrived means ACK 0 was lost.
    if (m_state == Active && m_msg.request == OpWrite && isWriting() && m_msg.lastBlockSize < 0)
        sendAck(0);
}

void _TFTPSession::checkDeadline(qint64 now)
{
    if (m_state != Active)
        return;
    // A cancelled transfer ends now rather than when its peer speaks again.
    if (m_cancel) {
        failWith(CvTFTPStatus::Canceled, ErrUndefined);
        return;
    }
    if (m_deadline == 0 || now < m_deadline)
        return;
    if (m_msg.request == OpRead && m_readFile && m_msg.tries < m_maxTries) {
        if (!sendBlock()) {
            report(CvTFTPStatus::SocketIoFailed);
            return;
        }
        ++m_msg.tries;
        armDeadline();
        report(CvTFTPStatus::Transferring);
        return;
    }
    m_deadline = 0;
    report(CvTFTPStatus::Timeout);
}

void _TFTPSession::onReadyRead()
{
    // The first datagram goes through the socket object, which re-arms its notification.
    const qint64 size = m_socket.readDatagram(m_recv, sizeof(m_recv), &m_from, &m_fromPort);
    if (size < 0)
        return;
    if (m_state == Active) {
        // Only a transfer of its own may hold the thread for its peer: with several at once
        // (a fleet of devices), each is served as its datagrams arrive.
        m_fastPeer = s_active == 1 && nowUs() - m_lastSendUs <= FastAnswerUs;
        handleDatagram(m_recv, size, m_from, m_fromPort);
    }

    // A device that answers within a millisecond or two (a fast link) gets its next
    // block straight away: its answer is awaited here instead of a full trip through the
    // event loop, for a slice of at most SliceMs, so the window stays responsive. The
    // wait itself is long enough not to re-arm the system's timer for every block. A
    // slower device, or one that paused, is served through the event loop again.
    const int fd = int(m_socket.socketDescriptor());
    const qint64 sliceEnd = nowMs() + SliceMs;
    while (m_state == Active && m_fastPeer && fd >= 0) {
        pollfd pfd{};
        pfd.fd = fd;
        pfd.events = POLLIN;
        if (::poll(&pfd, 1, WaitMs) != 1 || (pfd.revents & POLLIN) == 0) {
            m_fastPeer = false;
            break;
        }
        const qint64 waited = nowUs() - m_lastSendUs;
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t received = ::recvfrom(fd, m_recv, sizeof(m_recv), 0,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0)
            break;
        if (from.sin_family == AF_INET && from.sin_port == m_peerSocketAddress.sin_port &&
            from.sin_addr.s_addr == m_peerSocketAddress.sin_addr.s_addr) {
            m_fastPeer = s_active == 1 && waited <= FastAnswerUs;
            handleDatagram(m_recv, received, m_peer, m_peerPort);
        } else {
            handleDatagram(m_recv, received, QHostAddress(ntohl(from.sin_addr.s_addr)),
                           ntohs(from.sin_port));
        }
        if (nowMs() >= sliceEnd)
            break;
    }
    // Anything arriving later is reported by the event loop.
}

void _TFTPSession::receiveDatagram(const char* data, qint64 size, const QHostAddress& from,
                                   quint16 fromPort)
{
    if (m_state == Active)
        handleDatagram(data, size, from, fromPort);
}

void _TFTPSession::handleDatagram(const char* data, qint64 size, const QHostAddress& from,
                                  quint16 fromPort)
{
    if (size < 4)
        return;
    const quint16 opcode = read16(data);
    if (fromPort != m_peerPort || from != m_peer) {
        // Another transfer identifier: tell it so, never answer an error packet.
        if (opcode != OpError)
            sendError(ErrUnknownTid, from, fromPort);
        return;
    }
    if (opcode == OpError) {
        // The device ended the transfer.
        const quint16 code = read16(data + 2);
        m_deadline = 0;
        report(code <= 7 ? CvTFTPStatus::Undefined - code : CvTFTPStatus::Undefined);
        return;
    }
    const quint16 block = read16(data + 2);
    if (m_msg.request == OpRead && opcode == OpAck && m_readFile)
        handleAck(block);
    else if (m_msg.request == OpWrite && opcode == OpData && isWriting())
        handleData(block, data + 4, size - 4);
}

void _TFTPSession::handleAck(quint16 block)
{
    // Only the acknowledgement of the block in flight counts; a duplicate of an
    // earlier one is not answered (no resend chain).
    if (block != m_lastBlock)
        return;
    m_deadline = 0;
    m_msg.clientPort = m_peerPort;
    if (m_cancel) {
        failWith(CvTFTPStatus::Canceled, ErrUndefined);
        return;
    }
    if (m_msg.lastBlockSize < BlockSize) {
        report(CvTFTPStatus::Success);
        return;
    }
    sendNextBlock();
}

void _TFTPSession::handleData(quint16 block, const char* data, qint64 size)
{
    const quint16 expected = quint16(m_lastBlock + 1);
    if (block != expected) {
        // A duplicate of the last block means our ACK was lost: acknowledge it again.
        // A block that skips ahead is ignored.
        if (m_msg.lastBlockSize >= 0 && block == quint16(m_lastBlock)) {
            if (!sendAck(block)) {
                report(CvTFTPStatus::SocketIoFailed);
                return;
            }
            armDeadline();
        }
        return;
    }
    m_deadline = 0;
    m_msg.clientPort = m_peerPort;
    if (m_cancel) {
        failWith(CvTFTPStatus::Canceled, ErrUndefined);
        return;
    }
    m_msg.lastBlockSize = int(size);
    m_lastBlock = block;
    if (size < BlockSize) {
        // Last block: the file replaces the target only when all of it is on disk, and
        // only then is the block acknowledged.
        if ((size > 0 && !writeBytes(data, size)) || !commitWrite()) {
            closeFile();
            failWith(CvTFTPStatus::DiskFull, ErrDiskFull);
            return;
        }
        m_msg.bytes += size;
        if (!sendAck(block)) {
            report(CvTFTPStatus::SocketIoFailed);
            return;
        }
        report(CvTFTPStatus::Success);
        return;
    }
    // A full block is acknowledged first and written while the device sends the next
    // one; a write failure ends the transfer with an error before its last block.
    if (!sendAck(block)) {
        report(CvTFTPStatus::SocketIoFailed);
        return;
    }
    if (!writeBytes(data, size)) {
        failWith(CvTFTPStatus::DiskFull, ErrDiskFull);
        return;
    }
    m_msg.bytes += size;
    armDeadline();
    report(CvTFTPStatus::Transferring);
}

bool _TFTPSession::sendNextBlock()
{
    if (m_nextSize == NotRead)
        readAhead();
    if (m_nextSize < 0) {
        failWith(CvTFTPStatus::Undefined, ErrUndefined);
        return false;
    }
    std::swap(m_send, m_next);
    const qint64 size = m_nextSize;
    m_nextSize = NotRead;
    const quint16 block = quint16(m_lastBlock + 1);
    write16(m_send, OpData);
    write16(m_send + 2, block);
    m_sendSize = 4 + size;
    m_lastBlock = block;
    m_msg.bytes += size;
    m_msg.lastBlockSize = int(size);
    m_msg.tries = 1;
    if (!sendBlock()) {
        report(CvTFTPStatus::SocketIoFailed);
        return false;
    }
    armDeadline();
    // The following block is read while the device handles this one.
    if (size == BlockSize)
        readAhead();
    report(CvTFTPStatus::Transferring);
    return true;
}

void _TFTPSession::readAhead()
{
    m_nextSize = m_readFile->read(m_next + 4, BlockSize);
    if (m_nextSize < 0)
        m_nextSize = ReadFailed;
}

bool _TFTPSession::sendBlock()
{
    return sendToPeer(m_send, m_sendSize);
}

bool _TFTPSession::sendAck(quint16 block)
{
    char packet[4];
    write16(packet, OpAck);
    write16(packet + 2, block);
    return sendToPeer(packet, 4);
}

bool _TFTPSession::sendToPeer(const char* packet, qint64 size)
{
    m_lastSendUs = nowUs();
    if (m_sender)
        return m_sender(packet, size, m_peer, m_peerPort);
    // Straight to the socket with the peer's address prepared once: this is the path
    // of every block, and the socket is non-blocking.
    const qintptr fd = m_socket.socketDescriptor();
    if (fd < 0)
        return false;
    const ssize_t sent =
        ::sendto(int(fd), packet, size_t(size), 0,
                 reinterpret_cast<const sockaddr*>(&m_peerSocketAddress), sizeof(sockaddr_in));
    return sent == size;
}

void _TFTPSession::sendError(quint16 tftpCode, const QHostAddress& to, quint16 toPort)
{
    // Opcode, error code and an empty message: 5 bytes.
    char packet[5];
    write16(packet, OpError);
    write16(packet + 2, tftpCode);
    packet[4] = 0;
    if (m_sender)
        m_sender(packet, 5, to, toPort);
    else
        m_socket.writeDatagram(packet, 5, to, toPort);
}

void _TFTPSession::failWith(int status, int tftpCode)
{
    char packet[5];
    write16(packet, OpError);
    write16(packet + 2, quint16(tftpCode));
    packet[4] = 0;
    const bool sent = sendToPeer(packet, 5);
    m_deadline = 0;
    report(sent ? status : CvTFTPStatus::SocketIoFailed);
}

void _TFTPSession::armDeadline()
{
    m_deadline = nowMs() + qint64(qMax(1, m_msg.timeout)) * 10;
}

void _TFTPSession::report(int status)
{
    m_msg.status = status;
    m_msg.statusText = CvTFTPStatus::message(status);
    if (m_observer)
        m_observer(m_msg, m_cancel);
    if ((status == CvTFTPStatus::Success || status < 0) && m_state == Active)
        --s_active;
    if (status == CvTFTPStatus::Success) {
        closeFile();
        m_state = Finished;
    } else if (status < 0) {
        closeFile();
        m_state = Failed;
        m_deadline = 0;
    }
}

void _TFTPSession::closeFile()
{
    if (m_readFile)
        m_readFile->close();
    m_readFile.reset();
    // An uncommitted upload is discarded; the previous file stays as it was.
    if (m_writeFile)
        m_writeFile->cancelWriting();
    m_writeFile.reset();
    m_memoryWrite.reset();
}
