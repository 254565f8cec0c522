#include "pages/TFM_MultiSSIDNewForm.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "device/KeyText.h"
#include "device/OptionTables.h"
#include "device/WirelessTables.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAError.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace {

// Prefix of every object identifier in the descriptor tables below; each entry appends its own
// path to it.
#define PRIV "1.3.6.1.4.1.32473.11.37.4"

// Short names used by the descriptor tables and by setRowAccess, which switches table columns
// between kRW and kOff before each write to choose which of them are sent.
constexpr quint32 kInteger = ValueText::Integer;
constexpr quint32 kDisplayString = ValueText::DisplayString;
constexpr quint32 kRW = SnmpAccess::ReadWrite;
constexpr quint32 kOff = SnmpAccess::Off;

// --- option lists ---

CvOptionList& ApModeOptions = OptionTables::ApModes();
// References to the shared option lists: the same lists are given to the descriptors and used to
// fill the combo boxes, so that a box's items line up with the options its bound variable reads
// and writes.
CvOptionList& SuperModeOptions = OptionTables::SuperModes();
// Used for adSuperMode on devices without the turbo capability; FormCreate picks between this list
// and SuperModeOptions.
CvOptionList& SuperModeOnOffOptions = OptionTables::DisableEnable();
CvOptionList& DisabledEnabledOptions = OptionTables::DisabledEnabled();
CvOptionList& AuthOptions = OptionTables::Authentications();
CvOptionList& KeyIndexOptions = OptionTables::KeyIndexes();
CvOptionList& CipherOptions = OptionTables::Ciphers();
CvOptionList& KeyTypeOptions = OptionTables::KeyTypes();

// --- descriptor tables ---
// Mode request (instances as written), by the device's turbo capability.
const SnmpVarDesc kModeTurbo[] = {
    {PRIV ".2.1.1.1.1", "adAPMode", kInteger, kRW, &ApModeOptions},
    {PRIV ".2.3.1.11.1", "adSuperMode", kInteger, kRW, &SuperModeOptions},
    {nullptr},
};
// Same two variables as kModeTurbo, differing only in the option list of adSuperMode; FormCreate
// picks one of the two tables by the ED_Turbomode capability.
const SnmpVarDesc kModeOnOff[] = {
    {PRIV ".2.1.1.1.1", "adAPMode", kInteger, kRW, &ApModeOptions},
    {PRIV ".2.3.1.11.1", "adSuperMode", kInteger, kRW, &SuperModeOnOffOptions},
    {nullptr},
};
// Scalars (".0" appended).
const SnmpVarDesc kSwitch[] = {
    {PRIV ".2.9.3.1.1", "adMSSIDState", kInteger, kRW, &DisabledEnabledOptions},
    {nullptr},
};
// Bound to CB_VLanState; CB_VLanStateClick makes a checked VLAN box force the multi-SSID box on.
const SnmpVarDesc kVlan[] = {
    {PRIV ".2.9.1.1.1", "adVlanState", kInteger, kRW, &DisabledEnabledOptions},
    {nullptr},
};
// One interval shared by the WPA SSIDs; saveSecondary writes it only while the pass-phrase group
// is shown.
const SnmpVarDesc kGroupKey[] = {
    {PRIV ".2.5.1.1.6", "adSecGroupKeyUpdateInterval", kInteger, kRW},
    {nullptr},
};
// Read for display only: the three edits stay disabled, and saveSecondary writes these values back
// only for a RADIUS security item and only when their read succeeded.
const SnmpVarDesc kRadius[] = {
    {PRIV ".2.5.2.3", "adSecRADIUSServer", kDisplayString, kRW},
    {PRIV ".2.5.2.4", "adSecRADIUSPort", kInteger, kRW},
    {PRIV ".2.5.2.5", "adSecRADIUSSecret", kDisplayString, kRW},
    {nullptr},
};
// The multi-SSID table, row index ifIndex.adMSSIDIndex: the one the Wireless page reads.
const SnmpVarDesc* const kTable = WirelessTables::kMultiTable;

// Timeout handed to the asynchronous table request in FormCreate.
constexpr int kTableTimeout = 2000;

// Security items of CB_Sec (CB_SecShow offers those without RADIUS).
const QStringList kSecItems{
    QStringLiteral("None"),     QStringLiteral("Open System"),  QStringLiteral("Shared Key"),
    QStringLiteral("WPA-PSK"),  QStringLiteral("WPA-EAP"),      QStringLiteral("WPA2-PSK"),
    QStringLiteral("WPA2-EAP"), QStringLiteral("WPA-Auto-PSK"), QStringLiteral("WPA-Auto-EAP")};
// The list shown instead of kSecItems when the primary SSID's authentication has no Enterprise or
// EAP; items are mapped between the two lists by text, because their positions differ (WPA2-PSK is
// item 5 of kSecItems but item 4 here).
const QStringList kSecShowItems{QStringLiteral("None"),       QStringLiteral("Open System"),
                                QStringLiteral("Shared Key"), QStringLiteral("WPA-PSK"),
                                QStringLiteral("WPA2-PSK"),   QStringLiteral("WPA-Auto-PSK")};
// Positions in kSecItems, the items of CB_Sec; of the rest, items 3, 5 and 7 are the PSK modes and
// items 4, 6 and 8 the EAP modes, told apart by the two functions below.
enum SecItem
{
    kSecNone = 0,
    kSecOpen = 1,
    kSecShared = 2
};
// True for WPA-PSK, WPA2-PSK and WPA-Auto-PSK as numbered in kSecItems; groupBoxRule shows the
// pass-phrase field for these, and saveSecondary checks and writes it.
bool isPassPhraseItem(int item)
{
    return item == 3 || item == 5 || item == 7;
}
// True for the three EAP items of kSecItems; these show the RADIUS fields instead of the pass
// phrase, and enableRule keeps the group key interval disabled for them.
bool isRadiusItem(int item)
{
    return item == 4 || item == 6 || item == 8;
}
// Authentications that are WEP (or no) security, as the table holds them.
bool isWepAuth(const QString& auth)
{
    // Compared with authentication texts as they appear in the table's cells; rebuildUserList
    // labels such rows "WEP", and CB_IdxChange does not count them as WPA users of the key slots.
    return auth == QLatin1String("Open System") || auth == QLatin1String("Shared Key") ||
           auth == QLatin1String("Open System / Shared Key");
}

// kEnabled is the state cell's text of an SSID in use, kBoth is the edit text that stands in for
// an item on the primary SSID, and kPrimary and kMultiPrefix build and parse the captions in the
// user list's Index column.
const QString kEnabled = QStringLiteral("Enabled");
const QString kBoth = QStringLiteral("Both");
const QString kPrimary = QStringLiteral("Primary");
const QString kMultiPrefix = QStringLiteral("Multi-SSID");

// The user list's columns.
enum UserColumn
{
    // Columns of LV_MultiSSID_User as rebuildUserList fills them; these differ from the table's
    // column constants (kSsid, kAuth and so on) that tableCell takes.
    kUserIndex = 0,
    kUserSsid = 1,
    kUserEncryption = 2,
    kUserVlan = 3,
    kUserBand = 4
};

// Selects the item with this text, item 0 when there is none.
void selectText(QComboBox* box, const QString& text)
{
    // A text that is not found, such as an empty cell, thus falls back to the first item rather
    // than leaving the box with no selection.
    const int at = box->findText(text);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

} // namespace

