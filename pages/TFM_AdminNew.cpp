/*
 * Builds the administrator page in four groups: login, allowed management addresses, console
 * protocol with timeout, and SNMP trap settings. FormCreate gives each device table its own
 * request and records which reads succeeded. SSH is requested only when the capability
 * Ed_DelFunction is not 1, and the trap table only when the trap-support value reads "1". The
 * radio buttons mirror hidden on/off combos bound to the device, in both directions. OK runs in
 * order: the login request must exist, every setting to be written must have been read, checkInput
 * must accept, then writeAll writes table by table and stops at the first failure.
 */
#include "pages/TFM_AdminNew.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "device/AdminLogin.h"
#include "device/AdminTables.h"
#include "device/OptionTables.h"
#include "generic/RequestFailureCapture.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace AdminTables;

// The device's value for an unused management address: shown as an empty box, and written in place
// of an empty box when the addresses are limited.
const QString kBlankAddress = QStringLiteral("0.0.0.0");

// Makes a named line edit with a length limit; password boxes hide what is typed.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength, bool password = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

TFM_AdminNew::TFM_AdminNew(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Tools \\ Admin"))
{
    setObjectName(QStringLiteral("TFM_AdminNew"));
    auto* heading = new QLabel(QStringLiteral("    Administrator Settings "), this);
    heading->setObjectName(QStringLiteral("LB_AdminSet"));
    heading->setMinimumWidth(445);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    body()->addWidget(heading);

    // Login
    auto* login = new QGroupBox(QStringLiteral(" Login"), this);
    login->setObjectName(QStringLiteral("Grp_Login"));
    auto* loginGrid = new QGridLayout(login);
    Ed_Usr = edit(login, "Ed_Usr", 64);
    Ed_OPwd = edit(login, "Ed_OPwd", 12, true);
    Ed_NPwd = edit(login, "Ed_NPwd", 12, true);
    Ed_CNP = edit(login, "Ed_CNP", 12, true);
    // 32767 is the line edit's default maximum, so the hidden box keeps the device's password
    // whole.
    Ed_Pwd = edit(login, "Ed_Pwd", 32767, true);
    Ed_Pwd->hide();
    int row = 0;
    for (auto [control, caption, label] : {std::tuple{Ed_Usr, "User Name", "La_Usr"},
                                           {Ed_OPwd, "Old Password", "La_OPwd"},
                                           {Ed_NPwd, "New Password", "La_NPwd"},
                                           {Ed_CNP, "Confirm New Password", "La_CNP"}}) {
        loginGrid->addWidget(Captioned(control, QLatin1String(caption), label, login), row, 0);
        loginGrid->addWidget(control, row++, 1);
    }
    body()->addWidget(login);

    // Management addresses
    auto* managers = new QGroupBox(QStringLiteral(" Limit Administrator IP "), this);
    managers->setObjectName(QStringLiteral("Grp_Manager"));
    auto* managerGrid = new QGridLayout(managers);
    CkBx_ManagerState = new QCheckBox(QStringLiteral("Enable"), managers);
    CkBx_ManagerState->setObjectName(QStringLiteral("CkBx_ManagerState"));
    Name(CkBx_ManagerState, QStringLiteral("Limit Administrator IP"));
    Ed_IP1 = edit(managers, "Ed_IP1", 15);
    Ed_IP2 = edit(managers, "Ed_IP2", 15);
    managerGrid->addWidget(CkBx_ManagerState, 0, 0, 1, 2);
    managerGrid->addWidget(
        Captioned(Ed_IP1, QStringLiteral("Limit Administrator IP 1"), "La_IP1", managers), 1, 0);
    managerGrid->addWidget(Ed_IP1, 1, 1);
    managerGrid->addWidget(
        Captioned(Ed_IP2, QStringLiteral("Limit Administrator IP 2"), "La_IP2", managers), 2, 0);
    managerGrid->addWidget(Ed_IP2, 2, 1);
    body()->addWidget(managers);

    // Console
    auto* console = new QGroupBox(QStringLiteral("Console"), this);
    console->setObjectName(QStringLiteral("Grp_Console"));
    auto* consoleGrid = new QGridLayout(console);
    auto* protocol = new QLabel(QStringLiteral("Console Protocol"), console);
    protocol->setObjectName(QStringLiteral("La_Protocol"));
    RB_None = new QRadioButton(QStringLiteral("None "), console);
    RB_None->setObjectName(QStringLiteral("RB_None"));
    RB_Telnet = new QRadioButton(QStringLiteral("Telnet"), console);
    RB_Telnet->setObjectName(QStringLiteral("RB_Telnet"));
    RB_SHH = new QRadioButton(QStringLiteral("SSH"), console);
    RB_SHH->setObjectName(QStringLiteral("RB_SHH"));
    // Hidden until FormCreate finds SSH offered.
    RB_SHH->hide();
    m_protocols = new QButtonGroup(console);
    auto* radios = new QHBoxLayout;
    for (QRadioButton* radio : {RB_None, RB_Telnet, RB_SHH}) {
        m_protocols->addButton(radio);
        radios->addWidget(radio);
        // In an exclusive group, changing the choice toggles both the old and the new button; only
        // the newly checked one runs RB_NoneClick, so each choice is handled once.
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                RB_NoneClick();
        });
    }
    radios->addStretch(1);
    CB_Timeout = new QComboBox(console);
    CB_Timeout->setObjectName(QStringLiteral("CB_Timeout"));
    CB_Telnet = new QComboBox(console);
    CB_Telnet->setObjectName(QStringLiteral("CB_Telnet"));
    // The on/off values of Telnet and SSH as bound to the device; the user sets them only through
    // the radio buttons.
    CB_Telnet->hide();
    CB_SHH = new QComboBox(console);
    CB_SHH->setObjectName(QStringLiteral("CB_SHH"));
    CB_SHH->hide();
    consoleGrid->addWidget(protocol, 0, 0);
    consoleGrid->addLayout(radios, 0, 1);
    consoleGrid->addWidget(Captioned(CB_Timeout, QStringLiteral("Timeout"), "La_Timeout", console),
                           1, 0);
    consoleGrid->addWidget(CB_Timeout, 1, 1, Qt::AlignLeft);
    body()->addWidget(console);

    // SNMP
    Grp_Snmp = new QGroupBox(QStringLiteral("SNMP"), this);
    Grp_Snmp->setObjectName(QStringLiteral("Grp_Snmp"));
    auto* snmpGrid = new QGridLayout(Grp_Snmp);
    Ed_TrapServIP = edit(Grp_Snmp, "Ed_TrapServIP", 15);
    CkBx_LBS = new QCheckBox(QStringLiteral("User status notification ( for LBS)"), Grp_Snmp);
    CkBx_LBS->setObjectName(QStringLiteral("CkBx_LBS"));
    snmpGrid->addWidget(
        Captioned(Ed_TrapServIP, QStringLiteral("Trap Server IP"), "La_TrapServIP", Grp_Snmp), 0,
        0);
    snmpGrid->addWidget(Ed_TrapServIP, 0, 1);
    snmpGrid->addWidget(CkBx_LBS, 1, 0, 1, 2);
    // Hidden until the trap-support value reads "1".
    Grp_Snmp->hide();
    body()->addWidget(Grp_Snmp);
    // Holds the trap-support value read from the device; never shown.
    Ed_TrapSupport = edit(this, "Ed_TrapSupport", 32767);
    Ed_TrapSupport->hide();

    OK = AddButton(QStringLiteral("Apply"), "OK");
    Cancel = AddButton(QStringLiteral("Cancel"), "Cancel");
    connect(OK, &QPushButton::clicked, this, &TFM_AdminNew::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &TFM_AdminNew::CancelClick);
    connect(CkBx_ManagerState, &QCheckBox::toggled, this, &TFM_AdminNew::CkBx_ManagerStateClick);
    connect(CkBx_LBS, &QCheckBox::toggled, this, &TFM_AdminNew::CkBx_LBSClick);

    OpenWith([this] { FormCreate(); });
}

