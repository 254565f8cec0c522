/*
 * Runs TFTP sessions on the owner's thread from one listening UDP socket. Each request datagram
 * goes through handleRequest: the server records the sender and passes a retransmitted request to
 * its running session. Otherwise it checks the session cap, resolves the name through m_gate and
 * creates a _TFTPSession from m_template, writing either to a file path or into m_received. The 20
 * ms housekeeping timer drives session deadlines and deletes sessions that are no longer Active.
 * Start must run before network requests arrive. Stop runs a nested event loop, which housekeeping
 * ends early once m_sessions is empty.
 */
#include "tftp/CvTFTPServer.h"

#include "snmp/DeRAVAException.h"
#include "tftp/TFTPRequest.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QUdpSocket>
#include <algorithm>

CvTFTPServer::CvTFTPServer(QObject* owner) : QObject(owner)
{
    // The timer is only configured here; Start begins the ticks.
    m_housekeeping.setInterval(HousekeepingMs);
    connect(&m_housekeeping, &QTimer::timeout, this, &CvTFTPServer::onHousekeeping);

    // The station's address as its host name resolves; 127.0.0.1 until the answer.
    QHostInfo::lookupHost(QHostInfo::localHostName(), this, [this](const QHostInfo& info) {
        // Takes the first IPv4 answer and skips IPv6 ones; if none resolves, serverAddress keeps
        // its default.
        for (const QHostAddress& address : info.addresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                m_template.serverAddress = address.toString();
                break;
            }
        }
    });
}

CvTFTPServer::~CvTFTPServer()
{
    // An owner that stopped the server has let its transfers end already.
    if (!m_stopped)
        Stop();
}

void CvTFTPServer::SetTimeout(int timeout, int maxTries)
{
    // Only m_template and m_maxTries change; handleRequest hands both to sessions it creates from
    // now on.
    m_template.timeout = timeout;
    m_maxTries = maxTries;
}

void CvTFTPServer::SetObserver(Observer observer)
{
    m_observer = std::move(observer);
}

void CvTFTPServer::Start(const QString& rootFolder, quint16 port)
{
    // Ensures a trailing separator, so "C:/files" becomes "C:/files/" while "C:\files\" and an
    // empty root stay as they are.
    m_root = rootFolder;
    if (!m_root.isEmpty() && !m_root.endsWith(QLatin1Char('/')) &&
        !m_root.endsWith(QLatin1Char('\\')))
        m_root += QLatin1Char('/');
    QString folder = m_root;
    // The gate gets the root without a trailing backslash: "C:\files\" becomes "C:\files", but a
    // trailing '/' is kept.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    m_gate.setRoot(folder);

    // The root and gate are updated even when already listening, so Start can change the folder
    // without rebinding.
    if (m_listener)
        return;
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress::AnyIPv4, port, QUdpSocket::DontShareAddress)) {
        // The bind error is kept for bindError(); m_listener stays null, so a later Start tries
        // again.
        m_bindError = socket->error();
        throw DeRAVAException(CvTFTPStatus::SocketOpenFailed,
                              CvTFTPStatus::message(CvTFTPStatus::SocketOpenFailed));
    }
    m_bindError = QAbstractSocket::UnknownSocketError;
    m_stopped = false;
    // Each Start begins a fresh HasRequestFrom history.
    m_requestsFrom.clear();
    connect(socket.get(), &QUdpSocket::readyRead, this, &CvTFTPServer::onRequestReady);
    // With port 0 this is the port the system chose, which port() then reports.
    m_template.serverPort = socket->localPort();
    m_listener = std::move(socket);
    m_housekeeping.start();
}