// Builds the controls now and hands the device reads of FormCreate to OpenWith.
TFM_MultiSSIDNewForm::TFM_MultiSSIDNewForm(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced \\ Multi-SSID"))
{
    setObjectName(QStringLiteral("TFM_MultiSSIDNewForm"));
    // Every control must exist before FormCreate binds the requests to them.
    buildControls();
    // Closing is refused until the table was read (or failed to be read).
    setMayClose(false);
    OpenWith([this] { FormCreate(); });
}

TFM_MultiSSIDNewForm::~TFM_MultiSSIDNewForm() = default;

// Creates every control of the page and connects its handlers; the device is not touched here. The
// hidden controls made here (Lab_IfIdx, Lab_Idx, CB_KeyIndex, MulSSIDListView and the hidden combo
// boxes) are bound to table columns in FormCreate and carry a row's values between the table and
// the visible editor.
void TFM_MultiSSIDNewForm::buildControls()
{
    auto* group1 = new QGroupBox(QStringLiteral("  Multi-SSID Settings  "), this);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    auto* outer = new QVBoxLayout(group1);
    body()->addWidget(group1);

    auto* switches = new QHBoxLayout;
    IfEnabMuSSID = new QCheckBox(QStringLiteral("Enable Multi-SSID "), group1);
    IfEnabMuSSID->setObjectName(QStringLiteral("IfEnabMuSSID"));
    CB_VLanState = new QCheckBox(QStringLiteral("Enable VLAN State"), group1);
    CB_VLanState->setObjectName(QStringLiteral("CB_VLanState"));
    BandComboBox = new QComboBox(group1);
    BandComboBox->setObjectName(QStringLiteral("BandComboBox"));
    // FormCreate selects the second item and disables the box, so the band is shown but never
    // chosen.
    BandComboBox->addItems({QStringLiteral("IEEE 802.11a"), QStringLiteral("IEEE 802.11g")});
    switches->addWidget(IfEnabMuSSID);
    switches->addWidget(CB_VLanState);
    switches->addStretch(1);
    switches->addWidget(Captioned(BandComboBox, QStringLiteral("Band"), "BandLabel", group1));
    switches->addWidget(BandComboBox);
    outer->addLayout(switches);

    // --- the editor of one SSID ---
    GroupBox2 = new QGroupBox(group1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* editor = new QGridLayout(GroupBox2);
    CB_Idx = new QComboBox(GroupBox2);
    CB_Idx->setObjectName(QStringLiteral("CB_Idx"));
    CB_Idx->addItem(QStringLiteral("Primary SSID"));
    // Item n stands for row n of the hidden table: CB_IdxChange makes row selectedIndex() of
    // MulSSIDListView current, so item 0 is the primary SSID's row.
    for (int n = 1; n <= 7; ++n)
        CB_Idx->addItem(QStringLiteral("Multi-SSID %1").arg(n));
    Ed_SSID = new QLineEdit(GroupBox2);
    Ed_SSID->setObjectName(QStringLiteral("Ed_SSID"));
    CB_Sec = new QComboBox(GroupBox2);
    CB_Sec->setObjectName(QStringLiteral("CB_Sec"));
    CB_Sec->addItems(kSecItems);
    CB_SecShow = new QComboBox(GroupBox2);
    CB_SecShow->setObjectName(QStringLiteral("CB_SecShow"));
    CB_SecShow->addItems(kSecShowItems);
    Name(CB_SecShow, QStringLiteral("Security"));
    Ed_WLANID = new QLineEdit(GroupBox2);
    Ed_WLANID->setObjectName(QStringLiteral("Ed_WLANID"));
    SaveButton = new QPushButton(QStringLiteral("Save"), GroupBox2);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    // Bound to the row's ifIndex and SSID index; Lab_Idx's text identifies the edited SSID when
    // other rows are compared with it.
    Lab_IfIdx = new QLabel(GroupBox2);
    Lab_IfIdx->setObjectName(QStringLiteral("Lab_IfIdx"));
    Lab_IfIdx->hide();
    Lab_Idx = new QLabel(GroupBox2);
    Lab_Idx->setObjectName(QStringLiteral("Lab_Idx"));
    Lab_Idx->hide();

    editor->addWidget(Captioned(CB_Idx, QStringLiteral("Index"), "LabIdx", GroupBox2), 0, 0);
    editor->addWidget(CB_Idx, 0, 1);
    editor->addWidget(Captioned(Ed_SSID, QStringLiteral("SSID"), "Lab_SSID", GroupBox2), 1, 0);
    editor->addWidget(Ed_SSID, 1, 1);
    editor->addWidget(Captioned(CB_Sec, QStringLiteral("Security"), "LabSec", GroupBox2), 2, 0);
    auto* secPlace = new QHBoxLayout;
    secPlace->setContentsMargins(0, 0, 0, 0);
    secPlace->addWidget(CB_Sec);
    secPlace->addWidget(CB_SecShow);
    editor->addLayout(secPlace, 2, 1);
    editor->addWidget(Captioned(Ed_WLANID, QStringLiteral("VLAN ID"), "Lab_VLANID", GroupBox2), 3,
                      0);
    editor->addWidget(Ed_WLANID, 3, 1);
    editor->addWidget(SaveButton, 3, 2);
    editor->addWidget(Lab_IfIdx, 0, 2);
    editor->addWidget(Lab_Idx, 1, 2);

    GP_KeySetting = new QGroupBox(QStringLiteral("Key Settings"), GroupBox2);
    GP_KeySetting->setObjectName(QStringLiteral("GP_KeySetting"));
    auto* keys = new QGridLayout(GP_KeySetting);
    CB_KeyType = new QComboBox(GP_KeySetting);
    CB_KeyType->setObjectName(QStringLiteral("CB_KeyType"));
    KeyTypeOptions.FillItems(*CB_KeyType);
    CB_KeySize = new QComboBox(GP_KeySetting);
    CB_KeySize->setObjectName(QStringLiteral("CB_KeySize"));
    // The item index is passed to KeyText::Length as the key size; CB_IdxChange chooses it from
    // the length of the key as read.
    CB_KeySize->addItems(
        {QStringLiteral("64 Bits"), QStringLiteral("128 Bits"), QStringLiteral("152 Bits")});
    Ed_KeyValue = new QLineEdit(GP_KeySetting);
    Ed_KeyValue->setObjectName(QStringLiteral("Ed_KeyValue"));
    Ed_KeyValue->setEchoMode(QLineEdit::Password);
    // CB_IdxTmp is the key index the user sees; the hidden CB_KeyIndex is the one bound to the
    // table, and the two are matched by text in CB_IdxTmpChange and in step 3 of saveSecondary.
    CB_IdxTmp = new QComboBox(GP_KeySetting);
    CB_IdxTmp->setObjectName(QStringLiteral("CB_IdxTmp"));
    CB_KeyIndex = new QComboBox(GP_KeySetting);
    CB_KeyIndex->setObjectName(QStringLiteral("CB_KeyIndex"));
    KeyIndexOptions.FillItems(*CB_KeyIndex);
    Name(CB_KeyIndex, QStringLiteral("Key Index"));
    CB_KeyIndex->hide();
    keys->addWidget(Captioned(CB_KeyType, QStringLiteral("Key Type"), "Lab_KeyType", GP_KeySetting),
                    0, 0);
    keys->addWidget(CB_KeyType, 0, 1);
    keys->addWidget(Captioned(CB_KeySize, QStringLiteral("Key Size"), "Lab_KeySize", GP_KeySetting),
                    0, 2);
    keys->addWidget(CB_KeySize, 0, 3);
    keys->addWidget(
        Captioned(Ed_KeyValue, QStringLiteral("Key Value"), "Lab_KeyValue", GP_KeySetting), 1, 0);
    keys->addWidget(Ed_KeyValue, 1, 1);
    keys->addWidget(Captioned(CB_IdxTmp, QStringLiteral("Key Index"), "Lab_KeyIdx", GP_KeySetting),
                    1, 2);
    keys->addWidget(CB_IdxTmp, 1, 3);
    keys->addWidget(CB_KeyIndex, 1, 4);
    editor->addWidget(GP_KeySetting, 4, 0, 1, 3);

    GP_PSK = new QGroupBox(QStringLiteral("PassPhrase Settings"), GroupBox2);
    GP_PSK->setObjectName(QStringLiteral("GP_PSK"));
    auto* psk = new QGridLayout(GP_PSK);
    CB_CipherType = new QComboBox(GP_PSK);
    CB_CipherType->setObjectName(QStringLiteral("CB_CipherType"));
    CipherOptions.FillItems(*CB_CipherType);
    Ed_GrpKey = new QLineEdit(GP_PSK);
    Ed_GrpKey->setObjectName(QStringLiteral("Ed_GrpKey"));
    Ed_PassPhrase = new QLineEdit(GP_PSK);
    Ed_PassPhrase->setObjectName(QStringLiteral("Ed_PassPhrase"));
    Ed_PassPhrase->setEchoMode(QLineEdit::Password);
    // The RADIUS edits are created like the others but disabled at the end of buildControls, so
    // they only show what was read.
    Ed_RiduisServ = new QLineEdit(GP_PSK);
    Ed_RiduisServ->setObjectName(QStringLiteral("Ed_RiduisServ"));
    Ed_RadiusPort = new QLineEdit(GP_PSK);
    Ed_RadiusPort->setObjectName(QStringLiteral("Ed_RadiusPort"));
    Ed_RadiusSec = new QLineEdit(GP_PSK);
    Ed_RadiusSec->setObjectName(QStringLiteral("Ed_RadiusSec"));
    Ed_RadiusSec->setEchoMode(QLineEdit::Password);
    Lab_PassPhrase =
        Captioned(Ed_PassPhrase, QStringLiteral("PassPhrase"), "Lab_PassPhrase", GP_PSK);
    Lab_RadiusServ =
        Captioned(Ed_RiduisServ, QStringLiteral("Radius Server"), "Lab_RadiusServ", GP_PSK);
    Lab_RadiusPort =
        Captioned(Ed_RadiusPort, QStringLiteral("Radius Port"), "Lab_RadiusPort", GP_PSK);
    Lab_RadiusSec =
        Captioned(Ed_RadiusSec, QStringLiteral("Radius Secret"), "Lab_RadiusSec", GP_PSK);
    psk->addWidget(
        Captioned(CB_CipherType, QStringLiteral("Cipher Type"), "Lab_CipherType", GP_PSK), 0, 0);
    psk->addWidget(CB_CipherType, 0, 1);
    psk->addWidget(
        Captioned(Ed_GrpKey, QStringLiteral("Group Key Update Interval   "), "Lab_GrpKey", GP_PSK),
        1, 0);
    psk->addWidget(Ed_GrpKey, 1, 1);
    psk->addWidget(Lab_PassPhrase, 2, 0);
    psk->addWidget(Ed_PassPhrase, 2, 1);
    psk->addWidget(Lab_RadiusServ, 3, 0);
    psk->addWidget(Ed_RiduisServ, 3, 1);
    psk->addWidget(Lab_RadiusPort, 4, 0);
    psk->addWidget(Ed_RadiusPort, 4, 1);
    psk->addWidget(Lab_RadiusSec, 5, 0);
    psk->addWidget(Ed_RadiusSec, 5, 1);
    editor->addWidget(GP_PSK, 5, 0, 1, 3);
    outer->addWidget(GroupBox2);

    // --- the list of enabled SSIDs ---
    MultiGroupBox = new QGroupBox(QStringLiteral("Multi-SSID"), group1);
    MultiGroupBox->setObjectName(QStringLiteral("MultiGroupBox"));
    auto* listBox = new QGridLayout(MultiGroupBox);
    // Lists only the enabled SSIDs, rebuilt from the hidden table by rebuildUserList; selecting a
    // line moves CB_Idx to that SSID.
    LV_MultiSSID_User = new QTreeWidget(MultiGroupBox);
    LV_MultiSSID_User->setObjectName(QStringLiteral("LV_MultiSSID_User"));
    LV_MultiSSID_User->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("SSID"),
                                        QStringLiteral("Encryption"), QStringLiteral("VLAN ID "),
                                        QStringLiteral("Band")});
    LV_MultiSSID_User->setRootIsDecorated(false);
    LV_MultiSSID_User->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_MultiSSID_User->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_MultiSSID_User->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_MultiSSID_User->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    LV_MultiSSID_User->setMinimumHeight(130);
    Name(LV_MultiSSID_User, QStringLiteral("Multi-SSID"));
    DelButton = new QPushButton(QStringLiteral("Delete"), MultiGroupBox);
    DelButton->setObjectName(QStringLiteral("DelButton"));
    // Hidden tree that the table request fills; tableCell reads its rows, and its current item is
    // what the bound editor controls show and what a table write takes its values from.
    MulSSIDListView = new QTreeWidget(MultiGroupBox);
    MulSSIDListView->setObjectName(QStringLiteral("MulSSIDListView"));
    MulSSIDListView->hide();
    listBox->addWidget(LV_MultiSSID_User, 0, 0, 1, 2);
    listBox->addWidget(DelButton, 1, 1);
    listBox->addWidget(MulSSIDListView, 2, 0);
    // Each box made here is bound to a table column or a mode variable in FormCreate; as they are
    // never shown they can share one grid cell.
    const auto hiddenCombo = [this, listBox](const char* name) {
        auto* box = new QComboBox(MultiGroupBox);
        box->setObjectName(QLatin1String(name));
        Name(box, QLatin1String(name));
        box->hide();
        listBox->addWidget(box, 2, 1);
        return box;
    };
    CB_MultiIndex = hiddenCombo("CB_MultiIndex");
    CB_Security = hiddenCombo("CB_Security");
    // Holds the row's authentication as the table names it; CB_Sec is matched to it by text in
    // CB_IdxChange and copied back into it in CB_SecChange.
    AuthOptions.FillItems(*CB_Security);
    CB_Encry = hiddenCombo("CB_Encry");
    // Item 1 counts as encrypted: CB_IdxChange reads it so, and saveSecondary sets it from the
    // chosen security.
    DisabledEnabledOptions.FillItems(*CB_Encry);
    CB_IdvState = hiddenCombo("CB_IdvState");
    DisabledEnabledOptions.FillItems(*CB_IdvState);
    CB_ApMode = hiddenCombo("CB_ApMode");
    ApModeOptions.FillItems(*CB_ApMode);
    // Left empty here; FormCreate fills it once the turbo capability is known.
    CB_SuperMode = hiddenCombo("CB_SuperMode");
    outer->addWidget(MultiGroupBox);

    ApplyBtn = AddButton(QStringLiteral("Apply"), "ApplyBtn");
    CancelBtn = AddButton(QStringLiteral("Cancel"), "CancelBtn");

    // State before the first read: the pass-phrase group hidden, nothing to delete, the
    // RADIUS values shown but never edited.
    GP_PSK->hide();
    CB_SecShow->hide();
    DelButton->setEnabled(false);
    Ed_RiduisServ->setEnabled(false);
    Ed_RadiusPort->setEnabled(false);
    Ed_RadiusSec->setEnabled(false);

    // Check boxes react to every change of state (keyboard and assistive technology
    // included); combo boxes to the user's choices only, so that filling them from the
    // device runs no rule.
    connect(IfEnabMuSSID, &QCheckBox::toggled, this, [this] { IfEnabMuSSIDClick(); });
    connect(CB_VLanState, &QCheckBox::toggled, this, [this] { CB_VLanStateClick(); });
    connect(CB_Idx, &QComboBox::activated, this, [this] { CB_IdxChange(); });
    connect(CB_Sec, &QComboBox::activated, this, [this] { CB_SecChange(); });
    connect(CB_SecShow, &QComboBox::activated, this, [this] { CB_SecShowChange(); });
    connect(CB_IdxTmp, &QComboBox::activated, this, [this] { CB_IdxTmpChange(); });
    connect(CB_KeySize, &QComboBox::activated, this, [this] { CB_KeySizeChange(); });
    // A new key type changes the expected key length just as a new size does, so both clear the
    // key and narrow the edit again.
    connect(CB_KeyType, &QComboBox::activated, this, [this] { CB_KeySizeChange(); });
    // This signal also fires on selections made in code; rebuildUserList blocks it while
    // refilling, so clearing the list does not run the handler.
    connect(LV_MultiSSID_User, &QTreeWidget::itemSelectionChanged, this,
            [this] { LV_MultiSSID_UserClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(DelButton, &QPushButton::clicked, this, [this] { DelButtonClick(); });
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { close(); });
}

// Reads in a fixed order: the mode variables, the two switches, the group key interval and the
// RADIUS values each finish before the next starts, and the table read is started last and
// completes in readDone. If Guard stops part-way, m_tableRequest can stay null, which the test at
// the end treats as nothing being read.
void TFM_MultiSSIDNewForm::FormCreate()
{
    Guard([this] {
        // 1. AP mode and Super G, for the first-enable warning.
        const bool turbo = capabilityNumber(QStringLiteral("ED_Turbomode")) != 0;
        (turbo ? SuperModeOptions : SuperModeOnOffOptions).FillItems(*CB_SuperMode);
        m_modeRequest = AddRequest(turbo ? kModeTurbo : kModeOnOff, SnmpListKind::Instances);
        m_modeRequest->BindOptionControl(0, CB_ApMode);
        m_modeRequest->BindOptionControl(1, CB_SuperMode);
        m_modeRequest->Refresh();
        // 2. The multi-SSID switch.
        m_switchRequest = AddRequest(kSwitch, SnmpListKind::Scalars);
        m_switchRequest->BindControl(0, IfEnabMuSSID);
        // A switch that m_unread.Read reports as read arms the first-enable warning, which
        // IfEnabMuSSIDClick shows once the box is checked.
        if (m_unread.Read(m_switchRequest))
            m_firstEnableWarning = true;
        // 3. The VLAN switch.
        m_vlanRequest = AddRequest(kVlan, SnmpListKind::Scalars);
        m_vlanRequest->BindControl(0, CB_VLanState);
        m_unread.Read(m_vlanRequest);
        // m_vlanEnabled follows the VLAN state as read and, later, only as written;
        // rebuildUserList shows VLAN IDs only while it is set.
        if (CB_VLanState->isChecked())
            m_vlanEnabled = true;
        // 4. The group key update interval.
        m_groupKeyRequest = AddRequest(kGroupKey, SnmpListKind::Scalars);
        // The bounds in the braces are the same 300 and 9999999 that the message of saveSecondary
        // names.
        m_groupKeyRequest->BindFormat(0, QStringLiteral("%u{n300x9999999}"), Ed_GrpKey);
        m_groupKeyRequest->Refresh();
        // Kept so that step 10 of saveSecondary warns about a shared interval only when the user
        // changed it.
        m_savedGroupKey = Ed_GrpKey->text();
        // 5. The RADIUS server, shown only; written back only as it was read.
        m_radiusRequest = AddRequest(kRadius, SnmpListKind::Scalars);
        m_radiusRequest->BindFormat(0, QStringLiteral("%s"), Ed_RiduisServ);
        m_radiusRequest->BindFormat(1, QStringLiteral("%u{n1x65535}"), Ed_RadiusPort);
        m_radiusRequest->BindFormat(2, QStringLiteral("%s"), Ed_RadiusSec);
        // Whether the RADIUS values were read decides whether saveSecondary may write them back,
        // so values that never arrived are not sent.
        m_radiusRead = m_radiusRequest->Refresh();
        // 6. The table, read in the background.
        m_tableRequest = AddRequest(kTable, SnmpListKind::TableRow, 2, PageForm::Mode::Asynchronous,
                                    kTableTimeout);
        m_tableRequest->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            readDone(error);
        };
        m_tableRequest->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            saveDone(error);
        };
        // The table's rows land in the hidden tree; the controls bound below show whichever of its
        // rows is current.
        m_tableRequest->BindListView(MulSSIDListView, true);
        m_tableRequest->BindControl(kIfIndex, Lab_IfIdx);
        m_tableRequest->BindControl(kSsidIndex, Lab_Idx);
        m_tableRequest->BindOptionControl(kState, CB_IdvState);
        m_tableRequest->BindFormat(kSsid, QStringLiteral("%s"), Ed_SSID);
        m_tableRequest->BindOptionControl(kAuth, CB_Security);
        m_tableRequest->BindOptionControl(kEncryption, CB_Encry);
        m_tableRequest->BindOptionControl(kKeyIndex, CB_KeyIndex);
        m_tableRequest->BindFormat(kKey, QStringLiteral("%s"), Ed_KeyValue);
        m_tableRequest->BindFormat(kVlanTag, QStringLiteral("%u{n1x4094}"), Ed_WLANID);
        m_tableRequest->BindOptionControl(kCipher, CB_CipherType);
        m_tableRequest->BindFormat(kPassPhrase, QStringLiteral("%s"), Ed_PassPhrase);
        m_tableRequest->BindOptionControl(kKeyType, CB_KeyType);
        // Every column from kState to kKeyType starts read-write; each save narrows this set and
        // then puts it back.
        setRowAccess(kState, kKeyType, kRW);
        m_tableRequest->Refresh();
    });
    // Set in code, so the activated signal does not fire; readDone runs CB_IdxChange once the
    // table has arrived.
    CB_Idx->setCurrentIndex(0);
    BandComboBox->setCurrentIndex(1);
    BandComboBox->setEnabled(false);
    // Nothing is being read (the page could not be built, or the read could not start):
    // the page can be closed.
    if (!m_tableRequest || !m_tableRequest->Busy)
        setMayClose(true);
}

