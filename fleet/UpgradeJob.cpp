/*
 * Takes one device through a firmware upgrade as a chain of callbacks: start checks that the
 * device answers, fetch has it read the image over TFTP, and flash sends the flash command, then a
 * restart, then compares the version reported afterwards. Each step is started only from the
 * success callback of the step before, and any failure ends the job through end with a reason. The
 * RestartWatch made in start is used both by the first check and by the wait after the restart, so
 * it lives as a member. ImageVersion stands apart and only reads an image's first line.
 */
#include "fleet/UpgradeJob.h"

#include "device/TftpCommands.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/RestartWatch.h"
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
    // A first line longer than the limit comes back cut short, without its newline, so the pattern
    // below cannot match it.
    const QByteArray line = file.readLine(128);
    // Example: a first line "Tarvo-600 firmware 2.4.1" ending in "\n" or "\r\n" yields "2.4.1";
    // the version must be 1 to 32 printable characters with no spaces.
    static const QRegularExpression form(
        QStringLiteral("^Tarvo-600 firmware ([\\x21-\\x7e]{1,32})\\r?\\n$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(line));
    return m.hasMatch() ? m.captured(1) : QString();
}

void UpgradeJob::start()
{
    // Made here rather than in the constructor because it needs query(); before() records the
    // device's state ahead of the restart.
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
    const QString name = FleetTftp::UniqueName(QStringLiteral("tarvoctl-") + device().fileName(),
                                               QStringLiteral(".tfp"));
    moveFile(CvTFTPMsg::ReadRequest, name, QFileInfo(m_image).absoluteFilePath(), GetItem,
             kCommandTimeout, QStringLiteral("fetching the image failed"),
             [this](bool, const QString&) { flash(); });
}

void UpgradeJob::flash()
{
    setState(QStringLiteral("flashing"));
    upgradeCommand(FirmwareUpdateItem, kFlashTimeout,
                   QStringLiteral("the device refused to write the image to flash"), [this] {
                       restartAndWait(
                           *m_watch, m_restartWaitMs, QStringLiteral("the image was written"),
                           [this](const QString& firmware) {
                               m_firmware = firmware;
                               // An empty expected version skips the comparison, so any version
                               // the device reports after coming back counts as success.
                               if (!m_expected.isEmpty() && firmware != m_expected)
                                   return end(false, QStringLiteral("came back with "
                                                                    "firmware %1, not %2")
                                                         .arg(firmware, m_expected));
                               end(true);
                           });
                   });
}
