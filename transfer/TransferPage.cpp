/*
 * Base for the pages that move files. It owns a TransferServer built from the settings path,
 * timeout and tries, plus a TransferProgress that follows that server. The constructor ties the
 * server to the device address, resolving a host name in the background and keeping its first IPv4
 * address. Subclasses call AddTransferRequests to get the hidden holders and the address and
 * command requests. A transfer runs PickStation, then OfferFile or ExpectFile, then the requests,
 * and failures are extended through NoRequestLine. Detach tears down callbacks and the server
 * before the subclass destructor runs.
 */
#include "transfer/TransferPage.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/TftpCommands.h"
#include "shell/TMainForm.h"
#include "tftp/TransferServer.h"
#include "transfer/PickStationAddress.h"
#include "transfer/TransferProgress.h"

#include <QComboBox>
#include <QHostInfo>
#include <QLineEdit>

TransferPage::TransferPage(TMainForm& mainForm, const QString& caption, int timeout, int maxTries)
    : PageForm(mainForm, caption),
      m_server(new TransferServer(mainForm.settingsPath(), timeout, maxTries, this)),
      m_progress(new TransferProgress(this))
{
    // The progress line is connected before any transfer, so it never misses the first report.
    m_progress->watch(m_server);
    // Files are announced for the device this module talks to, and for no other host.
    const QHostAddress device(mainForm.deviceAddress());
    // A literal address is used at once. A host name goes through an asynchronous lookup, and
    // until it answers, or when no IPv4 address comes back, the device stays null.
    if (!device.isNull()) {
        m_server->SetDevice(device);
    } else if (!mainForm.deviceAddress().isEmpty()) {
        QHostInfo::lookupHost(mainForm.deviceAddress(), this, [this](const QHostInfo& info) {
            // Only the first IPv4 address is used; IPv6 results are skipped.
            for (const QHostAddress& address : info.addresses()) {
                if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                    m_server->SetDevice(address);
                    break;
                }
            }
        });
    }
}

void TransferPage::AddTransferRequests(QLineEdit* fileEdit, int commandTimeout,
                                       std::function<void(DeRAVAError*)> commandDone)
{
    using namespace TftpCommands;
    // These holders are never shown; the requests read and write them by the names given here.
    Ed_TfpSrv = new QLineEdit(this);
    Ed_TfpSrv->setObjectName(QStringLiteral("Ed_TfpSrv"));
    Ed_TfpSrv->setVisible(false);
    Name(Ed_TfpSrv, QStringLiteral("Tftp Server:"));
    CB_TfpCom = new QComboBox(this);
    CB_TfpCom->setObjectName(QStringLiteral("CB_TfpCom"));
    CB_TfpCom->setVisible(false);
    Name(CB_TfpCom, QStringLiteral("TftpComm:"));
    CB_UpgCom = new QComboBox(this);
    CB_UpgCom->setObjectName(QStringLiteral("CB_UpgCom"));
    CB_UpgCom->setVisible(false);
    Name(CB_UpgCom, QStringLiteral("UpgrdComm:"));
    // One request binds ServerRow to Ed_TfpSrv and FileRow to the page's file edit, both through
    // the "%s" format.
    m_address = AddRequest(Address, SnmpListKind::Scalars);
    m_address->BindFormat(ServerRow, QStringLiteral("%s"), Ed_TfpSrv);
    m_address->BindFormat(FileRow, QStringLiteral("%s"), fileEdit);
    // The command request is asynchronous with its own commandTimeout. Option 0 is bound to
    // CB_TfpCom.
    m_command = AddRequest(Command, SnmpListKind::Scalars, 0, Mode::Asynchronous, commandTimeout);
    m_command->BindOptionControl(0, CB_TfpCom);
    // The callback drops the controls pointer and passes only the error on. Detach clears
    // OnSetDone, so commandDone cannot run after that.
    m_command->OnSetDone = [commandDone = std::move(commandDone)](
                               DeRAVARequest2Controls*, DeRAVAError* error) { commandDone(error); };
}

TransferPage::~TransferPage()
{
    // Stopped by Detach already; this returns at once then.
    m_server->Stop();
}

void TransferPage::Detach(std::initializer_list<DeRAVARequest2Controls*> requests)
{
    // Callbacks are cleared and the server's signals disconnected before Stop. Nothing that
    // arrives during Stop's wait can then reach a page being torn down.
    for (DeRAVARequest2Controls* request : requests) {
        if (request) {
            request->OnGetDone = nullptr;
            request->OnSetDone = nullptr;
        }
    }
    m_server->disconnect(this);
    m_server->Stop();
    m_server->Withdraw();
    // The server's wait was the one the page gives the device; answers still on their way
    // are not waited for again.
    for (DeRAVARequest2Controls* request : requests) {
        if (request)
            request->Request.AbandonPending();
    }
}

void TransferPage::StartServer()
{
    // Only the first line of the server's error text goes to the status bar.
    if (!m_server->Ensure())
        ShowStatus(m_server->errorText().section(QLatin1Char('\n'), 0, 0));
}

bool TransferPage::PickStation(QLineEdit* edit)
{
    // The cells as the page saw them; the main window's own when they were being re-read.
    const auto cell = [this](const QString& name) {
        // A non-empty capability value is used; an empty one falls back to the main window's cell
        // of the same name.
        const QString value = capability(name);
        return value.isEmpty() ? mainForm().cell(name) : value;
    };
    const QString address = cell(QStringLiteral("IPAddressEdit"));
    const QString mask = cell(QStringLiteral("SubMaskEdit"));
    // The edit is cleared first, so a failed pick leaves it empty rather than holding an old
    // station address.
    edit->clear();
    if (PickStationAddress(edit, address, mask))
        return true;
    ShowStatus(QStringLiteral("No address of this station reaches the device %1 (mask %2).")
                   .arg(address, mask));
    return false;
}

bool TransferPage::tellServerFailure()
{
    // The status bar gets the first line and the message box gets the full text. The false return
    // lets OfferFile and ExpectFile return it directly.
    ShowStatus(m_server->errorText().section(QLatin1Char('\n'), 0, 0));
    Fail(QStringLiteral("Error"), m_server->errorText());
    return false;
}

bool TransferPage::OfferFile(const QString& folder, const QString& name)
{
    if (!m_server->Offer(folder, name))
        return tellServerFailure();
    // The progress is reset only after the server accepted the file, so a failed offer keeps the
    // previous outcome visible.
    m_progress->reset();
    return true;
}

bool TransferPage::ExpectFile(const QString& folder, const QString& name)
{
    if (!m_server->Expect(folder, name))
        return tellServerFailure();
    m_progress->reset();
    return true;
}

QString TransferPage::NoRequestLine(const QLineEdit* stationEdit) const
{
    // Unknown device address: whether it asked cannot be told.
    if (m_server->device().isNull() || m_server->HasRequestFromDevice())
        return QString();
    // Ed_TfpSrv stays null until AddTransferRequests runs, and a null edit is treated as empty.
    const QLineEdit* edit = stationEdit ? stationEdit : Ed_TfpSrv;
    const QString station = edit ? edit->text() : QString();
    return QStringLiteral("No request from the device arrived at %1:%2.")
        .arg(station.isEmpty() ? QStringLiteral("this station") : station)
        .arg(m_server->port());
}

QString TransferPage::ExplainFailure(const QString& message, const QLineEdit* stationEdit) const
{
    const QString line = NoRequestLine(stationEdit);
    // An empty line leaves the message unchanged; otherwise the line follows it after a newline.
    return line.isEmpty() ? message : message + QLatin1Char('\n') + line;
}
