/*
 * Updates a device's firmware in three device-reported steps: the page offers the chosen image on
 * its own TFTP server and tells the device to fetch it, then to write it to flash, then to
 * restart. Bt_OKClick starts the chain; commandDone, upgradeStep and upgradeDone each move m_step
 * on only after the device reports the step before as done. setStep keeps the buttons and the file
 * field locked outside Idle, so no second upgrade can start mid-chain, and finish ends every path
 * by returning to Idle with an outcome line.
 */
#include "transfer/TFM_Firmware.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "device/TftpCommands.h"
#include "snmp/ErrorCode.h"
#include "tftp/TransferServer.h"
#include "transfer/TransferPath.h"
#include "transfer/TransferProgress.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

using namespace TftpCommands;

// Timeouts in hundredths of a second; the TFTP server's per-block wait in 10 ms units.
constexpr int kCommandTimeout = 15000;
// Read with the units above, 30000 is 300 s, the budget for writing the image to flash.
constexpr int kUpgradeTimeout = 30000;
// Two seconds for the restart command; a device that goes down before answering is expected to
// time out here.
constexpr int kRebootTimeout = 200;
// Under the 10 ms units above, 3000 is a 30 s wait per TFTP block.
constexpr int kTftpTimeout = 3000;
constexpr int kTftpTries = 3;

const QString kWarning = QStringLiteral("Warning");
const QString kNoFile = QStringLiteral("Please put in the firmware file & path.");
const QString kBadFile = QStringLiteral("Please put in valid firmware file & path.");
const QString kNoFolder = QStringLiteral("The file path is error.");
const QString kCannot = QStringLiteral("Cant Perform Operation,Please try again!");
const QString kLoading = QStringLiteral("Loading firmware file...");
const QString kUpdating = QStringLiteral("Updating firmware file...");
const QString kSetError = QStringLiteral("Set error!");
const QString kRestarting = QStringLiteral("Firmware updated; the device restarts.");
const QString kRestartFailed = QStringLiteral("The firmware was written, but the restart failed: ");

// The success text of a completion: its message followed by "!".
QString doneText(const DeRAVAError* error)
{
    // A null error gives just "!".
    return (error ? error->Message : QString()) + QLatin1Char('!');
}

// A null error counts as success; only a non-zero code is a failure.
bool failed(const DeRAVAError* error)
{
    return error && error->Code != 0;
}

} // namespace

TFM_Firmware::TFM_Firmware(TMainForm& mainForm)
    : TransferPage(mainForm, QStringLiteral("Tools \\ Firmware"), kTftpTimeout, kTftpTries)
{
    setObjectName(QStringLiteral("FM_Firmware"));
    StatusBar = statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto* row = new QGridLayout;
    body()->addLayout(row);
    Ed_UpgFile = new QLineEdit(this);
    Ed_UpgFile->setObjectName(QStringLiteral("Ed_UpgFile"));
    Ed_UpgFile->setMinimumWidth(300);
    Bt_Browse = new QPushButton(QStringLiteral("Browse"), this);
    Bt_Browse->setObjectName(QStringLiteral("Bt_Browse"));
    Bt_OK = new QPushButton(QStringLiteral("OK"), this);
    Bt_OK->setObjectName(QStringLiteral("Bt_OK"));
    row->addWidget(Captioned(Ed_UpgFile, QStringLiteral("Upgrade File:"), "Label1", this), 0, 0);
    row->addWidget(Ed_UpgFile, 0, 1);
    row->addWidget(Bt_Browse, 0, 2);
    row->addWidget(Bt_OK, 0, 3);
    row->setColumnStretch(1, 1);
    body()->addWidget(transferProgress());

    StatusBar1 = new QFrame(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::HLine);
    StatusBar1->setFrameShadow(QFrame::Sunken);
    body()->addWidget(StatusBar1);

    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setVisible(false);

    connect(Bt_Browse, &QPushButton::clicked, this, &TFM_Firmware::Bt_BrowseClick);
    connect(Bt_OK, &QPushButton::clicked, this, &TFM_Firmware::Bt_OKClick);

    // The requests are built inside Guard, and the server starts only after that block has run.
    Guard([this] {
        AddTransferRequests(Ed_UpgFile, kCommandTimeout,
                            [this](DeRAVAError* error) { commandDone(error); });
        m_upgrade =
            AddRequest(Upgrade, SnmpListKind::Scalars, 0, Mode::Asynchronous, kUpgradeTimeout);
        // Messages from the flash and restart steps go to a hidden status bar, so they do not
        // overwrite StatusBar.
        m_upgrade->SetStatusTarget(StatusBar2);
        m_upgrade->BindOptionControl(0, CB_UpgCom);
        m_upgrade->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            upgradeDone(error);
        };
    });
    StartServer();
}

TFM_Firmware::~TFM_Firmware()
{
    // Detaches all three requests, so no completion reaches this page once it is gone.
    Detach({m_address, m_command, m_upgrade});
}

void TFM_Firmware::Bt_BrowseClick()
{
    const QString path =
        MessageSeam::openFile(this, QStringLiteral("Open"), Ed_UpgFile->text(),
                              QStringLiteral("Firmware images (*.tfp);;All files (*)"));
    if (!path.isEmpty())
        Ed_UpgFile->setText(path);
}

