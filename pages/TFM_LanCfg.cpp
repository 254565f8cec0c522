/*
 * Runs the LAN page through three requests: m_main holds the address source, address, mask,
 * gateway and a hidden restart command; m_pool reads the dynamic DHCP pool start and range in the
 * background; m_static lists the static pool into a hidden tree. Apply on a fixed address
 * validates the three fields and refuses an address inside the dynamic pool. If the address has
 * changed it is probed on the network and compared with a freshly read static pool, and only then
 * is m_main written. Apply on DHCP asks for confirmation and writes only the source and the
 * restart. The remembered address and source follow the last known device state and decide whether
 * probing and a reboot are needed.
 */
#include "pages/TFM_LanCfg.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "device/DhcpTables.h"
#include "device/LanTables.h"
#include "pages/AddressProbe.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

using namespace SnmpAccess;
using namespace LanTables;

constexpr int kAddressLength = 15;
// At 10000 hundredths, a static-pool read may take up to 100 seconds.
constexpr int kStaticPoolTimeout = 10000; // hundredths of a second: a long table walk
// Countdown passed to the wait window shown while the static pool is read.
constexpr int kJudgeCountdown = 12;

const QString kWarning = QStringLiteral("Warning");
const QString kSetError = QStringLiteral("Set Error!");
const QString kSetSuccess = QStringLiteral("Set Success!");

} // namespace

TFM_LanCfg::TFM_LanCfg(TMainForm& mainForm) : PageForm(mainForm, QStringLiteral("Home \\ LAN"))
{
    setObjectName(QStringLiteral("TFM_LanCfg"));
    auto* grid = new QGridLayout;
    body()->addLayout(grid);

    CB_IPFrom = new QComboBox(this);
    CB_IPFrom->setObjectName(QStringLiteral("CB_IPFrom"));
    ED_IpAddr = new QLineEdit(QStringLiteral("   .   .   .   "), this);
    ED_IpAddr->setObjectName(QStringLiteral("ED_IpAddr"));
    // Shown until the read replaces it.
    ED_SubMask = new QLineEdit(QStringLiteral("255.255.255.0"), this);
    ED_SubMask->setObjectName(QStringLiteral("ED_SubMask"));
    ED_DefGw = new QLineEdit(QStringLiteral("   .   .   .   "), this);
    ED_DefGw->setObjectName(QStringLiteral("ED_DefGw"));

    grid->addWidget(Captioned(CB_IPFrom, QStringLiteral("Get IP From"), "GetIPFrom", this), 0, 0);
    grid->addWidget(CB_IPFrom, 0, 1);
    LA_IPAddress = Captioned(ED_IpAddr, QStringLiteral("IP Address"), "LA_IPAddress", this);
    grid->addWidget(LA_IPAddress, 1, 0);
    grid->addWidget(ED_IpAddr, 1, 1);
    LA_SubnetMask = Captioned(ED_SubMask, QStringLiteral("Subnet Mask"), "LA_SubnetMask", this);
    grid->addWidget(LA_SubnetMask, 2, 0);
    grid->addWidget(ED_SubMask, 2, 1);
    LA_DefGW = Captioned(ED_DefGw, QStringLiteral("Default Gateway"), "LA_DefGW", this);
    grid->addWidget(LA_DefGW, 3, 0);
    grid->addWidget(ED_DefGw, 3, 1);
    // Limits before the read: a value from the device is never cut (the binding shows a
    // longer one whole).
    for (QLineEdit* edit : {ED_IpAddr, ED_SubMask, ED_DefGw})
        edit->setMaxLength(kAddressLength);
    grid->setColumnMinimumWidth(1, 180);
    grid->setRowStretch(4, 1);

    // Hidden: the restart command written with the address, the DHCP pools for the checks.
    ED_Restart = new QComboBox(this);
    ED_Restart->setObjectName(QStringLiteral("ED_Restart"));
    ED_Restart->hide();
    Name(ED_Restart, QStringLiteral("Restart"));
    Ed_IPAF = new QLineEdit(this);
    Ed_IPAF->setObjectName(QStringLiteral("Ed_IPAF"));
    Ed_IPAF->hide();
    Name(Ed_IPAF, QStringLiteral("IP Assigned From"));
    Ed_PoolRan = new QLineEdit(this);
    Ed_PoolRan->setObjectName(QStringLiteral("Ed_PoolRan"));
    Ed_PoolRan->hide();
    Name(Ed_PoolRan, QStringLiteral("The Range of Pool"));
    Static_ListView = new QTreeWidget(this);
    Static_ListView->setObjectName(QStringLiteral("Static_ListView"));
    Static_ListView->hide();
    Name(Static_ListView, QStringLiteral("Static Pool"));

    BT_LanCfgOk = AddButton(QStringLiteral("Apply"), "BT_LanCfgOk");
    BT_LanCfgCancel = AddButton(QStringLiteral("Cancel"), "BT_LanCfgCancel");

    // Switching the source shows or hides the address fields at once; nothing is written until
    // Apply.
    connect(CB_IPFrom, &QComboBox::currentIndexChanged, this, [this] { CB_IPFromChange(); });
    connect(BT_LanCfgOk, &QPushButton::clicked, this, [this] { BT_LanCfgOkClick(); });
    // Cancel only closes the page; typed values are dropped.
    connect(BT_LanCfgCancel, &QPushButton::clicked, this, [this] { reject(); });

    OpenWith([this] { FormCreate(); });
}