// --- reading ---

void TFM_MultiSSIDNewForm::readDone(DeRAVAError* error)
{
    // On a failed read the editor keeps whatever the controls held, and no rule is run.
    if (error && error->Code != 0) {
        ShowStatus(error->Message);
        // A device that does not answer must not lock the page.
        setMayClose(true);
        return;
    }
    ShowStatus(QStringLiteral("Get OK!"));
    // Fills the editor from the chosen row (the primary SSID after FormCreate) and runs all
    // display rules.
    Guard([this] { CB_IdxChange(); });
    setMayClose(true);
}

// Bounds-checked, so a row of -1 (an unparsed caption) or one past the rows read gives null, and
// tableCell then gives an empty string.
QTreeWidgetItem* TFM_MultiSSIDNewForm::tableRow(int row) const
{
    return row >= 0 && row < MulSSIDListView->topLevelItemCount()
               ? MulSSIDListView->topLevelItem(row)
               : nullptr;
}

QString TFM_MultiSSIDNewForm::tableCell(int row, int column) const
{
    QTreeWidgetItem* item = tableRow(row);
    return item ? item->text(column) : QString();
}

int TFM_MultiSSIDNewForm::selectedIndex() const
{
    return CB_Idx->currentIndex();
}

// Returns -1 only for the primary SSID showing "Both"; -1 matches none of the item tests, so
// CB_SecChange leaves the groups as they are and groupBoxRule shows the key settings.
int TFM_MultiSSIDNewForm::secIndex() const
{
    // The primary SSID's editable box showing "Both" has no item.
    if (CB_Sec->isEditable() && CB_Sec->currentText() == kBoth)
        return -1;
    return CB_Sec->currentIndex();
}

