/*
 * A tools page that moves a device's configuration file over TFTP in two directions: Update offers
 * a local .DCF file to the device and then has the device store it, and Save expects a file from
 * the device into a chosen folder. Each OK button checks its path and prepares the transfer
 * server, then sendCommand applies the address request before the command request and marks a
 * command outstanding. The callback given to AddTransferRequests calls commandDone, which
 * withdraws the file from the server and goes to saveDone or updateDone according to s_direction.
 * While a command is outstanding, all four buttons are disabled and clicks are ignored.
 */
#include "transfer/TFM_CfgFile.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "device/TftpCommands.h"
#include "shell/TFM_Waiting.h"
#include "tftp/TransferServer.h"
#include "transfer/TransferPath.h"
#include "transfer/TransferProgress.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

using namespace TftpCommands;

// Timeouts in hundredths of a second; the TFTP server's per-block wait in 10 ms units.
constexpr int kCommandTimeout = 10000;
// 30000 hundredths is 300 s for the store request, against 100 s for the other commands.
constexpr int kStoreTimeout = 30000;
// Passed to the page as the per-block wait: 300 units of 10 ms give 3 s before a block is resent
// or the transfer times out.
constexpr int kTftpTimeout = 300;
constexpr int kTftpTries = 3;

// The Please-wait window after an update: the window restarts the device itself.
constexpr int kRestartCountdown = 25;
constexpr int kRestartDelay = 5;

const QString kExtension = QStringLiteral(".DCF");
const QString kWarning = QStringLiteral("Warning");
const QString kEmpty = QStringLiteral("Empty file is not accepted.");
const QString kFormat = QStringLiteral("File format error! Please try again!");
const QString kNoFolder = QStringLiteral("The file path is error.");
const QString kSaved = QStringLiteral("The configuration file saved successfully!");
const QString kSaveFailed = QStringLiteral("Fail to save the configuration file!");
const QString kUpdated = QStringLiteral("The configuration file updated successfully!");
const QString kUpdateFailed = QStringLiteral("The configuration file updated fail!");
const QString kWaitingReboot = QStringLiteral("Waiting for reboot...");
const QString kFilter = QStringLiteral("Configuration files (*.dcf *.DCF);;All files (*)");

// Matches ".DCF" anywhere in the upper-cased path, not only at its end: both "a.dcf" and
// "a.DCF.old" pass.
bool isConfigurationName(const QString& path)
{
    return path.toUpper().contains(kExtension);
}

} // namespace

