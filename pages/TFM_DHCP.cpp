/*
 * Builds a three-tab DHCP server page: the dynamic pool fields, the static pool list with Add, Set
 * and Del through a TFM_StaticIP entry dialog, and lists of the current dynamic and static
 * mappings. FormCreate binds one device request per area to its controls and starts the reads. The
 * static pool is read asynchronously, and staticReadDone enables the static controls and ends the
 * busy state. The flags m_stale, m_staticRead, m_reloadPending and m_addressRead carry state
 * across these steps: a static write leads to reloadStaticPool, which marks the pool stale until
 * the next read ends. Bt_ApplyClick checks that the dynamic pool covers neither the device address
 * nor a static entry, and it waits for pending reads before it checks.
 */
#include "pages/TFM_DHCP.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "binding/New_req2Edit.h"
#include "binding/WaitGate.h"
#include "device/DhcpTables.h"
#include "device/PageChecks.h"
#include "pages/AddressProbe.h"
#include "pages/TFM_StaticIP.h"
#include "shell/TMainForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using namespace DhcpTables;

// Indexes of the switch combos. CB_Fuction2 gets "Disable" and then "Enable", so index 0 is
// Disabled and 1 is Enabled. Index -1, which means not yet read, matches neither value.
enum SwitchItem
{
    Disabled = 0,
    Enabled = 1,
};

// Captions for the warning boxes raised by Bt_ApplyClick; kWaring is used as the caption for the
// validity refusals there.
const QString kWarning = QStringLiteral("Warning");
const QString kWaring = QStringLiteral("Waring");
const QString kError = QStringLiteral("Error");
// A static row whose IP column holds this text is a free slot: Bt_AddClick picks it, the user list
// skips it, the Apply check ignores it, and empty optional addresses are filled with it.
const QString kFreeIpText = QString::fromLatin1(kFreeIp);
const QString kListing = QStringLiteral("Listing data ... ");
constexpr int kAddressLength = 15;
// Three digits hold the largest range, 255, and eight digits hold the largest lease, 31536000.
constexpr int kRangeLength = 3;
constexpr int kLeaseLength = 8;
constexpr int kDomainLength = 63;
// Lease bounds checked by Bt_ApplyClick; they match the lease field's caption "60 - 31536000 sec".
constexpr qint64 kLeastLease = 60;
constexpr qint64 kMostLease = 31536000;
// Counts passed to ShowPleaseWait: the first after a delete, the second after the entry dialog's
// apply ends.
constexpr int kDeleteCountdown = 20;
constexpr int kWriteCountdown = 15;

// The parent owns the new edit under Qt's parent-child rule; the object name lets the edit be
// found by name.
QLineEdit* newEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* newButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The size grip is turned off because the bar sits inside a tab and not at a window corner.
QStatusBar* newStatusBar(const char* name, QWidget* parent)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setSizeGripEnabled(false);
    return bar;
}

// Besides the object name, the list is also given the caption through PageForm::Name.
QTreeWidget* newList(const char* name, const QString& caption, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    PageForm::Name(list, caption);
    return list;
}

// Every column as wide as its widest text, so that addresses are not cut short.
void fitColumns(QTreeWidget* list)
{
    // Only visible columns are resized; hidden ones keep their state.
    for (int column = 0; column < list->columnCount(); ++column)
        if (!list->isColumnHidden(column))
            list->resizeColumnToContents(column);
}

} // namespace