// Uses isHidden rather than isVisible, so the answer does not depend on whether the page itself is
// on screen.
bool TFM_MultiSSIDNewForm::keySettingShown() const
{
    return !GP_KeySetting->isHidden();
}

// Same test as keySettingShown, for the pass-phrase group.
bool TFM_MultiSSIDNewForm::pskShown() const
{
    return !GP_PSK->isHidden();
}

// Maps a user list caption to a table row: "Primary" gives 0, and a multi-SSID caption gives the
// single digit right after the ten-character prefix, so "Multi-SSID3" gives 3. A caption that is
// too short or has no digit there gives -1.
int TFM_MultiSSIDNewForm::userLineRow(const QString& caption)
{
    if (caption == kPrimary)
        return 0;
    const int at = int(kMultiPrefix.size());
    if (caption.size() <= at || !caption.at(at).isDigit())
        return -1;
    return caption.at(at).digitValue();
}

// Runs on a new index and after every read, in the numbered order below; each step relies on the
// controls the previous steps set.
void TFM_MultiSSIDNewForm::CB_IdxChange()
{
    m_wpaInUse = false;
    const int n = selectedIndex();
    // A key of any length can arrive; the rule below narrows the edit again.
    ControlAdapter::SetOwnMaxLength(Ed_KeyValue, 32767);
    // 1. Show the chosen row (selecting it again refills the bound controls).
    if (QTreeWidgetItem* item = tableRow(n)) {
        MulSSIDListView->clearSelection();
        MulSSIDListView->setCurrentItem(item);
    }
    // 2.
    CB_VLanStateClick();
    // 3. The security shown for this SSID.
    const bool encrypted = CB_Encry->currentIndex() == 1;
    // A secondary SSID shows "None" when unencrypted, otherwise the item whose text matches the
    // row's authentication.
    if (n >= 1) {
        CB_Sec->setEditable(false);
        if (!encrypted)
            CB_Sec->setCurrentIndex(kSecNone);
        else
            selectText(CB_Sec, CB_Security->currentText());
    } else {
        // Only the primary SSID's box is editable, so that "Both" can be shown as text for an
        // encrypted row whose authentication is item 2 of CB_Security; the current index is
        // cleared first so no item's text replaces it.
        CB_Sec->setEditable(true);
        if (encrypted && CB_Security->currentIndex() == 2) {
            CB_Sec->setCurrentIndex(-1);
            CB_Sec->setEditText(kBoth);
        } else if (!encrypted) {
            CB_Sec->setCurrentIndex(kSecNone);
        } else {
            selectText(CB_Sec, CB_Security->currentText());
        }
    }
    securityListRule();
    // 4.
    CB_SecChange();
    // 5. The key size from the key as read, the key's type decoded for display.
    const int length = int(Ed_KeyValue->text().size());
    // Only two lengths are told apart: 26 characters give item 1, 32 give item 2, and any other
    // length, an empty key included, gives item 0.
    CB_KeySize->setCurrentIndex(length == 26 ? 1 : length == 32 ? 2 : 0);
    // 8 (before the lengths are narrowed, so that nothing is cut off). A masked key stays.
    if (CB_KeyType->currentIndex() == 1)
        Ed_KeyValue->setText(KeyText::HexToAscii(Ed_KeyValue->text()));
    keyLengthRule();
    // Longer values of the row stay whole; the checks of Apply refuse them.
    ControlAdapter::SetOwnMaxLength(Ed_WLANID, 4);
    ControlAdapter::SetOwnMaxLength(Ed_SSID, 32);
    ControlAdapter::SetOwnMaxLength(Ed_GrpKey, 7);
    ControlAdapter::SetOwnMaxLength(Ed_PassPhrase, 63);
    ControlAdapter::SetOwnMaxLength(Ed_RadiusSec, 32);
    ControlAdapter::SetOwnMaxLength(Ed_RadiusPort, 5);
    ControlAdapter::SetOwnMaxLength(Ed_RiduisServ, 15);
    enableRule();
    // 6. Another enabled SSID with WPA takes key slots 2 and 3.
    const QString own = Lab_Idx->text();
    for (int r = 0; r < MulSSIDListView->topLevelItemCount(); ++r) {
        if (tableCell(r, kSsidIndex) == own)
            continue;
        // An enabled, encrypted row whose authentication is not WEP counts as a WPA user of the
        // shared key slots.
        if (tableCell(r, kState) == kEnabled &&
            tableCell(r, kEncryption) != QLatin1String("Disabled") &&
            !isWepAuth(tableCell(r, kAuth)))
            m_wpaInUse = true;
    }
    // 7. The key indexes this SSID may use.
    CB_IdxTmp->clear();
    // With WPA in use only two key indexes are offered, and the box is refilled from scratch each
    // time an index is chosen.
    if (m_wpaInUse)
        CB_IdxTmp->addItems({QStringLiteral("First"), QStringLiteral("Fourth")});
    else
        KeyIndexOptions.FillItems(*CB_IdxTmp);
    // A key index read from the table that is not offered (for instance while only First and
    // Fourth are) falls back to item 0.
    selectText(CB_IdxTmp, CB_KeyIndex->currentText());
}

