#include "common/PageFixture.h"
#include "pages/FakeEchoNetwork.h"
#include "pages/TFM_LanCfg.h"
#include "shell/TFM_Waiting.h"
#include "snmp/SnmpWait.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kDeviceAddress = QStringLiteral("192.168.0.50");

class LanPage : public PageFixture
{
protected:
    // The device on its factory network; a test's own --set comes later and wins.
    void startModule(const QStringList& simArgs)
    {
        PageFixture::startModule(factoryLan() + simArgs);
    }
    TFM_LanCfg* openLan()
    {
        TFM_LanCfg* page = open<TFM_LanCfg>(QStringLiteral("hLan1"));
        EXPECT_NE(page, nullptr);
        return page;
    }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    void apply()
    {
        control<QPushButton>("BT_LanCfgOk")->click();
        waitIdle();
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

    ScopedEchoScript m_network;
    QStringList m_waitLines;
};

// Every refusal leaves the device's address alone and says why, verbatim; after a conflict
// the device's own address returns to the edit, after a malformed text the edit is emptied.
TEST_F(LanPage, RefusalsWriteNothing)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    m_network->answered[QStringLiteral("192.168.0.77")] = {2};
    struct Case
    {
        const char* edit;
        const char* text;
        const char* message;
        const char* shownAfter;
        bool probed;
    };
    const Case cases[] = {
        {"ED_IpAddr", "192.168.0.110", "Reject: The IP conflicts with Dynamic DHCP Server IP",
         "192.168.0.50", false},
        {"ED_IpAddr", "192.168.0.159", "Reject: The IP conflicts with Dynamic DHCP Server IP",
         "192.168.0.50", false},
        {"ED_IpAddr", "192.168.0.100", "Reject: The IP conflicts with Static DHCP Server IP",
         "192.168.0.50", true},
        {"ED_IpAddr", "192.168.0.77", "Reject: The IP already has been used.", "192.168.0.50",
         true},
        {"ED_IpAddr", "192.168.0.255", "Please input valid IP Address.", "", false},
        {"ED_SubMask", "255.0.255.0", "Please input valid Subnet Mask.", "", false},
        {"ED_DefGw", "", "Please input valid Gateway.", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        openLan();
        seam().messages.clear();
        m_network->sentTo.clear();
        edit(c.edit)->setText(QString::fromLatin1(c.text));
        apply();
        EXPECT_EQ(messageTexts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(edit(c.edit)->text(), QString::fromLatin1(c.shownAfter));
        EXPECT_EQ(!m_network->sentTo.isEmpty(), c.probed);
        EXPECT_EQ(deviceState(QStringLiteral("hIPAddress.0")), kDeviceAddress);
        EXPECT_EQ(deviceState(QStringLiteral("hSubnetMask.0")), QStringLiteral("255.255.255.0"));
        EXPECT_EQ(deviceState(QStringLiteral("hDefaultGateway.0")), QStringLiteral("192.168.0.1"));
    }
}

// A free address just outside the pool is probed once and written; applying it again (the
// device's address now) neither probes nor refuses it.
TEST_F(LanPage, FreeAddressIsWrittenAndBecomesTheDevicesOwn)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    recordWaitWindows();
    openLan();
    edit("ED_IpAddr")->setText(QStringLiteral("192.168.0.160"));
    edit("ED_DefGw")->setText(QStringLiteral("192.168.0.254"));
    apply();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statusText(), QStringLiteral("Set Success!"));
    EXPECT_EQ(deviceState(QStringLiteral("hIPAddress.0")), QStringLiteral("192.168.0.160"));
    EXPECT_EQ(deviceState(QStringLiteral("hDefaultGateway.0")), QStringLiteral("192.168.0.254"));
    EXPECT_EQ(m_network->sentTo, QStringList(3, QStringLiteral("192.168.0.160")));
    EXPECT_EQ(m_waitLines.last(), QStringLiteral("The system IP will be 192.168.0.160"));

    m_network->answered[QStringLiteral("192.168.0.160")] = {1, 2, 3}; // the device itself
    edit("ED_SubMask")->setText(QStringLiteral("255.255.0.0"));
    apply();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_network->sentTo.size(), 3);
    EXPECT_EQ(deviceState(QStringLiteral("hSubnetMask.0")), QStringLiteral("255.255.0.0"));
    EXPECT_EQ(statusText(), QStringLiteral("Set Success!"));
}

