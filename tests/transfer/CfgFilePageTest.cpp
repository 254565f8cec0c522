#include "common/FilePageFixture.h"
#include "common/TestFiles.h"
#include "shell/TFM_Waiting.h"
#include "tftp/TftpTestPeer.h"
#include "transfer/TFM_CfgFile.h"
#include "transfer/TransferProgress.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QUdpSocket>

namespace {

const QString kCfgFileCommand = QStringLiteral("tUpdate2");

class CfgFilePage : public FilePageFixture
{
protected:
    TFM_CfgFile* openPage()
    {
        auto* page = open<TFM_CfgFile>(kCfgFileCommand);
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Waits until the started Update or Save has been answered and handled.
    bool waitDone(TFM_CfgFile* page)
    {
        return QTest::qWaitFor([page] { return !page->isOutstanding(); }, 60000) && waitIdle();
    }
};

} // namespace

// Save writes the device's configuration into the chosen file; a name without ".dcf" (in
// any letter case) gets it appended. While the save is outstanding neither OK can start
// another transfer.
TEST_F(CfgFilePage, SaveStoresTheDeviceConfiguration)
{
    startFileModule();
    TFM_CfgFile* page = openPage();
    ASSERT_NE(page, nullptr);

    const struct
    {
        const char* chosen;
        const char* stored;
    } cases[] = {
        {"backup", "backup.dcf"},       {"saved.dcf", "saved.dcf"},
        {"Upper.DCF", "Upper.DCF"},     {"mixed.Dcf.old", "mixed.Dcf.old"},
        {"notes.txt", "notes.txt.dcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        seam().messages.clear();
        seam().fileAnswers << QDir(filesDir()).filePath(QLatin1String(c.chosen));
        page->Bt_SavBrw->click();
        page->Bt_Upload->click();
        EXPECT_TRUE(page->isOutstanding());
        EXPECT_FALSE(page->Bt_OK->isEnabled());
        EXPECT_FALSE(page->Bt_Upload->isEnabled());
        ASSERT_TRUE(waitDone(page));

        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QStringLiteral("OK"));
        EXPECT_EQ(seam().messages[0].text,
                  QStringLiteral("The configuration file saved successfully!"));
        // The configuration as the device holds it now (it includes the file name just set).
        const QByteArray configuration = m_device.dumpConfiguration();
        ASSERT_TRUE(configuration.contains("hSSID.1 = "));
        EXPECT_EQ(readFile(QDir(filesDir()).filePath(QLatin1String(c.stored))), configuration);
        EXPECT_TRUE(page->Ed_SaveFile->text().isEmpty());
        EXPECT_TRUE(page->Bt_OK->isEnabled());
        EXPECT_TRUE(page->Bt_Upload->isEnabled());

        // The name was expected for that save only: nobody may write it now.
        EXPECT_TRUE(tftpRefused(tftp::wrq(c.stored)));
    }
    EXPECT_FALSE(QFile::exists(QDir(filesDir()).filePath(QStringLiteral("backup"))));
}

// Update sends the chosen file; the device takes its values, stores them and restarts.
TEST_F(CfgFilePage, UpdateChangesTheDeviceAndRestartsIt)
{
    startFileModule();
    TFM_CfgFile* page = openPage();
    ASSERT_NE(page, nullptr);
    QString text = QString::fromUtf8(m_device.dumpConfiguration());
    const QRegularExpression ssidLine(QStringLiteral("^hSSID\\.1 = .*$"),
                                      QRegularExpression::MultilineOption);
    ASSERT_TRUE(text.contains(ssidLine));
    text.replace(ssidLine, QStringLiteral("hSSID.1 = \"Lab-7\""));
    const QString path = writeDataFile(QStringLiteral("changed.dcf"), text.toUtf8());

    // The Please-wait window restarts the device itself after its restart delay.
    QStringList waitLines;
    seam().onModal = [&waitLines](QDialog* dialog) {
        if (auto* waiting = qobject_cast<TFM_Waiting*>(dialog)) {
            waitLines << waiting->Label3->text();
            for (int tick = 0; tick < 10 && waiting->restartPending(); ++tick)
                waiting->tick();
        }
        return int(QDialog::Rejected);
    };
    seam().fileAnswers << path;
    page->Bt_Browse->click();
    EXPECT_EQ(page->Ed_UpgFile->text(), path);
    page->Bt_OK->click();
    EXPECT_TRUE(page->isOutstanding());
    EXPECT_FALSE(page->Bt_Upload->isEnabled());
    ASSERT_TRUE(waitDone(page));

    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(page->StatusBar->currentMessage(),
              QStringLiteral("The configuration file updated successfully!"));
    EXPECT_EQ(waitLines, QStringList{QStringLiteral("Waiting for reboot...")});
    EXPECT_EQ(deviceState(QStringLiteral("hSSID.1")), QStringLiteral("Lab-7"));
    ASSERT_TRUE(waitForDeviceLog(QStringLiteral("System restarting")));

    // The file, which holds the device's keys, is no longer on offer.
    EXPECT_TRUE(tftpRefused(tftp::rrq("changed.dcf")));
}

// A save that the device never sends (it was told a port nobody serves) fails with a line
// saying where the device was to send it; meanwhile another host cannot write the file.
TEST_F(CfgFilePage, SaveTheDeviceNeverSentIsExplained)
{
    startFileModule({QStringLiteral("--station-port"), QString::number(freeUdpPort()),
                     QStringLiteral("--tftp-timeout"), QStringLiteral("3")});
    TFM_CfgFile* page = openPage();
    ASSERT_NE(page, nullptr);
    page->Ed_SaveFile->setText(QDir(filesDir()).filePath(QStringLiteral("backup")));
    page->Bt_Upload->click();
    ASSERT_TRUE(page->isOutstanding());

    EXPECT_TRUE(tftpRefused(tftp::wrq("backup.dcf"), QStringLiteral("127.0.0.2")));

    ASSERT_TRUE(waitDone(page));
    const QString station = page->Ed_TfpSrv->text();
    ASSERT_FALSE(station.isEmpty());
    ASSERT_EQ(seam().messages.size(), 1);
    EXPECT_EQ(seam().messages[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(seam().messages[0].text,
              QStringLiteral("Fail to save the configuration file!\n"
                             "No request from the device arrived at %1:%2.")
                  .arg(station)
                  .arg(m_tftpPort));
    EXPECT_FALSE(QFile::exists(QDir(filesDir()).filePath(QStringLiteral("backup.dcf"))));
}

// A file the device fetches but cannot store (nothing in it is a setting) is reported as a
// failed update, without a Please-wait window or a restart.
TEST_F(CfgFilePage, UpdateThatCannotBeStoredSaysSo)
{
    startFileModule();
    TFM_CfgFile* page = openPage();
    ASSERT_NE(page, nullptr);
    const QString path = writeDataFile(QStringLiteral("empty.dcf"), "# nothing to take\n");
    page->Ed_UpgFile->setText(path);
    page->Bt_OK->click();
    ASSERT_TRUE(waitDone(page));
    EXPECT_EQ(seam().modalCount, 0);
    ASSERT_EQ(seam().messages.size(), 1);
    EXPECT_EQ(seam().messages[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(seam().messages[0].text, QStringLiteral("The configuration file updated fail!"));
    EXPECT_EQ(deviceLogCount(QStringLiteral("System restarting")), 0);
}

// Refusals, verbatim, before anything is sent; with the TFTP port held by another program
// a valid Update or Save says so instead of telling the device.
TEST_F(CfgFilePage, RefusalsSendNothing)
{
    startFileModule();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, m_tftpPort, QUdpSocket::DontShareAddress));
    writeDataFile(QStringLiteral("backup.txt"), "hSSID.1 = \"x\"\n");
    const QString valid = writeDataFile(QStringLiteral("backup.dcf"), "hSSID.1 = \"x\"\n");
    TFM_CfgFile* page = openPage();
    ASSERT_NE(page, nullptr);
    const QString before = deviceState(QStringLiteral("remotefilename.0"));
    const struct
    {
        QString path;
        const char* message;
    } cases[] = {
        {QString(), "Empty file is not accepted."},
        {QDir(filesDir()).filePath(QStringLiteral("backup.txt")),
         "File format error! Please try again!"},
        {QDir(filesDir()).filePath(QStringLiteral("missing.dcf")),
         "File format error! Please try again!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        seam().messages.clear();
        page->Ed_UpgFile->setText(c.path);
        page->Bt_OK->click();
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(seam().messages[0].text, QString::fromLatin1(c.message));
        EXPECT_FALSE(page->isOutstanding());
    }
    seam().messages.clear();
    page->Bt_Upload->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Empty file is not accepted.")});

    // Update and Save with the port held.
    page->Ed_UpgFile->setText(valid);
    page->Ed_SaveFile->setText(QDir(filesDir()).filePath(QStringLiteral("saved.dcf")));
    for (QPushButton* ok : {page->Bt_OK, page->Bt_Upload}) {
        seam().messages.clear();
        ok->click();
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(seam().messages[0].text.contains(
            QStringLiteral("UDP port %1 is held by another program").arg(m_tftpPort)));
        EXPECT_FALSE(page->isOutstanding());
    }
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(deviceState(QStringLiteral("remotefilename.0")), before);
    EXPECT_FALSE(QFile::exists(QDir(filesDir()).filePath(QStringLiteral("saved.dcf"))));
}
