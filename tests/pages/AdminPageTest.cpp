/*
 * Drives the two administration pages against a simulated device: TFM_AdminNew under profile A and
 * TFM_Admin under profile C, both opened as "tAdmin2". Each test starts the module with simulator
 * arguments (profile, --set values, --cap capabilities, --refuse-set objects). It then fills the
 * page's controls by object name and presses the apply button through applyAndWait, which answers
 * every modal window and reports whether the restart wait appeared. Results are judged by the
 * status text, the warnings collected in seam().messages, and the device objects read back with
 * deviceState. Loops that change the device call startModule and endModule per case, so each case
 * begins from its profile's state.
 */
#include "common/PageFixture.h"
#include "pages/TFM_Admin.h"
#include "pages/TFM_AdminNew.h"
#include "shell/TFM_Waiting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// Turns a brace list of C strings into simulator arguments, each read as Latin-1; an empty list
// gives an empty QStringList.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out << QLatin1String(a);
    return out;
}

// The device's administration objects, to compare before and after.
const QStringList kAdminObjects{
    QStringLiteral("admUserName.0"),
    QStringLiteral("admPassword.0"),
    QStringLiteral("admManagerIPStatus.0"),
    QStringLiteral("managerIP.1"),
    QStringLiteral("managerIP.2"),
    QStringLiteral("admTrapServerIP.0"),
    QStringLiteral("admUserStaNotify.0"),
    QStringLiteral("telnet.0"),
    QStringLiteral("timeout.0"),
    QStringLiteral("ssh.0"),
};

} // namespace

// Fixture for both administration pages; control is re-declared public so the case lambdas in
// NewPageRefusals, which get the test only as an AdminPage reference, can look up controls.
class AdminPage : public PageFixture
{
public:
    using PageFixture::control;

    // Joins each object of kAdminObjects as "name=value" in that fixed order, space-separated, so
    // a whole before/after comparison is one string equality and a failure prints every object; an
    // object the device lacks shows as "name=" with nothing after it.
    QString adminState() const
    {
        const auto state = deviceState();
        QStringList values;
        for (const QString& name : kAdminObjects)
            values << name + QLatin1Char('=') + state.value(name);
        return values.join(QLatin1Char(' '));
    }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    // Applies and records whether the restart wait was shown.
    bool applyAndWait(const char* button = "OK")
    {
        // Set only by the handler below, so false means no TFM_Waiting was shown while the click
        // ran.
        bool waited = false;
        // Every modal window is accepted, the restart wait and any other; once a TFM_Waiting is
        // seen, waited stays true whatever follows.
        seam().onModal = [&waited](QDialog* dialog) {
            waited = waited || qobject_cast<TFM_Waiting*>(dialog) != nullptr;
            return int(QDialog::Accepted);
        };
        // The result is read as soon as click returns, so only windows opened during the click's
        // own handling count.
        control<QPushButton>(button)->click();
        return waited;
    }
};