void TFM_LanCfg::FormCreate()
{
    Guard([this] {
        m_main = AddRequest(kLan, SnmpListKind::Scalars);
        m_main->BindOptionControl(GetIpFrom, CB_IPFrom);
        m_main->BindFormat(IpAddress, QStringLiteral("%s"), ED_IpAddr);
        m_main->BindFormat(SubnetMask, QStringLiteral("%s"), ED_SubMask);
        m_main->BindFormat(DefaultGateway, QStringLiteral("%s"), ED_DefGw);
        m_main->BindOptionControl(Restart, ED_Restart);

        // The pool is read in the background; OnGetDone below tells ensureRead whether that read
        // worked.
        m_pool = AddRequest(DhcpTables::kDynamicPool, SnmpListKind::Scalars, 0, Mode::Asynchronous);
        m_pool->BindFormat(DhcpTables::PoolStart, QStringLiteral("%s"), Ed_IPAF);
        m_pool->BindFormat(DhcpTables::PoolRange, QStringLiteral("%u"), Ed_PoolRan);
        m_pool->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            // The read counts as done only when the callback gets an error record whose Code is 0;
            // any other outcome leaves the flag false, and ensureRead then reads again.
            m_poolRead = error && error->Code == 0;
        };
        m_pool->Refresh();

        // Bound here but not read: the static pool is listed only when an address change needs
        // checking, inside applyStatic.
        m_static = AddRequest(DhcpTables::kStaticPool, SnmpListKind::TableRow, 1,
                              Mode::Asynchronous, kStaticPoolTimeout);
        m_static->BindListView(Static_ListView, true);
        m_static->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            m_staticRead = error && error->Code == 0;
        };

        // The main read is synchronous and comes last. When it fails, nothing is remembered, so
        // the remembered address stays empty and any typed address counts as changed, which leads
        // to a probe.
        m_mainRead = m_main->Refresh();
        if (m_mainRead) {
            remember();
            applyVisibility();
        }
    });
}

void TFM_LanCfg::remember()
{
    m_rememberedAddress = ED_IpAddr->text();
    // Every index other than Dynamic, including -1, is remembered as Static.
    m_rememberedSource = CB_IPFrom->currentIndex() == Dynamic ? Dynamic : Static;
}

void TFM_LanCfg::applyVisibility()
{
    // Index -1 (nothing read) counts as not Dynamic, so the fields stay visible.
    const bool shown = CB_IPFrom->currentIndex() != Dynamic;
    for (QWidget* widget : std::initializer_list<QWidget*>{LA_IPAddress, LA_SubnetMask, LA_DefGW,
                                                           ED_IpAddr, ED_SubMask, ED_DefGw})
        widget->setVisible(shown);
}

void TFM_LanCfg::CB_IPFromChange()
{
    applyVisibility();
}

void TFM_LanCfg::BT_LanCfgOkClick()
{
    // Waiting for the static pool lets events in: a second click, or closing the page, waits
    // until this one has ended.
    if (!m_main || IsBusy())
        return;
    // Nothing chosen because the settings could not be read: nothing to write.
    if (CB_IPFrom->currentIndex() < 0 && !m_mainRead)
        return RefuseUnread();
    // The scope guard clears the busy state on every return path, including the early returns
    // inside applyStatic and applyDynamic.
    SetBusy(true);
    const auto idle = qScopeGuard([this] { SetBusy(false); });
    Guard([this] {
        // With an index of -1 after a successful read, neither branch runs and nothing is written.
        if (CB_IPFrom->currentIndex() == Static)
            applyStatic();
        else if (CB_IPFrom->currentIndex() == Dynamic)
            applyDynamic();
    });
}

void TFM_LanCfg::refuse(const QString& text, QLineEdit* clear)
{
    // The edit is cleared only after the message box closes.
    Warn(kWarning, text);
    if (clear)
        clear->clear();
}

void TFM_LanCfg::refuseAndReread(const QString& text)
{
    Warn(kWarning, text);
    // Refreshing puts the device's values back into the controls, so what the user typed is lost.
    m_main->Refresh();
}

bool TFM_LanCfg::ensureRead(DeRAVARequest2Edits* request, bool& readOk)
{
    // Events are processed while waiting, which is why BT_LanCfgOkClick guards itself with IsBusy.
    WaitUntilDone(request);
    // A page that is closing, or a request still busy after the wait, counts as not read.
    if (IsClosing() || request->Busy)
        return false;
    // A background read that already worked is used as it is.
    if (readOk)
        return true;
    const quint8 async = request->Async;
    // The asynchronous flag is cleared for this one Refresh so that the result is known when it
    // returns, then restored so that later refreshes stay in the background.
    request->Async = 0;
    readOk = request->Refresh();
    request->Async = async;
    return readOk;
}

