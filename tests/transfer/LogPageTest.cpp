#include "common/FilePageFixture.h"
#include "shell/PageRegistry.h"
#include "shell/TFM_Waiting.h"
#include "snmp/SnmpWait.h"
#include "tftp/TftpTestPeer.h"
#include "transfer/TLogForm.h"
#include "transfer/TLogSetForm.h"
#include "transfer/TransferProgress.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kWaitMs = 20000;

class LogPage : public FilePageFixture
{
protected:
    // The module and a device whose TFTP client meets the module's server, or sends to
    // stationPort instead when one is given.
    void startLogModule(QStringList simArgs = {}, int stationPort = -1)
    {
        if (stationPort > 0)
            simArgs << QStringLiteral("--station-port") << QString::number(stationPort);
        startFileModule(simArgs << QStringLiteral("--tftp-timeout") << QStringLiteral("5"));
    }

    TLogForm* openLog() { return open<TLogForm>(QStringLiteral("SystemLog")); }

    // Waits until the page ended its Get with "Get OK." or "Get fail.".
    QString waitForGet(TLogForm* page)
    {
        if (!QTest::qWaitFor([page] { return !page->IsGettingLog(); }, kWaitMs))
            return QStringLiteral("(still waiting)");
        return statusText();
    }

    // The rows the user sees: "time | type | message".
    static QStringList rows(TLogForm* page)
    {
        QStringList shown;
        for (int i = 0; i < page->ViewListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = page->ViewListView->topLevelItem(i);
            shown << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
        }
        return shown;
    }

    // The device's own log as rows, in the page's form.
    QStringList deviceRows() const
    {
        const QHash<QString, QString> state = deviceState();
        QStringList shown;
        for (int i = 1; state.contains(QStringLiteral("log.%1").arg(i)); ++i) {
            const auto row = TLogForm::ParseLogLine(state.value(QStringLiteral("log.%1").arg(i)));
            shown << row.time + " | " + row.type + " | " + row.message;
        }
        return shown;
    }
};

} // namespace

TEST(TLogFormLines, SplitIntoTimeTypeAndMessage)
{
    struct Case
    {
        const char* line;
        const char* time;
        const char* type;
        const char* message;
    };
    const Case cases[] = {
        {"10:02:03 AM\t[SYSACT]Station associated", "10:02:03 AM", "SYSACT", "Station associated"},
        {" 2026/01/02 03:04:05 \t[NOTICE]Login [admin]", "2026/01/02 03:04:05", "NOTICE",
         "Login [admin]"},
        {"[WIRELESS]No tab", "", "WIRELESS", "No tab"},
        {"10:00\tno bracket at all", "10:00", "", "no bracket at all"},
    };
    for (const Case& c : cases) {
        const TLogForm::LogRow row = TLogForm::ParseLogLine(QString::fromUtf8(c.line));
        EXPECT_EQ(row.time, QString::fromUtf8(c.time)) << c.line;
        EXPECT_EQ(row.type, QString::fromUtf8(c.type)) << c.line;
        EXPECT_EQ(row.message, QString::fromUtf8(c.message)) << c.line;
    }
}

// The device writes its log beside the program, but never into a folder of the system's that
// every program shares (the installed module's /usr/bin): the working folder takes it then.
TEST(TLogFormLines, LogFolderIsTheProgramsOwnOrTheWorkingFolder)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const struct
    {
        QString programDirectory;
        QString expected;
    } cases[] = {
        {programFolder.path(), programFolder.path()},
        {QString(), QDir::currentPath()},
        {QStringLiteral("/usr/bin"), QDir::currentPath()},
        {QStringLiteral("/usr/local/bin"), QDir::currentPath()},
        {QStringLiteral("/bin"), QDir::currentPath()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLogForm::LogFolder(c.programDirectory), c.expected)
            << c.programDirectory.toStdString();
}

// Opening the page fetches the device's log through the page's TFTP server: one row per entry.
TEST_F(LogPage, GetShowsTheDeviceLogAsRows)
{
    startLogModule();
    TLogForm* page = openLog();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(waitForGet(page), QStringLiteral("Get OK."));
    const QStringList expected = deviceRows();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(rows(page), expected);
    EXPECT_TRUE(page->SetBtn->isEnabled());
    EXPECT_TRUE(QFile::exists(TLogForm::LogFilePath()));
}

