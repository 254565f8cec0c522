// Pages against a device that stops answering: the window can be closed while a read waits,
// one time-out ends the user's action, and what could not be read is neither shown as the
// device's nor written back.
#include "common/PageFixture.h"
#include "pages/TFM_Group.h"
#include "pages/TFM_Wirless.h"
#include "snmp/SnmpWait.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class Responsiveness : public PageFixture
{
protected:
    // The main window's poll and re-reads stop: what the device receives is the page's.
    void quietMainWindow()
    {
        for (const char* name : {"LedStatus", "Timer1"})
            if (auto* timer = m_form->findChild<QTimer*>(QLatin1String(name)))
                timer->stop();
    }
    // Requests the device received since the last call.
    int newRequests()
    {
        const int now = m_device.receivedRequests();
        EXPECT_GE(now, 0);
        const int count = now - m_counted;
        m_counted = now;
        return count;
    }
    // The status bar's note that the device does not answer is shown.
    bool saysSilent() const
    {
        const auto* note = control<QLabel>("DeviceSilent");
        return note && note->isVisible();
    }
    // Presses a button of the page and closes the page with close() as soon as a request of
    // it waits for the device; true when the window was gone while the request still waited.
    bool pressAndCloseInTheWait(const char* button, const std::function<void()>& closeIt)
    {
        QDialog* page = m_page.get();
        bool closedInWait = false;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, page, [&] {
            if (!SnmpWait::isWaiting())
                return;
            closer.stop();
            closeIt();
            closedInWait = SnmpWait::isWaiting() && !page->isVisible();
        });
        closer.start();
        press(button);
        return closedInWait;
    }
    int m_counted = 0;
};

// Closing the page while its Refresh waits for the silent device: the window goes at once,
// the Refresh sends nothing more, and no failure is reported for the closed page.
TEST_F(Responsiveness, ClosingThePageWhileItsRefreshWaits)
{
    startModule();
    auto* page = open<TFM_Wirless>(QStringLiteral("hWirelessBand1"));
    ASSERT_NE(page, nullptr);
    quietMainWindow();
    ASSERT_TRUE(m_device.setSilent(true));
    newRequests();

    EXPECT_TRUE(pressAndCloseInTheWait("Bt_Refresh", [this] {
        QTest::mouseClick(control<QPushButton>("Bt_Close"), Qt::LeftButton);
    }));
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(page->IsClosing());
    EXPECT_EQ(newRequests(), 1); // the first read went out, nothing after it
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(seam().modalCount, 0);
}

// On a silent device the page's Refresh ends after the first read's time-out: the second
// read is not sent, and the status bar says that the device did not answer. The next press
// of Refresh tries again.
TEST_F(Responsiveness, TheFirstTimeOutEndsTheAction)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("A")});
    ASSERT_NE(open<TFM_Group>(QStringLiteral("adGrouping2")), nullptr);
    quietMainWindow();
    ASSERT_TRUE(m_device.setSilent(true));
    newRequests();

    press("Bt_Refresh");
    ASSERT_TRUE(waitIdle(30000));
    EXPECT_EQ(newRequests(), 2); // the first read and its one retry
    EXPECT_TRUE(saysSilent());

    ASSERT_TRUE(m_device.setSilent(false));
    press("Bt_Refresh");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(newRequests(), 2); // both reads
    EXPECT_FALSE(saysSilent());
    EXPECT_GE(control<QComboBox>("CB_LoadB")->currentIndex(), 0);
}

// Opened on a device that went silent: one time-out, and the controls whose values were not
// read stay empty instead of showing a first item or a default; an Apply then writes none of
// them.
TEST_F(Responsiveness, UnreadValuesAreNeitherShownNorWrittenBack)
{
    startModule();
    quietMainWindow();
    const QHash<QString, QString> before = deviceState();
    ASSERT_TRUE(m_device.setSilent(true));
    newRequests();
    auto* page = open<TFM_Wirless>(QStringLiteral("hWirelessBand1"), 90000);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsIdle());
    EXPECT_EQ(newRequests(), 2); // the first read and its retry
    EXPECT_TRUE(saysSilent());
    for (const char* name : {"ED_APModeComboBox", "CB_Chana", "Ed_SecAuthaTemp"}) {
        auto* box = control<QComboBox>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->currentText(), QString()) << name;
    }
    EXPECT_EQ(control<QLineEdit>("Ed_SSIDa")->text(), QString());

    ASSERT_TRUE(m_device.setSilent(false));
    seam().onModal = [](QDialog*) { return int(QDialog::Accepted); };
    press("Bt_Apply");
    ASSERT_TRUE(waitIdle(30000));
    EXPECT_EQ(deviceState(), before);
    EXPECT_EQ(messageTexts().size(), 1);
}