// Every refusal shows its message and leaves the device as it was.
TEST_F(AdminPage, NewPageRefusals)
{
    // One refusal: a trace label, the edits that break one rule on the freshly opened page, and
    // the exact warning text expected.
    struct Case
    {
        const char* name;
        std::function<void(AdminPage&)> input;
        const char* message;
    };
    const Case cases[] = {
        {"blank in the user name",
         [](AdminPage& t) { t.edit("Ed_Usr")->setText(QStringLiteral("ad min")); },
         "Invaild UserName!"},
        {"character outside the set",
         [](AdminPage& t) { t.edit("Ed_Usr")->setText(QStringLiteral("admin#1")); },
         "Invaild UserName!"},
        {"empty user name", [](AdminPage& t) { t.edit("Ed_Usr")->clear(); }, "Invaild UserName!"},
        {"confirmation differs",
         [](AdminPage& t) {
             t.edit("Ed_NPwd")->setText(QStringLiteral("new1"));
             t.edit("Ed_CNP")->setText(QStringLiteral("new2"));
         },
         "Please input the confirm new password correctly!"},
        {"wrong old password",
         [](AdminPage& t) { t.edit("Ed_OPwd")->setText(QStringLiteral("guess")); },
         "Please input the current password correctly!"},
        {"restriction without an address",
         [](AdminPage& t) { t.control<QCheckBox>("CkBx_ManagerState")->setChecked(true); },
         "You at least must input one IP address!"},
        {"restriction with a broadcast address",
         [](AdminPage& t) {
             t.control<QCheckBox>("CkBx_ManagerState")->setChecked(true);
             // Unlike the previous case an address is given, so the refusal comes from the address
             // check and not from the at-least-one check.
             t.edit("Ed_IP2")->setText(QStringLiteral("192.168.0.255"));
         },
         "Invalid IP address!"},
        {"notification without a trap server",
         [](AdminPage& t) {
             t.control<QCheckBox>("CkBx_LBS")->setChecked(true);
             // Only three parts, so the trap server address cannot pass.
             t.edit("Ed_TrapServIP")->setText(QStringLiteral("10.1.2"));
         },
         "Invalid IP address!"},
    };
    // Started once for all cases: a refusal must write nothing, so the snapshot taken here stays
    // the expected state throughout.
    startModule(args({"--profile", "A"}));
    const QString before = adminState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened per case so one case's edits never reach the next.
        ASSERT_NE(open<TFM_AdminNew>(QStringLiteral("tAdmin2")), nullptr);
        // Cleared here so the size check below counts only this case's warnings.
        seam().messages.clear();
        c.input(*this);
        // No restart wait: a refusal never reaches the writes.
        EXPECT_FALSE(applyAndWait());
        ASSERT_EQ(seam().messages.size(), 1);
        EXPECT_EQ(seam().messages.front().title, QStringLiteral("Warning"));
        EXPECT_EQ(seam().messages.front().text, QLatin1String(c.message));
        EXPECT_EQ(adminState(), before);
        // The refused page must still close before the next iteration opens another.
        EXPECT_TRUE(closePage());
    }
}

