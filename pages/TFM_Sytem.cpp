/*
 * A page with two actions: restart the device, or restore factory settings and restart it. Both
 * ask first, then set the two hidden option boxes and write them through the synchronous scalar
 * request created on opening, then run a modal waiting dialog. The boxes are bound to kRestartRow
 * and kFactoryDefaultRow, so the indices set in writeSystem are the values Apply writes. A failed
 * or missing write shows a status message and no waiting dialog.
 */
#include "pages/TFM_Sytem.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "device/SystemTables.h"
#include "shell/TFM_Waiting.h"
#include "snmp/CvOptionList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace SystemTables;

const QString kQuestion = QStringLiteral("Device will reboot, continue?");
const QString kRebootCaption = QStringLiteral("System is rebooting, please waiting.....");
const QString kRestoreCaption = QStringLiteral("System is rebooting, please waiting.....!");
// Shown on the waiting dialog's Label3 after a restore.
const QString kFactoryAddress = QStringLiteral("The system IP will be 192.168.0.50 !");

} // namespace

TFM_Sytem::TFM_Sytem(TMainForm& mainForm) : PageForm(mainForm, QStringLiteral("Tools \\ System"))
{
    setObjectName(QStringLiteral("FM_Sytem"));
    auto* grid = new QGridLayout;
    body()->addLayout(grid);

    auto* label1 = new QLabel(QStringLiteral("Apply Settings and Restart "), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Button1 = new QPushButton(QStringLiteral("Restart"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* label2 = new QLabel(QStringLiteral("Restore to Factory Default Settings"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Button2 = new QPushButton(QStringLiteral("Restore"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(Button1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(Button2, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setHorizontalSpacing(24);

    // Never shown; it only carries the restart value between writeSystem and the request.
    CB_Restart = new QComboBox(this);
    CB_Restart->setObjectName(QStringLiteral("CB_Restart"));
    CB_Restart->setVisible(false);
    Name(CB_Restart, QStringLiteral("Restart"));
    CB_Restore = new QComboBox(this);
    CB_Restore->setObjectName(QStringLiteral("CB_Restore"));
    CB_Restore->setVisible(false);
    Name(CB_Restore, QStringLiteral("Restore"));

    connect(Button1, &QPushButton::clicked, this, &TFM_Sytem::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFM_Sytem::Button2Click);

    OpenWith([this] {
        Guard([this] {
            // Synchronous, so that a failed write is known before anything announces a restart.
            m_system = AddRequest(kSystem, SnmpListKind::Scalars);
            m_system->BindOptionControl(kRestartRow, CB_Restart);
            m_system->BindOptionControl(kFactoryDefaultRow, CB_Restore);
            m_system->Refresh();
        });
    });
}

bool TFM_Sytem::confirmReboot()
{
    // Cancel is the default button, so only an explicit OK confirms the restart.
    return MessageSeam::current().ask(this, QMessageBox::Warning, QStringLiteral("Warning"),
                                      kQuestion, QMessageBox::Ok | QMessageBox::Cancel,
                                      QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TFM_Sytem::writeSystem(bool restore)
{
    // Restart is set to true on every write, whichever button was pressed.
    CB_Restart->setCurrentIndex(kTrue);
    // A plain restart never carries a factory reset, whatever an earlier Restore or the
    // device's last answer left in the box.
    CB_Restore->setCurrentIndex(restore ? kTrue : kFalse);
    // Before the page opens there is no request, and the write counts as failed.
    if (!m_system || !m_system->Apply(true, true, QString())) {
        ShowStatus(QStringLiteral("Setting Error!"));
        return false;
    }
    return true;
}

void TFM_Sytem::Button1Click()
{
    Guard([this] {
        if (!confirmReboot() || !writeSystem(false))
            return;
        // The restart has already been written by writeSystem when this dialog is set up with
        // ownRestartRequest false.
        TFM_Waiting waiting(mainForm(), this);
        waiting.ownRestartRequest = false;
        waiting.setWindowTitle(kRebootCaption);
        MessageSeam::current().execModal(&waiting);
    });
}

void TFM_Sytem::Button2Click()
{
    Guard([this] {
        if (!confirmReboot() || !writeSystem(true))
            return;
        TFM_Waiting waiting(mainForm(), this);
        waiting.ownRestartRequest = false;
        waiting.setWindowTitle(kRestoreCaption);
        // Only a restore shows the address the device returns with.
        waiting.Label3->setText(kFactoryAddress);
        MessageSeam::current().execModal(&waiting);
    });
}