TFM_AdminNew::~TFM_AdminNew() = default;

void TFM_AdminNew::FormCreate()
{
    bool loginRead = false;
    Guard([this, &loginRead] {
        m_console = AddRequest(kConsoleTable, SnmpListKind::Scalars);
        m_console->BindOptionControl(kTelnetRow, CB_Telnet);
        m_console->BindOptionControl(kTimeoutRow, CB_Timeout);
        m_consoleRead = m_console->Refresh();

        // Any value other than 1, including the default 0 when the capability is absent, offers
        // SSH.
        if (capabilityNumber(QStringLiteral("Ed_DelFunction"), 0) != 1) {
            m_ssh = AddRequest(kSshTable, SnmpListKind::Scalars);
            m_ssh->BindOptionControl(0, CB_SHH);
            m_sshOffered = true;
            RB_SHH->show();
            m_sshRead = m_ssh->Refresh();
        }

        // The two addresses are instances 0 and 1 of one table, bound to Ed_IP1 and Ed_IP2.
        m_managers = AddRequest(kManagerTable, SnmpListKind::Instances);
        m_managers->BindFormat(0, QStringLiteral("%s"), Ed_IP1);
        m_managers->BindFormat(1, QStringLiteral("%s"), Ed_IP2);
        m_managersRead = m_managers->Refresh();

        m_login = AddRequest(AdminLogin::kTable, SnmpListKind::Scalars);
        m_login->BindFormat(AdminLogin::kUserName, QStringLiteral("%s"), Ed_Usr);
        m_login->BindFormat(AdminLogin::kPassword, QStringLiteral("%s"), Ed_Pwd);
        {
            // The braces limit the capture to the login's refresh.
            RequestFailureCapture failure(m_login->Request);
            loginRead = m_login->Refresh();
            if (!loginRead && failure.failed())
                m_login->ShowStatus(failure.failure().Message);
        }
        // The boxes got their limits when they were made: a longer password is shown
        // whole, and the length check of Apply judges it.
        for (QLineEdit* box : {Ed_OPwd, Ed_CNP, Ed_NPwd})
            ControlAdapter::ShowWhole(box, Ed_Pwd->text());

        // Read synchronously, so that its writes are confirmed before the next one starts.
        m_managerState = AddRequest(kManagerStateTable, SnmpListKind::Scalars);
        m_managerState->BindControl(0, CkBx_ManagerState);
        m_managerStateRead = m_managerState->Refresh();
        if (!m_managerStateRead)
            ShowUnread(CkBx_ManagerState);
        blankAddressRule();
        // Called directly because the toggled signal fires only on a change: a read that leaves
        // the box unchecked would otherwise leave the addresses enabled and m_writeManagers unset.
        CkBx_ManagerStateClick();

        m_trapSupport = AddRequest(kTrapSupportTable, SnmpListKind::Scalars);
        m_trapSupport->BindFormat(0, QStringLiteral("%s"), Ed_TrapSupport);
        // The result is not kept: a failed read leaves the box empty, which is not "1", so the
        // trap group stays hidden and is never written.
        m_trapSupport->Refresh();
        if (Ed_TrapSupport->text() == QLatin1String("1")) {
            m_trap = AddRequest(kTrapTable, SnmpListKind::Scalars);
            m_trap->BindFormat(kTrapServerRow, QStringLiteral("%s"), Ed_TrapServIP);
            m_trap->BindControl(kNotifyRow, CkBx_LBS);
            m_trapOffered = true;
            Grp_Snmp->show();
            m_trapRead = m_trap->Refresh();
            if (!m_trapRead)
                ShowUnread(CkBx_LBS);
            // Same reason as for the restriction: sets the server box from the read state even
            // without a toggle.
            CkBx_LBSClick();
        }
    });
    // Runs after the guarded block even when it stopped early, using whichever read flags were set
    // by then.
    consoleRule();
    // Without the device's login the old password cannot be checked, and a write would
    // blank the login.
    OK->setEnabled(loginRead);
}