// Copies the visible choice into the hidden box bound to the table, by text.
void TFM_MultiSSIDNewForm::CB_IdxTmpChange()
{
    selectText(CB_KeyIndex, CB_IdxTmp->currentText());
}

// Chooses which security box is shown, judged by the primary row's authentication: with Enterprise
// or EAP there the full CB_Sec list is shown and nothing else changes. Otherwise CB_SecShow is
// shown and mirrors CB_Sec's text, including the "Both" edit text.
void TFM_MultiSSIDNewForm::securityListRule()
{
    const QString primaryAuth = tableCell(0, kAuth);
    if (primaryAuth.contains(QLatin1String("Enterprise")) ||
        primaryAuth.contains(QLatin1String("EAP"))) {
        CB_Sec->show();
        CB_SecShow->hide();
        return;
    }
    CB_Sec->hide();
    CB_SecShow->show();
    if (CB_Sec->currentText() == kBoth) {
        CB_SecShow->setEditable(true);
        CB_SecShow->setCurrentIndex(-1);
        CB_SecShow->setEditText(kBoth);
    } else {
        CB_Sec->setEditable(false);
        CB_SecShow->setEditable(false);
        selectText(CB_SecShow, CB_Sec->currentText());
    }
}

// Copies the choice into CB_Sec by text, so that CB_Sec stays the box the rules and secIndex read,
// then runs the same rule as a direct choice.
void TFM_MultiSSIDNewForm::CB_SecShowChange()
{
    selectText(CB_Sec, CB_SecShow->currentText());
    CB_SecChange();
}

// None, Open System and Shared Key switch to the key settings at once; groupBoxRule then settles
// the groups for the other items.
void TFM_MultiSSIDNewForm::CB_SecChange()
{
    const int item = secIndex();
    if (item >= kSecNone && item <= kSecShared) {
        GP_PSK->hide();
        GP_KeySetting->show();
    }
    // Copies the security into the bound box by text; a text CB_Security does not have selects its
    // item 0.
    selectText(CB_Security, CB_Sec->currentText());
    groupBoxRule();
    enableRule();
}

// For a PSK item the group is titled for the pass phrase and shows that field only; for an EAP
// item it shows the RADIUS fields only. Any other item, -1 included, shows the key settings
// instead.
void TFM_MultiSSIDNewForm::groupBoxRule()
{
    const int item = secIndex();
    const bool passPhrase = isPassPhraseItem(item);
    const bool radius = isRadiusItem(item);
    if (passPhrase || radius) {
        GP_PSK->setTitle(passPhrase ? QStringLiteral("PassPhrase Settings")
                                    : QStringLiteral("Radius Server Settings"));
        GP_PSK->show();
        GP_KeySetting->hide();
        Lab_PassPhrase->setVisible(passPhrase);
        Ed_PassPhrase->setVisible(passPhrase);
        for (QWidget* w :
             std::initializer_list<QWidget*>{Lab_RadiusServ, Ed_RiduisServ, Lab_RadiusPort,
                                             Ed_RadiusPort, Lab_RadiusSec, Ed_RadiusSec})
            w->setVisible(radius);
    } else {
        GP_PSK->hide();
        GP_KeySetting->show();
    }
}

// Narrows the key edit to the length KeyText::Length gives for the chosen type and size; key type
// item 1 is ASCII and any other item is hex. With no type or no size chosen it only tells the user
// and leaves the length as it is.
void TFM_MultiSSIDNewForm::keyLengthRule()
{
    const int size = CB_KeySize->currentIndex();
    if (CB_KeyType->currentIndex() < 0) {
        Tell(QStringLiteral("Key type is NULL!"));
        return;
    }
    if (size < 0) {
        Tell(QStringLiteral("Please select key size!"));
        return;
    }
    const auto type =
        CB_KeyType->currentIndex() == 1 ? KeyText::KeyType::Ascii : KeyText::KeyType::Hex;
    // A longer key already shown stays whole; the length check of Apply refuses it.
    ControlAdapter::SetOwnMaxLength(Ed_KeyValue,
                                    KeyText::Length(type, static_cast<KeyText::KeySize>(size)));
}