void TFM_Firmware::Bt_OKClick()
{
    // A second click while any step is running, or before the requests exist, does nothing.
    if (m_step != Step::Idle || !m_address || !m_command)
        return;
    const QString path = Ed_UpgFile->text();
    if (path.isEmpty() || TransferPath::EndsWithSeparator(path))
        return Warn(kWarning, kNoFile);
    // The check is case-sensitive and matches ".tfp" anywhere in the path, for example
    // "a.tfp.bak".
    if (!path.contains(QStringLiteral(".tfp")))
        return Warn(kWarning, kBadFile);
    if (!QFileInfo(path).isFile())
        return Warn(kWarning, kBadFile);
    if (!PickStation(Ed_TfpSrv))
        return;
    if (!TransferPath::HasFolder(path))
        return Warn(kWarning, kNoFolder);
    // The image is on offer before the device hears of it; without a server nothing is sent.
    if (!OfferFile(TransferPath::FolderOf(path), TransferPath::NameOf(path)))
        return;

    const bool sent = Guard([&] {
        // Only the bare file name is sent as the address request's value, because the server
        // serves the file from its folder; the full path is restored right after.
        Ed_UpgFile->setText(TransferPath::NameOf(path));
        const bool told = m_address->Apply(false);
        Ed_UpgFile->setText(path);
        // Without the address on the device a "Get" would fetch from elsewhere.
        if (!told)
            return;
        m_transferStarted = true;
        setStep(Step::Fetching);
        CB_TfpCom->setCurrentIndex(GetItem);
        m_command->Apply(false);
    });
    // The path is restored a second time in case Guard left its block before the restore inside
    // it.
    Ed_UpgFile->setText(path);
    // If the command failed after the step was already set, the page rolls back to Idle so the
    // user can retry.
    if (!sent && m_step == Step::Fetching) {
        m_transferStarted = false;
        setStep(Step::Idle);
    }
    // Unless the device is fetching it now, the image is no longer on offer.
    if (m_step != Step::Fetching)
        transferServer()->Withdraw();
}

void TFM_Firmware::commandDone(DeRAVAError* error)
{
    // A late or duplicate completion outside Fetching is ignored.
    if (m_step != Step::Fetching)
        return;
    // The device has fetched the image, or will not: nobody may read it from now on.
    transferServer()->Withdraw();
    if (failed(error)) {
        setStep(Step::Idle);
        m_transferStarted = false;
        StatusBar->showMessage(error->Message);
        Warn(kWarning, ExplainFailure(kCannot));
        return;
    }
    StatusBar->showMessage(doneText(error));
    upgradeStep();
}

void TFM_Firmware::upgradeStep()
{
    // m_transferStarted is consumed here, so a repeated completion cannot start a second flash.
    if (!m_transferStarted)
        return;
    m_transferStarted = false;
    ShowPleaseWait(5, false, QString(), kLoading);
    const bool sent = Guard([this] {
        setStep(Step::Flashing);
        CB_UpgCom->setCurrentIndex(FirmwareUpdateItem);
        // The timeout is reset on every run because the restart step lowers it to kRebootTimeout
        // on the same request.
        m_upgrade->Request.Timeout = kUpgradeTimeout;
        m_upgrade->Apply(false);
    });
    // If the request could not be sent, the status bar's current message becomes the outcome.
    if (!sent)
        return finish(StatusBar->currentMessage());
    // The flash may already have completed during Apply and moved the step on; the long wait is
    // then not shown.
    if (m_step != Step::Flashing)
        return;
    // The flash completion, and the restart after it, usually arrive while this is shown.
    ShowPleaseWait(60, false, QString(), kUpdating);
}

void TFM_Firmware::upgradeDone(DeRAVAError* error)
{
    // Completions from any other step are ignored.
    if (m_step != Step::Flashing && m_step != Step::Rebooting)
        return;
    if (failed(error)) {
        StatusBar2->showMessage(error->Message);
        // During Rebooting, a timeout means success.
        if (m_step == Step::Rebooting && error->Code == ErrorCode::RequestTimedOut) {
            // The device went down before it could answer: that is the restart.
            return finish(kRestarting);
        }
        if (m_step == Step::Rebooting) {
            // Any other restart failure is reported along with the note that the image itself was
            // written.
            finish(kRestartFailed + error->Message);
            Tell(kSetError);
        } else {
            finish(QStringLiteral("The firmware could not be written: ") + error->Message);
        }
        StatusBar->showMessage(error->Message);
        return;
    }
    StatusBar2->showMessage(doneText(error));
    if (m_step == Step::Flashing) {
        // Written to flash: restart once, with a short wait since the device goes down.
        const bool sent = Guard([this] {
            setStep(Step::Rebooting);
            CB_UpgCom->setCurrentIndex(RebootItem);
            m_upgrade->Request.Timeout = kRebootTimeout;
            m_upgrade->Apply(false);
        });
        if (!sent) {
            finish(kRestartFailed + StatusBar->currentMessage());
            Tell(kSetError);
        }
    } else if (m_step == Step::Rebooting) {
        finish(kRestarting);
    }
}

void TFM_Firmware::finish(const QString& outcome)
{
    setStep(Step::Idle);
    // The outcome stays on the progress line after the wait windows are gone.
    transferProgress()->showText(outcome);
}

void TFM_Firmware::setStep(Step step)
{
    m_step = step;
    const bool idle = step == Step::Idle;
    // The controls are usable only in Idle; otherwise the path field is read-only so the image
    // being served cannot be changed.
    Bt_OK->setEnabled(idle);
    Bt_Browse->setEnabled(idle);
    Ed_UpgFile->setReadOnly(!idle);
}
