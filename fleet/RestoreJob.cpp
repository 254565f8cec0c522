/*
 * Restores a configuration file to one device: it reads the uptime for the restart watch, has the
 * device fetch the file over TFTP, stores it as the configuration, then orders a restart and waits
 * for the device to come back.
 */
#include "fleet/RestoreJob.h"

#include "device/TftpCommands.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/RestartWatch.h"
#include "tftp/CvTFTPMsg.h"

#include <QFileInfo>

using namespace TftpCommands;

RestoreJob::RestoreJob(const FleetDevice& device, FleetTftp& tftp, const QString& station,
                       int timeout, int retries, const QString& file, int restartWaitMs,
                       QObject* parent)
    : TransferJob(device, tftp, station, timeout, retries, parent), m_file(file),
      m_restartWaitMs(restartWaitMs)
{
}

RestoreJob::~RestoreJob() = default;

void RestoreJob::start()
{
    // The uptime is read before anything is sent, so that the restart can later be told apart from
    // it.
    m_watch = std::make_unique<RestartWatch>(query());
    m_watch->before([this](bool ok, const QString& why) {
        if (!ok)
            return end(false, QStringLiteral("does not answer: ") + why);
        const QString name = FleetTftp::UniqueName(
            QStringLiteral("tarvoctl-") + device().fileName(), QStringLiteral(".dcf"));
        // The device reads the local file under a random name; the continuation passed here goes
        // on to store() and ignores its arguments.
        moveFile(CvTFTPMsg::ReadRequest, name, QFileInfo(m_file).absoluteFilePath(), GetItem,
                 kCommandTimeout, QStringLiteral("the device could not fetch the file"),
                 [this](bool, const QString&) { store(); });
    });
}

void RestoreJob::store()
{
    upgradeCommand(
        ConfigSaveItem, kStoreTimeout, QStringLiteral("the device did not take the file"), [this] {
            restartAndWait(*m_watch, m_restartWaitMs, QStringLiteral("the file was stored"),
                           [this](const QString&) { end(true); });
        });
}
