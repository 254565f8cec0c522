/*
 * A modal, fixed-size log settings dialog with a server address edit, three log-type check boxes
 * and two hidden combo boxes that act as value holders. The settings request handed in through
 * SetRequest reads these controls and writes them to the device. Button2Click checks the address,
 * sets the hidden remote state from it and starts the write, keeping Apply disabled while the
 * write runs. SettingsDone receives the outcome, re-enables Apply and, on success, holds the user
 * in a modal waiting window built on the main form.
 */
#include "transfer/TLogSetForm.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "binding/WaitGate.h"
#include "pages/PageForm.h"
#include "shell/TFM_Waiting.h"
#include "shell/TMainForm.h"
#include "snmp/DeRAVAError.h"
#include "snmp/DeRAVAException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Items of RemoteStateComBox, in option order.
enum RemoteStateItem
{
    // Button2Click picks the index: enable when a server address was typed, disable when the edit
    // was left empty.
    kRemoteDisable = 0,
    kRemoteEnable = 1
};

// These texts appear in a warning box or in StatusBar1. An exception's own message can take the
// place of kSetError.
const QString kInvalidAddress = QStringLiteral("Please input valid IP Address.");
const QString kSetError = QStringLiteral("Set Error!");
const QString kSetSuccess = QStringLiteral("Set Success!");

} // namespace

// The fixed-size hint goes with setFixedSize below. m_mainForm is kept only for the waiting window
// that SettingsDone opens.
TLogSetForm::TLogSetForm(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("LogSetForm"));
    setWindowTitle(QStringLiteral("Status \\ Log \\  Log Setting"));
    setModal(true);

    // The outer layout has no margins so the status bar reaches both edges and the bottom; the
    // inner layout carries the visible margins.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 8, 8, 4);

    auto* serverGroup = new QGroupBox(QStringLiteral("Log Settings "), this);
    serverGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* serverRow = new QHBoxLayout(serverGroup);
    LogServerEdit = new QLineEdit(serverGroup);
    LogServerEdit->setObjectName(QStringLiteral("LogServerEdit"));
    serverRow->addWidget(PageForm::Captioned(
        LogServerEdit, QStringLiteral("Log Server / IP address "), "Label1", serverGroup));
    // Stretch factor 1 gives the edit all width the caption leaves over.
    serverRow->addWidget(LogServerEdit, 1);
    content->addWidget(serverGroup);

    auto* typeGroup = new QGroupBox(QStringLiteral("Log Type"), this);
    typeGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto* typeGrid = new QGridLayout(typeGroup);
    SysLevCeBox = new QCheckBox(QStringLiteral("System Activity"), typeGroup);
    SysLevCeBox->setObjectName(QStringLiteral("SysLevCeBox"));
    WirelessLevCeBox = new QCheckBox(QStringLiteral("Wireless Activity"), typeGroup);
    WirelessLevCeBox->setObjectName(QStringLiteral("WirelessLevCeBox"));
    NoticeLevCeBox = new QCheckBox(QStringLiteral("Notice "), typeGroup);
    NoticeLevCeBox->setObjectName(QStringLiteral("NoticeLevCeBox"));
    typeGrid->addWidget(SysLevCeBox, 0, 0);
    typeGrid->addWidget(WirelessLevCeBox, 0, 1);
    typeGrid->addWidget(NoticeLevCeBox, 1, 0);
    content->addWidget(typeGroup);

    // Both combo boxes are never shown and only carry values for the request. This file sets only
    // RemoteStateComBox.
    LocalStateComBox = new QComboBox(this);
    LocalStateComBox->setObjectName(QStringLiteral("LocalStateComBox"));
    LocalStateComBox->setVisible(false);
    PageForm::Name(LocalStateComBox, QStringLiteral("Local log"));
    RemoteStateComBox = new QComboBox(this);
    RemoteStateComBox->setObjectName(QStringLiteral("RemoteStateComBox"));
    RemoteStateComBox->setVisible(false);
    PageForm::Name(RemoteStateComBox, QStringLiteral("Remote log"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    WaitGate::MarkCloseButton(Button1); // it closes the window also while it waits
    Button2 = new QPushButton(QStringLiteral("Apply"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    content->addLayout(buttons);
    outer->addLayout(content, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    // A single border: the window keeps its size, grown only when its controls need more.
    const QSize wanted = QSize(307, 201).expandedTo(sizeHint());
    // Example: if sizeHint is 290x220, wanted becomes 307x220, taking the larger value on each
    // axis.
    setFixedSize(wanted);

    connect(Button1, &QPushButton::clicked, this, &TLogSetForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TLogSetForm::Button2Click);
}

void TLogSetForm::SetRequest(DeRAVARequest2Edits* request)
{
    m_request = request;
    // Without a request there is nothing to write, so Apply stays disabled.
    Button2->setEnabled(m_request != nullptr);
}

void TLogSetForm::Button1Click()
{
    reject();
}

void TLogSetForm::Button2Click()
{
    // A click while the request is still busy is ignored, so a second write cannot start over a
    // running one.
    if (!m_request || m_request->Busy)
        return;
    const QString server = LogServerEdit->text();
    if (!server.isEmpty()) {
        if (!TMainForm::IsValidIPAddress(server)) {
            MessageSeam::warning(this, QStringLiteral("Warning"), kInvalidAddress);
            // On a bad address nothing is written and Apply stays enabled; the cleared edit lets
            // the user type it again.
            LogServerEdit->clear();
            return;
        }
        RemoteStateComBox->setCurrentIndex(kRemoteEnable);
    } else {
        RemoteStateComBox->setCurrentIndex(kRemoteDisable);
        LogServerEdit->setText(QStringLiteral("0.0.0.0"));
    }

    // The outcome (and the restart that follows success) comes with the completion.
    Button2->setEnabled(false);
    // A false return without an exception reports "Set Error!". An exception reports its own
    // message instead.
    bool started = false;
    QString failure = kSetError;
    try {
        started = m_request->Apply(false, true, QString());
    } catch (const DeRAVAException& e) {
        failure = e.message();
    }
    // Apply is re-enabled here only if the write never started. Otherwise it stays disabled until
    // SettingsDone.
    if (!started) {
        StatusBar1->showMessage(failure);
        Button2->setEnabled(true);
    }
}

void TLogSetForm::SettingsDone(DeRAVAError* error)
{
    // Apply is re-enabled first, so both outcomes leave it usable when a request exists.
    Button2->setEnabled(m_request != nullptr);
    // A null error and a zero Code both count as success.
    if (error && error->Code != 0) {
        StatusBar1->showMessage(kSetError);
        return;
    }
    StatusBar1->showMessage(kSetSuccess);
    // The device restarts to use the new settings; the window sends the restart itself.
    TFM_Waiting waiting(m_mainForm, this);
    MessageSeam::current().execModal(&waiting);
}
