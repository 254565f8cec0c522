/*
 * Wraps a CvTFTPServer for one page. Ensure starts it on the port named in the settings store.
 * Offer and Expect go through announce to publish one file. onStatus narrows the server's status
 * messages to that file's progress and finished signals. announce records the name, the direction
 * and the first session number that counts. That number and m_withdrawn keep transfers from
 * earlier announcements from being reported. Stop acts once per start through m_stopped, and the
 * destructor removes the observer before stopping.
 */
#include "tftp/TransferServer.h"

#include "device/SettingsStore.h"
#include "snmp/DeRAVAException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

std::optional<quint16> TransferServer::ConfiguredPort(const QString& settingsPath)
{
    const QString text =
        SettingsStore(settingsPath).ReadValue(SettingsKey, PortValueName).trimmed();
    // An absent or empty value gives DefaultPort. "0", "70000" or "abc" give nothing, which Ensure
    // reports instead of falling back.
    if (text.isEmpty())
        return DefaultPort;
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

TransferServer::TransferServer(const QString& settingsPath, int timeout, int maxTries,
                               QObject* parent)
    : QObject(parent), m_settingsPath(settingsPath)
{
    m_server.SetTimeout(timeout, maxTries);
    m_server.SetObserver([this](const CvTFTPMsg& msg, bool& cancel) { onStatus(msg, cancel); });
}

TransferServer::~TransferServer()
{
    m_server.SetObserver({});
    Stop();
}

quint16 TransferServer::port() const
{
    // While not listening, this falls back to DefaultPort even when the setting is invalid.
    if (m_server.isListening())
        return m_server.port();
    return ConfiguredPort(m_settingsPath).value_or(DefaultPort);
}

bool TransferServer::Ensure()
{
    if (m_server.isListening())
        return true;
    // The setting is read again on every start, so a changed value applies the next time the
    // server starts.
    const std::optional<quint16> port = ConfiguredPort(m_settingsPath);
    if (!port) {
        m_error = InitErrorText + QStringLiteral("The TFTP port setting (%1 under [%2] in %3) is "
                                                 "not a port number from 1 to 65535.")
                                      .arg(PortValueName, SettingsKey.mid(1), m_settingsPath);
        return false;
    }
    try {
        m_server.Start(QString(), *port);
    } catch (const DeRAVAException& e) {
        // The failure is explained from the server's bindError together with the port that was
        // tried.
        m_error = InitErrorText + e.message() + QLatin1Char('\n') +
                  BindFailureText(m_server.bindError(), *port, m_settingsPath);
        return false;
    }
    m_error.clear();
    // Clearing m_stopped lets a later Stop stop this new start.
    m_stopped = false;
    return true;
}

QString TransferServer::BindFailureText(QAbstractSocket::SocketError error, quint16 port,
                                        const QString& settingsPath)
{
    const QString setting = QStringLiteral("set %1 under [%2] in the settings store %3")
                                .arg(PortValueName, SettingsKey.mid(1), settingsPath);
    switch (error) {
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("The program may not open UDP port %1: ports below 1024 need a "
                              "privilege. Grant it once (as root) with\n"
                              "setcap cap_net_bind_service=+ep %2\n"
                              "or %3 to a port from 1024 up.")
            .arg(port)
            .arg(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()), setting);
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("UDP port %1 is held by another program (another TFTP server, or "
                              "this module open for another device). Close that program, or "
                              "%2 to a free port.")
            .arg(port)
            .arg(setting);
    default:
        return QStringLiteral("UDP port %1 could not be opened. Check the network, or %2 to "
                              "another port.")
            .arg(port)
            .arg(setting);
    }
}