// Opened and applied untouched, the page keeps the login; the restriction with one address
// writes the other as 0.0.0.0 and shows it empty again.
TEST_F(AdminPage, NewPageWritesAndWaitsForTheRestart)
{
    // Profile A's password is admin (see FailingWrites); s3cret shows that the boxes are filled
    // from the device.
    startModule(args({"--profile", "A", "--set", "admPassword=s3cret"}));
    ASSERT_NE(open<TFM_AdminNew>(QStringLiteral("tAdmin2")), nullptr);
    // The new page opens with the current, new and confirm boxes all holding the device's
    // password, which is why an untouched Apply writes the same password back.
    for (const char* box : {"Ed_OPwd", "Ed_NPwd", "Ed_CNP"})
        EXPECT_EQ(edit(box)->text(), QStringLiteral("s3cret")) << box;
    // With trap support at the profile's default the SNMP group is shown; NewPageWithoutTrapsOrSsh
    // covers the hidden case.
    EXPECT_TRUE(control<QGroupBox>("Grp_Snmp")->isVisibleTo(m_page.get()));
    control<QCheckBox>("CkBx_ManagerState")->setChecked(true);
    edit("Ed_IP1")->setText(QStringLiteral("192.168.0.10"));

    EXPECT_TRUE(applyAndWait());
    EXPECT_EQ(statusText(), QStringLiteral("Setting Success!"));
    EXPECT_EQ(adminState(),
              QStringLiteral("admUserName.0=admin admPassword.0=s3cret admManagerIPStatus.0=1 "
                             "managerIP.1=192.168.0.10 managerIP.2=0.0.0.0 "
                             "admTrapServerIP.0=0.0.0.0 admUserStaNotify.0=0 telnet.0=1 "
                             "timeout.0=3 ssh.0=0"));
    EXPECT_EQ(edit("Ed_IP2")->text(), QString());
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The console choice reaches the device; "None " leaves the device's timeout untouched.
TEST_F(AdminPage, NewPageConsoleChoices)
{
    struct Case
    {
        const char* radio;
        const char* expected; // telnet, timeout, ssh afterwards
    };
    // Profile A opens with Telnet on and timeout.0=3; the combo's index 1 comes out as timeout.0=1
    // when Telnet or SSH is chosen, while RB_None leaves 3 in place.
    const Case cases[] = {
        {"RB_None", "telnet.0=0 timeout.0=3 ssh.0=0"},
        {"RB_Telnet", "telnet.0=1 timeout.0=1 ssh.0=0"},
        {"RB_SHH", "telnet.0=0 timeout.0=1 ssh.0=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // A fresh module per case so each starts from Telnet on and timeout 3, not from the
        // previous case's writes.
        startModule(args({"--profile", "A"}));
        ASSERT_NE(open<TFM_AdminNew>(QStringLiteral("tAdmin2")), nullptr);
        EXPECT_TRUE(control<QRadioButton>("RB_Telnet")->isChecked());
        // A timeout chosen while Telnet was on, then the protocol the case wants.
        control<QComboBox>("CB_Timeout")->setCurrentIndex(1);
        control<QRadioButton>(c.radio)->setChecked(true);
        EXPECT_TRUE(applyAndWait());
        const auto state = deviceState();
        // Formats the three console objects like c.expected so a mismatch shows all of them.
        EXPECT_EQ(QStringLiteral("telnet.0=%1 timeout.0=%2 ssh.0=%3")
                      .arg(state.value(QStringLiteral("telnet.0")),
                           state.value(QStringLiteral("timeout.0")),
                           state.value(QStringLiteral("ssh.0"))),
                  QLatin1String(c.expected));
        endModule();
    }
}

// Without trap support the SNMP group stays hidden and the trap objects are never written;
// without SSH support there is no SSH choice.
TEST_F(AdminPage, NewPageWithoutTrapsOrSsh)
{
    // trapSupported=0 hides the SNMP group and functionversion=1 removes the SSH choice; the trap
    // objects get non-default values so that any write of them would show.
    startModule(args({"--profile", "A", "--cap", "trapSupported=0", "--cap", "functionversion=1",
                      "--set", "admTrapServerIP=10.9.9.9", "--set", "admUserStaNotify=1"}));
    ASSERT_NE(open<TFM_AdminNew>(QStringLiteral("tAdmin2")), nullptr);
    EXPECT_FALSE(control<QGroupBox>("Grp_Snmp")->isVisibleTo(m_page.get()));
    EXPECT_FALSE(control<QRadioButton>("RB_SHH")->isVisibleTo(m_page.get()));
    // Apply still succeeds and waits for the restart.
    EXPECT_TRUE(applyAndWait());
    // Both trap values are still as --set left them.
    EXPECT_EQ(deviceState(QStringLiteral("admTrapServerIP.0")), QStringLiteral("10.9.9.9"));
    EXPECT_EQ(deviceState(QStringLiteral("admUserStaNotify.0")), QStringLiteral("1"));
}

// A write the device refuses stops the chain: nothing after it is written, no restart.
TEST_F(AdminPage, NewPageChainStopsAtTheFirstFailure)
{
    // Every write of admManagerIPStatus is refused.
    startModule(args({"--profile", "A", "--refuse-set", "admManagerIPStatus"}));
    ASSERT_NE(open<TFM_AdminNew>(QStringLiteral("tAdmin2")), nullptr);
    // A user-name change and a console change bracket the refused object: the first is expected
    // written, the second not.
    edit("Ed_Usr")->setText(QStringLiteral("root"));
    control<QRadioButton>("RB_None")->setChecked(true);
    EXPECT_FALSE(applyAndWait());
    EXPECT_EQ(statusText(), QStringLiteral("Setting Error!"));
    // Written before the refusal.
    EXPECT_EQ(deviceState(QStringLiteral("admUserName.0")), QStringLiteral("root"));
    // Still 1 although RB_None was chosen: the console writes come after the refused one.
    EXPECT_EQ(deviceState(QStringLiteral("telnet.0")), QStringLiteral("1"));
}

// A login the device did not give cannot be checked or kept: Apply is not offered.
TEST_F(AdminPage, UnreadLoginOffersNoApply)
{
    startModule(args({"--profile", "A"}));
    // The device stops before the page opens, so the page's first read of the login gets no
    // answer.
    m_device.stop();
    ASSERT_NE(open<TFM_AdminNew>(QStringLiteral("tAdmin2"), 60000), nullptr);
    EXPECT_FALSE(control<QPushButton>("OK")->isEnabled());
    // Some status is shown in place of an empty bar.
    EXPECT_FALSE(statusText().isEmpty());
}

// The older page: untouched new-password boxes keep the password; the checks refuse.
TEST_F(AdminPage, OldPage)
{
    // message "" means the apply is expected to write and wait for the restart; device is "user
    // password" as read afterwards.
    struct Case
    {
        const char* name;
        const char* user;
        const char* oldPassword;
        const char* newPassword;
        const char* confirmation;
        const char* message; // empty: written
        const char* device;  // user and password afterwards
    };
    const Case cases[] = {
        {"new user, password kept", "boss", "admin", "", "", "", "boss admin"},
        {"new password", "admin", "admin", "pw2", "pw2", "", "admin pw2"},
        {"wrong old password", "boss", "admn", "", "",
         "Please input the current password correctly!", "admin admin"},
        {"confirmation differs", "admin", "admin", "pw2", "pw3",
         "Please input the confirm new password correctly!", "admin admin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Profile C selects the older page; a fresh module per case keeps the device at
        // admin/admin.
        startModule(args({"--profile", "C"}));
        ASSERT_NE(open<TFM_Admin>(QStringLiteral("tAdmin2")), nullptr);
        // Unlike the new page, the current-password box opens empty and must be typed.
        EXPECT_EQ(edit("Ed_OPwd")->text(), QString());
        edit("Ed_Usr")->setText(QLatin1String(c.user));
        edit("Ed_OPwd")->setText(QLatin1String(c.oldPassword));
        edit("Ed_NPwd")->setText(QLatin1String(c.newPassword));
        edit("Ed_CNP")->setText(QLatin1String(c.confirmation));
        // *c.message == 0 is true for an empty message, so the restart wait is expected exactly
        // for the cases with no refusal.
        EXPECT_EQ(applyAndWait(), *c.message == 0);
        // Joined with '|' so two warnings cannot pass as one; no warning joins to the empty
        // string.
        EXPECT_EQ(messageTexts().join(QLatin1Char('|')), QLatin1String(c.message));
        EXPECT_EQ(deviceState(QStringLiteral("admUserName.0")) + QLatin1Char(' ') +
                      deviceState(QStringLiteral("admPassword.0")),
                  QLatin1String(c.device));
        endModule();
    }
}

// A login longer than a box's limit is shown whole, never cut: what the user leaves
// untouched reaches the device unchanged, and the page's own length checks judge the rest.
TEST_F(AdminPage, LongLoginIsNeitherCutNorWrittenBackCut)
{
    // 18 characters of prefix plus 22 x gives exactly 40, the older page's user-name limit; name45
    // adds five more to pass it, and name70 passes the new page's 64.
    const QString name40 = QStringLiteral("netadmin-lab-2026-") + QString(22, QLatin1Char('x'));
    const QString name45 = name40 + QStringLiteral("yyyyy");
    const QString name70 = QString(70, QLatin1Char('a'));
    struct Case
    {
        const char* name;
        const char* profile;
        QString user;        // the device's user name
        QString password;    // the device's password
        QString newPassword; // typed into both new-password boxes (empty: left as opened)
        const char* message; // empty: written
        QString deviceAfter; // user and password afterwards
    };
    // Each refused case expects the device to keep the login set at start; each accepted case
    // expects the untouched parts written back whole, not cut to a box's limit.
    const Case cases[] = {
        {"old page, 17 characters, password changed", "C", QStringLiteral("netadmin-lab-2026"),
         QStringLiteral("admin"), QStringLiteral("pw2"), "",
         QStringLiteral("netadmin-lab-2026 pw2")},
        {"old page, 40 characters kept", "C", name40, QStringLiteral("admin"), QString(), "",
         name40 + QStringLiteral(" admin")},
        {"old page, 45 characters", "C", name45, QStringLiteral("admin"), QStringLiteral("pw2"),
         "Please limit user name to 40 characters!", name45 + QStringLiteral(" admin")},
        {"new page, 17 characters, password changed", "A", QStringLiteral("netadmin-lab-2026"),
         QStringLiteral("admin"), QStringLiteral("pw2"), "",
         QStringLiteral("netadmin-lab-2026 pw2")},
        {"new page, 70 characters", "A", name70, QStringLiteral("admin"), QString(),
         "Please limit user name to 64 characters!", name70 + QStringLiteral(" admin")},
        {"new page, 14-character password", "A", QStringLiteral("admin"),
         QStringLiteral("s3cret-s3cret"), QString(), "Please limit password to 12 characters!",
         QStringLiteral("admin s3cret-s3cret")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's login is put on the device, and may be longer than the page's boxes accept
        // when typed.
        startModule({QStringLiteral("--profile"), QLatin1String(c.profile), QStringLiteral("--set"),
                     QStringLiteral("admUserName=") + c.user, QStringLiteral("--set"),
                     QStringLiteral("admPassword=") + c.password});
        // Profile C selects the older page, any other the new one.
        const bool oldPage = *c.profile == 'C';
        // Cast to QDialog* so both arms of the conditional have one type for the comparison with
        // nullptr.
        ASSERT_NE(oldPage ? static_cast<QDialog*>(open<TFM_Admin>(QStringLiteral("tAdmin2")))
                          : open<TFM_AdminNew>(QStringLiteral("tAdmin2")),
                  nullptr);
        EXPECT_EQ(edit("Ed_Usr")->text(), c.user);
        // The older page needs the current password typed; the new page must show it as read.
        if (oldPage)
            edit("Ed_OPwd")->setText(c.password);
        else
            EXPECT_EQ(edit("Ed_OPwd")->text(), c.password);
        // An empty newPassword leaves both boxes as the page opened them.
        if (!c.newPassword.isEmpty()) {
            edit("Ed_NPwd")->setText(c.newPassword);
            edit("Ed_CNP")->setText(c.newPassword);
        }
        EXPECT_EQ(applyAndWait(), *c.message == 0);
        EXPECT_EQ(messageTexts().join(QLatin1Char('|')), QLatin1String(c.message));
        EXPECT_EQ(deviceState(QStringLiteral("admUserName.0")) + QLatin1Char(' ') +
                      deviceState(QStringLiteral("admPassword.0")),
                  c.deviceAfter);
        endModule();
    }
}

// Writes the device refuses: the page says "Setting Error!", shows no restart wait, and the
// device holds what was written before the refused write, nothing after it.
TEST_F(AdminPage, FailingWrites)
{
    struct Case
    {
        const char* profile;
        const char* refused; // object the device refuses to write
        const char* after;   // the administration objects afterwards
    };
    // The new page's user: another name and password, the restriction on with one address,
    // notification with a trap server, Telnet kept on with another timeout.
    const char* untouched = "admUserName.0=admin admPassword.0=admin admManagerIPStatus.0=0 "
                            "managerIP.1=0.0.0.0 managerIP.2=0.0.0.0 admTrapServerIP.0=0.0.0.0 "
                            "admUserStaNotify.0=0 telnet.0=1 timeout.0=3 ssh.0=0";
    const Case cases[] = {
        {"A", "admUserName", untouched},
        {"A", "admPassword", untouched},
        {"A", "admManagerIPStatus",
         "admUserName.0=root admPassword.0=pw2 admManagerIPStatus.0=0 managerIP.1=0.0.0.0 "
         "managerIP.2=0.0.0.0 admTrapServerIP.0=0.0.0.0 admUserStaNotify.0=0 telnet.0=1 "
         "timeout.0=3 ssh.0=0"},
        {"A", "managerIP",
         "admUserName.0=root admPassword.0=pw2 admManagerIPStatus.0=1 managerIP.1=0.0.0.0 "
         "managerIP.2=0.0.0.0 admTrapServerIP.0=0.0.0.0 admUserStaNotify.0=0 telnet.0=1 "
         "timeout.0=3 ssh.0=0"},
        {"A", "admTrapServerIP",
         "admUserName.0=root admPassword.0=pw2 admManagerIPStatus.0=1 managerIP.1=192.168.0.10 "
         "managerIP.2=0.0.0.0 admTrapServerIP.0=0.0.0.0 admUserStaNotify.0=0 telnet.0=1 "
         "timeout.0=3 ssh.0=0"},
        {"A", "telnet",
         "admUserName.0=root admPassword.0=pw2 admManagerIPStatus.0=1 managerIP.1=192.168.0.10 "
         "managerIP.2=0.0.0.0 admTrapServerIP.0=10.0.0.9 admUserStaNotify.0=1 telnet.0=1 "
         "timeout.0=3 ssh.0=0"},
        // Both protocols were switched off before the chosen one goes on: the refused SSH
        // write leaves Telnet off.
        {"A", "ssh",
         "admUserName.0=root admPassword.0=pw2 admManagerIPStatus.0=1 managerIP.1=192.168.0.10 "
         "managerIP.2=0.0.0.0 admTrapServerIP.0=10.0.0.9 admUserStaNotify.0=1 telnet.0=0 "
         "timeout.0=1 ssh.0=0"},
        // The older page writes user and password in one request: all or nothing.
        {"C", "admUserName", "admUserName.0=admin admPassword.0=admin"},
        {"C", "admPassword", "admUserName.0=admin admPassword.0=admin"},
    };
    for (const Case& c : cases) {
        // Trace label such as "A ssh".
        SCOPED_TRACE(std::string(c.profile) + " " + c.refused);
        startModule({QStringLiteral("--profile"), QLatin1String(c.profile),
                     QStringLiteral("--refuse-set"), QLatin1String(c.refused)});
        const bool oldPage = *c.profile == 'C';
        if (oldPage) {
            ASSERT_NE(open<TFM_Admin>(QStringLiteral("tAdmin2")), nullptr);
            // The older page needs only the current password typed before the common edits below.
            edit("Ed_OPwd")->setText(QStringLiteral("admin"));
        } else {
            ASSERT_NE(open<TFM_AdminNew>(QStringLiteral("tAdmin2")), nullptr);
            control<QCheckBox>("CkBx_ManagerState")->setChecked(true);
            edit("Ed_IP1")->setText(QStringLiteral("192.168.0.10"));
            control<QCheckBox>("CkBx_LBS")->setChecked(true);
            edit("Ed_TrapServIP")->setText(QStringLiteral("10.0.0.9"));
            // Timeout index 1, so a written console shows timeout 1 instead of the opening 3.
            control<QComboBox>("CB_Timeout")->setCurrentIndex(1);
        }
        // Both pages get the same new login: user root, password pw2.
        edit("Ed_Usr")->setText(QStringLiteral("root"));
        edit("Ed_NPwd")->setText(QStringLiteral("pw2"));
        edit("Ed_CNP")->setText(QStringLiteral("pw2"));
        EXPECT_FALSE(applyAndWait());
        EXPECT_EQ(statusText(), QStringLiteral("Setting Error!"));
        // A refused write is reported only by the status text, with no warning box.
        EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
        // The older page is judged on the two login objects alone.
        if (oldPage)
            EXPECT_EQ(QStringLiteral("admUserName.0=%1 admPassword.0=%2")
                          .arg(deviceState(QStringLiteral("admUserName.0")),
                               deviceState(QStringLiteral("admPassword.0"))),
                      QLatin1String(c.after));
        else
            EXPECT_EQ(adminState(), QLatin1String(c.after));
        endModule();
    }
}