// A key typed for the old size or type would no longer fit, so it is cleared before the length
// changes.
void TFM_MultiSSIDNewForm::CB_KeySizeChange()
{
    Ed_KeyValue->clear();
    keyLengthRule();
}

// The whole editor follows the multi-SSID box, and the VLAN ID also needs the VLAN box. The SSID
// and security are editable only for a secondary SSID, so the primary SSID's name is never edited
// here; key, cipher and pass-phrase controls also need a security other than None, and the group
// key interval is off for EAP items.
void TFM_MultiSSIDNewForm::enableRule()
{
    const bool on = IfEnabMuSSID->isChecked();
    GroupBox2->setEnabled(on);
    MultiGroupBox->setEnabled(on);
    CB_Idx->setEnabled(on);
    SaveButton->setEnabled(on);
    Ed_WLANID->setEnabled(on && CB_VLanState->isChecked());
    const bool secondary = on && selectedIndex() >= 1;
    CB_Sec->setEnabled(secondary);
    CB_SecShow->setEnabled(secondary);
    Ed_SSID->setEnabled(secondary);
    const int item = secIndex();
    const bool secured = secondary && item != kSecNone;
    Ed_GrpKey->setEnabled(secured && !isRadiusItem(item));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Ed_PassPhrase, CB_KeyType, CB_KeySize, CB_KeyIndex,
                                         CB_IdxTmp, Ed_KeyValue, CB_CipherType})
        w->setEnabled(secured);
}

// VLAN needs multi-SSID: checking VLAN checks and locks the multi-SSID box. setChecked emits
// toggled when it changes the state, so IfEnabMuSSIDClick can run twice here; the warning flag is
// cleared on the first run, so the warning appears only once.
void TFM_MultiSSIDNewForm::CB_VLanStateClick()
{
    if (CB_VLanState->isChecked()) {
        IfEnabMuSSID->setChecked(true);
        IfEnabMuSSID->setEnabled(false);
    } else {
        IfEnabMuSSID->setEnabled(true);
    }
    IfEnabMuSSIDClick();
}

// When turned on the user list is rebuilt, except during a list click where a rebuild would drop
// the selection being handled. When turned off the list is emptied and the warning is armed again
// for the next time the box is checked.
void TFM_MultiSSIDNewForm::IfEnabMuSSIDClick()
{
    if (IfEnabMuSSID->isChecked()) {
        if (!m_listClick)
            rebuildUserList();
        if (m_firstEnableWarning) {
            m_firstEnableWarning = false;
            firstEnableWarning();
        }
    } else {
        LV_MultiSSID_User->clear();
        DelButton->setEnabled(false);
        m_firstEnableWarning = true;
    }
    enableRule();
}

// Warns what enabling multi-SSID will change. AP mode items past lastKept count as changed, so
// with lastKept 0, mode item 1 together with Super G on gives the combined message. With no mode
// selected (-1) no message mentions the mode, and the Super G message needs a selected mode too.
void TFM_MultiSSIDNewForm::firstEnableWarning()
{
    const int mode = CB_ApMode->currentIndex();
    const bool superG = CB_SuperMode->currentText() != QLatin1String("Disable");
    // Devices with multi-SSID and WDS keep the bridge modes; others keep only Access Point.
    const int lastKept = capabilityNumber(QStringLiteral("mssidAndWdssupport")) == 1 ? 2 : 0;
    const bool modeChanges = mode > lastKept;
    QString text;
    if (modeChanges && superG)
        text = QStringLiteral("If you enable Multi-SSID,\nAP Mode will be Access Point and Super "
                              "G will be Disabled!");
    else if (mode >= 0 && !modeChanges && superG)
        text = QStringLiteral("If you enable Multi-SSID,Super G will be Disabled!");
    else if (modeChanges && !superG)
        text = QStringLiteral("If you enable Multi-SSID,AP Mode will be Access Point!");
    if (!text.isEmpty())
        Warn(QStringLiteral("Warning"), text);
}

// Rebuilds the user list from the enabled rows of the hidden table; encryption shows OFF when
// disabled, WEP for WEP authentications and the authentication text otherwise, and the band column
// is always 11g.
void TFM_MultiSSIDNewForm::rebuildUserList()
{
    // Keeps clear() and the new lines from running LV_MultiSSID_UserClick.
    const QSignalBlocker blocker(LV_MultiSSID_User);
    LV_MultiSSID_User->clear();
    DelButton->setEnabled(false);
    for (int r = 0; r < MulSSIDListView->topLevelItemCount(); ++r) {
        if (tableCell(r, kState) != kEnabled)
            continue;
        // Captions are the prefix followed by an index cell with no space between, which is the
        // form userLineRow parses.
        const QString index = r == 0 ? kPrimary : kMultiPrefix + tableCell(r - 1, kSsidIndex);
        const QString auth = tableCell(r, kAuth);
        QString encryption;
        if (tableCell(r, kEncryption) == QLatin1String("Disabled"))
            encryption = QStringLiteral("OFF");
        else if (isWepAuth(auth))
            encryption = QStringLiteral("WEP");
        else
            encryption = auth;
        const QString vlan = m_vlanEnabled ? tableCell(r, kVlanTag) : QStringLiteral("OFF");
        new QTreeWidgetItem(LV_MultiSSID_User,
                            {index, tableCell(r, kSsid), encryption, vlan, QStringLiteral("11g")});
    }
}

// m_listClick stops IfEnabMuSSIDClick, reached through CB_IdxChange, from rebuilding the list and
// losing the selection. CB_Idx is set in code, which emits no activated signal, so CB_IdxChange is
// called directly; the primary SSID can never be deleted.
void TFM_MultiSSIDNewForm::LV_MultiSSID_UserClick()
{
    m_listClick = true;
    const QList<QTreeWidgetItem*> selected = LV_MultiSSID_User->selectedItems();
    if (selected.isEmpty()) {
        DelButton->setEnabled(false);
    } else {
        const QString caption = selected.front()->text(kUserIndex);
        if (caption == kPrimary) {
            CB_Idx->setCurrentIndex(0);
            DelButton->setEnabled(false);
        } else {
            CB_Idx->setCurrentIndex(userLineRow(caption));
            DelButton->setEnabled(true);
        }
        Guard([this] { CB_IdxChange(); });
    }
    m_listClick = false;
}

// --- writing ---

void TFM_MultiSSIDNewForm::setMayClose(bool mayClose)
{
    SetBusy(!mayClose);
}

// Sets the access of every column from from to to, both included; nothing happens before the table
// request exists.
void TFM_MultiSSIDNewForm::setRowAccess(int from, int to, quint32 access)
{
    if (!m_tableRequest)
        return;
    for (int row = from; row <= to; ++row)
        m_tableRequest->Request.VarList.Item(row).Access = access;
}

// Puts back the accesses that saveSecondary saved just before its first step.
void TFM_MultiSSIDNewForm::restoreRowAccess()
{
    for (int row = 0; row < kRowCount; ++row)
        m_tableRequest->Request.VarList.Item(row).Access = m_savedAccess[size_t(row)];
}

// Returns true only when the write went out; its completion then arrives in saveDone, which
// decides what follows.
bool TFM_MultiSSIDNewForm::startTableApply()
{
    bool started = false;
    const bool guarded = Guard([this, &started] { started = m_tableRequest->Apply(false); });
    if (started)
        return true;
    // Nothing went out: nothing will complete it, so the page may close again.
    setMayClose(true);
    // The status is set here only when Guard returned true.
    if (guarded)
        ShowStatus(QStringLiteral("Set Error!"));
    return false;
}