bool TransferServer::announce(int request, const QString& folder, const QString& name, qint64 size)
{
    if (!Ensure())
        return false;
    // Start is called again with the announcement's folder and the port already in use.
    m_server.Start(folder, m_server.port());
    // The earlier announcements are taken back before the new one is made.
    takeBack();
    if (!m_device.isNull()) {
        // The device's own file: nobody else may read or write it.
        const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
        m_announcement = m_server.AnnounceFor(m_device, request, name, path);
        // A number of 0 is treated as refusal.
        if (m_announcement == 0) {
            m_error =
                QStringLiteral("The file name \"%1\" cannot be offered to the device.").arg(name);
            return false;
        }
        // Earlier requests from the device are dropped, so HasRequestFromDevice reflects only this
        // announcement.
        m_server.ForgetRequestsFrom(m_device);
    } else if (request == CvTFTPMsg::ReadRequest) {
        m_server.AnnounceRead(name);
    } else {
        m_server.AnnounceWrite(name);
    }
    m_transferred = false;
    m_name = name;
    m_request = request;
    // Example: if the template's session number is 7, sessions 8 and up count and 7 or below are
    // ignored.
    m_firstSession = m_server.templateMsg().sessionNumber + 1;
    m_withdrawn = false;
    m_bytes = 0;
    m_size = size;
    m_lastProgress.invalidate();
    return true;
}

bool TransferServer::Offer(const QString& folder, const QString& name)
{
    const QFileInfo file(QDir(folder), name);
    // A file that does not exist yet is offered with an unknown size (-1).
    return announce(CvTFTPMsg::ReadRequest, folder, name, file.exists() ? file.size() : -1);
}

bool TransferServer::Expect(const QString& folder, const QString& name)
{
    return announce(CvTFTPMsg::WriteRequest, folder, name, -1);
}

void TransferServer::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_server.Stop();
}

void TransferServer::takeBack()
{
    m_server.WithdrawAnnouncements();
    // The page's announcements are withdrawn first, then the device's one if present.
    if (m_announcement != 0)
        m_server.Withdraw(m_announcement);
    m_announcement = 0;
}

void TransferServer::Withdraw()
{
    takeBack();
    // Without a name nothing was announced, so there are no transfers to cancel.
    if (!m_name.isEmpty())
        m_server.CancelTransfers(m_request, m_name);
    m_withdrawn = true;
}

bool TransferServer::HasRequestFromDevice() const
{
    return !m_device.isNull() && m_server.HasRequestFrom(m_device);
}

void TransferServer::onStatus(const CvTFTPMsg& msg, bool& cancel)
{
    // Only the announced file counts, and with a device only that device's transfer of it;
    // requests for anything else are refused by the server.
    if (m_name.isEmpty() || msg.request != m_request || msg.fileName != m_name)
        return;
    // With a device set, only messages carrying this device's announcement number count. Cancel is
    // requested only for statuses of 0 or more; negative statuses end a transfer anyway.
    if (!m_device.isNull() && (m_announcement == 0 || msg.announcement != m_announcement)) {
        if (msg.status >= 0)
            cancel = true;
        return;
    }
    if (m_withdrawn || msg.sessionNumber < m_firstSession) {
        // A late transfer of an announcement that has ended: it stops, and counts for nothing.
        if (msg.status >= 0)
            cancel = true;
        return;
    }
    // Bytes are recorded on every counted message, even when the report is throttled.
    m_bytes = msg.bytes;
    if (msg.status == CvTFTPStatus::Connected || msg.status == CvTFTPStatus::Transferring) {
        // Example: reports go out at 0 ms and at 100 ms, and one arriving at 40 ms is skipped but
        // its bytes are kept.
        if (m_lastProgress.isValid() && m_lastProgress.elapsed() < ProgressIntervalMs)
            return;
        m_lastProgress.start();
        emit progress(m_bytes, m_size);
        return;
    }
    // Other non-negative statuses are ignored. Success and any negative status (failure) end the
    // transfer.
    if (msg.status != CvTFTPStatus::Success && msg.status >= 0)
        return;
    const bool ok = msg.status == CvTFTPStatus::Success;
    m_transferred = ok;
    // A write of unknown size takes the received count as its size, so the last report shows bytes
    // equal to size.
    if (ok && m_size < 0 && m_request == CvTFTPMsg::WriteRequest)
        m_size = m_bytes;
    emit progress(m_bytes, m_size);
    // The observer runs inside the server's packet handling; the outcome is delivered
    // afterwards so that its receiver may stop or restart the server.
    QMetaObject::invokeMethod(
        this, [this, ok, text = msg.statusText] { emit finished(ok, text); }, Qt::QueuedConnection);
}
