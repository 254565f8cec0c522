/*
 * Shows and changes the administrator login through one scalar request bound to the user name box
 * and to a hidden box that holds the device's password. Opening the page reads the login, and OK
 * stays disabled unless that read succeeded. OK first compares the typed old password with the
 * hidden one, then checks lengths and the confirmation. It puts the password to write into the
 * hidden box and applies the request, and it restores the hidden box whenever the write does not
 * happen.
 */
#include "pages/TFM_Admin.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/AdminLogin.h"
#include "generic/RequestFailureCapture.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Characters the user can type into the login boxes.
constexpr int kLoginLength = 12;
} // namespace

TFM_Admin::TFM_Admin(TMainForm& mainForm) : PageForm(mainForm, QStringLiteral("Tools \\ Admin"))
{
    setObjectName(QStringLiteral("TFM_Admin"));
    auto* grid = new QGridLayout;
    // Makes one named line edit with a minimum width; password boxes hide what is typed.
    const auto edit = [this](const char* name, bool password) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(160);
        if (password)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    Ed_Usr = edit("Ed_Usr", false);
    Ed_OPwd = edit("Ed_OPwd", true);
    Ed_NPwd = edit("Ed_NPwd", true);
    Ed_CNP = edit("Ed_CNP", true);
    // Ed_Pwd is never shown: it holds the password read from the device and, only during OK, the
    // password to write.
    Ed_Pwd = edit("Ed_Pwd", true);
    Ed_Pwd->hide();
    // The limits come before the login is read: a longer name from the device is shown
    // whole (the binding raises the limit for it) and the length check below judges it, so
    // that nothing is cut and written back.
    for (QLineEdit* box : {Ed_Usr, Ed_OPwd, Ed_NPwd, Ed_CNP})
        box->setMaxLength(kLoginLength);
    int row = 0;
    for (auto [control, caption, label] : {std::tuple{Ed_Usr, "User Name", "La_Usr"},
                                           {Ed_OPwd, "Old Password", "La_OPwd"},
                                           {Ed_NPwd, "New Password", "La_NPwd"},
                                           {Ed_CNP, "Confirm New Password", "La_CNP"}}) {
        grid->addWidget(Captioned(control, QLatin1String(caption), label, this), row, 0);
        grid->addWidget(control, row++, 1);
    }
    body()->addLayout(grid);

    OK = AddButton(QStringLiteral("OK"), "OK");
    Cancel = AddButton(QStringLiteral("Cancel"), "Cancel");
    connect(OK, &QPushButton::clicked, this, &TFM_Admin::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &TFM_Admin::CancelClick);

    OpenWith([this] { FormCreate(); });
}

TFM_Admin::~TFM_Admin() = default;

void TFM_Admin::FormCreate()
{
    bool loginRead = false;
    Guard([this, &loginRead] {
        // If anything in the guarded block stops before this assignment, m_login stays null and
        // OKClick returns at once.
        m_login = AddRequest(AdminLogin::kTable, SnmpListKind::Scalars);
        m_login->BindFormat(AdminLogin::kUserName, QStringLiteral("%s"), Ed_Usr);
        m_login->BindFormat(AdminLogin::kPassword, QStringLiteral("%s"), Ed_Pwd);
        // The capture watches the request during this refresh; its message is shown only when the
        // refresh returned false and a failure was recorded.
        RequestFailureCapture failure(m_login->Request);
        loginRead = m_login->Refresh();
        if (!loginRead && failure.failed())
            m_login->ShowStatus(failure.failure().Message);
    });
    // Without the device's login the old password cannot be checked, and a write would
    // blank the login.
    OK->setEnabled(loginRead);
}

void TFM_Admin::CancelClick()
{
    close();
}

void TFM_Admin::OKClick()
{
    if (!m_login)
        return;
    const QString warning = QStringLiteral("Warning");
    // The typed old password must equal the device's password as read into Ed_Pwd.
    if (Ed_OPwd->text() != Ed_Pwd->text()) {
        Warn(warning, QStringLiteral("Please input the current password correctly!"));
        return;
    }
    // A name of 41 characters or more is refused and the box cleared; 40 pass.
    if (Ed_Usr->text().size() >= 41) {
        Warn(warning, QStringLiteral("Please limit user name to 40 characters!"));
        Ed_Usr->clear();
        return;
    }
    if (Ed_Usr->text().isEmpty()) {
        Warn(warning, QStringLiteral("Invaild UserName!"));
        Ed_Usr->setFocus();
        return;
    }
    // A new password of 13 characters is refused and 12 pass; an empty one passes this check.
    if (Ed_NPwd->text().size() >= 13) {
        Warn(warning, QStringLiteral("Please limit password to 12 characters!"));
        Ed_NPwd->clear();
        return;
    }
    if (Ed_NPwd->text() != Ed_CNP->text()) {
        Warn(warning, QStringLiteral("Please input the confirm new password correctly!"));
        return;
    }
    // The bound password field writes whatever Ed_Pwd holds, so the value to write goes there and
    // the read one is kept in current for restoring.
    const QString current = Ed_Pwd->text();
    Ed_Pwd->setText(AdminLogin::PasswordToWrite(current, Ed_NPwd->text(), Ed_CNP->text()));
    bool written = false;
    // When the guarded write does not complete, Ed_Pwd gets the device's password back, so the
    // next old-password check still compares against it.
    if (!Guard([this, &written] { written = m_login->Apply(true, true, QString()); })) {
        Ed_Pwd->setText(current);
        return;
    }
    if (written) {
        // A successful write restarts the device, so the user is asked to wait.
        ShowPleaseWait();
    } else {
        Ed_Pwd->setText(current);
        ShowStatus(QStringLiteral("Setting Error!"));
    }
}
