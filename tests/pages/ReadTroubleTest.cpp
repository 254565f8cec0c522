// Pages against a device that answers late or not at all. Settings that could not be read:
// the controls show no value as the device's (no choice, no state, no words derived from
// them), and Apply refuses instead of writing a default back. A device that answers late:
// every page still shows the device's values (nothing assumes the answer arrives before
// events are handled).
#include "common/PageFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

const QString kRefusal = QStringLiteral(
    "Nothing was written: some settings could not be read from the device. Press Refresh when "
    "the device answers again.");

class ReadTrouble : public PageFixture
{
public:
    using PageFixture::control;
};

struct Case
{
    const char* name;
    QStringList simArgs;
    const char* menuItem;
    // What the page shows for the unread setting.
    std::function<void(ReadTrouble&)> shown;
    const char* applyButton; // null: a page without Apply
};

TEST_F(ReadTrouble, UnreadSettingsAreNeitherShownNorWritten)
{
    const Case cases[] = {
        {"Admin, console",
         {QStringLiteral("--profile"), QStringLiteral("A"), QStringLiteral("--absent"),
          QStringLiteral("telnet")},
         "tAdmin2",
         [](ReadTrouble& t) {
             for (const char* radio : {"RB_None", "RB_Telnet", "RB_SHH"})
                 EXPECT_FALSE(t.control<QRadioButton>(radio)->isChecked()) << radio;
             EXPECT_EQ(t.control<QComboBox>("CB_Timeout")->currentText(), QString());
         },
         "OK"},
        {"Admin, restriction",
         {QStringLiteral("--profile"), QStringLiteral("A"), QStringLiteral("--absent"),
          QStringLiteral("admManagerIPStatus")},
         "tAdmin2",
         [](ReadTrouble& t) {
             EXPECT_EQ(t.control<QCheckBox>("CkBx_ManagerState")->checkState(),
                       Qt::PartiallyChecked);
         },
         "OK"},
        {"Device Info, super mode",
         {QStringLiteral("--profile"), QStringLiteral("A"), QStringLiteral("--cap"),
          QStringLiteral("turbomodes=0"), QStringLiteral("--absent"),
          QStringLiteral("adSuperMode")},
         "stDeviceInfo2",
         [](ReadTrouble& t) {
             EXPECT_EQ(t.control<QLineEdit>("Ed_SupModusa")->text(), QString());
             EXPECT_FALSE(t.control<QLineEdit>("Ed_SSIDa")->text().isEmpty());
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startModule(c.simArgs);
        const QHash<QString, QString> before = deviceState();
        ASSERT_NE(openCommand(QLatin1String(c.menuItem)), nullptr);
        c.shown(*this);
        if (c.applyButton) {
            seam().onModal = [](QDialog*) { return int(QDialog::Accepted); };
            press(c.applyButton);
            ASSERT_TRUE(waitIdle());
            EXPECT_EQ(messageTexts(), QStringList{kRefusal});
            EXPECT_EQ(deviceState(), before);
            EXPECT_EQ(seam().modalCount, 0);
        }
        endModule();
    }
}

// Every page opens with the device's values when every answer comes late.
TEST_F(ReadTrouble, PagesOnASlowDevice)
{
    struct Page
    {
        const char* profile;
        const char* menuItem;
        const char* edit;     // an edit or combo box that shows a device value
        const char* expected; // its text
    };
    const Page pages[] = {
        {"B", "hLan1", "ED_IpAddr", "192.168.0.50"},
        {"B", "adDHCPServer2", "Ed_IPAF", "192.168.0.110"},
        {"B", "adFilters2", "CB_ACa", "Disable"},
        {"A", "tAdmin2", "Ed_Usr", "admin"},
        {"C", "tAdmin2", "Ed_Usr", "admin"},
        {"C", "tMisc1", "CB_Status", "Enable"},
        {"A", "adGrouping2", "Ed_UsrL", "32"},
        {"A", "stDeviceInfo2", "Ed_IPaddr", "192.168.0.50"},
        {"A", "stStats1", "Ed_TranSuRata", "98"},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.menuItem);
        // Fixed traffic: the statistics page shows the device's fixed counters.
        startModule(factoryLan() + QStringList{QStringLiteral("--profile"),
                                               QLatin1String(p.profile), QStringLiteral("--delay"),
                                               QStringLiteral("60"),
                                               QStringLiteral("--fixed-traffic")});
        ASSERT_NE(openCommand(QLatin1String(p.menuItem), 60000), nullptr);
        ASSERT_TRUE(waitIdle(60000));
        QString shown;
        if (auto* edit = control<QLineEdit>(p.edit))
            shown = edit->text();
        else if (auto* box = control<QComboBox>(p.edit))
            shown = box->currentText();
        EXPECT_EQ(shown, QLatin1String(p.expected));
        EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
        endModule();
    }
}

} // namespace