void TFM_AdminNew::blankAddressRule()
{
    for (QLineEdit* address : {Ed_IP1, Ed_IP2})
        if (address->text() == kBlankAddress)
            address->clear();
}

// Derives the radio choice from the hidden combos; each setChecked(true) also runs RB_NoneClick
// through the toggled handler. For example, with Telnet on and SSH on, Telnet is chosen and
// RB_NoneClick then sets SSH off.
void TFM_AdminNew::consoleRule()
{
    // A protocol the page could not read is not shown as chosen.
    if (!m_consoleRead || (m_sshOffered && !m_sshRead)) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while all three are cleared.
        m_protocols->setExclusive(false);
        for (QRadioButton* radio : {RB_None, RB_Telnet, RB_SHH})
            radio->setChecked(false);
        m_protocols->setExclusive(true);
        CB_Timeout->setEnabled(false);
        return;
    }
    if (CB_Telnet->currentIndex() != kOff) {
        RB_Telnet->setChecked(true);
        CB_Timeout->setEnabled(true);
    } else if (CB_SHH->currentIndex() != kOff && m_sshOffered) {
        RB_SHH->setChecked(true);
        CB_Timeout->setEnabled(true);
    } else {
        RB_None->setChecked(true);
        CB_Timeout->setEnabled(false);
    }
}