// A message too long for its column can be read whole: as the cell's tool tip, and by
// assistive technology as the cell's description.
TEST_F(LogPage, LongMessagesCanBeReadWhole)
{
    QString message = QStringLiteral("Station 00:11:22:33:44:55 left:");
    for (int i = 0; message.size() < 400; ++i)
        message += QStringLiteral(" reason %1 of a long account").arg(i);
    QFile state(m_device.statePath());
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write("profile = A\nlog.count = 1\nlog.1 = \"2026/01/02 03:04:05\\t[WIRELESS]" +
                message.toUtf8() + "\"\n");
    state.close();
    startLogModule();
    TLogForm* page = openLog();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(waitForGet(page), QStringLiteral("Get OK."));
    ASSERT_EQ(page->ViewListView->topLevelItemCount(), 1);
    const QTreeWidgetItem* item = page->ViewListView->topLevelItem(0);
    EXPECT_EQ(item->text(2), message);
    EXPECT_EQ(item->toolTip(2), message);

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(page->ViewListView);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    QAccessibleInterface* cell = view->tableInterface()->cellAt(0, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Description), message);
}

// An upload that never reaches the station ends in "Get fail.", and the log file an earlier
// run left behind is neither shown nor replaced. An upload that stalls past the deadline is
// cancelled when it goes on, and one that begins after it is refused: neither replaces the file.
TEST_F(LogPage, FailedOrLateUploadWithAnOlderFileShowsGetFail)
{
    const QByteArray older = "2020/01/01 00:00:00\t[SYSACT]An old entry\r\n";
    writeFile(QStringLiteral("LogFile.RD"), older);
    const auto fileUnchanged = [&] {
        QFile file(m_dir.filePath(QStringLiteral("LogFile.RD")));
        return file.open(QIODevice::ReadOnly) && file.readAll() == older;
    };
    startLogModule({}, freeUdpPort());
    TLogForm* page = openLog();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(waitForGet(page), QStringLiteral("Get fail."));
    EXPECT_EQ(page->ViewListView->topLevelItemCount(), 0);
    EXPECT_TRUE(fileUnchanged());
    // The device never reached the station: the page says where it was to send the log.
    EXPECT_EQ(page->transferProgress()->text(),
              QStringLiteral("No request from the device arrived at %1:%2.")
                  .arg(page->ServerEdit->text())
                  .arg(m_tftpPort));
    EXPECT_FALSE(page->ServerEdit->text().isEmpty());

    // A device of our own that starts the upload and then stalls.
    page->GetDeadline = 1;
    page->GetBtnClick();
    ASSERT_TRUE(page->IsGettingLog());
    const QByteArray path = TLogForm::LogFilePath().toUtf8();
    // Only the device may write the log it was asked for.
    EXPECT_TRUE(tftpRefused(tftp::wrq(path), QStringLiteral("127.0.0.2")));
    TftpTestPeer device;
    device.send(tftp::wrq(path), m_tftpPort);
    const auto ack = device.receive();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->data, tftp::ack(0));
    EXPECT_EQ(waitForGet(page), QStringLiteral("Get fail."));

    device.send(tftp::data(1, "late\t[SYSACT]Too late\r\n"), ack->port);
    const auto cancelled = device.receive();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(tftp::opcode(cancelled->data), 5);
    TftpTestPeer later;
    later.send(tftp::wrq(path), m_tftpPort);
    const auto refused = later.receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ(tftp::opcode(refused->data), 5);
    EXPECT_EQ(statusText(), QStringLiteral("Get fail."));
    EXPECT_EQ(page->ViewListView->topLevelItemCount(), 0);
    EXPECT_TRUE(fileUnchanged());
}

// Clear empties the device's log; the next Get shows no rows.
TEST_F(LogPage, AfterClearGetShowsNoRows)
{
    startLogModule();
    TLogForm* page = openLog();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(waitForGet(page), QStringLiteral("Get OK."));
    ASSERT_GT(page->ViewListView->topLevelItemCount(), 0);

    page->Clear_BtnClick();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page->ViewListView->topLevelItemCount(), 0);
    EXPECT_TRUE(deviceRows().isEmpty());

    page->GetBtnClick();
    EXPECT_EQ(waitForGet(page), QStringLiteral("Get OK."));
    EXPECT_EQ(page->ViewListView->topLevelItemCount(), 0);
}

