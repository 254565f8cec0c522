/*
 * Shows and writes the Multi-SSID settings over SNMP: the VLAN switch, a master SSID that is only
 * displayed, three guest SSIDs, and the radio's AP mode and super mode. The descriptor tables name
 * the device objects, and FormCreate binds each row to a control; several rows are bound to hidden
 * combo boxes that the visible check boxes and lists translate to and from. After every read, the
 * display rules (vlanDisplay, guestDisplay, securityLists, maximumLengths, keyLengths) derive
 * enablement and the visible lists from those hidden combos. Apply refuses while a read has
 * failed, runs the checks, switches every row off, and turns on only the rows to send. It then
 * writes the mode, VLAN, master and guest requests in that order and stops at the first failure.
 */
#include "pages/TFM_MultiSSIDForm.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "device/KeyText.h"
#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

namespace {

// Common prefix of every object identifier below; adjacent string literals join it to each row's
// suffix.
#define PRIV "1.3.6.1.4.1.32473.11.37.4"

// Short aliases for the value type and access fields of the descriptor rows. At Apply, kOff keeps
// a row out of a write and kRW puts it back in.
constexpr quint32 kInteger = ValueText::Integer;
constexpr quint32 kDisplayString = ValueText::DisplayString;
constexpr quint32 kRW = SnmpAccess::ReadWrite;
constexpr quint32 kOff = SnmpAccess::Off;

// --- option lists ---

CvOptionList& DisabledEnabledOptions = OptionTables::LowerDisabledEnabled();
// Each list is shared: the same list fills a combo's items and is attached to the descriptor rows
// bound to that combo.
CvOptionList& AuthOptions = OptionTables::Authentications();
CvOptionList& KeyIndexOptions = OptionTables::LowerKeyIndexes();
CvOptionList& ApModeOptions = OptionTables::ApModes();
CvOptionList& SuperModeOptions = OptionTables::SuperModes();

// --- descriptor tables ---
const SnmpVarDesc kVlan[] = {
    {PRIV ".2.9.1.1.1", "adVlanState", kInteger, kRW, &DisabledEnabledOptions},
    {nullptr},
};
// The master SSID is instance .1.1 of the multi-SSID objects.
enum MasterRow
{
    // Indexes into kMaster, used with Item() and the Bind calls. kMasterRows counts the rows
    // without the terminating entry.
    kMasterSsid = 0,
    kMasterAuth = 1,
    kMasterEncryption = 2,
    kMasterKeyIndex = 3,
    kMasterVlan = 4,
    kMasterRows = 5
};
// The rows must stay in the order of MasterRow. The null entry ends the table.
const SnmpVarDesc kMaster[] = {
    {PRIV ".2.9.2.1.3.1.1", "adMSSIDSSID", kDisplayString, kRW},
    {PRIV ".2.9.2.1.4.1.1", "adMSSIDAuth", kInteger, kRW, &AuthOptions},
    {PRIV ".2.9.2.1.5.1.1", "adMSSIDEncryption", kInteger, kRW, &DisabledEnabledOptions},
    {PRIV ".2.9.2.1.6.1.1", "adMSSIDKeyIndex", kInteger, kRW, &KeyIndexOptions},
    {PRIV ".2.9.2.1.8.1.1", "adVlanTagID", kInteger, kRW},
    {nullptr},
};
// Guests 1, 2, 3 are instances .1.2, .1.3, .1.4.
enum GuestRow
{
    // Indexes into a GUEST_TABLE, used with Item() and the Bind calls. kGuestRows (7) is the row
    // count without the terminator.
    kGuestState = 0,
    kGuestSsid = 1,
    kGuestAuth = 2,
    kGuestEncryption = 3,
    kGuestKeyIndex = 4,
    kGuestKey = 5,
    kGuestVlan = 6,
    kGuestRows = 7
};
// #k turns the instance number into text, so GUEST_TABLE(2) gives suffixes ending in ".1.2", such
// as PRIV ".2.9.2.1.2.1.2" for the state row. The rows must stay in the order of GuestRow.
#define GUEST_TABLE(k)                                                                             \
    {                                                                                              \
        {PRIV ".2.9.2.1.2.1." #k, "adMSSIDState", kInteger, kRW, &DisabledEnabledOptions},         \
            {PRIV ".2.9.2.1.3.1." #k, "adMSSIDSSID", kDisplayString, kRW},                         \
            {PRIV ".2.9.2.1.4.1." #k, "adMSSIDAuth", kInteger, kRW, &AuthOptions},                 \
            {PRIV ".2.9.2.1.5.1." #k, "adMSSIDEncryption", kInteger, kRW,                          \
             &DisabledEnabledOptions},                                                             \
            {PRIV ".2.9.2.1.6.1." #k, "adMSSIDKeyIndex", kInteger, kRW, &KeyIndexOptions},         \
            {PRIV ".2.9.2.1.7.1." #k, "adMSSIDKey", kDisplayString, kRW},                          \
            {PRIV ".2.9.2.1.8.1." #k, "adVlanTagID", kInteger, kRW}, {nullptr},                    \
    }
// Guest n (0 to 2) uses instance n + 2. kGuestTables is indexed by that same n in FormCreate.
const SnmpVarDesc kGuest1[] = GUEST_TABLE(2);
const SnmpVarDesc kGuest2[] = GUEST_TABLE(3);
const SnmpVarDesc kGuest3[] = GUEST_TABLE(4);
const SnmpVarDesc* const kGuestTables[] = {kGuest1, kGuest2, kGuest3};
// Row 0 is bound to AP_ModeComboBox and row 1 to Supermode_ComboBox. These rows are sent only when
// the VLAN is on or a guest is enabled.
const SnmpVarDesc kMode[] = {
    {PRIV ".2.1.1.1.1", "adAPMode", kInteger, kRW, &ApModeOptions},
    {PRIV ".2.3.1.11.1", "adSuperMode", kInteger, kRW, &SuperModeOptions},
    {nullptr},
};

// Timeout given only to the VLAN request; the other requests use AddRequest's defaults.
constexpr int kVlanTimeout = 10000;
// Inclusive bounds used by vlanIdsCheck for the master and guest VLAN IDs.
constexpr qint64 kVlanIdLow = 1;
constexpr qint64 kVlanIdHigh = 4095;

// Items of the guests' security lists.
enum SecurityItem
{
    // Item indexes of each guest's security list, in the order that securityLists fills it.
    kSecurityNone = 0,
    kSecurityOpen = 1,
    kSecurityShared = 2
};
// Master authentications (item indexes of SecurityBox) that rule out guest security.
constexpr int kMasterBoth = 2;
constexpr int kMasterWpaPsk = 3;
constexpr int kMasterWpaEap = 4;
// Item index of Supermode_ComboBox that Apply selects whenever it sends the mode rows.
constexpr int kSuperGDisable = 3;

// Indexed by the zero-based guest number.
const char* const kGuestCaptions[] = {"Enable Guest SSID1", "Enable Guest SSID2 ",
                                      "Enable Guest SSID3 "};

// Puts the one-based guest number in place of %1, so n = 0 yields "...SSID1...".
QString guestText(const char* pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n + 1);
}

} // namespace

// The controls are built before FormCreate runs, because FormCreate binds the requests to them.
TFM_MultiSSIDForm::TFM_MultiSSIDForm(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced\\Multi-SSID"))
{
    setObjectName(QStringLiteral("TFM_MultiSSIDForm"));
    buildControls();
    OpenWith([this] { FormCreate(); });
}

TFM_MultiSSIDForm::~TFM_MultiSSIDForm() = default;

// Lays out the VLAN check box, the master group, three guest groups, hidden value holders and the
// buttons, and connects their signals.
void TFM_MultiSSIDForm::buildControls()
{
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* tab = new QWidget(pages);
    tab->setObjectName(QStringLiteral("TabSheet1"));
    pages->addTab(tab, QStringLiteral("IEEE 802.11g"));
    body()->addWidget(pages);
    auto* tabLayout = new QVBoxLayout(tab);
    auto* group1 = new QGroupBox(tab);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    tabLayout->addWidget(group1);
    auto* outer = new QVBoxLayout(group1);

    CheckBox1 = new QCheckBox(QStringLiteral("Enable VLan State "), group1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    outer->addWidget(CheckBox1);

    // The master SSID, shown only (its VLAN ID follows the VLAN function).
    auto* master = new QGroupBox(group1);
    master->setObjectName(QStringLiteral("GroupBox2"));
    auto* masterGrid = new QGridLayout(master);
    MasterSSIDEdit = new QLineEdit(master);
    MasterSSIDEdit->setObjectName(QStringLiteral("MasterSSIDEdit"));
    SecurityBox = new QComboBox(master);
    SecurityBox->setObjectName(QStringLiteral("SecurityBox"));
    // SecurityBox items come from AuthOptions, so its index is the one guestRule compares against
    // kMasterBoth, kMasterWpaPsk and kMasterWpaEap.
    AuthOptions.FillItems(*SecurityBox);
    DefaultKey = new QComboBox(master);
    DefaultKey->setObjectName(QStringLiteral("DefaultKey"));
    KeyIndexOptions.FillItems(*DefaultKey);
    GroupIDBox = new QLineEdit(master);
    GroupIDBox->setObjectName(QStringLiteral("GroupIDBox"));
    masterGrid->addWidget(
        Captioned(MasterSSIDEdit, QStringLiteral("Master SSID"), "Label1", master), 0, 0);
    masterGrid->addWidget(MasterSSIDEdit, 0, 1);
    masterGrid->addWidget(Captioned(SecurityBox, QStringLiteral("Security "), "Label2", master), 0,
                          2);
    masterGrid->addWidget(SecurityBox, 0, 3);
    masterGrid->addWidget(Captioned(DefaultKey, QStringLiteral("Master Key"), "Label3", master), 1,
                          0);
    masterGrid->addWidget(DefaultKey, 1, 1);
    masterGrid->addWidget(Captioned(GroupIDBox, QStringLiteral("VLan Group ID"), "Label4", master),
                          1, 2);
    masterGrid->addWidget(GroupIDBox, 1, 3);
    // Only GroupIDBox in the master group can be edited, and CheckBox1Click switches it on or off.
    MasterSSIDEdit->setEnabled(false);
    SecurityBox->setEnabled(false);
    DefaultKey->setEnabled(false);
    outer->addWidget(master);

    // buildGuest creates the group box, so it has to run before the group can be added to the
    // layout.
    for (int n = 0; n < kGuestCount; ++n) {
        buildGuest(n, group1);
        outer->addWidget(m_guests[size_t(n)].group);
    }

    // Bound values without a control of their own.
    const auto hiddenCombo = [group1, outer](const char* name) {
        auto* box = new QComboBox(group1);
        box->setObjectName(QLatin1String(name));
        Name(box, QLatin1String(name));
        box->hide();
        outer->addWidget(box);
        return box;
    };
    VLan_State = hiddenCombo("VLan_State");
    DisabledEnabledOptions.FillItems(*VLan_State);
    AP_ModeComboBox = hiddenCombo("AP_ModeComboBox");
    ApModeOptions.FillItems(*AP_ModeComboBox);
    Encryption_ComboBox = hiddenCombo("Encryption_ComboBox");
    DisabledEnabledOptions.FillItems(*Encryption_ComboBox);
    Supermode_ComboBox = hiddenCombo("Supermode_ComboBox");
    SuperModeOptions.FillItems(*Supermode_ComboBox);

    Bt_Refresh = AddButton(QStringLiteral("Refresh"), "Bt_Refresh");
    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");
    Bt_Close = AddButton(QStringLiteral("Close"), "Bt_Close");

    // toggled fires only when the state actually changes, which is why vlanDisplay also calls
    // CheckBox1Click directly.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(Bt_Refresh, &QPushButton::clicked, this, [this] { Bt_RefreshClick(); });
    connect(Bt_Apply, &QPushButton::clicked, this, [this] { Bt_ApplyClick(); });
    connect(Bt_Close, &QPushButton::clicked, this, [this] { close(); });
}

// n is zero-based and k = n + 1 numbers the object names, so guest 0 gets "GuestSSIDEdit1". The
// groups are named GroupBox3 to GroupBox5 because 1 and 2 are the outer and master groups.
void TFM_MultiSSIDForm::buildGuest(int n, QWidget* parent)
{
    Guest& g = m_guests[size_t(n)];
    const int k = n + 1;
    const auto named = [k](QWidget* w, const char* stem) {
        w->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(k));
    };
    g.group = new QGroupBox(parent);
    g.group->setObjectName(QStringLiteral("GroupBox%1").arg(n + 3));
    auto* grid = new QGridLayout(g.group);
    g.check = new QCheckBox(QLatin1String(kGuestCaptions[n]), g.group);
    named(g.check, "Guest");
    g.check->setObjectName(QStringLiteral("Guest%1CheckBox").arg(k));
    g.ssid = new QLineEdit(g.group);
    named(g.ssid, "GuestSSIDEdit");
    g.security = new QComboBox(g.group);
    named(g.security, "TempComboBox");
    g.keyType = new QComboBox(g.group);
    named(g.keyType, "GuestKeyType");
    g.keySize = new QComboBox(g.group);
    named(g.keySize, "GuestKeySize");
    g.keyIndex = new QComboBox(g.group);
    named(g.keyIndex, "GuestKey");
    // The guest key index list uses the same options as DefaultKey, so keyIndexCheck can compare
    // item indexes directly.
    KeyIndexOptions.FillItems(*g.keyIndex);
    g.key = new QLineEdit(g.group);
    named(g.key, "GuestKeyvalueEdit");
    g.key->setEchoMode(QLineEdit::Password);
    g.vlanId = new QLineEdit(g.group);
    named(g.vlanId, "GuestGroupID");
    // The state, auth and encryption rows are bound to these hidden combos. The visible check box
    // and security list are derived from them and write back into them.
    const auto hidden = [&](const char* stem, const CvOptionList& options) {
        auto* box = new QComboBox(g.group);
        named(box, stem);
        Name(box, box->objectName());
        options.FillItems(*box);
        box->hide();
        return box;
    };
    g.state = hidden("GuestSSID", DisabledEnabledOptions);
    g.auth = hidden("GuestSecurity", AuthOptions);
    g.encryption = hidden("EnableEncryption", DisabledEnabledOptions);

    const auto caption = [&](QWidget* control, const char* text, const char* stem) {
        const QByteArray label = QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(k).toLatin1();
        return Captioned(control, QLatin1String(text), label.constData(), g.group);
    };
    grid->addWidget(g.check, 0, 0, 1, 4);
    grid->addWidget(caption(g.ssid, "SSID", "LabGuestSSID"), 1, 0);
    grid->addWidget(g.ssid, 1, 1);
    grid->addWidget(caption(g.security, "Security ", "LabGuestSecurity"), 1, 2);
    grid->addWidget(g.security, 1, 3);
    grid->addWidget(caption(g.keyType, "Key Type", "LabGuestKeyType"), 2, 0);
    grid->addWidget(g.keyType, 2, 1);
    grid->addWidget(caption(g.keySize, "Key Size", "LabGuestKeySize"), 2, 2);
    grid->addWidget(g.keySize, 2, 3);
    grid->addWidget(caption(g.keyIndex, "Key Index", "LabGuestKeyIndex"), 3, 0);
    grid->addWidget(g.keyIndex, 3, 1);
    grid->addWidget(caption(g.key, "Key Value", "LabGuestKeyValue"), 3, 2);
    grid->addWidget(g.key, 3, 3);
    grid->addWidget(caption(g.vlanId, "VLan Group ID", "LabGuestGroupID"), 4, 0);
    grid->addWidget(g.vlanId, 4, 1);
    // The three hidden combos share one grid cell; none of them is shown.
    grid->addWidget(g.state, 4, 2);
    grid->addWidget(g.auth, 4, 2);
    grid->addWidget(g.encryption, 4, 2);

    connect(g.check, &QCheckBox::toggled, this, [this, n] { GuestCheckBoxClick(n); });
    // Combo boxes react to the user's choices, not to values filled in from the device.
    connect(g.security, &QComboBox::activated, this, [this, n] { GuestSecurityChange(n); });
    // Changing a guest's key type or size recomputes the maximum key length of every guest.
    connect(g.keyType, &QComboBox::activated, this, [this] { keyLengths(); });
    connect(g.keySize, &QComboBox::activated, this, [this] { keyLengths(); });
    connect(g.keyIndex, &QComboBox::activated, this, [this, n] { GuestKeyIndexChange(n); });
    // Leaving the SSID edit or the VLAN ID edit runs the guest's SSID check.
    g.ssid->installEventFilter(this);
    g.vlanId->installEventFilter(this);
}

// A focus loss from a guest's SSID edit or VLAN ID edit runs that guest's SSID check. Every event
// is still passed on to the base class.
bool TFM_MultiSSIDForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (a message box, say) is not leaving the edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Finds the guest that owns the watched edit. Events from other watched objects match
            // no guest.
            for (int n = 0; n < kGuestCount; ++n) {
                const Guest& g = m_guests[size_t(n)];
                if (watched == g.ssid || watched == g.vlanId)
                    GuestSSIDEditExit(n);
            }
        }
    }
    return PageForm::eventFilter(watched, event);
}

// The order matters. Requests are created, bound and read first, because the display rules that
// follow derive the visible state from the bound hidden combos. resetKeyLists fills the key type
// and size lists, and keyLengths reads those lists.
void TFM_MultiSSIDForm::FormCreate()
{
    Guard([this] {
        // All requests are synchronous: the guest rules read the master's values right
        // after, and a write counts only when the device took it.
        m_vlanRequest =
            AddRequest(kVlan, SnmpListKind::Scalars, 0, PageForm::Mode::Synchronous, kVlanTimeout);
        m_vlanRequest->BindOptionControl(0, VLan_State);
        // Reads the request and notes a failed read, which Apply later checks through AllRead.
        m_unread.Read(m_vlanRequest);
        m_masterRequest = AddRequest(kMaster, SnmpListKind::Instances);
        m_masterRequest->BindFormat(kMasterSsid, QStringLiteral("%s"), MasterSSIDEdit);
        m_masterRequest->BindOptionControl(kMasterAuth, SecurityBox);
        m_masterRequest->BindOptionControl(kMasterEncryption, Encryption_ComboBox);
        m_masterRequest->BindOptionControl(kMasterKeyIndex, DefaultKey);
        m_masterRequest->BindFormat(kMasterVlan, QStringLiteral("%u{n1x4095}"), GroupIDBox);
        m_unread.Read(m_masterRequest);
        for (int n = 0; n < kGuestCount; ++n) {
            Guest& g = m_guests[size_t(n)];
            g.request = AddRequest(kGuestTables[n], SnmpListKind::Instances);
            g.request->BindOptionControl(kGuestState, g.state);
            g.request->BindFormat(kGuestSsid, QStringLiteral("%s"), g.ssid);
            g.request->BindOptionControl(kGuestAuth, g.auth);
            g.request->BindOptionControl(kGuestEncryption, g.encryption);
            g.request->BindOptionControl(kGuestKeyIndex, g.keyIndex);
            g.request->BindFormat(kGuestKey, QStringLiteral("%s"), g.key);
            g.request->BindFormat(kGuestVlan, QStringLiteral("%u{n1x4095}"), g.vlanId);
            m_unread.Read(g.request);
        }
        m_modeRequest = AddRequest(kMode, SnmpListKind::Instances);
        m_modeRequest->BindOptionControl(0, AP_ModeComboBox);
        m_modeRequest->BindOptionControl(1, Supermode_ComboBox);
        // The mode request is refreshed without going through m_unread, so its read is not among
        // those that AllRead checks.
        m_modeRequest->Refresh();
        resetKeyLists();
        vlanDisplay();
        guestDisplay();
        securityLists();
        maximumLengths();
        keyLengths();
    });
}

// --- reading and showing ---

void TFM_MultiSSIDForm::Bt_RefreshClick()
{
    if (!m_modeRequest)
        return; // the page could not be built (its status bar says why)
    Guard([this] {
        // Re-reads the same requests as FormCreate but does not rebuild the key lists. The user's
        // key type stays, and keySizesFromKeys then matches the size to each key read.
        m_unread.Read(m_vlanRequest);
        m_unread.Read(m_masterRequest);
        for (Guest& g : m_guests)
            m_unread.Read(g.request);
        m_modeRequest->Refresh();
        vlanDisplay();
        guestDisplay();
        securityLists();
        maximumLengths();
        keyLengths();
        keySizesFromKeys();
    });
}

// The size items 0 to 2 are cast to KeyText::KeySize, and the type items HEX = 0 and ASCII = 1
// match the `type == 1` test in keyLengths. Each guest starts at 64-bit HEX until keySizesFromKeys
// picks a size from the stored key's length.
void TFM_MultiSSIDForm::resetKeyLists()
{
    for (Guest& g : m_guests) {
        g.keySize->clear();
        g.keySize->addItems(
            {QStringLiteral("64 Bits"), QStringLiteral("128 Bits"), QStringLiteral("152 Bits")});
        g.keySize->setCurrentIndex(0);
        g.keyType->clear();
        g.keyType->addItems({QStringLiteral("HEX"), QStringLiteral("ASCII")});
        g.keyType->setCurrentIndex(0);
    }
    keySizesFromKeys();
}

void TFM_MultiSSIDForm::vlanDisplay()
{
    // Any nonzero VLan_State index counts as on. The direct call covers the case where setChecked
    // changes nothing and toggled does not fire. It also normalises VLan_State to 0 or 1.
    CheckBox1->setChecked(VLan_State->currentIndex() > 0);
    CheckBox1Click();
}

// Apply reads VLan_State == 1 to decide whether the VLAN ID rows are sent, so this is where the
// check box reaches the write.
void TFM_MultiSSIDForm::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    GroupIDBox->setEnabled(on);
    for (Guest& g : m_guests)
        g.vlanId->setEnabled(on);
    VLan_State->setCurrentIndex(on ? 1 : 0);
}

void TFM_MultiSSIDForm::guestDisplay()
{
    for (int n = 0; n < kGuestCount; ++n) {
        Guest& g = m_guests[size_t(n)];
        // When the state changes, setChecked also reaches guestRule through toggled and
        // GuestCheckBoxClick. The direct call below covers the unchanged case.
        g.check->setChecked(g.state->currentIndex() > 0);
        guestRule(n);
    }
}

void TFM_MultiSSIDForm::GuestCheckBoxClick(int n)
{
    Guest& g = m_guests[size_t(n)];
    // The state row is sent for every guest at Apply, so unchecking a guest is written to the
    // device as a disable.
    g.state->setCurrentIndex(g.check->isChecked() ? 1 : 0);
    guestRule(n);
}

// For an enabled guest, the SSID edit is on and the security list is on unless the master's
// authentication rules it out. For example, SecurityBox index 3 disables it, while index 2
// disables it only when Encryption_ComboBox is at 1. For a disabled guest, all its key and
// security controls go off. The VLAN ID edit is left to CheckBox1Click.
void TFM_MultiSSIDForm::guestRule(int n)
{
    Guest& g = m_guests[size_t(n)];
    if (g.check->isChecked()) {
        g.ssid->setEnabled(true);
        const int master = SecurityBox->currentIndex();
        const bool masterRules =
            (master == kMasterBoth && Encryption_ComboBox->currentIndex() == 1) ||
            master == kMasterWpaPsk || master == kMasterWpaEap;
        g.security->setEnabled(!masterRules);
        guestKeyRule(n);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{g.ssid, g.security, g.keyIndex, g.keyType,
                                                      g.keySize, g.key})
        w->setEnabled(false);
}

void TFM_MultiSSIDForm::guestKeyRule(int n)
{
    Guest& g = m_guests[size_t(n)];
    // Any nonzero encryption index enables the key index, type, size and value controls.
    const bool encrypted = g.encryption->currentIndex() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{g.keyIndex, g.keyType, g.keySize, g.key})
        w->setEnabled(encrypted);
}

// Rebuilds each guest's list from None, Open System and Shared Key. With encryption at index 1,
// auth index 0 shows item 1 and index 1 shows item 2. Auth index 2 would give item 3, which is
// beyond kSecurityShared, so the list shows no selection (-1).
void TFM_MultiSSIDForm::securityLists()
{
    for (Guest& g : m_guests) {
        g.security->clear();
        g.security->addItems(
            {QStringLiteral("None"), QStringLiteral("Open System"), QStringLiteral("Shared Key")});
        if (g.encryption->currentIndex() != 1) {
            g.security->setCurrentIndex(kSecurityNone);
        } else {
            // "Open System" and "Shared Key" show as themselves; a later authentication has
            // no item here.
            const int item = g.auth->currentIndex() + 1;
            g.security->setCurrentIndex(item <= kSecurityShared ? item : -1);
        }
    }
}

// The auth combo takes the item whose text matches the chosen security item; if no item matches,
// or None is chosen, auth stays as it was. Encryption is then recomputed for every guest from its
// own list text, so None gives 0. Only guest n's key controls are updated here.
void TFM_MultiSSIDForm::GuestSecurityChange(int n)
{
    Guest& g = m_guests[size_t(n)];
    if (g.security->currentIndex() != kSecurityNone) {
        const int at = g.auth->findText(g.security->currentText());
        if (at >= 0)
            g.auth->setCurrentIndex(at);
    }
    for (Guest& other : m_guests) {
        const QString text = other.security->currentText();
        const bool wep =
            text == QLatin1String("Open System") || text == QLatin1String("Shared Key");
        other.encryption->setCurrentIndex(wep ? 1 : 0);
    }
    guestKeyRule(n);
}

// The GroupIDBox limit of 4 characters fits IDs up to 4095, and the guest SSID limit of 32 matches
// the limit in ssidFieldsCheck.
void TFM_MultiSSIDForm::maximumLengths()
{
    // Longer values read from the device stay whole; the checks of Apply refuse them.
    ControlAdapter::SetOwnMaxLength(GroupIDBox, 4);
    for (Guest& g : m_guests) {
        ControlAdapter::SetOwnMaxLength(g.ssid, 32);
        ControlAdapter::SetOwnMaxLength(g.vlanId, 4);
    }
}

void TFM_MultiSSIDForm::setKeyMaxLength(QLineEdit* edit, int length)
{
    // A longer key already there stays whole (the length check at Apply refuses it).
    ControlAdapter::SetOwnMaxLength(edit, length);
}

void TFM_MultiSSIDForm::setKeyText(QLineEdit* edit, const QString& text)
{
    ControlAdapter::ShowWhole(edit, text);
}

// The size index is cast straight to KeyText::KeySize, so the size items must keep the order of
// that enum. A guest whose type or size list has no selection (-1) keeps its current limit.
void TFM_MultiSSIDForm::keyLengths()
{
    for (Guest& g : m_guests) {
        const int type = g.keyType->currentIndex();
        const int size = g.keySize->currentIndex();
        if (type < 0 || size < 0)
            continue;
        const auto keyType = type == 1 ? KeyText::KeyType::Ascii : KeyText::KeyType::Hex;
        setKeyMaxLength(g.key, KeyText::Length(keyType, static_cast<KeyText::KeySize>(size)));
    }
}

// When a key's length matches one of KeyText's hex key lengths, that size is selected; any other
// length keeps the current size.
void TFM_MultiSSIDForm::keySizesFromKeys()
{
    for (Guest& g : m_guests) {
        KeyText::KeySize size;
        if (KeyText::SizeOfHexLength(int(g.key->text().size()), &size))
            g.keySize->setCurrentIndex(static_cast<int>(size));
    }
}

// --- checks ---

void TFM_MultiSSIDForm::GuestKeyIndexChange(int n)
{
    // Only warns; the result is dropped here, and Apply runs the check again before writing.
    keyIndexCheck(n);
}

// Warn and setFocus can move the focus and trigger another FocusOut on a watched edit. The flag
// drops that nested run so only one warning appears.
void TFM_MultiSSIDForm::GuestSSIDEditExit(int n)
{
    if (m_checking)
        return;
    m_checking = true;
    ssidCheck(n);
    m_checking = false;
}

// Passes when the guest's key index is disabled. Otherwise it is compared with DefaultKey and then
// with every other enabled guest, and the first clash warns and fails. For example, guest n = 1
// clashing with m = 0 reports "SSID2 ... same as Guest SSID1".
bool TFM_MultiSSIDForm::keyIndexCheck(int n)
{
    const Guest& g = m_guests[size_t(n)];
    if (!g.keyIndex->isEnabled())
        return true;
    const int index = g.keyIndex->currentIndex();
    if (index == DefaultKey->currentIndex()) {
        Warn(QStringLiteral("Warning"),
             guestText("The 11g Guest SSID%1's key index is same as master SSID", n));
        return false;
    }
    for (int m = 0; m < kGuestCount; ++m) {
        const Guest& other = m_guests[size_t(m)];
        if (m == n || !other.keyIndex->isEnabled() || other.keyIndex->currentIndex() != index)
            continue;
        Warn(QStringLiteral("Warning"),
             QStringLiteral("The 11g Guest SSID%1's key index is same as Guest SSID%2")
                 .arg(n + 1)
                 .arg(m + 1));
        return false;
    }
    return true;
}

// Passes when the SSID edit is disabled. The comparison is exact text equality, first against the
// master SSID and then against the other enabled guests. The loop stops at the first match, and
// the focus returns to the offending edit.
bool TFM_MultiSSIDForm::ssidCheck(int n)
{
    const Guest& g = m_guests[size_t(n)];
    if (!g.ssid->isEnabled())
        return true;
    QString fault;
    if (g.ssid->text() == MasterSSIDEdit->text()) {
        fault = guestText("The 11g Guest SSID%1's SSID is same as master SSID", n);
    } else {
        for (int m = 0; m < kGuestCount && fault.isEmpty(); ++m) {
            const Guest& other = m_guests[size_t(m)];
            if (m != n && other.ssid->isEnabled() && other.ssid->text() == g.ssid->text())
                fault = QStringLiteral("The 11g Guest SSID%1's SSID is same as SSID%2's SSID")
                            .arg(n + 1)
                            .arg(m + 1);
        }
    }
    if (fault.isEmpty())
        return true;
    Warn(QStringLiteral("Warning"), fault);
    g.ssid->setFocus();
    return false;
}

// Runs for every guest, enabled or not. The checks apply in order: too long, empty, then a leading
// blank. Only the leading blank is reported through Fail with an "Error" caption, and the first
// fault ends the check.
bool TFM_MultiSSIDForm::ssidFieldsCheck()
{
    for (int n = 0; n < kGuestCount; ++n) {
        const Guest& g = m_guests[size_t(n)];
        const QString ssid = g.ssid->text();
        QString caption = QStringLiteral("Warning");
        QString fault;
        if (ssid.size() > 32) {
            fault = guestText("The Max Length of Guest SSID%1's SSID is 32.!", n);
        } else if (ssid.isEmpty()) {
            fault = guestText("Please Input SSID in Guest SSID%1.", n);
        } else if (ssid.startsWith(QLatin1Char(' '))) {
            fault = guestText("The first character can't be blank in Guest SSID%1.", n);
            caption = QStringLiteral("Error");
        }
        if (fault.isEmpty())
            continue;
        if (caption == QLatin1String("Error"))
            Fail(caption, fault);
        else
            Warn(caption, fault);
        g.ssid->setFocus();
        return false;
    }
    return true;
}

// Runs whether or not the VLAN is on. The master ID is checked first, then the guests in order,
// and the focus moves to the first bad edit.
bool TFM_MultiSSIDForm::vlanIdsCheck()
{
    // Empty, or not a number from 1 to 4095 (the input rule lets a 0 through).
    const auto bad = [](const QLineEdit* edit) {
        return !PageChecks::InRange(edit->text(), kVlanIdLow, kVlanIdHigh);
    };
    if (bad(GroupIDBox)) {
        Warn(QStringLiteral("Warning"),
             QStringLiteral("The 11g master SSID's ID is invalid.The range of ID is 1 to 4095."));
        GroupIDBox->setFocus();
        return false;
    }
    for (int n = 0; n < kGuestCount; ++n) {
        const Guest& g = m_guests[size_t(n)];
        if (!bad(g.vlanId))
            continue;
        Warn(QStringLiteral("Warning"),
             guestText("The 11g guest SSID%1's ID is invalid.The range of ID is 1 to 4095.", n));
        g.vlanId->setFocus();
        return false;
    }
    return true;
}

// A disabled key switches the key row off and passes, and so does a key with no size selected.
// Otherwise the length must equal KeyText::Length exactly. An ASCII key is then replaced in the
// edit by its hex text, cut to twice its length; a 5-character key leaves at most 10 characters.
bool TFM_MultiSSIDForm::guestKeyCheck(int n)
{
    Guest& g = m_guests[size_t(n)];
    if (!g.key->isEnabled()) {
        g.request->Request.VarList.Item(kGuestKey).Access = kOff;
        return true;
    }
    const int size = g.keySize->currentIndex();
    if (size < 0)
        return true;
    const bool ascii = g.keyType->currentText() == QLatin1String("ASCII");
    const auto type = ascii ? KeyText::KeyType::Ascii : KeyText::KeyType::Hex;
    const int length = KeyText::Length(type, static_cast<KeyText::KeySize>(size));
    const QString key = g.key->text();
    if (key.size() != length) {
        Warn(QStringLiteral("Warning"),
             KeyText::LengthMessage(guestText("Guest SSID%1's key", n), length));
        return false;
    }
    // A key with a character outside ASCII has no hex form: it stays as typed, and the hex
    // digit check refuses it.
    if (ascii && !KeyText::IsUnchanged(key))
        setKeyText(g.key, KeyText::AsciiToHex(key).value_or(key).left(2 * key.size()));
    return true;
}

// Runs after guestKeyCheck, so the edit holds hex text for either key type. A key that
// KeyText::IsUnchanged accepts is not sent as a change. Non-hex text is cleared and refused, and
// anything else counts as a changed key.
TFM_MultiSSIDForm::KeyTest TFM_MultiSSIDForm::hexKeyTest(int n)
{
    Guest& g = m_guests[size_t(n)];
    const QString key = g.key->text();
    if (KeyText::IsUnchanged(key))
        return KeyTest::Unchanged;
    if (!KeyText::IsHex(key)) {
        Tell(QStringLiteral("Please input  Hexadecimal digits!"));
        g.key->clear();
        return KeyTest::Refused;
    }
    return KeyTest::Changed;
}

// --- writing ---

void TFM_MultiSSIDForm::Bt_ApplyClick()
{
    if (!m_modeRequest)
        return; // the page could not be built (its status bar says why)
    Guard([this] {
        // Settings that were not read are never written back (the VLAN switch, shown off,
        // would be switched off).
        if (!m_unread.AllRead()) {
            RefuseUnread();
            return;
        }
        // 1-3. Refusals write nothing.
        if (!ssidFieldsCheck() || !vlanIdsCheck())
            return;
        // All key index checks run before the SSID checks; any failure leaves the request rows
        // untouched.
        for (int n = 0; n < kGuestCount; ++n)
            if (!keyIndexCheck(n))
                return;
        for (int n = 0; n < kGuestCount; ++n)
            if (!ssidCheck(n))
                return;
        // 4. What the writes carry.
        for (int row = 0; row < kMasterRows; ++row)
            m_masterRequest->Request.VarList.Item(row).Access = kOff;
        // Like the master rows, every guest row starts off, so only the rows switched back on
        // below are sent.
        for (Guest& g : m_guests)
            for (int row = 0; row < kGuestRows; ++row)
                g.request->Request.VarList.Item(row).Access = kOff;
        // Records per guest whether the key was changed. The key row is then sent if it changed,
        // or if the guest is enabled with encryption on and a key is present.
        std::array<bool, kGuestCount> keyChanged{};
        for (int n = 0; n < kGuestCount; ++n) {
            Guest& g = m_guests[size_t(n)];
            if (!g.key->isEnabled())
                continue;
            // guestKeyCheck may rewrite an ASCII key as hex, and hexKeyTest must see that
            // rewritten text, so the order of these two calls matters.
            if (!guestKeyCheck(n))
                return;
            const KeyTest test = hexKeyTest(n);
            if (test == KeyTest::Refused)
                return;
            keyChanged[size_t(n)] = test == KeyTest::Changed;
        }
        // VLan_State is kept at 0 or 1 by CheckBox1Click.
        const bool vlanOn = VLan_State->currentIndex() == 1;
        // The master SSID is shown, not edited: it goes back as it was read.
        m_masterRequest->Request.VarList.Item(kMasterSsid).Access = kRW;
        if (vlanOn)
            m_masterRequest->Request.VarList.Item(kMasterVlan).Access = kRW;
        bool anyGuest = false;
        for (int n = 0; n < kGuestCount; ++n) {
            Guest& g = m_guests[size_t(n)];
            DeRAVAVarList& list = g.request->Request.VarList;
            // The state row is always sent, so a disabled guest still gets its state, its changed
            // key and, with the VLAN on, its VLAN ID.
            list.Item(kGuestState).Access = kRW;
            if (keyChanged[size_t(n)])
                list.Item(kGuestKey).Access = kRW;
            if (vlanOn)
                list.Item(kGuestVlan).Access = kRW;
            // A disabled guest stops here; its SSID, encryption, auth and key index are not sent.
            if (g.state->currentIndex() != 1)
                continue;
            anyGuest = true;
            list.Item(kGuestSsid).Access = kRW;
            list.Item(kGuestEncryption).Access = kRW;
            if (g.encryption->currentIndex() == 1) {
                list.Item(kGuestAuth).Access = kRW;
                list.Item(kGuestKeyIndex).Access = kRW;
                // A key that is not there (nothing read, nothing typed) is not sent.
                if (!g.key->text().isEmpty())
                    list.Item(kGuestKey).Access = kRW;
            }
        }
        // 5-6.
        if (vlanOn || anyGuest) {
            // Selects item 0 of the AP mode list and kSuperGDisable for the super mode. writeAll
            // sends both first, and only when modeToo is true.
            AP_ModeComboBox->setCurrentIndex(0);
            Supermode_ComboBox->setCurrentIndex(kSuperGDisable);
        }
        const bool written = writeAll(vlanOn || anyGuest);
        // Closed while a write waited: the rest was not sent, and nothing is reported.
        if (IsClosing())
            return;
        if (!written) {
            ShowStatus(QStringLiteral("Set Error."));
            return;
        }
        // After a successful write, the key lists go back to 64-bit HEX, and keySizesFromKeys
        // picks the size again from the current keys.
        ShowPleaseWait();
        ShowStatus(QStringLiteral("Set Success!"));
        resetKeyLists();
    });
}

namespace {
// Writes a request that has something to send; the device's answer decides.
bool write(DeRAVARequest2Edits* request)
{
    // A request with no settable row counts as written without being sent. Otherwise the device's
    // answer from Apply decides the result.
    const DeRAVAVarList& list = request->Request.VarList;
    bool any = false;
    for (int i = 0; i < list.Count(); ++i)
        any = any || list.IsSettable(i);
    return !any || request->Apply();
}
} // namespace

// Writes in the order mode, VLAN, master, then guests 1 to 3. A failure leaves the later requests
// unsent, while the earlier writes have already been taken.
bool TFM_MultiSSIDForm::writeAll(bool modeToo)
{
    // Each write waits for the device's answer; the first failure ends the chain.
    if (modeToo && !write(m_modeRequest))
        return false;
    if (!write(m_vlanRequest) || !write(m_masterRequest))
        return false;
    for (Guest& g : m_guests)
        if (!write(g.request))
            return false;
    return true;
}
