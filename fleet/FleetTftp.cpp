/*
 * Wraps the run's one TFTP server for device jobs: each announcement is tied to one device address
 * and kept in a live set, and the server's status callback is checked against that set. For a live
 * announcement, progress is emitted at once and the end of the transfer is queued as finished().
 * Status for an announcement already withdrawn cancels its transfer.
 */
#include "fleet/FleetTftp.h"

#include "snmp/DeRAVAException.h"
#include "tftp/TransferServer.h"

#include <QHostAddress>
#include <QRandomGenerator>

FleetTftp::FleetTftp(QObject* parent) : QObject(parent)
{
    m_server.SetTimeout(kBlockTimeout, kTries);
    m_server.SetObserver([this](const CvTFTPMsg& msg, bool& cancel) { onStatus(msg, cancel); });
}

FleetTftp::~FleetTftp()
{
    // The observer is cleared before stopping, so no status from the stopping server reaches
    // onStatus of an object being destroyed.
    m_server.SetObserver({});
    m_server.Stop();
}

bool FleetTftp::start(quint16 port, int sessions, const QString& settingsPath)
{
    // Zero or a negative count still leaves room for one transfer.
    m_server.SetMaxSessions(size_t(std::max(1, sessions)));
    try {
        m_server.Start(QString(), port);
    } catch (const DeRAVAException& e) {
        // The text joins the server's general message, the exception's message and a hint chosen
        // from the bind error for this port and settings store.
        m_error = TransferServer::InitErrorText + e.message() + QLatin1Char('\n') +
                  TransferServer::BindFailureText(m_server.bindError(), port, settingsPath);
        return false;
    }
    m_error.clear();
    return true;
}

int FleetTftp::announce(const QString& deviceAddress, int request, const QString& name,
                        const QString& localPath)
{
    const int announcement =
        m_server.AnnounceFor(QHostAddress(deviceAddress), request, name, localPath);
    // 0 means the server refused the name; only real announcements enter the live set, so onStatus
    // ignores status for 0.
    if (announcement != 0)
        m_live.insert(announcement, true);
    return announcement;
}

int FleetTftp::announceInMemory(const QString& deviceAddress, const QString& name, qint64 maxBytes)
{
    const int announcement =
        m_server.AnnounceWriteInMemoryFor(QHostAddress(deviceAddress), name, maxBytes);
    if (announcement != 0)
        m_live.insert(announcement, true);
    return announcement;
}

void FleetTftp::withdraw(int announcement)
{
    // Removed from the live set first, so any status the server still reports for it finds it
    // missing and cancels the transfer.
    m_live.remove(announcement);
    m_server.Withdraw(announcement);
}

bool FleetTftp::heardFrom(const QString& deviceAddress) const
{
    return m_server.HasRequestFrom(QHostAddress(deviceAddress));
}

QString FleetTftp::UniqueName(const QString& prefix, const QString& suffix)
{
    const quint64 random = QRandomGenerator::system()->generate64();
    // The 64-bit value becomes 16 zero-padded hex digits: prefix "tarvoctl-a" and suffix ".log"
    // give "tarvoctl-a-", 16 hex digits, then ".log".
    return QStringLiteral("%1-%2%3").arg(prefix).arg(random, 16, 16, QLatin1Char('0')).arg(suffix);
}

void FleetTftp::stop()
{
    m_server.Stop();
}

void FleetTftp::onStatus(const CvTFTPMsg& msg, bool& cancel)
{
    if (msg.announcement == 0)
        return; // a request for a name nobody announced: the server refused it
    if (!m_live.contains(msg.announcement)) {
        // A non-negative status of an announcement no longer live belongs to a transfer still
        // going, which is stopped; negative ones are already over.
        if (msg.status >= 0)
            cancel = true;
        return;
    }
    if (msg.status == CvTFTPStatus::Connected || msg.status == CvTFTPStatus::Transferring) {
        emit progress(msg.announcement, msg.bytes);
        return;
    }
    // Other non-negative statuses are steps along the way; only success or a negative status ends
    // the transfer.
    if (msg.status != CvTFTPStatus::Success && msg.status >= 0)
        return;
    const bool ok = msg.status == CvTFTPStatus::Success;
    // Delivered after the server finished with the packet, so that the receiver may withdraw.
    QMetaObject::invokeMethod(
        this,
        [this, announcement = msg.announcement, ok, text = msg.statusText, bytes = msg.bytes] {
            emit finished(announcement, ok, text, bytes);
        },
        Qt::QueuedConnection);
}