// The settings window: an empty server turns remote logging off with 0.0.0.0, a valid address
// turns it on, a broadcast address is refused and nothing is written. A write the device took
// is followed by the Please-wait window of its restart.
TEST_F(LogPage, SettingsApplyRemoteLogServer)
{
    startLogModule({QStringLiteral("--set"), QStringLiteral("adRemoteLogState.0=1"),
                    QStringLiteral("--set"), QStringLiteral("adLogServerIP.0=10.1.1.1")});
    TLogForm* page = openLog();
    ASSERT_NE(page, nullptr);
    waitForGet(page);
    ASSERT_TRUE(waitIdle());
    TLogSetForm* settings = page->LogSetForm;
    EXPECT_EQ(settings->LogServerEdit->text(), QStringLiteral("10.1.1.1"));

    struct Step
    {
        const char* typed;
        const char* state;   // adRemoteLogState.0 afterwards
        const char* server;  // adLogServerIP.0 afterwards
        const char* warning; // message box, empty for none
    };
    const Step steps[] = {
        {"", "0", "0.0.0.0", ""},
        {"10.0.0.7", "1", "10.0.0.7", ""},
        {"192.168.0.255", "1", "10.0.0.7", "Please input valid IP Address."},
    };
    int restarts = 0;
    seam().onModal = [&restarts](QDialog* dialog) {
        if (qobject_cast<TFM_Waiting*>(dialog))
            ++restarts;
        return int(QDialog::Accepted);
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        seam().messages.clear();
        settings->StatusBar1->clearMessage();
        const int restartsBefore = restarts;
        page->SetBtnClick();
        settings->LogServerEdit->setText(QString::fromUtf8(step.typed));
        settings->Button2Click();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(deviceState(QStringLiteral("adRemoteLogState.0")), QString::fromUtf8(step.state));
        EXPECT_EQ(deviceState(QStringLiteral("adLogServerIP.0")), QString::fromUtf8(step.server));
        if (*step.warning) {
            EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(step.warning)});
            EXPECT_TRUE(settings->LogServerEdit->text().isEmpty());
            EXPECT_EQ(restarts, restartsBefore);
        } else {
            EXPECT_TRUE(messageTexts().isEmpty());
            EXPECT_EQ(settings->StatusBar1->currentMessage(), QStringLiteral("Set Success!"));
            EXPECT_EQ(restarts, restartsBefore + 1);
        }
    }
}

// A settings write the device refuses says "Set Error!" and restarts nothing.
TEST_F(LogPage, RefusedSettingsWriteRestartsNothing)
{
    startLogModule({QStringLiteral("--absent"), QStringLiteral("adLogServerIP")});
    TLogForm* page = openLog();
    ASSERT_NE(page, nullptr);
    waitForGet(page);
    ASSERT_TRUE(waitIdle());
    int restarts = 0;
    seam().onModal = [&restarts](QDialog* dialog) {
        if (qobject_cast<TFM_Waiting*>(dialog))
            ++restarts;
        return int(QDialog::Accepted);
    };
    page->LogSetForm->LogServerEdit->setText(QStringLiteral("10.0.0.7"));
    page->LogSetForm->Button2Click();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page->LogSetForm->StatusBar1->currentMessage(), QStringLiteral("Set Error!"));
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(deviceState(QStringLiteral("adRemoteLogState.0")), QStringLiteral("0"));
}

// The page's Close button closes it while its opening waits for a device that stopped
// answering, instead of being held back with the other input until the wait ends.
TEST_F(LogPage, CloseButtonWorksWhileTheOpeningWaits)
{
    startLogModule();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_device.setSilent(true));
    bool clickedInWait = false;
    bool closedInWait = false;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* page = qobject_cast<TLogForm*>(m_page.get());
        if (!page || !SnmpWait::isWaiting())
            return;
        closer.stop();
        clickedInWait = true;
        QTest::mouseClick(page->CloseBtn, Qt::LeftButton);
        closedInWait = !page->isVisible();
    });
    closer.start();
    m_page = PageRegistry::instance().create(QStringLiteral("TLogForm"), *m_form);
    ASSERT_NE(m_page, nullptr);
    m_page->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !closer.isActive(); }, kWaitMs));
    EXPECT_TRUE(clickedInWait);
    EXPECT_TRUE(closedInWait);
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
}
