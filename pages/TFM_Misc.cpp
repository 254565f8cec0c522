/*
 * Runs the Telnet page: one request binds the on/off state and the idle timeout to two combo
 * boxes. timeoutRule locks the timeout whenever the status reads "Disable", and it runs after the
 * first read, after each refresh and after each status change. Apply refuses while either box is
 * empty, that is, after a failed read. On success it shows the wait window.
 */
#include "pages/TFM_Misc.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/MiscTables.h"
#include "device/OptionTables.h"
#include "snmp/CvOptionList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace MiscTables;

} // namespace

TFM_Misc::TFM_Misc(TMainForm& mainForm) : PageForm(mainForm, QStringLiteral("Tools \\ Misc."))
{
    setObjectName(QStringLiteral("FM_Misc"));
    GB_Telnet = new QGroupBox(QStringLiteral("Telnet"), this);
    GB_Telnet->setObjectName(QStringLiteral("GB_Telnet"));
    auto* grid = new QGridLayout(GB_Telnet);
    CB_Status = new QComboBox(GB_Telnet);
    CB_Status->setObjectName(QStringLiteral("CB_Status"));
    CB_Timeout = new QComboBox(GB_Telnet);
    CB_Timeout->setObjectName(QStringLiteral("CB_Timeout"));
    grid->addWidget(Captioned(CB_Status, QStringLiteral("Status"), "Label1", GB_Telnet), 0, 0);
    grid->addWidget(CB_Status, 0, 1);
    grid->addWidget(Captioned(CB_Timeout, QStringLiteral("Timeout"), "Label2", GB_Telnet), 1, 0);
    grid->addWidget(CB_Timeout, 1, 1);
    grid->setColumnStretch(1, 1);
    CB_Status->setMinimumWidth(140);
    body()->addWidget(GB_Telnet);

    Bt_Rfresh = AddButton(QStringLiteral("Refresh"), "Bt_Rfresh");
    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");

    connect(Bt_Rfresh, &QPushButton::clicked, this, &TFM_Misc::Bt_RfreshClick);
    connect(Bt_Apply, &QPushButton::clicked, this, &TFM_Misc::Bt_ApplyClick);
    // A status change only relocks the timeout; nothing is written until Apply.
    connect(CB_Status, &QComboBox::currentIndexChanged, this, &TFM_Misc::CB_StatusChange);

    // timeoutRule runs outside Guard, so it applies even when the read failed.
    OpenWith([this] {
        Guard([this] {
            m_console = AddRequest(kConsole, SnmpListKind::Scalars);
            m_console->BindOptionControl(kTelnetRow, CB_Status);
            m_console->BindOptionControl(kTimeoutRow, CB_Timeout);
            m_console->Refresh();
        });
        timeoutRule();
    });
}

void TFM_Misc::timeoutRule()
{
    // The check compares text, so an empty, unread status leaves the timeout enabled.
    CB_Timeout->setEnabled(CB_Status->currentText() != QLatin1String("Disable"));
}

void TFM_Misc::CB_StatusChange()
{
    timeoutRule();
}

void TFM_Misc::Bt_RfreshClick()
{
    Guard([this] {
        // m_console is null when AddRequest failed on opening.
        if (m_console)
            m_console->Refresh();
    });
    timeoutRule();
}

void TFM_Misc::Bt_ApplyClick()
{
    Guard([this] {
        // After a failed read the boxes show nothing: no empty value is ever sent.
        if (!m_console || CB_Status->currentIndex() < 0 || CB_Timeout->currentIndex() < 0 ||
            !m_console->Apply(true, true, QString())) {
            ShowStatus(QStringLiteral("Setting Error!"));
            return;
        }
        // Shown only after a successful write.
        ShowPleaseWait();
    });
}