TFM_CfgFile::TFM_CfgFile(TMainForm& mainForm)
    : TransferPage(mainForm, QStringLiteral("Tools \\ Configuration File"), kTftpTimeout,
                   kTftpTries)
{
    setObjectName(QStringLiteral("FM_CfgFile"));
    // Update is the direction until one of the OK buttons sets it.
    s_direction = Update;
    StatusBar = statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto* title = new QLabel(QStringLiteral("Download Configuration File "), this);
    title->setObjectName(QStringLiteral("Label1"));
    body()->addWidget(title);

    GB_UpdateFile = new QGroupBox(QStringLiteral("Update Configuration File "), this);
    GB_UpdateFile->setObjectName(QStringLiteral("GB_UpdateFile"));
    auto* update = new QGridLayout(GB_UpdateFile);
    Ed_UpgFile = new QLineEdit(GB_UpdateFile);
    Ed_UpgFile->setObjectName(QStringLiteral("Ed_UpgFile"));
    Ed_UpgFile->setMinimumWidth(240);
    Bt_Browse = new QPushButton(QStringLiteral("Browse"), GB_UpdateFile);
    Bt_Browse->setObjectName(QStringLiteral("Bt_Browse"));
    Bt_OK = new QPushButton(QStringLiteral("OK"), GB_UpdateFile);
    Bt_OK->setObjectName(QStringLiteral("Bt_OK"));
    update->addWidget(Captioned(Ed_UpgFile, QStringLiteral("Update File"), "Label2", this), 0, 0);
    update->addWidget(Ed_UpgFile, 0, 1);
    update->addWidget(Bt_Browse, 0, 2);
    update->addWidget(Bt_OK, 0, 3);
    update->setColumnStretch(1, 1);
    body()->addWidget(GB_UpdateFile);

    GB_SaveFile = new QGroupBox(QStringLiteral("Load Settings to Local Hard Drive"), this);
    GB_SaveFile->setObjectName(QStringLiteral("GB_SaveFile"));
    auto* save = new QGridLayout(GB_SaveFile);
    Ed_SaveFile = new QLineEdit(GB_SaveFile);
    Ed_SaveFile->setObjectName(QStringLiteral("Ed_SaveFile"));
    SetReadOnlyLook(Ed_SaveFile, true);
    Bt_SavBrw = new QPushButton(QStringLiteral("Browse"), GB_SaveFile);
    Bt_SavBrw->setObjectName(QStringLiteral("Bt_SavBrw"));
    Bt_Upload = new QPushButton(QStringLiteral("OK"), GB_SaveFile);
    Bt_Upload->setObjectName(QStringLiteral("Bt_Upload"));
    save->addWidget(Captioned(Ed_SaveFile, QStringLiteral("Save File"), "Label3", this), 0, 0);
    save->addWidget(Ed_SaveFile, 0, 1);
    save->addWidget(Bt_SavBrw, 0, 2);
    save->addWidget(Bt_Upload, 0, 3);
    save->setColumnStretch(1, 1);
    body()->addWidget(GB_SaveFile);
    body()->addWidget(transferProgress());

    connect(Bt_Browse, &QPushButton::clicked, this, &TFM_CfgFile::Bt_BrowseClick);
    connect(Bt_SavBrw, &QPushButton::clicked, this, &TFM_CfgFile::Bt_SavBrwClick);
    connect(Bt_OK, &QPushButton::clicked, this, &TFM_CfgFile::Bt_OKClick);
    connect(Bt_Upload, &QPushButton::clicked, this, &TFM_CfgFile::Bt_UploadClick);

    // m_store's option 0 is bound to CB_UpgCom here, so the index updateDone later sets on that
    // combo is what the store request applies.
    Guard([this] {
        AddTransferRequests(Ed_UpgFile, kCommandTimeout,
                            [this](DeRAVAError* error) { commandDone(error); });
        m_store = AddRequest(Upgrade, SnmpListKind::Scalars, 0, Mode::Synchronous, kStoreTimeout);
        m_store->BindOptionControl(0, CB_UpgCom);
    });
    StartServer();
}

TFM_CfgFile::~TFM_CfgFile()
{
    Detach({m_address, m_command, m_store});
}

void TFM_CfgFile::Bt_BrowseClick()
{
    const QString path =
        MessageSeam::openFile(this, QStringLiteral("Open"), Ed_UpgFile->text(), kFilter);
    // A cancelled dialog leaves both edits as they were; a chosen update file clears the save
    // path.
    if (path.isEmpty())
        return;
    Ed_SaveFile->clear();
    Ed_UpgFile->setText(path);
}

void TFM_CfgFile::Bt_SavBrwClick()
{
    const QString path =
        MessageSeam::saveFile(this, QStringLiteral("Save As"), Ed_SaveFile->text(), kFilter);
    if (!path.isEmpty())
        Ed_SaveFile->setText(path);
}

bool TFM_CfgFile::sendCommand(const QString& name, int commandItem)
{
    // sent becomes true only when the address request applied and the command request was then
    // applied.
    bool sent = false;
    Guard([&] {
        // Ed_UpgFile carries the bare file name that the address request applies.
        Ed_UpgFile->setText(name);
        // The device holds the station and the name before it is told to move anything.
        if (!m_address->Apply(false))
            return;
        // Set before the command is applied, since commandDone drops any completion that arrives
        // while nothing is outstanding.
        setOutstanding(true);
        CB_TfpCom->setCurrentIndex(commandItem);
        m_command->Apply(false);
        sent = true;
    });
    if (!sent) {
        setOutstanding(false);
        // Nothing will move the file: it is no longer on offer, nor expected.
        transferServer()->Withdraw();
    }
    return sent;
}