// Decides what a WEP save does with the key: a disabled edit gives NotEdited, a wrong length or
// non-hex key gives Refused, a key KeyText::IsUnchanged accepts gives Unchanged, and any other key
// gives Changed. An ASCII key is turned into its hex form first, so ASCII "abcde" is checked as
// ten hex digits.
TFM_MultiSSIDNewForm::KeyOutcome TFM_MultiSSIDNewForm::keyCheck()
{
    if (!Ed_KeyValue->isEnabled())
        return KeyOutcome::NotEdited;
    QString key = Ed_KeyValue->text();
    const int size = CB_KeySize->currentIndex();
    const bool ascii = CB_KeyType->currentIndex() == 1;
    if (size >= 0) {
        const auto type = ascii ? KeyText::KeyType::Ascii : KeyText::KeyType::Hex;
        const int length = KeyText::Length(type, static_cast<KeyText::KeySize>(size));
        if (key.size() != length) {
            const QString word = length == 16 ? QStringLiteral("Lengh") : QStringLiteral("Length");
            Warn(QStringLiteral("Warning"),
                 QStringLiteral("The %1 of key value must be %2!").arg(word).arg(length));
            Ed_KeyValue->setFocus();
            return KeyOutcome::Refused;
        }
    }
    // A key with a character outside ASCII has no hex form: it stays as typed, and the hex
    // digit check below refuses it.
    if (ascii && !KeyText::IsUnchanged(key)) {
        key = KeyText::AsciiToHex(key).value_or(key);
        ControlAdapter::ShowWhole(Ed_KeyValue, key); // the hex form is twice as long
    }
    if (KeyText::IsUnchanged(key))
        return KeyOutcome::Unchanged;
    // The refused key is cleared, so the user must type it again.
    if (!KeyText::IsHex(key)) {
        Tell(QStringLiteral("Please input  Hexadecimal digits!"));
        Ed_KeyValue->clear();
        return KeyOutcome::Refused;
    }
    return KeyOutcome::Changed;
}

// Saves the chosen SSID. The hidden table must have a selected row, since the write takes its
// values from that row, and both switches must have been read, since every save writes them.
void TFM_MultiSSIDNewForm::SaveButtonClick()
{
    if (!m_tableRequest || m_tableRequest->Busy || IsBusy())
        return; // a read or a save of the table is still running
    if (MulSSIDListView->selectedItems().isEmpty())
        return; // the table was not read: there is no row to write into
    // Every save writes the two switches: never one that was not read.
    if (!switchesRead())
        return;
    Guard([this] {
        // 1.
        if (CB_VLanState->isChecked() && Ed_WLANID->text().isEmpty()) {
            Warn(QStringLiteral("Warning"), QStringLiteral("Please input VLAN ID!"));
            Ed_WLANID->setFocus();
            return;
        }
        // 2. The primary SSID: the switches and its VLAN ID only.
        if (selectedIndex() == 0) {
            if (!writeSwitches())
                return;
            m_vlanEnabled = CB_VLanState->isChecked();
            for (int row = 0; row < kRowCount; ++row)
                m_savedAccess[size_t(row)] = m_tableRequest->Request.VarList.Item(row).Access;
            if (Ed_WLANID->text().isEmpty())
                return; // no VLAN ID to write (the VLAN function is off)
            setRowAccess(kState, kKeyType, kOff);
            setRowAccess(kVlanTag, kRW);
            m_savePhase = 0;
            setMayClose(false);
            startTableApply();
            // Access goes back to read-write as soon as the write has been started, or has failed
            // to start.
            setRowAccess(kState, kKeyType, kRW);
            return;
        }
        saveSecondary();
    });
}

// Checks, then writes a secondary SSID in numbered steps; it returns false at the first refusal.
// Every refusal before step 8 happens before anything is written, and the switches are written
// before the table row.
bool TFM_MultiSSIDNewForm::saveSecondary()
{
    const QString warning = QStringLiteral("Warning");
    // 3.
    CB_Encry->setCurrentIndex(secIndex() != kSecNone ? 1 : 0);
    CB_IdvState->setCurrentIndex(1);
    if (keySettingShown())
        selectText(CB_KeyIndex, CB_IdxTmp->currentText());
    // 4.
    if (IfEnabMuSSID->isChecked()) {
        // SSID rules apply only while multi-SSID is on; for instance " guest" is refused for its
        // leading blank.
        const QString ssid = Ed_SSID->text();
        QString fault;
        if (ssid.isEmpty())
            fault = QStringLiteral("Please input SSID!");
        else if (ssid.startsWith(QLatin1Char(' ')))
            fault = QStringLiteral("The first character can't be blank!");
        else if (ssid.size() > 32)
            fault = QStringLiteral("The Max Length of SSID is 32!");
        if (!fault.isEmpty()) {
            Warn(warning, fault);
            Ed_SSID->setFocus();
            return false;
        }
    }
    // 5.
    const int item = secIndex();
    // The pass-phrase group's checks: a group key interval is required, a pass phrase must have 8
    // to 63 characters, and an EAP item needs a valid RADIUS address and a port.
    if (pskShown()) {
        if (Ed_GrpKey->text().isEmpty()) {
            Warn(warning, QStringLiteral("Please input a number between 300 and 9999999."));
            Ed_GrpKey->setFocus();
            return false;
        }
        if (isPassPhraseItem(item)) {
            const qsizetype length = Ed_PassPhrase->text().size();
            if (length < 8 || length > 63) {
                Fail(QStringLiteral("Error"),
                     QStringLiteral("The length of 802.11g PassPhrase is between 8 and 63."));
                Ed_PassPhrase->setFocus();
                return false;
            }
        }
        if (isRadiusItem(item)) {
            if (!TMainForm::IsValidIPAddress(Ed_RiduisServ->text())) {
                Fail(QStringLiteral("Error"), QStringLiteral("The Radius server's IP is illegal."));
                Ed_RiduisServ->setFocus();
                return false;
            }
            if (Ed_RadiusPort->text().isEmpty()) {
                Fail(QStringLiteral("Error"),
                     QStringLiteral("Please input a number between 1 and 65535."));
                Ed_RadiusPort->setFocus();
                return false;
            }
        }
    }
    // 6. No other enabled SSID with the same SSID.
    const QString own = Lab_Idx->text();
    // Another enabled row with the same SSID refuses the save; the message numbers SSIDs from the
    // index cell minus one, so own index "3" is named Multi-SSID 2.
    for (int r = 0; r < MulSSIDListView->topLevelItemCount(); ++r) {
        if (tableCell(r, kSsid) != Ed_SSID->text() || tableCell(r, kSsidIndex) == own ||
            tableCell(r, kState) != kEnabled)
            continue;
        const int other = tableCell(r, kSsidIndex).toInt();
        QString text = QStringLiteral("The 11g Multi-SSID ") + QString::number(own.toInt() - 1);
        if (r == 0)
            text += QStringLiteral("'s SSID is same as Primary SSID");
        else
            text += QStringLiteral("'s SSID is same as Multi-SSID ") + QString::number(other - 1);
        Warn(warning, text);
        Ed_SSID->setFocus();
        return false;
    }
    // 7. What the save writes.
    setRowAccess(kState, kKeyType, kOff);
    if (IfEnabMuSSID->isChecked()) {
        setRowAccess(kState, kRW);
        if (CB_IdvState->currentIndex() == 1 && CB_Encry->currentIndex() == 1) {
            if (keySettingShown() && (item == kSecOpen || item == kSecShared)) {
                switch (keyCheck()) {
                case KeyOutcome::Refused:
                    setRowAccess(kState, kKeyType, kRW);
                    return false;
                case KeyOutcome::NotEdited:
                    setRowAccess(kKeyIndex, kKey, kOff);
                    break;
                case KeyOutcome::Changed:
                    setRowAccess(kKey, kRW);
                    setRowAccess(kKeyType, kRW);
                    setRowAccess(kKeyIndex, kRW);
                    break;
                case KeyOutcome::Unchanged:
                    setRowAccess(kKeyIndex, kRW);
                    break;
                }
            } else if (pskShown()) {
                setRowAccess(kCipher, kRW);
                if (isPassPhraseItem(item))
                    setRowAccess(kPassPhrase, kRW);
            }
        }
        // The SSID, its security switch and its VLAN ID go with every save, so that a
        // change to "None" turns the encryption off.
        for (int row : {int(kSsid), int(kAuth), int(kEncryption)})
            setRowAccess(row, kRW);
        if (!Ed_WLANID->text().isEmpty())
            setRowAccess(kVlanTag, kRW);
    }
    // 8. The switches first; a refused switch ends the save.
    if (!writeSwitches()) {
        setRowAccess(kState, kKeyType, kRW);
        return false;
    }
    m_vlanEnabled = CB_VLanState->isChecked();
    // 9. A WEP key slot shared with another SSID.
    if (keySettingShown() && item != kSecNone) {
        for (int i = 0; i < LV_MultiSSID_User->topLevelItemCount(); ++i) {
            QTreeWidgetItem* line = LV_MultiSSID_User->topLevelItem(i);
            const int row = userLineRow(line->text(kUserIndex));
            if (line->text(kUserEncryption) == QLatin1String("WEP") &&
                tableCell(row, kSsidIndex) != own &&
                tableCell(row, kKeyIndex) == CB_KeyIndex->currentText()) {
                Warn(warning, QStringLiteral("Key value is used by SSID! \nTo change Key value "
                                             "affects other SSID settings."));
                break;
            }
        }
    }
    // 10. The settings the WPA SSIDs share.
    if (pskShown()) {
        // The interval is written whenever the pass-phrase group is shown; the warning needs a PSK
        // item, a read value that has changed and an encrypted non-WEP line in the list.
        if (m_groupKeyRequest->Apply() && isPassPhraseItem(item) && !m_savedGroupKey.isEmpty() &&
            Ed_GrpKey->text() != m_savedGroupKey) {
            for (int i = 0; i < LV_MultiSSID_User->topLevelItemCount(); ++i) {
                const QString encryption =
                    LV_MultiSSID_User->topLevelItem(i)->text(kUserEncryption);
                if (encryption != QLatin1String("WEP") && encryption != QLatin1String("OFF")) {
                    Warn(warning, QStringLiteral("Group Key Update Interval is used by SSID!\n"
                                                 "To change Group Key Update Interval affects "
                                                 "other SSID settings."));
                    break;
                }
            }
            m_savedGroupKey = Ed_GrpKey->text();
        }
        // RADIUS values go back only for an EAP item and only if they were read.
        if (isRadiusItem(item) && m_radiusRead)
            m_radiusRequest->Apply();
        // Warns, without stopping the save, when another WEP SSID uses a key index other than
        // First or Fourth.
        for (int i = 0; i < LV_MultiSSID_User->topLevelItemCount(); ++i) {
            QTreeWidgetItem* line = LV_MultiSSID_User->topLevelItem(i);
            const int row = userLineRow(line->text(kUserIndex));
            if (row == selectedIndex())
                continue;
            const QString keyIndex = tableCell(row, kKeyIndex);
            if (line->text(kUserEncryption) == QLatin1String("WEP") &&
                keyIndex != QLatin1String("First") && keyIndex != QLatin1String("Fourth")) {
                Warn(warning, QStringLiteral("WPA or PSK will use key slot 2 and 3.\nOther "
                                             "Multiple SSID which uses WEP key 2 and 3 will be "
                                             "set to no security."));
                break;
            }
        }
    }
    // 11. Phase 1: the SSID alone; the rest of the row follows when it is done.
    for (int row = 0; row < kRowCount; ++row)
        m_savedAccess[size_t(row)] = m_tableRequest->Request.VarList.Item(row).Access;
    setRowAccess(kState, kKeyType, kOff);
    setRowAccess(kSsid, kRW);
    m_savePhase = 1;
    setMayClose(false);
    // When the first write cannot start, the step 7 accesses and phase 0 are put back;
    // startTableApply has already released the page.
    if (!startTableApply()) {
        restoreRowAccess();
        m_savePhase = 0;
        return false;
    }
    ShowStatus(QStringLiteral("Save Multi-SSID...!"));
    return true;
}