void TFM_LanCfg::applyStatic()
{
    // Address, mask and gateway are read back after a refusal and written by the apply.
    for (int row : {IpAddress, SubnetMask, DefaultGateway})
        m_main->Request.VarList.Item(row).Access = ReadWrite;
    // The rows made writable above undo the Off that applyDynamic leaves on them.
    if (!TMainForm::IsValidIPAddress(ED_IpAddr->text()))
        return refuse(QStringLiteral("Please input valid IP Address."), ED_IpAddr);
    if (!TMainForm::IsValidSubnetMask(ED_SubMask->text()))
        return refuse(QStringLiteral("Please input valid Subnet Mask."), ED_SubMask);
    if (!TMainForm::IsValidIPAddress(ED_DefGw->text()))
        return refuse(QStringLiteral("Please input valid Gateway."), ED_DefGw);

    // The pools must be known before an address can be judged against them.
    if (!ensureRead(m_pool, m_poolRead)) {
        // A page closing during the wait ends the apply silently.
        if (IsClosing())
            return;
        Warn(kWarning, QStringLiteral("The DHCP server's pools could not be read, so the IP "
                                      "cannot be checked. Nothing was written."));
        return ShowStatus(kSetError);
    }
    const QString address = ED_IpAddr->text();
    // The pool start and range come from the hidden pool edits and are turned into numbers, so the
    // check sees whatever the last pool read put there.
    if (InAddressRange(AddressToNumber(address), AddressToNumber(Ed_IPAF->text()),
                       AddressToNumber(Ed_PoolRan->text())))
        return refuseAndReread(
            QStringLiteral("Reject: The IP conflicts with Dynamic DHCP Server IP"));

    // An unchanged address skips the probe and the static-pool check; only the write remains.
    if (address != m_rememberedAddress) {
        // The probe asks the network whether another host answers; Unknown only sets the error
        // status, with no message box.
        switch (ProbeAddress(address, this)) {
        case AddressUse::InUse:
            refuseAndReread(QStringLiteral("Reject: The IP already has been used."));
            ED_IpAddr->setFocus();
            return;
        case AddressUse::Unknown:
            return ShowStatus(kSetError);
        case AddressUse::Free:
            break;
        }
        // The flag is reset before the new read so that ensureRead waits for this result and does
        // not accept an earlier one.
        m_staticRead = false;
        m_static->Refresh();
        // The wait window covers the background static-pool read that ensureRead then waits on.
        ShowPleaseWait(kJudgeCountdown, false, QStringLiteral("Please wait..."),
                       QStringLiteral("Judge the IP whether can be used."));
        if (!ensureRead(m_static, m_staticRead)) {
            if (IsClosing())
                return;
            Warn(kWarning, QStringLiteral("The static pool could not be read, so the IP cannot "
                                          "be checked. Nothing was written."));
            return ShowStatus(kSetError);
        }
        // The match is on the exact text of the IP column, so a differently written form of the
        // same address is not caught.
        for (int row = 0; row < Static_ListView->topLevelItemCount(); ++row)
            if (Static_ListView->topLevelItem(row)->text(DhcpTables::ColumnIp) == address)
                return refuseAndReread(
                    QStringLiteral("Reject: The IP conflicts with Static DHCP Server IP"));
    }

    // Taken from the remembered source, not the combo box: a reboot is needed only when the device
    // was on DHCP.
    const bool wasDynamic = m_rememberedSource == Dynamic;
    // If the restart list has no "reboot" item, findText gives -1 and the combo box is left empty.
    if (wasDynamic)
        ED_Restart->setCurrentIndex(ED_Restart->findText(QStringLiteral("reboot")));
    if (!m_main->Apply(true, true, QString()))
        return ShowStatus(kSetError);
    ShowStatus(kSetSuccess);
    // The remembered values change only after a successful write, so a failed write is probed and
    // checked again next time.
    m_rememberedAddress = address;
    m_rememberedSource = Static;

    const QString line3 = QStringLiteral("The system IP will be ") + address;
    // The restart line appears only when leaving DHCP; both cases count 25 and show the new
    // address.
    if (wasDynamic)
        ShowPleaseWait(25, true, QStringLiteral("The device is restarting."), line3);
    else
        ShowPleaseWait(25, true, QString(), line3);
}

void TFM_LanCfg::applyDynamic()
{
    // Any answer other than Ok, including closing the box, cancels without writing.
    if (MessageSeam::current().ask(
            this, QMessageBox::Warning, kWarning, QStringLiteral("Device will reboot,continue?"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return;
    // Only the source and the restart command are written.
    for (int row : {IpAddress, SubnetMask, DefaultGateway})
        m_main->Request.VarList.Item(row).Access = Off;
    if (!m_main->Apply(true, true, QString()))
        return ShowStatus(kSetError);
    ShowStatus(kSetSuccess);
    // The remembered address stays as it was; only the source changes.
    m_rememberedSource = Dynamic;
    ShowPleaseWait();
}