// For example, with the restriction unchecked, m_writeManagers is false, and a failed address read
// does not block Apply.
bool TFM_AdminNew::allRead() const
{
    // What Apply writes: the login (without it Apply is not offered), the restriction, the
    // addresses when restricted, the trap settings when offered, the console.
    return m_managerStateRead && (!m_writeManagers || m_managersRead) &&
           (!m_trapOffered || m_trapRead) && m_consoleRead && (!m_sshOffered || m_sshRead);
}

// Maps the chosen radio onto the hidden combos; the timeout is editable only while a protocol is
// on.
void TFM_AdminNew::RB_NoneClick()
{
    if (RB_Telnet->isChecked()) {
        CB_Telnet->setCurrentIndex(kOn);
        CB_SHH->setCurrentIndex(kOff);
        CB_Timeout->setEnabled(true);
    } else if (RB_SHH->isChecked()) {
        CB_Telnet->setCurrentIndex(kOff);
        CB_SHH->setCurrentIndex(kOn);
        CB_Timeout->setEnabled(true);
    } else {
        CB_Telnet->setCurrentIndex(kOff);
        CB_SHH->setCurrentIndex(kOff);
        CB_Timeout->setEnabled(false);
    }
}

// m_writeManagers decides whether allRead requires the addresses and whether writeAll writes them.
void TFM_AdminNew::CkBx_ManagerStateClick()
{
    const bool limited = CkBx_ManagerState->isChecked();
    Ed_IP1->setEnabled(limited);
    Ed_IP2->setEnabled(limited);
    m_writeManagers = limited;
}

void TFM_AdminNew::CkBx_LBSClick()
{
    Ed_TrapServIP->setEnabled(CkBx_LBS->isChecked());
}

void TFM_AdminNew::CancelClick()
{
    close();
}

bool TFM_AdminNew::checkInput()
{
    const QString warning = QStringLiteral("Warning");
    const auto refuseAddress = [this, &warning](QLineEdit* box) {
        Warn(warning, QStringLiteral("Invalid IP address!"));
        box->setFocus();
        blankAddressRule();
        return false;
    };
    if (CkBx_ManagerState->isChecked()) {
        if (Ed_IP1->text().isEmpty() && Ed_IP2->text().isEmpty()) {
            Warn(warning, QStringLiteral("You at least must input one IP address!"));
            return false;
        }
        for (QLineEdit* box : {Ed_IP1, Ed_IP2})
            if (!box->text().isEmpty() && !TMainForm::IsValidIPAddress(box->text()))
                return refuseAddress(box);
        for (QLineEdit* box : {Ed_IP1, Ed_IP2})
            if (box->text().isEmpty())
                box->setText(kBlankAddress);
    }
    if (Ed_OPwd->text() != Ed_Pwd->text()) {
        Warn(warning, QStringLiteral("Please input the current password correctly!"));
        return false;
    }
    // Ed_Usr accepts at most 64 typed characters, so only a longer name from the device reaches
    // this; 65 is refused and 64 pass.
    if (Ed_Usr->text().size() >= 65) {
        Warn(warning, QStringLiteral("Please limit user name to 64 characters!"));
        Ed_Usr->clear();
        return false;
    }
    if (!AdminLogin::IsValidUserName(Ed_Usr->text())) {
        Warn(warning, QStringLiteral("Invaild UserName!"));
        Ed_Usr->clear();
        Ed_Usr->setFocus();
        return false;
    }
    // Thirteen characters are refused and twelve pass; the box itself is limited to 12, so only a
    // longer password shown whole reaches this.
    if (Ed_NPwd->text().size() >= 13) {
        Warn(warning, QStringLiteral("Please limit password to 12 characters!"));
        Ed_NPwd->clear();
        return false;
    }
    if (Ed_NPwd->text() != Ed_CNP->text()) {
        Warn(warning, QStringLiteral("Please input the confirm new password correctly!"));
        return false;
    }
    // The server address is marked ReadWrite only when notification is on and the address is
    // valid, and Off otherwise; the notification row is always marked ReadWrite.
    if (m_trapOffered) {
        SnmpVar& server = m_trap->Request.VarList.Item(kTrapServerRow);
        if (CkBx_LBS->isChecked()) {
            if (!TMainForm::IsValidIPAddress(Ed_TrapServIP->text()))
                return refuseAddress(Ed_TrapServIP);
            server.Access = SnmpAccess::ReadWrite;
        } else {
            server.Access = SnmpAccess::Off;
        }
        m_trap->Request.VarList.Item(kNotifyRow).Access = SnmpAccess::ReadWrite;
    }
    return true;
}

