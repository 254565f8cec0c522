#include "fleet/TransferJob.h"

#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "tftp/StationAddress.h"

#include <QHostInfo>

TransferJob::TransferJob(const FleetDevice& device, FleetTftp& tftp, const QString& station,
                         int timeout, int retries, QObject* parent)
    : DeviceJob(device, parent), m_tftp(tftp), m_station(station),
      m_query(std::make_unique<DeviceQuery>(device, timeout, retries))
{
    m_idle.setSingleShot(true);
    connect(&m_tftp, &FleetTftp::finished, this,
            [this](int announcement, bool ok, const QString& text, qint64) {
                onFinished(announcement, ok, text);
            });
    connect(&m_tftp, &FleetTftp::progress, this, [this](int announcement, qint64) {
        // The device is sending: the wait counts from its latest block.
        if (announcement == m_announcement && m_idle.isActive())
            m_idle.start();
    });
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (!m_waiting)
            return;
        auto waiting = std::move(m_waiting);
        m_waiting = nullptr;
        waiting(false, QStringLiteral("the transfer neither began nor progressed in time"));
    });
}

TransferJob::~TransferJob()
{
    if (m_announcement != 0)
        m_tftp.withdraw(m_announcement);
}

QString TransferJob::stationAddress()
{
    if (!m_station.isEmpty())
        return m_station;
    QString address = device().address;
    if (QHostAddress(address).isNull()) {
        const QHostInfo info = QHostInfo::fromName(address);
        for (const QHostAddress& a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a.toString();
                break;
            }
        }
    }
    return RouteSourceAddress(address);
}

bool TransferJob::announce(int request, const QString& name, const QString& localPath)
{
    QString address = device().address;
    if (QHostAddress(address).isNull()) {
        const QHostInfo info = QHostInfo::fromName(address);
        for (const QHostAddress& a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a.toString();
                break;
            }
        }
    }
    m_transferEnded = false;
    m_transferOk = false;
    m_announcement = m_tftp.announce(address, request, name, localPath);
    return m_announcement != 0;
}

void TransferJob::awaitTransfer(int idleMs, std::function<void(bool, const QString&)> done)
{
    if (m_transferEnded)
        return done(m_transferOk, m_transferText);
    m_waiting = std::move(done);
    m_idle.start(idleMs);
}

void TransferJob::onFinished(int announcement, bool ok, const QString& text)
{
    if (announcement != m_announcement || m_announcement == 0)
        return;
    m_transferEnded = true;
    m_transferOk = ok;
    m_transferText = text;
    if (m_waiting) {
        m_idle.stop();
        auto waiting = std::move(m_waiting);
        m_waiting = nullptr;
        waiting(ok, text);
    }
}

QString TransferJob::reachHint() const
{
    if (m_tftp.heardFrom(device().address))
        return {};
    return QStringLiteral(" (no TFTP request from the device reached this station on port %1: "
                          "check --station, a firewall, or the redirect of port 69)")
        .arg(m_tftp.port());
}

void TransferJob::end(bool ok, const QString& reason)
{
    m_idle.stop();
    m_waiting = nullptr;
    if (m_announcement != 0) {
        m_tftp.withdraw(m_announcement);
        m_announcement = 0;
    }
    finish(ok, reason);
}