// Builds the tabs, shows the static tab first, keeps every action disabled until the static pool
// has been read, wires the signals, and then hands FormCreate to OpenWith.
TFM_DHCP::TFM_DHCP(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced \\ DHCP Server"))
{
    setObjectName(QStringLiteral("TFM_DHCP"));
    // The page closes also while its lists are read: nothing it still receives is shown.
    SetClosesWhileBusy(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral(" Dynamic Pool Settings "));
    PageControl1->addTab(TabSheet2, QStringLiteral("Static Pool Settings  "));
    PageControl1->addTab(TabSheet3, QStringLiteral(" Current IP Mapping List  "));
    body()->addWidget(PageControl1);
    // The build calls create every widget that the connects below refer to, so they must run
    // first.
    buildDynamicTab(TabSheet1);
    buildStaticTab(TabSheet2);
    buildMappingTab(TabSheet3);
    PageControl1->setCurrentWidget(TabSheet2);

    // Nothing can be done until the static pool is read; the page can be closed at any time.
    SetBusy(true);
    // While m_stale is set, Add, Set and Del refuse to act. Either staticReadDone or the end of
    // FormCreate clears it.
    m_stale = true;
    staticControls(false);
    // Items are added in the order Disable, Enable so that the indexes match SwitchItem.
    CB_Fuction2->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
    CB_Fuction2->setCurrentIndex(-1); // it shows the switch once the switch has been read
    // Both Apply buttons and the hidden Refresh stay disabled until a static read ends;
    // staticReadDone enables them.
    for (QPushButton* button : {Bt_Apply, StaticApply, Bt_Refresh})
        button->setEnabled(false);

    // The two switch combos mirror each other, because each change handler copies its index to the
    // other. Qt does not emit currentIndexChanged for an unchanged index, so the copying stops
    // after one round.
    connect(CB_Fuction1, &QComboBox::currentIndexChanged, this, [this] { CB_Fuction1Change(); });
    connect(CB_Fuction2, &QComboBox::currentIndexChanged, this, [this] { CB_Fuction2Change(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(Bt_Apply, &QPushButton::clicked, this, [this] { Bt_ApplyClick(); });
    connect(Bt_Cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(StaticApply, &QPushButton::clicked, this, [this] { StaticApplyClick(); });
    connect(Bt_Add, &QPushButton::clicked, this, [this] { Bt_AddClick(); });
    connect(Bt_Set, &QPushButton::clicked, this, [this] { Bt_SetClick(); });
    connect(Bt_Del, &QPushButton::clicked, this, [this] { Bt_DelClick(); });
    // RowNumber is reset to 1 before each refresh, as reloadStaticPool does for the user list; the
    // refresh runs inside Guard.
    connect(Bt_RefreshDynamicPool, &QPushButton::clicked, this, [this] {
        Guard([this] {
            m_dynamicMap->RowNumber = 1;
            m_dynamicMap->Refresh();
        });
    });
    connect(Bt_RefreshStaticPool, &QPushButton::clicked, this, [this] {
        Guard([this] {
            m_staticMap->RowNumber = 1;
            m_staticMap->Refresh();
        });
    });

    OpenWith([this] { FormCreate(); });
}

TFM_DHCP::~TFM_DHCP() = default;

// Fills a grid: a heading at row 0, the switch at row 1, another heading at row 2, and the nine
// pool fields from row 3 on. It also adds the hidden helper edits and the Apply and Cancel
// buttons.
void TFM_DHCP::buildDynamicTab(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    auto* label1 = new QLabel(QStringLiteral("DHCP Server Control"), tab);
    label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label1, 0, 0, 1, 2);
    CB_Fuction1 = new QComboBox(tab);
    CB_Fuction1->setObjectName(QStringLiteral("CB_Fuction1"));
    grid->addWidget(
        Captioned(CB_Fuction1, QStringLiteral("Function Enable/Disable"), "Label2", tab), 1, 0);
    grid->addWidget(CB_Fuction1, 1, 1);
    auto* label3 = new QLabel(QStringLiteral("Dynamic Pool Settings"), tab);
    label3->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(label3, 2, 0, 1, 2);

    Ed_IPAF = newEdit("Ed_IPAF", tab);
    Ed_PoolRan = newEdit("Ed_PoolRan", tab);
    Ed_SubMask = newEdit("Ed_SubMask", tab);
    Ed_Gateway = newEdit("Ed_Gateway", tab);
    Ed_Wins = newEdit("Ed_Wins", tab);
    Ed_DNS = newEdit("Ed_DNS", tab);
    Ed_DomNa = newEdit("Ed_DomNa", tab);
    Ed_Lease = newEdit("Ed_Lease", tab);
    CB_Status = new QComboBox(tab);
    CB_Status->setObjectName(QStringLiteral("CB_Status"));
    // Each pair is a control and its caption; the loop below places them in this order.
    const std::pair<QWidget*, const char*> rows[] = {
        {Ed_IPAF, "IP Assigned From"},
        {Ed_PoolRan, "The Range of Pool (1-255)"},
        {Ed_SubMask, "SubMask"},
        {Ed_Gateway, "Gateway"},
        {Ed_Wins, "Wins"},
        {Ed_DNS, "DNS"},
        {Ed_DomNa, "Domain Name"},
        {Ed_Lease, "Lease Time (60 - 31536000 sec)"},
        {CB_Status, "Status"},
    };
    int row = 3;
    for (const auto& [control, caption] : rows) {
        // Label names continue the numbering: row 3 (Ed_IPAF) gets Label4, and row 11 (CB_Status)
        // gets Label12.
        const QByteArray labelName = "Label" + QByteArray::number(row + 1);
        grid->addWidget(
            Captioned(control, QString::fromLatin1(caption), labelName.constData(), tab), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    grid->setColumnMinimumWidth(1, 200);
    layout->addStretch(1);
    // Limits before the reads: a longer value from the device is shown whole (the binding
    // raises the limit for it) and the checks of Apply judge it.
    Ed_DomNa->setMaxLength(kDomainLength);
    for (QLineEdit* edit : {Ed_IPAF, Ed_SubMask, Ed_Gateway, Ed_Wins, Ed_DNS})
        edit->setMaxLength(kAddressLength);
    Ed_PoolRan->setMaxLength(kRangeLength);
    Ed_Lease->setMaxLength(kLeaseLength);

    // Hidden helpers. Ed_ext receives the system address read by m_address, IPTemp holds each
    // static IP in turn during the Apply check, and Bt_Refresh is only enabled by staticReadDone.
    Ed_ext = newEdit("Ed_ext", tab);
    Ed_ext->hide();
    Name(Ed_ext, QStringLiteral("System IP"));
    IPTemp = newEdit("IPTemp", tab);
    IPTemp->hide();
    Name(IPTemp, QStringLiteral("Static IP"));
    Bt_Refresh = newButton("Bt_Refresh", "Refresh", tab);
    Bt_Refresh->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Bt_Apply = newButton("Bt_Apply", "Apply", tab);
    Bt_Cancel = newButton("Bt_Cancel", "Cancel", tab);
    WaitGate::MarkCloseButton(Bt_Cancel); // it closes the page also while it waits
    buttons->addWidget(Bt_Apply);
    buttons->addWidget(Bt_Cancel);
    layout->addLayout(buttons);
}

void TFM_DHCP::buildStaticTab(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    auto* label13 = new QLabel(QStringLiteral("DHCP Server Control"), tab);
    label13->setObjectName(QStringLiteral("Label13"));
    layout->addWidget(label13);
    auto* switchRow = new QHBoxLayout;
    CB_Fuction2 = new QComboBox(tab);
    CB_Fuction2->setObjectName(QStringLiteral("CB_Fuction2"));
    switchRow->addWidget(
        Captioned(CB_Fuction2, QStringLiteral("Function Enable/Disable"), "Label14", tab));
    switchRow->addWidget(CB_Fuction2);
    switchRow->addStretch(1);
    layout->addLayout(switchRow);
    auto* label15 = new QLabel(QStringLiteral(" Static Pool Settings : Assigned Static Pool"), tab);
    label15->setObjectName(QStringLiteral("Label15"));
    layout->addWidget(label15);
    User_ListView = newList("User_ListView", QStringLiteral("Assigned Static Pool"), tab);
    // The visible list of used static entries; free slots are skipped when it is filled in
    // FormCreate.
    User_ListView->setMinimumSize(720, 180);
    label15->setBuddy(User_ListView);
    layout->addWidget(User_ListView, 1);
    // Every entry with its device index; the user list covers it.
    LV_StaticPoolSet = newList("LV_StaticPoolSet", QStringLiteral("Static Pool Entries"), tab);
    LV_StaticPoolSet->hide();
    Bt_Rfrsh = newButton("Bt_Rfrsh", "Refresh", tab);
    Bt_Rfrsh->hide();

    auto* buttons = new QHBoxLayout;
    Bt_Add = newButton("Bt_Add", "Add", tab);
    Bt_Set = newButton("Bt_Set", "Set", tab);
    Bt_Del = newButton("Bt_Del", "Del", tab);
    StaticApply = newButton("StaticApply", "Apply", tab);
    // Set and Del start disabled; they are enabled only by a selection in User_ListView after a
    // successful read.
    Bt_Set->setEnabled(false);
    Bt_Del->setEnabled(false);
    buttons->addWidget(Bt_Add);
    buttons->addWidget(Bt_Set);
    buttons->addWidget(Bt_Del);
    buttons->addStretch(1);
    buttons->addWidget(StaticApply);
    layout->addLayout(buttons);
    StatusBar2 = newStatusBar("StatusBar2", tab);
    layout->addWidget(StatusBar2);
}

// Two identical sections built by one lambda: a caption label, a list, and a row holding a status
// bar and a Refresh button.
void TFM_DHCP::buildMappingTab(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    // The list, bar and button parameters are references to the member pointers, so each call
    // stores the new widgets in the members.
    const auto section = [&](const char* labelName, const char* caption, QTreeWidget*& list,
                             const char* listName, QStatusBar*& bar, const char* barName,
                             QPushButton*& refresh, const char* refreshName) {
        auto* label = new QLabel(QString::fromLatin1(caption), tab);
        label->setObjectName(QLatin1String(labelName));
        layout->addWidget(label);
        list = newList(listName, QString::fromLatin1(caption), tab);
        list->setMinimumHeight(110);
        label->setBuddy(list);
        layout->addWidget(list, 1);
        auto* row = new QHBoxLayout;
        bar = newStatusBar(barName, tab);
        row->addWidget(bar, 1);
        refresh = newButton(refreshName, "Refresh", tab);
        row->addWidget(refresh);
        layout->addLayout(row);
    };
    section("Label16", "Current DHCP Dynamic Pools", LV_DynPool, "LV_DynPool", StatusBar3,
            "StatusBar3", Bt_RefreshDynamicPool, "Bt_RefreshDynamicPool");
    section("Label18", "Current DHCP Static Pools", LV_StaticPool, "LV_StaticPool", StatusBar4,
            "StatusBar4", Bt_RefreshStaticPool, "Bt_RefreshStaticPool");
}

// The first Guard builds and starts every request except the address read. The second Guard starts
// the address read whatever became of the first. At the end the busy state is lifted if no static
// read is running.
void TFM_DHCP::FormCreate()
{
    const bool built = Guard([this] {
        // m_pool is read at once. m_poolRead records whether that read succeeded, and
        // Bt_ApplyClick refuses to write the pool without it.
        m_pool = AddRequest(kDynamicPool, SnmpListKind::Scalars);
        m_pool->BindFormat(PoolStart, QStringLiteral("%s"), Ed_IPAF);
        m_pool->BindFormat(PoolRange, QStringLiteral("%u"), Ed_PoolRan);
        m_pool->BindFormat(PoolMask, QStringLiteral("%s"), Ed_SubMask);
        m_pool->BindFormat(PoolGateway, QStringLiteral("%s"), Ed_Gateway);
        m_pool->BindFormat(PoolWins, QStringLiteral("%s"), Ed_Wins);
        m_pool->BindFormat(PoolDns, QStringLiteral("%s"), Ed_DNS);
        m_pool->BindFormat(PoolDomain, QStringLiteral("%s"), Ed_DomNa);
        m_pool->BindFormat(PoolLease, QStringLiteral("%u"), Ed_Lease);
        m_pool->BindOptionControl(PoolStatus, CB_Status);
        m_poolRead = m_pool->Refresh();

        m_switch = AddRequest(kSwitch, SnmpListKind::Scalars);
        m_switch->BindOptionControl(0, CB_Fuction1);
        m_switchRead = m_switch->Refresh();
        // If the switch read fails, CB_Fuction2 keeps index -1 from the constructor and enableRule
        // is not run here.
        if (m_switchRead) {
            CB_Fuction2->setCurrentIndex(CB_Fuction1->currentIndex());
            enableRule();
        }

        // The dialog must exist before m_static is bound, because the bindings below target its
        // fields.
        createEntryDialog();
        // An asynchronous table-row read into the hidden LV_StaticPoolSet. Its read and write
        // completions go to staticReadDone and staticWriteDone.
        m_static = AddRequest(kStaticPool, SnmpListKind::TableRow, 1, Mode::Asynchronous);
        m_static->SetStatusTarget(StatusBar2);
        m_static->BindListView(LV_StaticPoolSet, true);
        m_static->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            staticReadDone(error);
        };
        m_static->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            staticWriteDone(error);
        };
        m_static->BindControl(StaticIndex, m_dialog->LA_Index);
        m_static->BindFormat(StaticIp, QStringLiteral("%s"), m_dialog->Ed_AsgIP);
        m_static->BindFormat(StaticMac, QStringLiteral("%h"), m_dialog->Ed_AsgMac);
        m_static->BindFormat(StaticMask, QStringLiteral("%s"), m_dialog->Ed_SubMask);
        m_static->BindFormat(StaticGateway, QStringLiteral("%s"), m_dialog->Ed_Gatway);
        m_static->BindFormat(StaticDns, QStringLiteral("%s"), m_dialog->Ed_DNS);
        m_static->BindFormat(StaticWins, QStringLiteral("%s"), m_dialog->Ed_Wins);
        m_static->BindFormat(StaticDomain, QStringLiteral("%s"), m_dialog->Ed_DomNa);
        m_static->BindOptionControl(StaticStatus, m_dialog->CB_Stat);
        statusBar()->showMessage(kListing);
        StatusBar2->showMessage(kListing);
        m_static->Refresh();

        // A second read of the same table, into User_ListView, that skips rows holding
        // kFreeIpText. Adopt takes the request's ownership and returns a pointer to it.
        auto users = std::make_unique<New_req2Edit>(this);
        users->Request.VarList = DeRAVAVarList(kStaticPool, SnmpListKind::TableRow, 1);
        m_users = Adopt(std::move(users));
        m_users->BindListView(User_ListView, true);
        m_users->SkipValue = kFreeIpText;
        m_users->SavedSelectHandler = [this](QTreeWidget*, QTreeWidgetItem*, bool) {
            User_ListViewSelectItem();
        };
        m_users->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError*) {
            fitColumns(User_ListView);
        };
        m_users->Refresh();

        // Builds one table request per mapping list. It skips rows holding kFreeMac, fits the
        // columns after each read, and returns the adopted request so the Refresh buttons can
        // reach it.
        const auto mapping = [this](const SnmpVarDesc* table, QTreeWidget* list, QStatusBar* bar) {
            auto request = std::make_unique<New_req2Edit>(this);
            request->Request.VarList = DeRAVAVarList(table, SnmpListKind::Table, 1);
            New_req2Edit* adopted = Adopt(std::move(request));
            adopted->SetStatusTarget(bar);
            adopted->BindListView(list, true);
            adopted->SkipValue = QString::fromLatin1(kFreeMac);
            adopted->OnGetDone = [list](DeRAVARequest2Controls*, DeRAVAError*) {
                fitColumns(list);
            };
            adopted->Refresh();
            return adopted;
        };
        m_dynamicMap = mapping(kCurrentDynamic, LV_DynPool, StatusBar3);
        m_staticMap = mapping(kCurrentStatic, LV_StaticPool, StatusBar4);
    });
    // When the first block stopped part-way, the main status bar's current message is copied into
    // the static and dynamic mapping bars.
    if (!built) {
        StatusBar2->showMessage(statusBar()->currentMessage());
        StatusBar3->showMessage(statusBar()->currentMessage());
    }
    // The address read is given no status target; its result only sets m_addressRead.
    Guard([this] {
        m_address = AddRequest(kSystemAddress, SnmpListKind::Scalars, 0, Mode::Asynchronous);
        m_address->SetStatusTarget(nullptr);
        m_address->BindFormat(0, QStringLiteral("%s"), Ed_ext);
        m_address->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            // A null error counts as a failure; only Code 0 marks the address as read.
            m_addressRead = error && error->Code == 0;
        };
        m_address->Refresh();
    });
    // When the first read of the static pool never got going, nothing will end it.
    if (!m_static || !m_static->Busy) {
        SetBusy(false);
        m_stale = false;
    }
}

// --- the entry dialog ---

void TFM_DHCP::createEntryDialog()
{
    TFM_StaticIP::PoolFacts facts;
    facts.entries = LV_StaticPoolSet;
    facts.poolStart = [this] { return Ed_IPAF->text(); };
    facts.poolRange = [this] { return Ed_PoolRan->text(); };
    facts.systemAddress = [this] { return knownSystemAddress(); };
    m_dialog = new TFM_StaticIP(std::move(facts), this);
    connect(m_dialog, &TFM_StaticIP::writeRequested, this, &TFM_DHCP::writeStaticEntry);
    connect(m_dialog, &TFM_StaticIP::applyEnded, this, &TFM_DHCP::entryApplyEnded);
}

// Waits for an address read that is still running. If no read has succeeded, it tries once more
// synchronously. It returns an empty string when the address is still unknown, and callers treat
// empty as unknown.
QString TFM_DHCP::knownSystemAddress()
{
    if (m_address && m_address->Busy)
        WaitUntilDone(m_address);
    if (!m_addressRead && m_address && !IsClosing()) {
        // Still on its way, or it failed: asked again, and waited for.
        m_address->Async = 0;
        m_addressRead = m_address->Refresh();
        m_address->Async = 1;
    }
    return m_addressRead ? Ed_ext->text() : QString();
}

// Waits for a static read that is running. It is true only if the last read succeeded, no reload
// is pending and the page is not closing.
bool TFM_DHCP::staticPoolCurrent()
{
    if (m_static && m_static->Busy)
        WaitUntilDone(m_static);
    return m_staticRead && !m_stale && !IsClosing();
}

// Writes the switch first and the static entry second, and stops at the first failure.
// m_reloadPending is set before the entry write and cleared when that write fails, because
// staticWriteDone clears it otherwise.
void TFM_DHCP::writeStaticEntry()
{
    SetBusy(true);
    Guard([this] {
        if (!m_switch->Apply(true, true, QString())) {
            StatusBar2->showMessage(QStringLiteral("Set Error!"));
            return;
        }
        m_reloadPending = true;
        if (!m_static->Apply(false, true, QString())) {
            m_reloadPending = false;
            StatusBar2->showMessage(QStringLiteral("Set Error!"));
        }
    });
}

// When the page is closing nothing is shown. Otherwise the wait runs with kWriteCountdown before
// the busy state ends.
void TFM_DHCP::entryApplyEnded()
{
    if (IsClosing())
        return;
    ShowPleaseWait(kWriteCountdown, false, QString(),
                   QStringLiteral("But the device isn't restarting."));
    SetBusy(false);
}

// --- static pool request events ---

void TFM_DHCP::showStaticStatus(DeRAVAError* error)
{
    // A failure is already in the static pool's status bar; a success is said here.
    QString line = StatusBar2->currentMessage();
    if (error && error->Code == 0)
        line = m_static->StatusLine(error->Message);
    else if (error && line.isEmpty())
        line = error->Message;
    statusBar()->showMessage(line);
    StatusBar2->showMessage(line);
}

// The busy state and m_stale end whatever the result. Only a successful read enables the static
// controls, copies the switch and lets Set and Del follow a selection that survived the read.
void TFM_DHCP::staticReadDone(DeRAVAError* error)
{
    showStaticStatus(error);
    Bt_Refresh->setEnabled(true);
    SetBusy(false);
    m_stale = false;
    m_staticRead = error && error->Code == 0;
    if (!m_staticRead)
        return;
    staticControls(true);
    CB_Fuction2->setCurrentIndex(CB_Fuction1->currentIndex());
    Bt_Apply->setEnabled(true);
    StaticApply->setEnabled(true);
    enableRule();
    const bool chosen = !User_ListView->selectedItems().isEmpty();
    Bt_Set->setEnabled(chosen);
    Bt_Del->setEnabled(chosen);
}

// m_reloadPending is cleared before reloadStaticPool so that a later Bt_DelClick check sees no
// write outstanding.
void TFM_DHCP::staticWriteDone(DeRAVAError* error)
{
    showStaticStatus(error);
    m_reloadPending = false;
    // Also after a failed write: the lists show what the device holds, and the page becomes
    // current (and closable) again when that read ends.
    reloadStaticPool();
}

// Marks the pool stale and unread, disables Set and Del, then clears and rereads both the hidden
// list and the user list, each in its own Guard.
void TFM_DHCP::reloadStaticPool()
{
    m_stale = true;
    m_staticRead = false;
    Bt_Set->setEnabled(false);
    Bt_Del->setEnabled(false);
    Guard([this] {
        LV_StaticPoolSet->clear();
        m_static->Refresh();
    });
    Guard([this] {
        User_ListView->clear();
        m_users->RowNumber = 1;
        // SkipValue is set again before the read so that free slots stay out of the user list.
        m_users->SkipValue = kFreeIpText;
        m_users->Refresh();
    });
    // If the static read has not started, staticReadDone will not run, so m_stale is cleared here
    // to keep the page usable.
    if (!m_static->Busy)
        m_stale = false; // the read did not start: nothing will end it
}

// --- enabling ---

void TFM_DHCP::paintUserList(bool enabled)
{
    QPalette palette = User_ListView->palette();
    const QPalette standard = style()->standardPalette();
    palette.setColor(QPalette::Base,
                     enabled ? standard.color(QPalette::Base) : standard.color(QPalette::Button));
    User_ListView->setPalette(palette);
}

// Turning the controls on leaves Set and Del alone, because those wait for a selection.
void TFM_DHCP::staticControls(bool on)
{
    LV_StaticPoolSet->setEnabled(on);
    User_ListView->setEnabled(on);
    paintUserList(on);
    Bt_Rfrsh->setEnabled(on);
    Bt_Add->setEnabled(on);
    if (!on) {
        Bt_Set->setEnabled(false);
        Bt_Del->setEnabled(false);
    }
}

// The dynamic fields follow CB_Fuction1 and the static list follows CB_Fuction2. Add, Set and Del
// are turned off when the static switch is off, but this method never turns them on.
void TFM_DHCP::enableRule()
{
    // Index -1, which means unread, counts as off.
    const bool poolOn = CB_Fuction1->currentIndex() == Enabled;
    for (QWidget* control :
         std::initializer_list<QWidget*>{Ed_IPAF, Ed_PoolRan, Ed_SubMask, Ed_Gateway, Ed_Wins,
                                         Ed_DNS, Ed_DomNa, Ed_Lease, CB_Status})
        control->setEnabled(poolOn);
    const bool staticOn = CB_Fuction2->currentIndex() == Enabled;
    Bt_Rfrsh->setEnabled(staticOn);
    LV_StaticPoolSet->setEnabled(staticOn);
    User_ListView->setEnabled(staticOn);
    paintUserList(staticOn);
    if (!staticOn)
        for (QPushButton* button : {Bt_Add, Bt_Set, Bt_Del})
            button->setEnabled(false);
    // Values already shown are not cut.
    ControlAdapter::SetOwnMaxLength(Ed_PoolRan, kRangeLength);
    ControlAdapter::SetOwnMaxLength(Ed_Lease, kLeaseLength);
}

void TFM_DHCP::CB_Fuction1Change()
{
    CB_Fuction2->setCurrentIndex(CB_Fuction1->currentIndex());
    enableRule();
}

// Add follows the switch and m_stale only while the user list is not being read.
void TFM_DHCP::CB_Fuction2Change()
{
    CB_Fuction1->setCurrentIndex(CB_Fuction2->currentIndex());
    enableRule();
    if (m_users && !m_users->Busy)
        Bt_Add->setEnabled(CB_Fuction2->currentIndex() != Disabled && !m_stale);
}

void TFM_DHCP::PageControl1Change()
{
    // Only a switch to the static tab needs any work.
    if (PageControl1->currentWidget() != TabSheet2)
        return;
    paintUserList(CB_Fuction1->currentIndex() == Enabled);
    if (m_users && !m_users->Busy)
        Bt_Add->setEnabled(CB_Fuction2->currentIndex() != Disabled && !m_stale);
}

// If neither switch is on, the list is only repainted as disabled. Otherwise Set and Del follow
// the selection, except while the pool is stale.
void TFM_DHCP::User_ListViewSelectItem()
{
    if (CB_Fuction1->currentIndex() != Enabled && CB_Fuction2->currentIndex() != Enabled) {
        paintUserList(false);
        return;
    }
    const bool chosen = !User_ListView->selectedItems().isEmpty() && !m_stale;
    Bt_Set->setEnabled(chosen);
    Bt_Del->setEnabled(chosen);
}

// --- dynamic pool tab ---

void TFM_DHCP::Bt_ApplyClick()
{
    if (!m_switch || !m_pool)
        return;
    // Settings the page could not read are never written back.
    if (!m_switchRead || (CB_Fuction1->currentIndex() == Enabled && !m_poolRead))
        return RefuseUnread();
    Guard([this] {
        // Shows the warning, optionally clears one edit and moves focus to another; passing null
        // skips that step.
        const auto refuse = [this](const QString& caption, const QString& text, QLineEdit* clear,
                                   QLineEdit* focus) {
            Warn(caption, text);
            if (clear)
                clear->clear();
            if (focus)
                focus->setFocus();
        };
        // With the pool disabled, only the switch is written and none of the checks run.
        if (CB_Fuction1->currentIndex() == Enabled) {
            const QString rangeText = QStringLiteral("Please input a number between 1 and 255.");
            const QString leaseText =
                QStringLiteral("Please input a number between 60 and 31536000.");
            if (Ed_IPAF->text().isEmpty())
                return refuse(kWarning, QStringLiteral("Please input valid IP address"), nullptr,
                              Ed_IPAF);
            if (Ed_PoolRan->text().isEmpty())
                return refuse(kWarning, rangeText, nullptr, Ed_PoolRan);
            // The pool may cover neither the device's own address nor a static entry; both
            // must be known to say so.
            const QString systemAddress = knownSystemAddress();
            // knownSystemAddress may wait, and the page can close meanwhile; then nothing more is
            // done.
            if (IsClosing())
                return;
            if (systemAddress.isEmpty()) {
                Warn(kWarning, QStringLiteral("The device's own address could not be read, so "
                                              "the pool cannot be checked. Nothing was written."));
                return ShowStatus(QStringLiteral("Set Error!"));
            }
            const quint32 start = AddressToNumber(Ed_IPAF->text(), -1);
            const quint32 count = AddressToNumber(Ed_PoolRan->text(), -1);
            if (InAddressRange(AddressToNumber(systemAddress, -1), start, count))
                return refuse(
                    kWarning,
                    QStringLiteral("Reject: The DHCP dynamic IP pool will cover system IP."),
                    nullptr, nullptr);
            // After a write of the static pool its list is read again: the check waits for it.
            if (!staticPoolCurrent()) {
                if (IsClosing())
                    return;
                Warn(kWarning, QStringLiteral("The static pool could not be read, so the pool "
                                              "cannot be checked. Nothing was written."));
                return ShowStatus(QStringLiteral("Set Error!"));
            }
            // Each row's IP is copied into IPTemp and tested; free slots are skipped, and the
            // first covered entry refuses the write.
            for (int row = 0; row < LV_StaticPoolSet->topLevelItemCount(); ++row) {
                IPTemp->setText(LV_StaticPoolSet->topLevelItem(row)->text(ColumnIp));
                if (IPTemp->text() != kFreeIpText &&
                    InAddressRange(AddressToNumber(IPTemp->text(), -1), start, count))
                    return refuse(
                        kWarning,
                        QStringLiteral("Reject: The DHCP dynamic IP pool will cover Static IP."),
                        nullptr, nullptr);
            }
            if (!PageChecks::InRange(Ed_PoolRan->text(), 1, 255))
                return refuse(kError, rangeText, Ed_PoolRan, Ed_PoolRan);
            if (Ed_Lease->text().isEmpty())
                return refuse(kWarning, leaseText, nullptr, Ed_Lease);
            if (!PageChecks::InRange(Ed_Lease->text(), kLeastLease, kMostLease))
                return refuse(kError, leaseText, Ed_Lease, Ed_Lease);
            // Empty optional addresses become kFreeIpText. The validity checks below skip that
            // text, and it stays in the edit.
            for (QLineEdit* edit : {Ed_SubMask, Ed_Gateway, Ed_Wins, Ed_DNS})
                if (edit->text().isEmpty())
                    edit->setText(kFreeIpText);
            if (!TMainForm::IsValidIPAddress(Ed_IPAF->text()))
                return refuse(kWaring, QStringLiteral("Please input valid IP address"), Ed_IPAF,
                              Ed_IPAF);
            const std::pair<QLineEdit*, const char*> optional[] = {
                {Ed_Gateway, "Please input valid Gateway."},
                {Ed_Wins, "Please input valid Wins."},
                {Ed_DNS, "Please input valid DNS."},
            };
            for (const auto& [edit, text] : optional)
                if (edit->text() != kFreeIpText && !TMainForm::IsValidIPAddress(edit->text()))
                    return refuse(kWaring, QString::fromLatin1(text), edit, edit);
            if (Ed_SubMask->text() != kFreeIpText &&
                !TMainForm::IsValidSubnetMask(Ed_SubMask->text()))
                return refuse(kWaring, QStringLiteral("Please input valid SubMask."), Ed_SubMask,
                              Ed_SubMask);
            // The trimmed start address may not equal the address the main form holds for the
            // device; the start edit is cleared in that case.
            if (Ed_IPAF->text().trimmed() == mainForm().deviceAddress())
                return refuse(kWaring,
                              QStringLiteral("Reject:DHCPS dynamic IP pool will cover system IP"),
                              Ed_IPAF, nullptr);
            // The pool is written only if the switch write succeeds, and no wait is shown after
            // either failure.
            if (!m_switch->Apply(true, true, QString()) || !m_pool->Apply(true, true, QString()))
                return;
        } else if (!m_switch->Apply(true, true, QString())) {
            return;
        }
        ShowPleaseWait();
    });
}

// --- static pool tab ---

void TFM_DHCP::StaticApplyClick()
{
    if (!m_switch)
        return;
    if (!m_switchRead)
        return RefuseUnread();
    Guard([this] {
        if (m_switch->Apply(true, true, QString()))
            ShowPleaseWait();
    });
}

// User_ListView omits free slots, so its rows do not line up with the hidden list's rows. The
// entry is found by its IP instead, and the first match is returned. It returns null when nothing
// is selected or nothing matches.
QTreeWidgetItem* TFM_DHCP::chosenEntry() const
{
    const QList<QTreeWidgetItem*> chosen = User_ListView->selectedItems();
    if (chosen.isEmpty())
        return nullptr;
    const QString ip = chosen.front()->text(ColumnIp);
    for (int row = 0; row < LV_StaticPoolSet->topLevelItemCount(); ++row)
        if (LV_StaticPoolSet->topLevelItem(row)->text(ColumnIp) == ip)
            return LV_StaticPoolSet->topLevelItem(row);
    return nullptr;
}

// Refused while a static read runs or the pool is stale. Inside the Guard it picks the first free
// slot in the hidden list for the new entry.
void TFM_DHCP::Bt_AddClick()
{
    if (!m_dialog || !m_static || m_static->Busy || m_stale)
        return;
    Guard([this] {
        QTreeWidgetItem* free = nullptr;
        for (int row = 0; row < LV_StaticPoolSet->topLevelItemCount() && !free; ++row)
            if (LV_StaticPoolSet->topLevelItem(row)->text(ColumnIp) == kFreeIpText)
                free = LV_StaticPoolSet->topLevelItem(row);
        // Three used rows and no free one give "full". An empty list gives no warning, and the
        // dialog opens with no entry chosen.
        if (!free && LV_StaticPoolSet->topLevelItemCount() > 0)
            return Warn(kWarning, QStringLiteral("The static pool is full!"));
        if (free)
            TFM_StaticIP::ChooseEntry(LV_StaticPoolSet, free);
        m_dialog->prepare(TFM_StaticIP::Purpose::Adding);
        // The dialog runs modally; its writeRequested signal leads to writeStaticEntry.
        MessageSeam::current().execModal(m_dialog);
    });
}

void TFM_DHCP::Bt_SetClick()
{
    if (!m_dialog || !m_static || m_static->Busy || m_stale)
        return;
    Guard([this] {
        QTreeWidgetItem* entry = chosenEntry();
        if (!entry)
            return;
        TFM_StaticIP::ChooseEntry(LV_StaticPoolSet, entry);
        m_dialog->prepare(TFM_StaticIP::Purpose::Setting);
        MessageSeam::current().execModal(m_dialog);
    });
}

// A delete writes the chosen slot back as free. m_stale and the disabled Set and Del buttons block
// further actions until the reload that staticWriteDone starts has ended.
void TFM_DHCP::Bt_DelClick()
{
    if (!m_dialog || !m_static || m_static->Busy || m_stale)
        return;
    Guard([this] {
        QTreeWidgetItem* entry = chosenEntry();
        if (!entry)
            return;
        TFM_StaticIP::ChooseEntry(LV_StaticPoolSet, entry);
        m_stale = true;
        Bt_Set->setEnabled(false);
        Bt_Del->setEnabled(false);
        // This runs before the write; m_static is bound to the dialog's fields, so their contents
        // at that point are what m_static holds.
        m_dialog->showFreeEntry();
        // Set before the write so that the check after the Guard can tell a write in flight from
        // one that never started; a failed write clears both flags again.
        m_reloadPending = true;
        if (!m_static->Apply(false, true, QString())) {
            m_reloadPending = false;
            m_stale = false;
            StatusBar2->showMessage(QStringLiteral("Set Error!"));
            return;
        }
        ShowPleaseWait(kDeleteCountdown, false, QString(),
                       QStringLiteral("Waiting for listing data..."));
    });
    // Covers a block that stopped after marking the pool stale but before any write ran, so the
    // page does not stay locked.
    if (m_stale && !m_static->Busy && !m_reloadPending)
        m_stale = false; // the write never started
}

// --- closing ---