// Closing a page while its Apply waits for a device that stopped answering: the window goes
// at once, and the Apply stops without reporting a failure of the device (no message, no
// error in the status bar, no Please-wait window).
struct ClosingCase
{
    const char* page;
    const char* profile;
    const char* apply;
};

void PrintTo(const ClosingCase& c, std::ostream* out)
{
    *out << c.page;
}

class ClosingDuringApply : public Responsiveness, public ::testing::WithParamInterface<ClosingCase>
{
};

TEST_P(ClosingDuringApply, StopsWithoutReportingAFailure)
{
    const ClosingCase& c = GetParam();
    startModule({QStringLiteral("--profile"), QLatin1String(c.profile)});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(openPageNamed(QLatin1String(c.page)), nullptr);
    ASSERT_TRUE(waitIdle());
    seam().onModal = [](QDialog*) { return int(QDialog::Accepted); };
    ASSERT_TRUE(m_device.setSilent(true));
    EXPECT_TRUE(pressAndCloseInTheWait(c.apply, [this] { m_page->close(); }));
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(seam().modalCount, 0);
    EXPECT_FALSE(statusText().contains(QStringLiteral("rror"))) << statusText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, ClosingDuringApply,
                         ::testing::Values(ClosingCase{"TFM_Wirless", "A", "Bt_Apply"},
                                           ClosingCase{"TFM_Encrypt", "C", "Bt_Apply"},
                                           ClosingCase{"TFM_ModeCFG", "C", "Bt_Apply"},
                                           ClosingCase{"TFM_Performace", "A", "Bt_Apply_a"},
                                           ClosingCase{"TFM_MultiSSIDForm", "B", "Bt_Apply"},
                                           ClosingCase{"TFM_MultiSSIDNewForm", "A", "ApplyBtn"}));

// Pages against a device that answers every request 300 ms late: the page opens with the
// device's values and its Apply goes through, whatever arrives while events are handled.
struct SlowCase
{
    const char* page;
    const char* profile;
    const char* apply;
    const char* success; // the status after the Apply
};

void PrintTo(const SlowCase& c, std::ostream* out)
{
    *out << c.page;
}

class SlowDevice : public Responsiveness, public ::testing::WithParamInterface<SlowCase>
{
};

TEST_P(SlowDevice, PageOpensAndApplies)
{
    const SlowCase& c = GetParam();
    startModule({QStringLiteral("--profile"), QLatin1String(c.profile), QStringLiteral("--delay"),
                 QStringLiteral("300")});
    ASSERT_FALSE(HasFatalFailure());
    quietMainWindow();
    ASSERT_NE(openPageNamed(QLatin1String(c.page), 120000), nullptr);
    ASSERT_TRUE(waitIdle(120000));
    EXPECT_FALSE(statusText().contains(QStringLiteral("timed out"))) << statusText().toStdString();
    seam().onModal = [](QDialog*) { return int(QDialog::Accepted); };
    press(c.apply);
    ASSERT_TRUE(waitIdle(120000));
    EXPECT_TRUE(seam().messages.isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(statusText(), QLatin1String(c.success));
    EXPECT_EQ(seam().modalCount, 1) << "the restart wait was not shown";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SlowDevice,
    ::testing::Values(SlowCase{"TFM_Wirless", "A", "Bt_Apply", "Setting Success!"},
                      SlowCase{"TFM_Performace", "A", "Bt_Apply_a", "Setting Success!"},
                      SlowCase{"TFM_MultiSSIDNewForm", "A", "ApplyBtn", "Setting success!"}));

} // namespace