void TFM_CfgFile::Bt_OKClick()
{
    // Ignored while a command is outstanding or while the address or command request is missing.
    if (m_outstanding || !m_address || !m_command)
        return;
    const QString path = Ed_UpgFile->text();
    if (path.isEmpty())
        return Warn(kWarning, kEmpty);
    // The file must exist as a regular file and carry the .DCF extension before the station
    // address is picked.
    if (!QFileInfo(path).isFile() || !isConfigurationName(path))
        return Warn(kWarning, kFormat);
    if (!PickStation(Ed_TfpSrv))
        return;
    if (!TransferPath::HasFolder(path))
        return Warn(kWarning, kNoFolder);
    // The folder and the bare name are offered separately; a refused offer ends the click here.
    if (!OfferFile(TransferPath::FolderOf(path), TransferPath::NameOf(path)))
        return;
    s_direction = Update;
    sendCommand(TransferPath::NameOf(path), GetItem);
    // sendCommand left only the bare name in the edit, so the full path is put back for the user.
    Ed_UpgFile->setText(path);
}

void TFM_CfgFile::Bt_UploadClick()
{
    if (m_outstanding || !m_address || !m_command)
        return;
    const QString path = Ed_SaveFile->text();
    if (path.isEmpty())
        return Warn(kWarning, kEmpty);
    if (!PickStation(Ed_TfpSrv))
        return;
    if (!TransferPath::HasFolder(path))
        return Warn(kWarning, kNoFolder);
    // A name without .DCF gets ".dcf" appended: "backup" becomes "backup.dcf".
    QString name = TransferPath::NameOf(path);
    if (!isConfigurationName(name))
        name += QStringLiteral(".dcf");
    const QString folder = TransferPath::FolderOf(path);
    if (!ExpectFile(folder, name))
        return;
    // The full target path is kept for saveDone, which checks that this file exists.
    m_savePath = QDir(folder).filePath(name);
    s_direction = Save;
    // The edits are cleared only when the command went out; otherwise Ed_SaveFile keeps its path
    // for another try.
    if (sendCommand(name, PutItem)) {
        Ed_UpgFile->clear();
        Ed_SaveFile->clear();
    }
}

void TFM_CfgFile::commandDone(DeRAVAError* error)
{
    // A completion with nothing outstanding is dropped.
    if (!m_outstanding)
        return;
    // The device has moved the file, or will not: no host may read or write it any more.
    transferServer()->Withdraw();
    // A null error counts as success, as does an error code of 0.
    const bool ok = !error || error->Code == 0;
    if (s_direction == Save)
        saveDone(ok);
    else
        updateDone(ok);
    // Cleared only after saveDone or updateDone returned, so the buttons stay disabled while they
    // show their messages.
    setOutstanding(false);
}

void TFM_CfgFile::saveDone(bool ok)
{
    // Saved means the file arrived here whole, not only that the device says it sent it.
    if (ok && transferServer()->transferred() && QFileInfo(m_savePath).isFile()) {
        transferProgress()->showText(QStringLiteral("Saved: ") + m_savePath);
        MessageSeam::current().showMessage(this, QMessageBox::Information, QStringLiteral("OK"),
                                           kSaved);
        return;
    }
    transferProgress()->showText(kSaveFailed);
    Fail(QStringLiteral("ERROR"), ExplainFailure(kSaveFailed));
}

void TFM_CfgFile::updateDone(bool ok)
{
    // The device stores what it fetched; only then does it restart.
    bool stored = false;
    // The store request runs only after a successful fetch; a failed fetch or a failed store both
    // end in the update-failed message.
    if (ok) {
        Guard([&] {
            CB_UpgCom->setCurrentIndex(ConfigSaveItem);
            stored = m_store->Apply(false);
        });
    }
    if (!stored) {
        transferProgress()->showText(kUpdateFailed);
        Fail(QStringLiteral("ERROR"), ExplainFailure(kUpdateFailed));
        return;
    }
    ShowStatus(kUpdated);
    transferProgress()->showText(kUpdated);
    // The countdown of kRestartCountdown and the delay of kRestartDelay are set before the window
    // is shown modally.
    TFM_Waiting waiting(mainForm(), this);
    waiting.countdown = kRestartCountdown;
    waiting.restartDelay = kRestartDelay;
    waiting.ownRestartRequest = true;
    waiting.Label3->setText(kWaitingReboot);
    MessageSeam::current().execModal(&waiting);
}

void TFM_CfgFile::setOutstanding(bool outstanding)
{
    m_outstanding = outstanding;
    // Disabling all four buttons blocks a second transfer; the OK handlers also check
    // m_outstanding.
    Bt_OK->setEnabled(!outstanding);
    Bt_Upload->setEnabled(!outstanding);
    Bt_Browse->setEnabled(!outstanding);
    Bt_SavBrw->setEnabled(!outstanding);
}