// From DHCP to a fixed address the same write carries the restart.
TEST_F(LanPage, DynamicToStaticWritesTheRestart)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--set"),
                 QStringLiteral("hGetIPFrom.0=2"), QStringLiteral("--restart-time"),
                 QStringLiteral("0.2")});
    openLan();
    auto* source = control<QComboBox>("CB_IPFrom");
    EXPECT_EQ(source->currentText(), QStringLiteral("Dynamic (DHCP)"));
    EXPECT_TRUE(edit("ED_IpAddr")->isHidden());
    source->setCurrentIndex(0);
    EXPECT_FALSE(edit("ED_IpAddr")->isHidden());
    edit("ED_IpAddr")->setText(QStringLiteral("192.168.0.161"));
    apply();
    EXPECT_EQ(deviceState(QStringLiteral("hGetIPFrom.0")), QStringLiteral("1"));
    EXPECT_EQ(deviceState(QStringLiteral("hIPAddress.0")), QStringLiteral("192.168.0.161"));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return m_device.dumpState().contains(QStringLiteral("System restarting")); },
        5000));
}

// To DHCP: after the question only the source is written, whatever the hidden edits hold;
// Cancel writes nothing.
TEST_F(LanPage, StaticToDynamicWritesOnlyTheSource)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    openLan();
    control<QComboBox>("CB_IPFrom")->setCurrentIndex(1);
    EXPECT_TRUE(edit("ED_IpAddr")->isHidden());
    edit("ED_IpAddr")->setText(QStringLiteral("10.0.0.9"));
    seam().answer = QMessageBox::Cancel;
    apply();
    EXPECT_EQ(deviceState(QStringLiteral("hGetIPFrom.0")), QStringLiteral("1"));
    seam().answer = QMessageBox::Ok;
    apply();
    EXPECT_EQ(messageTexts(), QStringList(2, QStringLiteral("Device will reboot,continue?")));
    EXPECT_EQ(deviceState(QStringLiteral("hGetIPFrom.0")), QStringLiteral("2"));
    EXPECT_EQ(deviceState(QStringLiteral("hIPAddress.0")), kDeviceAddress);
    EXPECT_EQ(statusText(), QStringLiteral("Set Success!"));
}

// Without the DHCP pools the address cannot be judged: nothing is written, and the user is
// told so.
TEST_F(LanPage, UnreadPoolsRefuseTheWrite)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--absent"),
                 QStringLiteral("adDynamicIPStart")});
    openLan();
    edit("ED_IpAddr")->setText(QStringLiteral("192.168.0.160"));
    apply();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].contains(QStringLiteral("Nothing was written")));
    EXPECT_EQ(statusText(), QStringLiteral("Set Error!"));
    EXPECT_EQ(deviceState(QStringLiteral("hIPAddress.0")), kDeviceAddress);
}

// A write the device does not answer is reported, and no restart wait follows.
TEST_F(LanPage, FailedWriteSaysSetError)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    openLan();
    control<QComboBox>("CB_IPFrom")->setCurrentIndex(1);
    m_device.stop();
    apply();
    EXPECT_EQ(statusText(), QStringLiteral("Set Error!"));
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_EQ(deviceState(QStringLiteral("hGetIPFrom.0")), QStringLiteral("1"));
}

// An address that cannot be probed is not written.
TEST_F(LanPage, ProbeThatCannotRunWritesNothing)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B")});
    m_network->socketAllowed = false;
    openLan();
    edit("ED_IpAddr")->setText(QStringLiteral("192.168.0.160"));
    apply();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].contains(QStringLiteral("cannot be checked")));
    EXPECT_EQ(statusText(), QStringLiteral("Set Error!"));
    EXPECT_EQ(deviceState(QStringLiteral("hIPAddress.0")), kDeviceAddress);
}

// While Apply waits for the static pool to be read, the page can be closed at once: it goes
// without writing anything and without a message.
TEST_F(LanPage, ClosingWhileApplyWaitsForTheStaticPool)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("B"), QStringLiteral("--delay"),
                 QStringLiteral("100")});
    TFM_LanCfg* page = openLan();
    ASSERT_NE(page, nullptr);
    seam().onModal = [](QDialog*) { return int(QDialog::Rejected); };
    edit("ED_IpAddr")->setText(QStringLiteral("192.168.0.30"));

    bool closedInWait = false;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, page, [&] {
        if (!SnmpWait::isWaiting() || !page->IsBusy())
            return;
        closer.stop();
        QTest::mouseClick(control<QPushButton>("BT_LanCfgCancel"), Qt::LeftButton);
        closedInWait = !page->isVisible();
    });
    closer.start();
    press("BT_LanCfgOk");

    EXPECT_TRUE(closedInWait);
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(deviceState(QStringLiteral("hIPAddress.0")), kDeviceAddress);
}

} // namespace
