#include "common/FilePageFixture.h"
#include "shell/TFM_Waiting.h"
#include "tftp/CvTFTPServer.h"
#include "tftp/TftpTestPeer.h"
#include "tftp/TransferServer.h"
#include "transfer/TFM_Firmware.h"
#include "transfer/TransferProgress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

namespace {

const QString kFirmwareCommand = QStringLiteral("Firmware1");

class FirmwarePage : public FilePageFixture
{
protected:
    TFM_Firmware* openPage()
    {
        auto* page = open<TFM_Firmware>(kFirmwareCommand);
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Opens the page and starts the upgrade with an image of size bytes; returns the page once
    // the image moves (nullptr, with a failure, when it does not).
    TFM_Firmware* startFetch(qsizetype size)
    {
        const QString path = writeDataFile(QStringLiteral("image.tfp"), sampleBytes(size));
        TFM_Firmware* page = openPage();
        if (!page)
            return nullptr;
        QSignalSpy progress(page->transferServer(), &TransferServer::progress);
        page->Ed_UpgFile->setText(path);
        page->Bt_OK->click();
        EXPECT_EQ(page->step(), TFM_Firmware::Step::Fetching);
        if (page->step() != TFM_Firmware::Step::Fetching || !progress.wait(15000)) {
            ADD_FAILURE() << "the image does not move";
            return nullptr;
        }
        return page;
    }
    // Line 3 of every Please-wait window shown from now on.
    void recordWaitWindows()
    {
        seam().onModal = [this](QDialog* dialog) {
            if (auto* waiting = qobject_cast<TFM_Waiting*>(dialog))
                m_waitLines << waiting->Label3->text();
            return int(QDialog::Rejected);
        };
    }
    // What the device was told about files so far.
    QStringList transferObjects() const
    {
        return {deviceState(QStringLiteral("remotesrvip.0")),
                deviceState(QStringLiteral("remotefilename.0")),
                deviceState(QStringLiteral("fetched.md5"))};
    }

    QStringList m_waitLines;
};

} // namespace

// The image moves from the module's TFTP server to the device, is written to flash, and the
// device restarts once; the page shows the bytes as they move and the outcome.
TEST_F(FirmwarePage, ImageIsFlashedAndTheDeviceRestartsOnce)
{
    startFileModule();
    const QByteArray image = sampleBytes(300 * 1024 + 123);
    const QString path = writeDataFile(QStringLiteral("image.tfp"), image);
    TFM_Firmware* page = openPage();
    ASSERT_NE(page, nullptr);
    recordWaitWindows();

    seam().fileAnswers << path;
    page->Bt_Browse->click();
    EXPECT_EQ(page->Ed_UpgFile->text(), path);

    QSignalSpy progress(page->transferServer(), &TransferServer::progress);
    QSignalSpy moved(page->transferServer(), &TransferServer::finished);
    page->Bt_OK->click();
    EXPECT_EQ(page->step(), TFM_Firmware::Step::Fetching);
    EXPECT_FALSE(page->Bt_OK->isEnabled());
    // An event loop of its own serves the blocks as they come (qWaitFor naps between rounds).
    ASSERT_TRUE(moved.wait(60000));
    EXPECT_TRUE(moved.first().at(0).toBool());
    ASSERT_TRUE(
        QTest::qWaitFor([page] { return page->step() == TFM_Firmware::Step::Idle; }, 60000));
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(page->transferProgress()->text(),
              QStringLiteral("Firmware updated; the device restarts."));
    EXPECT_TRUE(page->Bt_OK->isEnabled());
    EXPECT_EQ(page->Ed_UpgFile->text(), path);
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(m_waitLines, (QStringList{QStringLiteral("Loading firmware file..."),
                                        QStringLiteral("Updating firmware file...")}));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toLongLong(), image.size());
    EXPECT_EQ(progress.last().at(1).toLongLong(), image.size());

    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(deviceState(QStringLiteral("firmware.md5")), md5);
    EXPECT_EQ(deviceState(QStringLiteral("firmware.size")), QString::number(image.size()));
    EXPECT_EQ(deviceState(QStringLiteral("remotefilename.0")), QStringLiteral("image.tfp"));

    // Back from its restart the device has restarted exactly once, and the page sends nothing.
    ASSERT_TRUE(waitForDeviceLog(QStringLiteral("System started")));
    EXPECT_EQ(deviceLogCount(QStringLiteral("System restarting")), 1);
    EXPECT_TRUE(page->IsIdle());

    // The image was on offer for that fetch only: even the device may not read it now.
    EXPECT_TRUE(tftpRefused(tftp::rrq("image.tfp")));
}