// A null request counts as a failed write.
bool TFM_AdminNew::apply(DeRAVARequest2Edits* request)
{
    return request && request->Apply(true, true, QString());
}

bool TFM_AdminNew::writeAll()
{
    // As in the login write: the bound field writes Ed_Pwd, so it gets the password to write. Only
    // a failed login write restores it; after that write succeeded, Ed_Pwd keeps the written value
    // even if a later write fails.
    const QString current = Ed_Pwd->text();
    Ed_Pwd->setText(AdminLogin::PasswordToWrite(current, Ed_NPwd->text(), Ed_CNP->text()));

    if (!apply(m_login)) {
        // The device keeps its password: so does the check of the next attempt.
        Ed_Pwd->setText(current);
        return false;
    }
    if (!apply(m_managerState))
        return false;
    if (m_writeManagers && !apply(m_managers))
        return false;
    if (m_trapOffered && !apply(m_trap))
        return false;

    // The Telnet row is always written; the timeout row is written only when a protocol is chosen.
    DeRAVAVarList& console = m_console->Request.VarList;
    console.Item(kTelnetRow).Access = SnmpAccess::ReadWrite;
    if (RB_None->isChecked()) {
        console.Item(kTimeoutRow).Access = SnmpAccess::Off;
    } else {
        // The device first turns both protocols off, then the chosen one on. This comes
        // right before the console write: a failed write before it leaves the console as
        // the device had it, instead of switched off.
        console.Item(kTimeoutRow).Access = SnmpAccess::ReadWrite;
        CB_Telnet->setCurrentIndex(kOff);
        CB_SHH->setCurrentIndex(kOff);
        bool switchedOff = apply(m_console);
        if (switchedOff && m_sshOffered)
            switchedOff = apply(m_ssh);
        // Sets the combos back from the radios, both for the write below and for what the page
        // shows, including when the switch-off failed.
        RB_NoneClick();
        if (!switchedOff)
            return false;
    }
    // This second console write turns on the chosen protocol; the SSH write follows it.
    if (!apply(m_console))
        return false;
    if (m_sshOffered && !apply(m_ssh))
        return false;
    return true;
}

void TFM_AdminNew::OKClick()
{
    // Null when FormCreate never created the login request.
    if (!m_login)
        return;
    // Settings the page could not read are never written back.
    if (!allRead())
        return RefuseUnread();
    if (!checkInput()) {
        blankAddressRule();
        return;
    }
    bool written = false;
    // An exception's own message stays in the status bar.
    if (Guard([this, &written] { written = writeAll(); })) {
        if (written) {
            ShowPleaseWait();
            ShowStatus(QStringLiteral("Setting Success!"));
        } else {
            ShowStatus(QStringLiteral("Setting Error!"));
        }
    }
    blankAddressRule();
}