// Continues a table write. A failure resets the accesses and releases the page. The end of step 1
// restores the step 7 accesses and starts the second write with phase 0, so its completion comes
// back here as final, sets every column read-write and rereads the table; readDone then refreshes
// the editor and releases the page.
void TFM_MultiSSIDNewForm::saveDone(DeRAVAError* error)
{
    if (error && error->Code != 0) {
        // The rows keep what the earlier step wrote; the next save sets its rows again.
        if (m_savePhase == 1)
            restoreRowAccess();
        else
            setRowAccess(kState, kKeyType, kRW);
        m_savePhase = 0;
        setMayClose(true);
        ShowStatus(error->Message);
        return;
    }
    if (m_savePhase == 1) {
        restoreRowAccess();
        m_savePhase = 0;
        if (startTableApply())
            groupBoxRule();
        else
            setRowAccess(kState, kKeyType, kRW);
        return;
    }
    ShowStatus(QStringLiteral("Save Multi-SSID complete!"));
    setRowAccess(kState, kKeyType, kRW);
    bool started = false;
    Guard([this, &started] { started = m_tableRequest->Refresh(); });
    if (!started)
        setMayClose(true);
}

// Deleting a line writes only its state column, set to item 0, into the current hidden row; the
// row stays in the table, and the reread after saveDone drops it from the user list of enabled
// SSIDs. The primary SSID cannot be deleted, and nothing is sent without a selected hidden row.
void TFM_MultiSSIDNewForm::DelButtonClick()
{
    if (!m_tableRequest || m_tableRequest->Busy || IsBusy())
        return;
    const QList<QTreeWidgetItem*> selected = LV_MultiSSID_User->selectedItems();
    if (selected.isEmpty() || selected.front()->text(kUserIndex) == kPrimary ||
        MulSSIDListView->selectedItems().isEmpty())
        return;
    setRowAccess(kState, kKeyType, kOff);
    CB_IdvState->setCurrentIndex(0);
    setRowAccess(kState, kRW);
    ShowStatus(QStringLiteral("Deleting..."));
    m_savePhase = 0;
    setMayClose(false);
    startTableApply();
    setRowAccess(kState, kKeyType, kRW);
}

bool TFM_MultiSSIDNewForm::switchesRead()
{
    // A switch that was not read shows as off; writing it would switch the function off.
    if (m_unread.IsRead(m_switchRequest) && m_unread.IsRead(m_vlanRequest))
        return true;
    RefuseUnread(Reread::ByReopening);
    return false;
}

// The VLAN switch is written only after the multi-SSID switch succeeded, because && stops at the
// first failure.
bool TFM_MultiSSIDNewForm::writeSwitches()
{
    if (m_switchRequest->Apply() && m_vlanRequest->Apply())
        return true;
    // The save ends here; the user learns that it did not go through.
    if (!IsClosing())
        ShowStatus(QStringLiteral("Set error!"));
    return false;
}

// Apply writes the two switches only, never the table; m_vlanEnabled changes only when both writes
// succeeded.
void TFM_MultiSSIDNewForm::ApplyBtnClick()
{
    if (IsBusy() || !m_switchRequest || !m_vlanRequest)
        return;
    if (!switchesRead())
        return;
    ShowStatus(QStringLiteral("Apply the settings..."));
    bool ok = false;
    Guard([this, &ok] {
        ok = m_switchRequest->Apply();
        if (ok) {
            ok = m_vlanRequest->Apply();
            if (ok)
                m_vlanEnabled = CB_VLanState->isChecked();
        }
    });
    // Closed while a write waited: the rest was not sent, and nothing is reported.
    if (IsClosing())
        return;
    if (!ok) {
        ShowStatus(QStringLiteral("Set error!"));
        return;
    }
    ShowStatus(QStringLiteral("Setting success!"));
    // Shown only after both switches were written.
    ShowPleaseWait();
}