// A path the page cannot use is refused with the page's message before anything is sent.
TEST_F(FirmwarePage, RefusedPathsSendNothing)
{
    startFileModule();
    writeDataFile(QStringLiteral("image.tfp"), sampleBytes(1000));
    writeDataFile(QStringLiteral("IMAGE.TFP"), sampleBytes(1000));
    writeDataFile(QStringLiteral("image.bin"), sampleBytes(1000));
    TFM_Firmware* page = openPage();
    ASSERT_NE(page, nullptr);
    const QStringList before = transferObjects();
    const QString dir = filesDir();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);

    struct Case
    {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {QString(), "Please put in the firmware file & path."},
        {dir + QStringLiteral("/"), "Please put in the firmware file & path."},
        {dir + QStringLiteral("/image.bin"), "Please put in valid firmware file & path."},
        {dir + QStringLiteral("/IMAGE.TFP"), "Please put in valid firmware file & path."},
        {dir + QStringLiteral("/missing.tfp"), "Please put in valid firmware file & path."},
        {dir, "Please put in valid firmware file & path."},
        // The file exists in the current folder, but the device needs a folder to fetch from.
        {QStringLiteral("image.tfp"), "The file path is error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        seam().messages.clear();
        page->Ed_UpgFile->setText(c.path);
        page->Bt_OK->click();
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(seam().messages[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(page->step(), TFM_Firmware::Step::Idle);
    }
    QDir::setCurrent(previous);
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(transferObjects(), before);
}

// A device that cannot fetch the image is never told to flash: the page shows the failure and
// the device keeps its firmware.
TEST_F(FirmwarePage, FailedFetchIsShownAndNothingIsFlashed)
{
    // The device holds an image it fetched earlier.
    QFile state(m_device.statePath());
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write("profile = A\nfetched.name = \"old.tfp\"\nfetched.size = 4\n"
                "fetched.md5 = e2fc714c4727ee9395f324cd2e7f331f\nfetched.data = 61626364\n");
    state.close();
    startFileModule();
    ASSERT_FALSE(deviceState(QStringLiteral("fetched.md5")).isEmpty());
    const QString path = writeDataFile(QStringLiteral("gone.tfp"), sampleBytes(4000));
    TFM_Firmware* page = openPage();
    ASSERT_NE(page, nullptr);
    const QString firmwareBefore = deviceState(QStringLiteral("firmware.md5"));
    page->Ed_UpgFile->setText(path);
    page->Bt_OK->click();
    // The file goes before the device asks for it (requests are read by the event loop).
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(
        QTest::qWaitFor([page] { return page->step() == TFM_Firmware::Step::Idle; }, 60000));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("Cant Perform Operation,Please try again!")});
    EXPECT_FALSE(page->StatusBar->currentMessage().isEmpty());
    EXPECT_EQ(deviceState(QStringLiteral("firmware.md5")), firmwareBefore);
    EXPECT_EQ(deviceState(QStringLiteral("fetched.md5")), QString());
    EXPECT_EQ(deviceLogCount(QStringLiteral("System restarting")), 0);
    // Nor would the device flash the older image now.
    EXPECT_FALSE(setDeviceInteger(QStringLiteral("1.3.6.1.4.1.32473.11.37.4.3.3.5.0"), 1));
    EXPECT_EQ(deviceState(QStringLiteral("firmware.md5")), firmwareBefore);
}

// Closing the page while the image moves ends the upgrade there: the transfer may finish,
// but nothing is flashed, no window opens and the device is not restarted.
TEST_F(FirmwarePage, ClosingDuringTheFetchEndsTheUpgrade)
{
    startFileModule();
    ASSERT_NE(startFetch(512 * 1024), nullptr);
    EXPECT_TRUE(closePage());

    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !deviceState(QStringLiteral("fetched.md5")).isEmpty(); }, 30000));
    EXPECT_TRUE(deviceState(QStringLiteral("firmware.md5")).isEmpty());
    EXPECT_EQ(deviceLogCount(QStringLiteral("System restarting")), 0);
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
}

