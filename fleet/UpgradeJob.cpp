#include "fleet/UpgradeJob.h"

#include "device/TftpCommands.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/RestartWatch.h"
#include "snmp/CvOptionList.h"
#include "snmp/ErrorCode.h"
#include "tftp/CvTFTPMsg.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace TftpCommands;

UpgradeJob::UpgradeJob(const FleetDevice& device, FleetTftp& tftp, const QString& station,
                       int timeout, int retries, const QString& image,
                       const QString& expectedVersion, int restartWaitMs, QObject* parent)
    : TransferJob(device, tftp, station, timeout, retries, parent), m_image(image),
      m_expected(expectedVersion), m_restartWaitMs(restartWaitMs)
{
}

UpgradeJob::~UpgradeJob() = default;

QString UpgradeJob::ImageVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readLine(128);
    static const QRegularExpression form(
        QStringLiteral("^Tarvo-600 firmware ([\\x21-\\x7e]{1,32})\\r?\\n$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(line));
    return m.hasMatch() ? m.captured(1) : QString();
}

void UpgradeJob::start()
{
    m_watch = std::make_unique<RestartWatch>(query());
    setState(QStringLiteral("checking"));
    m_watch->before([this](bool ok, const QString& why) {
        if (!ok)
            return end(false, QStringLiteral("does not answer: ") + why);
        fetch();
    });
}

void UpgradeJob::fetch()
{
    setState(QStringLiteral("fetching"));
    const QString station = stationAddress();
    if (station.isEmpty())
        return end(false, QStringLiteral("no address of this station reaches the device (give "
                                         "--station)"));
    const QString name = FleetTftp::UniqueName(QStringLiteral("tarvoctl-") + device().fileName(),
                                               QStringLiteral(".tfp"));
    if (!announce(CvTFTPMsg::ReadRequest, name, QFileInfo(m_image).absoluteFilePath()))
        return end(false, QStringLiteral("cannot announce %1 to the TFTP server").arg(name));
    DeRAVAVarList address(Address, SnmpListKind::Scalars, 0);
    address.Item(ServerRow).Value = station;
    address.Item(FileRow).Value = name;
    query().set(address, [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
        if (!outcome.ok())
            return end(false,
                       QStringLiteral("telling the device the station failed: ") + outcome.message);
        DeRAVAVarList command(Command, SnmpListKind::Scalars, 0);
        command.Item(0).Value = command.Item(0).Options->Label(GetItem);
        query().set(
            command,
            [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
                if (!outcome.ok())
                    return end(false, QStringLiteral("fetching the image failed: ") +
                                          outcome.message + reachHint());
                flash();
            },
            kCommandTimeout);
    });
}

void UpgradeJob::flash()
{
    setState(QStringLiteral("flashing"));
    DeRAVAVarList upgrade(Upgrade, SnmpListKind::Scalars, 0);
    upgrade.Item(0).Value = upgrade.Item(0).Options->Label(FirmwareUpdateItem);
    query().set(
        upgrade,
        [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
            if (!outcome.ok())
                return end(false, QStringLiteral("the device refused to write the image to "
                                                 "flash: ") +
                                      outcome.message);
            reboot();
        },
        kFlashTimeout);
}

void UpgradeJob::reboot()
{
    setState(QStringLiteral("restarting"));
    DeRAVAVarList upgrade(Upgrade, SnmpListKind::Scalars, 0);
    upgrade.Item(0).Value = upgrade.Item(0).Options->Label(RebootItem);
    query().set(
        upgrade,
        [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList&) {
            // A device that goes down before its answer leaves is restarting all the same.
            if (!outcome.ok() && outcome.code != ErrorCode::RequestTimedOut)
                return end(false, QStringLiteral("the image was written, but the restart "
                                                 "failed: ") +
                                      outcome.message);
            setState(QStringLiteral("waiting for the restart"));
            m_watch->watch(
                m_restartWaitMs, [this](bool back, const QString& firmware, const QString& why) {
                    if (!back)
                        return end(false, QStringLiteral("the image was written, but ") + why);
                    m_firmware = firmware;
                    if (!m_expected.isEmpty() && firmware != m_expected)
                        return end(false, QStringLiteral("came back with firmware %1, not %2")
                                              .arg(firmware, m_expected));
                    end(true);
                });
        },
        kRebootTimeout);
}