void CvTFTPServer::Stop()
{
    // The listener closes first, so no new session can start while running ones are waited for.
    m_listener.reset();
    // Transfers get their one chance to finish; a second Stop on the way out does not wait
    // again for sessions that did not end the first time.
    if (m_stopped) {
        m_housekeeping.stop();
        emit stopped();
        return;
    }
    m_stopped = true;
    if (!m_sessions.empty() && !m_stopLoop) {
        // Housekeeping must tick during the wait: it ends sessions and quits the loop once none
        // remain.
        if (!m_housekeeping.isActive())
            m_housekeeping.start();
        QEventLoop loop;
        m_stopLoop = &loop;
        // Caps the wait at StopWaitMs (10 s); sessions still alive afterwards stay in m_sessions.
        QTimer::singleShot(StopWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        m_stopLoop = nullptr;
    }
    m_housekeeping.stop();
    emit stopped();
}

void CvTFTPServer::AnnounceRead(const QString& fileName)
{
    Announce(fileName, QString());
}

void CvTFTPServer::AnnounceWrite(const QString& fileName)
{
    Announce(QString(), fileName);
}

void CvTFTPServer::Announce(const QString& readName, const QString& writeName)
{
    m_gate.announceRead(readName);
    m_gate.announceWrite(writeName);
}

void CvTFTPServer::WithdrawAnnouncements()
{
    m_gate.withdraw();
}

void CvTFTPServer::CancelTransfers(int request, const QString& fileName)
{
    // Only Active sessions whose opcode and exact requested file name both match are cancelled.
    for (_TFTPSession* session : m_sessions) {
        if (session->state() == _TFTPSession::Active && session->msg().request == request &&
            session->msg().fileName == fileName)
            session->cancel();
    }
}

void CvTFTPServer::SetMaxSessions(size_t count)
{
    // 0 is raised to 1, so at least one session can always exist.
    m_maxSessions = std::max<size_t>(1, count);
}

int CvTFTPServer::AnnounceFor(const QHostAddress& client, int request, const QString& name,
                              const QString& localPath)
{
    TFTPFileGate::Announcement announcement;
    announcement.client = client;
    announcement.opcode = request;
    announcement.name = name.toUtf8();
    announcement.localPath = localPath;
    return m_gate.add(announcement);
}

int CvTFTPServer::AnnounceWriteInMemoryFor(const QHostAddress& client, const QString& name,
                                           qint64 maxBytes)
{
    TFTPFileGate::Announcement announcement;
    announcement.client = client;
    announcement.opcode = CvTFTPMsg::WriteRequest;
    announcement.name = name.toUtf8();
    announcement.memoryLimit = maxBytes;
    return m_gate.add(announcement);
}

QByteArray CvTFTPServer::TakeReceived(int announcement)
{
    return m_received.take(announcement);
}

void CvTFTPServer::Withdraw(int announcement)
{
    m_gate.remove(announcement);
    m_received.remove(announcement);
    // Sessions with no announcement (0) are never cancelled here.
    for (_TFTPSession* session : m_sessions) {
        if (session->state() == _TFTPSession::Active && announcement != 0 &&
            session->msg().announcement == announcement)
            session->cancel();
    }
}

bool CvTFTPServer::HasRequestFrom(const QHostAddress& client) const
{
    bool ok = false;
    // Addresses with no IPv4 form give false.
    const quint32 address = client.toIPv4Address(&ok);
    return ok && m_requestsFrom.contains(address);
}

void CvTFTPServer::ForgetRequestsFrom(const QHostAddress& client)
{
    bool ok = false;
    const quint32 address = client.toIPv4Address(&ok);
    if (ok)
        m_requestsFrom.remove(address);
}

bool CvTFTPServer::isListening() const
{
    return m_listener != nullptr;
}

void CvTFTPServer::onRequestReady()
{
    // Drains every queued datagram in one call; one larger than m_recv (2048 bytes) is cut to that
    // size.
    while (m_listener && m_listener->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 size = m_listener->readDatagram(m_recv, sizeof(m_recv), &from, &fromPort);
        if (size < 0)
            break;
        handleRequest(m_recv, size, from, fromPort);
    }
}

void CvTFTPServer::handleRequest(const char* data, qint64 size, const QHostAddress& from,
                                 quint16 fromPort)
{
    const std::optional<TFTPRequest> request = TFTPRequest::parse(data, size);
    bool v4 = false;
    // The sender is recorded before parsing, so even a datagram that fails to parse counts for
    // HasRequestFrom.
    const quint32 sender = from.toIPv4Address(&v4);
    if (v4)
        m_requestsFrom.insert(sender);
    if (!request)
        return;

    // The template takes every parsed request's details, including retransmissions and requests
    // later dropped for capacity.
    m_template.status = CvTFTPStatus::Connected;
    m_template.statusText = CvTFTPStatus::message(CvTFTPStatus::Connected);
    m_template.request = request->opcode;
    m_template.fileName = request->fileName;
    m_template.mode = request->mode;
    m_template.clientAddress = from.toString();
    m_template.clientPort = fromPort;

    // A retransmitted request belongs to the session it already started.
    for (_TFTPSession* session : m_sessions) {
        if (session->state() == _TFTPSession::Active &&
            session->isSameRequest(request->opcode, request->mode, from, fromPort,
                                   request->fileName)) {
            session->repeatRequest();
            return;
        }
    }

    // A flood of requests must not exhaust sockets and files; a real device retries. Sessions
    // that have ended only wait for housekeeping: they make room at once (else a device that
    // asks just after another one's transfer ended waits for its own retry).
    if (m_sessions.size() >= m_maxSessions)
        removeEnded();
    // At the cap the request gets no reply at all; during housekeeping removeEnded frees nothing,
    // so the request is dropped.
    if (m_sessions.size() >= m_maxSessions)
        return;

    // Malformed requests and names outside what was announced are refused.
    std::optional<QString> path;
    int announcement = 0;
    // A malformed or unannounced request still gets a session, which is started with an empty
    // path.
    if (request->wellFormed())
        path = m_gate.resolve(request->opcode, request->rawName, from, &announcement);
    m_template.announcement = announcement;
    m_template.tries = 0;
    // sessionNumber starts at -1, so the first session is number 0.
    ++m_template.sessionNumber;
    auto* session = new _TFTPSession(
        m_template, from, fromPort, m_maxTries,
        [this](const CvTFTPMsg& msg, bool& cancel) { notify(msg, cancel); }, this);
    if (m_sender)
        session->setSender(m_sender);
    m_sessions.push_back(session);
    const TFTPFileGate::Announcement* announced = path ? m_gate.find(announcement) : nullptr;
    // Memory mode needs a resolved path and a positive memoryLimit; the received bytes replace any
    // earlier ones under the same announcement.
    if (announced && announced->memoryLimit > 0) {
        session->startInMemory(announced->memoryLimit, [this, announcement](QByteArray&& bytes) {
            m_received.insert(announcement, std::move(bytes));
        });
        return;
    }
    session->start(path.value_or(QString()));
}

void CvTFTPServer::notify(const CvTFTPMsg& msg, bool& cancel)
{
    if (m_observer)
        m_observer(msg, cancel);
}

void CvTFTPServer::removeAt(size_t index)
{
    _TFTPSession* session = m_sessions[index];
    // The session leaves the list first; the object itself is deleted only once control returns to
    // the event loop.
    m_sessions.erase(m_sessions.begin() + std::ptrdiff_t(index));
    session->deleteLater();
}

void CvTFTPServer::removeEnded()
{
    // Housekeeping walks m_sessions by index, so removal here is skipped while it runs.
    if (m_inHousekeeping)
        return;
    for (size_t i = 0; i < m_sessions.size();) {
        if (m_sessions[i]->state() != _TFTPSession::Active)
            removeAt(i);
        else
            ++i;
    }
}

void CvTFTPServer::onHousekeeping()
{
    Housekeeping(_TFTPSession::nowMs());
}

void CvTFTPServer::Housekeeping(qint64 now)
{
    if (m_inHousekeeping)
        return;
    m_inHousekeeping = true;
    // checkDeadline can end a session, so its state is read again before the removal decision.
    for (size_t i = 0; i < m_sessions.size();) {
        _TFTPSession* session = m_sessions[i];
        if (session->state() == _TFTPSession::Active)
            session->checkDeadline(now);
        if (session->state() != _TFTPSession::Active) {
            removeAt(i);
            // No ++i, because the erase shifted the next session into slot i.
            continue;
        }
        ++i;
    }
    m_inHousekeeping = false;
    // Ends Stop's wait early once every session is gone.
    if (m_stopLoop && m_sessions.empty())
        m_stopLoop->quit();
}