// When the TFTP port cannot be used (another program holds it, or the setting names no port)
// the page says so with the remedy and tells the device nothing; once the port is free the
// page uses it.
TEST_F(FirmwarePage, UnusablePortIsReportedAndNothingIsSent)
{
    startFileModule();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, m_tftpPort, QUdpSocket::DontShareAddress));
    const QString path = writeDataFile(QStringLiteral("image.tfp"), sampleBytes(2000));
    TFM_Firmware* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(
        page->StatusBar->currentMessage().startsWith(QStringLiteral("TFTP Service Init Error:")));
    const QStringList before = transferObjects();
    page->Ed_UpgFile->setText(path);

    const struct
    {
        QString setting;
        QString reason;
    } cases[] = {
        {QString::number(m_tftpPort),
         QStringLiteral("UDP port %1 is held by another program").arg(m_tftpPort)},
        {QStringLiteral("70000"), QStringLiteral("is not a port number from 1 to 65535")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        writeTftpPortSetting(c.setting);
        seam().messages.clear();
        page->Bt_OK->click();
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QStringLiteral("Error"));
        const QString text = seam().messages[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("TFTP Service Init Error:")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_TRUE(text.contains(TransferServer::PortValueName)) << text.toStdString();
        EXPECT_EQ(page->step(), TFM_Firmware::Step::Idle);
        EXPECT_TRUE(waitIdle());
        EXPECT_EQ(transferObjects(), before);
    }

    holder.close();
    writeTftpPortSetting(QString::number(m_tftpPort));
    seam().messages.clear();
    page->Bt_OK->click();
    EXPECT_EQ(page->step(), TFM_Firmware::Step::Fetching);
    ASSERT_TRUE(
        QTest::qWaitFor([page] { return page->step() == TFM_Firmware::Step::Idle; }, 60000));
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(page->transferProgress()->text(),
              QStringLiteral("Firmware updated; the device restarts."));
}

// The restart step as the device answers the reboot command: a device that goes down before
// its answer leaves is restarting (no error), one that refuses the command gets "Set error!".
TEST_F(FirmwarePage, RebootCommandOutcomes)
{
    const struct
    {
        const char* fault;
        QStringList messages;
        QString outcome;
        int restarts;
    } cases[] = {
        {"drop", {}, QStringLiteral("Firmware updated; the device restarts."), 1},
        {"refuse",
         {QStringLiteral("Set error!")},
         QStringLiteral("The firmware was written, but the restart failed: "),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // A restart longer than the reboot command's wait, so its answer cannot come late.
        startFileModule({QStringLiteral("--reboot-fault"), QString::fromLatin1(c.fault)},
                        QStringLiteral("30"));
        const QString path = writeDataFile(QStringLiteral("image.tfp"), sampleBytes(3000));
        TFM_Firmware* page = openPage();
        ASSERT_NE(page, nullptr);
        recordWaitWindows();
        page->Ed_UpgFile->setText(path);
        page->Bt_OK->click();
        ASSERT_TRUE(
            QTest::qWaitFor([page] { return page->step() == TFM_Firmware::Step::Idle; }, 60000));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_TRUE(page->transferProgress()->text().startsWith(c.outcome))
            << page->transferProgress()->text().toStdString();
        EXPECT_EQ(deviceState(QStringLiteral("firmware.size")), QStringLiteral("3000"));
        EXPECT_EQ(deviceLogCount(QStringLiteral("System restarting")), c.restarts);
        endModule();
    }
}

// A device that never reaches the station's TFTP server (it was told a port nobody serves):
// the page's message gets one line saying where the device was to send its request. The
// image is on offer to the device alone while it is expected, and to nobody afterwards.
TEST_F(FirmwarePage, DeviceThatNeverAskedIsExplained)
{
    startFileModule({QStringLiteral("--station-port"), QString::number(freeUdpPort()),
                     QStringLiteral("--tftp-timeout"), QStringLiteral("3")});
    const QString path = writeDataFile(QStringLiteral("image.tfp"), sampleBytes(2000));
    TFM_Firmware* page = openPage();
    ASSERT_NE(page, nullptr);
    page->Ed_UpgFile->setText(path);
    page->Bt_OK->click();
    ASSERT_EQ(page->step(), TFM_Firmware::Step::Fetching);

    // Another host asking for the image while the device is expected gets nothing.
    EXPECT_TRUE(tftpRefused(tftp::rrq("image.tfp"), QStringLiteral("127.0.0.2")));

    ASSERT_TRUE(
        QTest::qWaitFor([page] { return page->step() == TFM_Firmware::Step::Idle; }, 60000));
    ASSERT_TRUE(waitIdle());
    const QString station = page->Ed_TfpSrv->text();
    ASSERT_FALSE(station.isEmpty());
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("Cant Perform Operation,Please try again!\n"
                                         "No request from the device arrived at %1:%2.")
                              .arg(station)
                              .arg(m_tftpPort)});
    EXPECT_TRUE(deviceState(QStringLiteral("firmware.md5")).isEmpty());
    EXPECT_TRUE(tftpRefused(tftp::rrq("image.tfp")));
}

// Closing the page while the device hangs in the middle of the image's transfer stops the
// TFTP server once: the transfer gets its one wait, and the page goes.
TEST_F(FirmwarePage, ClosingWhileTheDeviceHangsStopsTheServerOnce)
{
    startFileModule();
    TFM_Firmware* page = startFetch(2 * 1024 * 1024);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(m_device.freeze(true));
    QSignalSpy stops(&page->transferServer()->server(), &CvTFTPServer::stopped);
    EXPECT_TRUE(closePage());
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(m_device.freeze(false));
}
