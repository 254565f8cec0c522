/*
 * The wireless settings page: SSID, broadcast, channel, Super G mode, AP mode with its WDS and
 * repeater MACs, and the security and site-survey parts. The constructor reads capability flags
 * and chooses the full or reduced layout. On opening, the full requests are created (auto scan, AP
 * mode, repeater, security, survey), then the basic ones (SSID, channel, frequency, Super G, turbo
 * channel lists, radio). Hidden edits and combos hold the device's values; rule methods translate
 * them to and from the visible combos. m_filling mutes reactions while a combo is refilled. Apply
 * refuses after any unread setting, runs its checks, writes each request, waits, then reads
 * everything again through Bt_RefreshClick.
 */
#include "pages/TFM_Wirless.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "device/KeyText.h"
#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "device/WirelessTables.h"
#include "pages/ChannelList.h"
#include "pages/UnreadSettings.h"
#include "pages/WirelessSecurity.h"
#include "pages/WirelessSurvey.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace SnmpAccess;
using namespace WirelessTables;

// The channel list used when the device reports an empty one.
const QString kDefaultChannels = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11");
// The turbo channel list used when reading a turbo list fails.
const QString kFallbackTurboChannels = QStringLiteral("6");
const QString kDisable = QStringLiteral("Disable");
const QString kStaticTurbo = QStringLiteral("Super G with Static Turbo");
const QString kDynamicTurbo = QStringLiteral("Super G with Dynamic Turbo");
const QString kWdsWithAp = QStringLiteral("WDS with AP");
const QString kWds = QStringLiteral("WDS");

// A request that creation could not build counts as failed, never as a crash.
bool refreshed(DeRAVARequest2Edits* request)
{
    return request && request->Refresh();
}
bool applied(DeRAVARequest2Edits* request)
{
    return request && request->Apply();
}

// The channel last read or chosen; kept while the module runs.
QString& savedChannel()
{
    // A function-local static, shared by every instance of the page and kept after it closes. It
    // holds the normal-mode channel so that leaving a turbo mode brings it back.
    static QString channel;
    return channel;
}

// Selects the item with this text; false (selection unchanged) when there is none.
bool selectText(QComboBox* box, const QString& text)
{
    // findText matches the whole text exactly; -1 leaves the current item alone.
    const int at = box->findText(text);
    if (at < 0)
        return false;
    box->setCurrentIndex(at);
    return true;
}

} // namespace

TFM_Wirless::TFM_Wirless(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Home \\ Wireless"))
{
    setObjectName(QStringLiteral("TFM_Wirless"));
    m_newMulti = capabilityNumber(QStringLiteral("NewMultiSupport"));
    m_turbo = capabilityNumber(QStringLiteral("ED_Turbomode"));
    m_delFunction = capabilityNumber(QStringLiteral("Ed_DelFunction"));
    static const QStringList fullFirmware{QStringLiteral("2.10"), QStringLiteral("2.20"),
                                          QStringLiteral("2.11"), QStringLiteral("2.30")};
    // The full layout comes with the listed firmware versions, or when the ifMultiSSID_Edit
    // capability reads "1".
    m_full = fullFirmware.contains(firmwareVersionNumber()) ||
             capability(QStringLiteral("ifMultiSSID_Edit")) == QLatin1String("1");

    buildControls();
    if (!m_full)
        applyReducedLayout();
    adjustSize();
    // Full requests come first; createBasicRequests ends in superModeChanged, which consults the
    // security part's Multi-SSID state.
    OpenWith([this] {
        if (m_full)
            Guard([this] { createFullRequests(); });
        Guard([this] { createBasicRequests(); });
        adjustSize();
    });
}

TFM_Wirless::~TFM_Wirless() = default;

void TFM_Wirless::showEvent(QShowEvent* event)
{
    PageForm::showEvent(event);
    // The window fits the groups the mode shows.
    QTimer::singleShot(0, this, [this] { adjustSize(); });
}

// ---------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------

void TFM_Wirless::buildControls()
{
    PC_Wirless = new QTabWidget(this);
    PC_Wirless->setObjectName(QStringLiteral("PC_Wirless"));
    body()->addWidget(PC_Wirless);
    TS_11a = new QWidget;
    TS_11a->setObjectName(QStringLiteral("TS_11a"));
    TS_11g = new QWidget;
    TS_11g->setObjectName(QStringLiteral("TS_11g"));
    // Both tabs carry the same title. The second is hidden and disabled at once and only holds the
    // second radio's controls.
    PC_Wirless->addTab(TS_11a, QStringLiteral("IEEE 802.11g"));
    PC_Wirless->addTab(TS_11g, QStringLiteral("IEEE 802.11g"));
    PC_Wirless->setTabVisible(1, false);
    PC_Wirless->setTabEnabled(1, false);

    auto* column = new QVBoxLayout(TS_11a);
    auto* basics = new QGridLayout;
    column->addLayout(basics);

    Ed_SSIDa = NewEdit(TS_11a, "Ed_SSIDa");
    Label1 = Captioned(Ed_SSIDa, QStringLiteral("SSID"), "Label1", TS_11a);
    basics->addWidget(Label1, 0, 0);
    basics->addWidget(Ed_SSIDa, 0, 1, 1, 3);

    CB_SSIDBcasta = NewComboBox(TS_11a, "CB_SSIDBcasta");
    Label2 = Captioned(CB_SSIDBcasta, QStringLiteral("SSID Broadcast "), "Label2", TS_11a);
    basics->addWidget(Label2, 1, 0);
    basics->addWidget(CB_SSIDBcasta, 1, 1, 1, 3);

    CB_Chana = NewComboBox(TS_11a, "CB_Chana");
    basics->addWidget(Captioned(CB_Chana, QStringLiteral("Channel"), "Label3", TS_11a), 2, 0);
    basics->addWidget(CB_Chana, 2, 1);
    Ed_RaFreqa = NewEdit(TS_11a, "Ed_RaFreqa");
    Ed_RaFreqa->setReadOnly(true);
    Ed_RaFreqa->setFrame(false);
    Ed_RaFreqa->setMaximumWidth(50);
    auto* ghz = new QLabel(QStringLiteral("GHz"), TS_11a);
    ghz->setObjectName(QStringLiteral("Label9"));
    ghz->setBuddy(Ed_RaFreqa);
    Name(Ed_RaFreqa, QStringLiteral("Radio frequency (GHz)"));
    auto* frequency = new QHBoxLayout;
    frequency->addWidget(Ed_RaFreqa);
    frequency->addWidget(ghz);
    basics->addLayout(frequency, 2, 2);
    CB_AuSc = new QCheckBox(QStringLiteral("Auto Channel Scan"), TS_11a);
    CB_AuSc->setObjectName(QStringLiteral("CB_AuSc"));
    basics->addWidget(CB_AuSc, 2, 3);

    AD_SuperMode = NewComboBox(TS_11a, "AD_SuperMode");
    Label24 = Captioned(AD_SuperMode, QStringLiteral("Super G Mode"), "Label24", TS_11a);
    // A two-item Super G choice that takes AD_SuperMode's grid cell, shown only by
    // repeaterSuperGRule.
    CB_SuModeRpt = NewComboBox(TS_11a, "CB_SuModeRpt");
    CB_SuModeRpt->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
    Name(CB_SuModeRpt, QStringLiteral("Super G Mode"));
    CB_SuModeRpt->hide();
    basics->addWidget(Label24, 3, 0);
    basics->addWidget(AD_SuperMode, 3, 1, 1, 3);
    basics->addWidget(CB_SuModeRpt, 3, 1, 1, 3);

    // The mode list the user sees. apModeChanged translates its text into the hidden
    // ED_APModeComboBox the request writes.
    ED_APModeTempComboBox = NewComboBox(TS_11a, "ED_APModeTempComboBox");
    ED_ApMode = Captioned(ED_APModeTempComboBox, QStringLiteral("AP Mode"), "ED_ApMode", TS_11a);
    basics->addWidget(ED_ApMode, 4, 0);
    basics->addWidget(ED_APModeTempComboBox, 4, 1, 1, 3);
    basics->setColumnStretch(1, 1);
    basics->setColumnStretch(3, 1);

    GroupBox1 = new QGroupBox(QStringLiteral(" WDS with AP "), TS_11a);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* wds = new QGridLayout(GroupBox1);
    auto* remoteLabel = new QLabel(QStringLiteral("Remote AP MAC Address"), GroupBox1);
    remoteLabel->setObjectName(QStringLiteral("Label11"));
    wds->addWidget(remoteLabel, 0, 0, 1, 4);
    // Eight remote MAC edits in two rows of four: i = 5 lands in row 1 + 5 / 4 = 2, column 5 % 4 =
    // 1.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "Ed_ReMAddra" + QByteArray::number(i);
        Ed_ReMAddra[size_t(i)] = NewEdit(GroupBox1, name.constData());
        Name(Ed_ReMAddra[size_t(i)], QStringLiteral("Remote AP MAC Address %1").arg(i + 1));
        wds->addWidget(Ed_ReMAddra[size_t(i)], 1 + i / 4, i % 4);
    }
    remoteLabel->setBuddy(Ed_ReMAddra[0]);
    column->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral(" AP Repeater  "), TS_11a);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* repeater = new QGridLayout(GroupBox2);
    Ed_RoMAddra0 = NewEdit(GroupBox2, "Ed_RoMAddra0");
    repeater->addWidget(
        Captioned(Ed_RoMAddra0, QStringLiteral("Root AP MAC Address  "), "Label12", GroupBox2), 0,
        0);
    repeater->addWidget(Ed_RoMAddra0, 0, 1);
    Ed_SSID = NewEdit(GroupBox2, "Ed_SSID");
    repeater->addWidget(Captioned(Ed_SSID, QStringLiteral("SSID"), "Label13", GroupBox2), 1, 0);
    repeater->addWidget(Ed_SSID, 1, 1);
    // Hidden; it is only emptied and given a read-only look by the MAC rules.
    Ed_CRoMAddra0 = NewEdit(GroupBox2, "Ed_CRoMAddra0");
    Name(Ed_CRoMAddra0, QStringLiteral("Client root AP MAC Address"));
    Ed_CRoMAddra0->hide();
    column->addWidget(GroupBox2);

    // The survey part fills the root MAC and repeater SSID edits it is given.
    m_surveyPart = new WirelessSurvey(*this, Ed_RoMAddra0, Ed_SSID);
    GroupBox3 = m_surveyPart->BuildControls(TS_11a);
    column->addWidget(GroupBox3);

    m_securityPart =
        new WirelessSecurity(*this, {ED_APModeTempComboBox, AD_SuperMode, Ed_SSIDa}, m_full);
    m_securityPart->BuildControls(TS_11a, column, basics, Label2);
    column->addStretch(1);
    // Built before SetChannelList, because Ed_ChanLista is created here and would otherwise still
    // be null.
    buildHiddenControls(TS_11a);
    m_surveyPart->SetChannelList(Ed_ChanLista);
    m_securityPart->BuildHiddenControls(TS_11a);

    // The second radio's tab: never visible, its controls only touched by the steps that
    // name them.
    Ed_SSIDg = NewEdit(TS_11g, "Ed_SSIDg");
    CB_SSIDBcastg = NewComboBox(TS_11g, "CB_SSIDBcastg");
    CB_Chang = NewComboBox(TS_11g, "CB_Chang");
    Ed_Chang = NewEdit(TS_11g, "Ed_Chang");
    Ed_ChanListg = NewEdit(TS_11g, "Ed_ChanListg");
    Ed_RaFreqg = NewEdit(TS_11g, "Ed_RaFreqg");
    Ed_RaFreqg->setReadOnly(true);

    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");
    Bt_Refresh = AddButton(QStringLiteral("Refresh"), "Bt_Refresh");
    Bt_Close = AddButton(QStringLiteral("Close"), "Bt_Close");
    Bt_Apply->setDefault(true);
    // The survey part locks these buttons while it works.
    m_surveyPart->SetLockedButtons({Bt_Apply, Bt_Refresh, Bt_Close});

    // --- reactions ---
    connect(Bt_Apply, &QPushButton::clicked, this, [this] { Guard([this] { Bt_ApplyClick(); }); });
    connect(Bt_Refresh, &QPushButton::clicked, this,
            [this] { Guard([this] { Bt_RefreshClick(); }); });
    connect(Bt_Close, &QPushButton::clicked, this, [this] { close(); });
    connect(Ed_SSID, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The two SSID edits mirror each other. The inequality test stops the two handlers from
        // setting each other forever.
        if (Ed_SSIDa->text() != text)
            Ed_SSIDa->setText(text);
    });
    connect(Ed_SSIDa, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Ed_SSID->text() != text)
            Ed_SSID->setText(text);
    });
    connect(CB_Chana, &QComboBox::currentIndexChanged, this, [this] {
        // Only a user's choice updates the saved channel; refilling the combo does not.
        if (!m_filling)
            savedChannel() = CB_Chana->currentText();
    });
    connect(CB_AuSc, &QCheckBox::toggled, this, [this] { channelScanRule(); });
    connect(AD_SuperMode, &QComboBox::activated, this,
            [this] { Guard([this] { superModeChanged(); }); });
    connect(CB_SuModeRpt, &QComboBox::activated, this, [this] {
        Guard([this] {
            // The repeater box's text picks the same item in AD_SuperMode, or its first item when
            // there is none, so the request writes AD_SuperMode in both layouts.
            if (!selectText(AD_SuperMode, CB_SuModeRpt->currentText()))
                AD_SuperMode->setCurrentIndex(0);
            superModeChanged();
        });
    });
    connect(ED_APModeTempComboBox, &QComboBox::currentIndexChanged, this, [this] {
        // Refilling or selecting by code never runs the mode change.
        if (!m_filling)
            Guard([this] { apModeChanged(); });
    });
}

// Hidden but named controls that hold values bound to requests, never typed into directly.
void TFM_Wirless::buildHiddenControls(QWidget* tab)
{
    const auto hiddenEdit = [tab](const char* name, const QString& caption) {
        QLineEdit* edit = NewEdit(tab, name);
        Name(edit, caption);
        edit->hide();
        return edit;
    };
    const auto hiddenCombo = [tab](const char* name, const QString& caption) {
        QComboBox* box = NewComboBox(tab, name);
        Name(box, caption);
        box->hide();
        return box;
    };
    Ed_Chana = hiddenEdit("Ed_Chana", QStringLiteral("Channel value"));
    Ed_ChanLista = hiddenEdit("Ed_ChanLista", QStringLiteral("Channel list"));
    Ed_DynChLista = hiddenEdit("Ed_DynChLista", QStringLiteral("Dynamic turbo channels"));
    Ed_StatChLista = hiddenEdit("Ed_StatChLista", QStringLiteral("Static turbo channels"));
    CB_SupModeusa = hiddenCombo("CB_SupModeusa", QStringLiteral("Super G Mode"));
    ED_APModeComboBox = hiddenCombo("ED_APModeComboBox", QStringLiteral("Device AP mode"));
    CbxRadio = hiddenCombo("CbxRadio", QStringLiteral("Radio"));
    auto* radioLabel = new QLabel(QStringLiteral("Radio"), tab);
    radioLabel->setObjectName(QStringLiteral("Lab_Radio"));
    radioLabel->setBuddy(CbxRadio);
    radioLabel->hide();
}

void TFM_Wirless::applyReducedLayout()
{
    // The reduced layout drops auto scan, the three mode groups and the AP mode row, as well as
    // the security part's controls.
    for (QWidget* w : std::initializer_list<QWidget*>{CB_AuSc, GroupBox1, GroupBox2, GroupBox3,
                                                      ED_ApMode, ED_APModeTempComboBox})
        w->hide();
    m_securityPart->Hide();
}

// ---------------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------------

void TFM_Wirless::createFullRequests()
{
    m_autoScan = AddRequest(kAutoScan, SnmpListKind::Instances);
    m_autoScan->BindControl(0, CB_AuSc);
    // Auto scan counts as present only when its first read succeeds; otherwise the box stays
    // hidden and is never written.
    m_autoScanPresent = m_autoScan->Refresh();
    CB_AuSc->setVisible(m_autoScanPresent);

    m_apMode = AddRequest(kApMode, SnmpListKind::Instances, 0, Mode::Synchronous, 1000);
    // Row 0 is the device's mode; rows 1 to 8 are the eight WDS MACs, bound with the "%h" format.
    m_apMode->BindOptionControl(0, ED_APModeComboBox);
    for (int i = 0; i < 8; ++i)
        m_apMode->BindFormat(1 + i, QStringLiteral("%h"), Ed_ReMAddra[size_t(i)]);
    // After each write, zero MACs the device echoes are shown as empty fields.
    m_apMode->AfterApply = [this] { emptyZeroMacs(); };
    // A mode that was not read stays unshown: the page never presents a default as the
    // device's.
    if (m_unread.Read(m_apMode) && ED_APModeComboBox->currentIndex() < 0)
        ED_APModeComboBox->setCurrentIndex(0);

    m_repeater = AddRequest(kRepeater, SnmpListKind::Instances, 0, Mode::Synchronous, 1000);
    m_repeater->BindFormat(0, QStringLiteral("%h"), Ed_RoMAddra0);
    m_repeater->BindFormat(1, QStringLiteral("%s"), Ed_SSID);
    m_unread.Read(m_repeater);
    // The repeater values just read are kept so that apModeChanged can put them back.
    refreshRepeaterSaved();

    m_securityPart->CreateRequests();
    m_surveyPart->CreateRequests();
    m_securityPart->CreateMultiSsidRequests();

    m_securityPart->KeyLists();
    m_securityPart->KeyLengths();
    // Run after the AP mode is read: the visible mode list is chosen from the device's value.
    selectModeFromDevice();
    macRelayout();
    setMaxLengths();
    m_securityPart->SettingsGroupRule();
    m_securityPart->KeyDisplayConversion();
    m_securityPart->KeyLengths();
}

void TFM_Wirless::createBasicRequests()
{
    m_basic = AddRequest(kBasic, SnmpListKind::Instances, 0, Mode::Synchronous, 800);
    m_basic->BindFormat(BasicSsid, QStringLiteral("%s"), Ed_SSIDa);
    m_basic->BindOptionControl(BasicBroadcast, CB_SSIDBcasta);
    m_basic->BindFormat(BasicChannel, QStringLiteral("%s"), Ed_Chana);
    m_basic->BindFormat(BasicChannelList, QStringLiteral("%s"), Ed_ChanLista);
    m_basic->BindFormat(BasicFrequency, QStringLiteral("%s"), Ed_RaFreqa);
    m_unread.Read(m_basic);
    // An empty channel list is replaced by the default channels.
    if (Ed_ChanLista->text().isEmpty())
        Ed_ChanLista->setText(kDefaultChannels);
    savedChannel() = Ed_Chana->text();

    // The ED_Turbomode capability picks the Super G table: 0 gives no turbo, 2 gives the second
    // turbo table, and any other value the first.
    const SnmpVarDesc* superTable = m_turbo == 0   ? kSuperModeNoTurbo
                                    : m_turbo == 2 ? kSuperModeTurbo2
                                                   : kSuperModeTurbo;
    m_superMode = AddRequest(superTable, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
    m_superMode->BindOptionControl(0, AD_SuperMode);
    m_unread.Read(m_superMode);
    repeaterSuperGRule();

    m_dynChannels = AddRequest(kDynChannels, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
    m_dynChannels->BindFormat(0, QStringLiteral("%s"), Ed_DynChLista);
    // A failed read leaves the fallback list, so the turbo modes still offer a channel.
    if (!m_dynChannels->Refresh())
        Ed_DynChLista->setText(kFallbackTurboChannels);
    m_statChannels = AddRequest(kStatChannels, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
    m_statChannels->BindFormat(0, QStringLiteral("%s"), Ed_StatChLista);
    if (!m_statChannels->Refresh())
        Ed_StatChLista->setText(kFallbackTurboChannels);

    // Applied as one link of the Apply chain, so it runs synchronously.
    m_radio = AddRequest(kRadio, SnmpListKind::Instances, 0, Mode::Synchronous, 1000);
    m_radio->BindOptionControl(0, CbxRadio);
    m_unread.Read(m_radio);

    // Builds the channel combo for the Super G mode just read.
    superModeChanged();
    buildChannelCombo(CB_Chang, Ed_ChanListg->text(), Ed_Chang->text());
    // A longer SSID read from the device stays whole; the SSID check of Apply refuses it.
    ControlAdapter::SetOwnMaxLength(Ed_SSIDa, 32);
    ControlAdapter::SetOwnMaxLength(Ed_SSIDg, 32);
}

// ---------------------------------------------------------------------------------------
// Basic rules
// ---------------------------------------------------------------------------------------

bool TFM_Wirless::buildChannelCombo(QComboBox* combo, const QString& list, const QString& current)
{
    const QStringList channels = ChannelList::Parse(list);
    // m_filling keeps the refill from overwriting the saved channel through the combo's change
    // handler.
    m_filling = true;
    combo->clear();
    combo->addItems(channels);
    // No channel is chosen for the user when the current one is not in the list.
    const int at = combo->findText(current.trimmed());
    // -1 when not found: a current value of " 6 " is trimmed to "6" first, and a list without it
    // leaves no channel chosen.
    combo->setCurrentIndex(at);
    m_filling = false;
    return at >= 0;
}

// Builds the channel combo from the list the Super G choice calls for: the turbo modes have
// channel lists of their own. The choice is known by its label, never by its position, which
// differs between the devices' lists of Super G modes.
void TFM_Wirless::chooseChannelList()
{
    const QString choice = AD_SuperMode->currentText();
    QString list;
    if (choice == kStaticTurbo) {
        list = Ed_StatChLista->text();
    } else if (choice == kDynamicTurbo) {
        list = Ed_DynChLista->text();
    } else {
        // In a normal mode the hidden channel is taken back from savedChannel, so the channel
        // chosen before a turbo mode returns.
        Ed_Chana->setText(savedChannel());
        list = Ed_ChanLista->text();
    }
    // A channel that was not read selects nothing; one the list lacks selects its first.
    if (!buildChannelCombo(CB_Chana, list, Ed_Chana->text()) && CB_Chana->count() > 0 &&
        m_unread.IsRead(m_basic)) {
        m_filling = true;
        CB_Chana->setCurrentIndex(0);
        m_filling = false;
    }
}

void TFM_Wirless::superModeChanged()
{
    chooseChannelList();
    // Multi-SSID and Super G exclude each other.
    if (m_newMulti == 1 && AD_SuperMode->currentText() != kDisable && m_securityPart->MultiSsidOn())
        Warn(QStringLiteral("Warning"),
             QStringLiteral("If Super G is not \"Disable\",\nThe Multi-SSID should be set to "
                            "\"Disabled\"."));
}

void TFM_Wirless::repeaterSuperGRule()
{
    // The Ed_RptModeToSuper capability, read with 1 as its fallback, must be 0, and the chosen
    // role must be Repeater.
    const bool repeaterChoice =
        capabilityNumber(QStringLiteral("Ed_RptModeToSuper"), 1) == 0 && Role() == ApRole::Repeater;
    if (repeaterChoice) {
        CB_SuModeRpt->show();
        AD_SuperMode->hide();
        // When AD_SuperMode's text is not in the two-item list, index 1, "Enable", is chosen.
        if (!selectText(CB_SuModeRpt, AD_SuperMode->currentText()))
            CB_SuModeRpt->setCurrentIndex(1);
    } else {
        AD_SuperMode->show();
        CB_SuModeRpt->hide();
    }
}

TFM_Wirless::ApRole TFM_Wirless::Role() const
{
    // Before the controls exist there is no role.
    return ED_APModeTempComboBox ? WirelessApRoleOf(ED_APModeTempComboBox->currentText())
                                 : ApRole::None;
}

void TFM_Wirless::rebuildModeList()
{
    // Each bit of APModeSupport adds an entry. Bits 0x13 (19, not wide) give Access Point, then
    // the repeater, then the client; 32 or more switches the bridge entries to the WDS names.
    const unsigned bits = unsigned(capabilityNumber(QStringLiteral("APModeSupport")));
    const bool newNames = capabilityNumber(QStringLiteral("ApmodeStringChangeSupport")) == 1;
    const bool wide = bits >= 32;
    QStringList entries;
    if (bits & 0x10)
        entries << QStringLiteral("Access Point");
    if (bits & 0x0C)
        entries << (wide ? kWdsWithAp : QStringLiteral("PtP Bridge"));
    if (bits & 0x60)
        entries << (wide ? kWds : QStringLiteral("PtMP Bridge"));
    if (bits & 0x02)
        entries << (newNames ? QStringLiteral("Universal Repeater")
                             : QStringLiteral("AP Repeater"));
    if (bits & 0x01)
        entries << (newNames ? QStringLiteral("Wireless Client") : QStringLiteral("AP Client"));
    m_filling = true;
    ED_APModeTempComboBox->clear();
    ED_APModeTempComboBox->addItems(entries);
    // No entry is selected after a rebuild; selectModeFromDevice chooses it.
    ED_APModeTempComboBox->setCurrentIndex(-1);
    m_filling = false;
}

// Mode list selection from the device's mode, then the layout of that mode.
void TFM_Wirless::selectModeFromDevice()
{
    rebuildModeList();
    const QString device = ED_APModeComboBox->currentText();
    QComboBox* list = ED_APModeTempComboBox;
    // First the device's text exactly, then its bridge names mapped onto the WDS entries, then any
    // entry sharing "Repeater" or "Client". When nothing matches, no mode is chosen and the role
    // is None.
    int at = list->findText(device);
    if (at < 0) {
        QString wanted;
        if (device == QLatin1String("PtP Bridge") || device == QLatin1String("PtMP Bridge"))
            wanted = kWdsWithAp;
        else if (device == QLatin1String("PtP Without") || device == QLatin1String("P2MP Without"))
            wanted = kWds;
        at = list->findText(wanted);
        // Repeater and client entries have two spellings.
        for (int i = 0; at < 0 && i < list->count(); ++i) {
            const QString entry = list->itemText(i);
            if ((device.contains(QLatin1String("Repeater")) &&
                 entry.contains(QLatin1String("Repeater"))) ||
                (device.contains(QLatin1String("Client")) &&
                 entry.contains(QLatin1String("Client"))))
                at = i;
        }
    }
    m_filling = true;
    list->setCurrentIndex(at);
    m_filling = false;
    apModeLayout();
}

void TFM_Wirless::apModeLayout()
{
    const ApRole role = Role();
    // The ApmodeStringChangeSupport capability picks the group titles the mode list also uses.
    const bool newNames = capabilityNumber(QStringLiteral("ApmodeStringChangeSupport")) == 1;
    switch (role) {
    case ApRole::AccessPoint:
        Label1->show();
        Ed_SSIDa->show();
        GroupBox1->hide();
        GroupBox2->hide();
        GroupBox3->hide();
        break;
    case ApRole::WdsWithAp:
    case ApRole::Wds:
        Label1->show();
        Ed_SSIDa->show();
        GroupBox1->show();
        GroupBox2->hide();
        GroupBox3->hide();
        GroupBox1->setTitle(role == ApRole::WdsWithAp ? QStringLiteral(" WDS with AP ")
                                                      : QStringLiteral(" WDS without AP "));
        break;
    case ApRole::Repeater:
    case ApRole::Client:
        Label1->hide();
        Ed_SSIDa->hide();
        GroupBox1->hide();
        GroupBox2->show();
        GroupBox3->show();
        if (role == ApRole::Repeater) {
            GroupBox2->setTitle(newNames ? QStringLiteral(" Universal Repeater ")
                                         : QStringLiteral(" AP Repeater "));
            SetReadOnlyLook(Ed_RoMAddra0, false);
            SetReadOnlyLook(Ed_SSID, true);
        } else {
            GroupBox2->setTitle(newNames ? QStringLiteral(" Wireless Client ")
                                         : QStringLiteral(" AP Client "));
            SetReadOnlyLook(Ed_RoMAddra0, true);
            SetReadOnlyLook(Ed_SSID, false);
        }
        break;
    case ApRole::None:
        break;
    }
    // The security part rebuilds its authentication list for the new role.
    m_securityPart->AuthenticationList();

    // SSID broadcast.
    if (role == ApRole::Repeater || role == ApRole::Client) {
        // With this capability, repeaters keep the broadcast choice and clients see it disabled;
        // without it both are forced to item 1 and disabled.
        if (capabilityNumber(QStringLiteral("Ed_SSIDBroadDisable")) == 1) {
            CB_SSIDBcasta->setEnabled(role == ApRole::Repeater);
        } else {
            CB_SSIDBcasta->setCurrentIndex(1);
            CB_SSIDBcasta->setEnabled(false);
        }
    } else {
        CB_SSIDBcasta->setEnabled(true);
    }

    // Channel scan.
    switch (role) {
    case ApRole::AccessPoint:
        CB_AuSc->setEnabled(true);
        // Only an access point reads the auto scan value again, and only when the device has it.
        if (m_autoScanPresent && m_autoScan)
            m_autoScan->Refresh();
        channelScanRule();
        break;
    case ApRole::WdsWithAp:
    case ApRole::Wds:
    case ApRole::Repeater:
        CB_AuSc->setChecked(false);
        CB_AuSc->setEnabled(false);
        channelScanRule();
        if (role == ApRole::Repeater)
            CB_Chana->setEnabled(false);
        break;
    case ApRole::Client:
        CB_AuSc->setChecked(false);
        CB_AuSc->setEnabled(false);
        // A client gets neither auto scan nor a channel choice.
        CB_Chana->setEnabled(false);
        break;
    case ApRole::None:
        break;
    }
    m_securityPart->PskCipherList();
    // Run last, because which Super G box shows depends on the role just laid out.
    repeaterSuperGRule();
    adjustSize();
}

void TFM_Wirless::channelScanRule()
{
    // A checked auto scan leaves the channel to the device.
    CB_Chana->setEnabled(!CB_AuSc->isChecked());
}

void TFM_Wirless::emptyZeroMacs()
{
    for (QLineEdit* edit : Ed_ReMAddra)
        if (edit->text() == PageChecks::kZeroMac)
            edit->clear();
    for (QLineEdit* edit : {Ed_RoMAddra0, Ed_CRoMAddra0})
        if (edit->text() == PageChecks::kZeroMac)
            edit->clear();
}

void TFM_Wirless::macRelayout()
{
    if (!m_full)
        return;
    emptyZeroMacs();
    // The position in the device's own mode list, not the visible list. 1, 2, 5 and 6 open the
    // first remote MAC, 2 and 6 the other seven, 3 the root MAC, and 4 the client root MAC and
    // SSID; 5, for example, opens only the first.
    const int device = ED_APModeComboBox->currentIndex();
    if (device < 0)
        return;
    const bool first = device == 1 || device == 5 || device == 2 || device == 6;
    const bool rest = device == 2 || device == 6;
    SetReadOnlyLook(Ed_ReMAddra[0], !first);
    for (int i = 1; i < 8; ++i)
        SetReadOnlyLook(Ed_ReMAddra[size_t(i)], !rest);
    SetReadOnlyLook(Ed_RoMAddra0, device != 3);
    SetReadOnlyLook(Ed_CRoMAddra0, device != 4);
    SetReadOnlyLook(Ed_SSID, device != 4);
}

void TFM_Wirless::apModeChanged()
{
    // The device's value for the chosen entry.
    const QString entry = ED_APModeTempComboBox->currentText();
    QString device = entry;
    // The device's name for the visible entry. findText gives -1 when the device's list lacks it,
    // leaving the hidden combo empty.
    if (entry == kWdsWithAp)
        device = QStringLiteral("PtMP Bridge");
    else if (entry == kWds)
        device = QStringLiteral("P2MP Without");
    else if (entry.contains(QLatin1String("Repeater")))
        device = QStringLiteral("Universal Repeater");
    else if (entry.contains(QLatin1String("Client")))
        device = QStringLiteral("Wireless Client");
    ED_APModeComboBox->setCurrentIndex(ED_APModeComboBox->findText(device));

    // The repeater values last read come back, so edits made under another mode are not written.
    Ed_RoMAddra0->setText(m_savedRootMac);
    Ed_SSID->setText(m_savedRepeaterSsid);
    // A mode change turns Super G off; "Disable" stands at another place in each device's
    // list of Super G modes. The channels offered follow (a turbo mode has its own list).
    if (selectText(AD_SuperMode, kDisable))
        chooseChannelList();
    apModeLayout();
    macRelayout();
    m_securityPart->SettingsGroupRule();

    // The role's enum value is compared with limit: 2 with the mssidAndWdssupport capability,
    // otherwise 1. When NewMultiSupport is neither 0 nor 1, limit stays 0 and nothing warns.
    int limit = 0;
    QString message;
    const QString apOnly = QStringLiteral(
        "If AP Mode is not \"Access Point\",\nThe Multi-SSID should be set to \"Disabled\".");
    if (m_newMulti == 1) {
        const bool withWds = capabilityNumber(QStringLiteral("mssidAndWdssupport")) == 1;
        limit = withWds ? 2 : 1;
        message = withWds ? QStringLiteral("If AP Mode is not \"Access Point,WDS with AP\",\nThe "
                                           "Multi-SSID should be set to \"Disabled\".")
                          : apOnly;
    } else if (m_newMulti == 0) {
        limit = 1;
        message = apOnly;
    }
    if (limit > 0 && int(Role()) >= limit && m_securityPart->MultiSsidOn())
        Warn(QStringLiteral("Warning"), message);
}

void TFM_Wirless::refreshRepeaterSaved()
{
    // Called after each read of the repeater request, so apModeChanged restores the device's
    // values.
    m_savedRootMac = Ed_RoMAddra0->text();
    m_savedRepeaterSsid = Ed_SSID->text();
}

void TFM_Wirless::setMaxLengths()
{
    // Longer values read from the device stay whole; the checks of Apply refuse them.
    ControlAdapter::SetOwnMaxLength(Ed_SSIDa, 32);
    // Twelve characters for each MAC edit, thirty-two for each SSID.
    for (QLineEdit* edit : Ed_ReMAddra)
        ControlAdapter::SetOwnMaxLength(edit, 12);
    ControlAdapter::SetOwnMaxLength(Ed_RoMAddra0, 12);
    ControlAdapter::SetOwnMaxLength(Ed_SSID, 32);
    m_securityPart->SetMaxLengths();
}

// ---------------------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------------------

void TFM_Wirless::Bt_RefreshClick()
{
    m_unread.Read(m_basic);
    // The channel just read becomes the saved one.
    savedChannel() = Ed_Chana->text();
    if (Ed_ChanLista->text().isEmpty())
        Ed_ChanLista->setText(kDefaultChannels);
    m_unread.Read(m_superMode);
    if (!refreshed(m_dynChannels))
        Ed_DynChLista->setText(kFallbackTurboChannels);
    if (!refreshed(m_statChannels))
        Ed_StatChLista->setText(kFallbackTurboChannels);
    m_unread.Read(m_radio);
    buildChannelCombo(CB_Chang, Ed_ChanListg->text(), Ed_Chang->text());
    // The reduced layout reads only the basic requests.
    if (!m_full) {
        // The channel list follows the values just read, so that Apply never writes a
        // channel of the list before.
        chooseChannelList();
        return;
    }

    refreshed(m_autoScan);
    m_unread.Read(m_apMode);
    m_unread.Read(m_repeater);
    refreshRepeaterSaved();
    m_securityPart->Refresh();

    // The survey starts only outside Apply's reread, and only for device modes 3 and 4.
    if (m_surveyAllowed && m_surveyPart->HasRequests()) {
        const int device = ED_APModeComboBox->currentIndex();
        if (device == 3 || device == 4)
            m_surveyPart->Start();
    }
    afterRefreshRules();
}

void TFM_Wirless::afterRefreshRules()
{
    // superModeChanged first rebuilds the channel combo from the new lists; selectModeFromDevice
    // then lays out the mode just read.
    superModeChanged();
    macRelayout();
    m_securityPart->KeyEditStates();
    selectModeFromDevice();
    setMaxLengths();
    m_securityPart->SettingsGroupRule();
    m_securityPart->KeyDisplayConversion();
    m_securityPart->KeyLengths();
}

// ---------------------------------------------------------------------------------------
// Apply
// ---------------------------------------------------------------------------------------

void TFM_Wirless::relayoutAndEnd()
{
    // Used as the tail of Apply's refusals, so that the MAC edits get their looks back.
    macRelayout();
}

bool TFM_Wirless::ssidChecks(QLineEdit* edit)
{
    const PageChecks::SsidFault fault = PageChecks::CheckSsid(edit->text());
    if (fault == PageChecks::SsidFault::None)
        return true;
    const QString caption = PageChecks::SsidFaultCaption(fault);
    // The fault's caption chooses between Warn and Fail.
    if (caption == QLatin1String("Warning"))
        Warn(caption, PageChecks::SsidFaultText(fault));
    else
        Fail(caption, PageChecks::SsidFaultText(fault));
    return false;
}

void TFM_Wirless::Bt_ApplyClick()
{
    // Settings the page could not read are never written back: Refresh first.
    const bool built = m_basic && (!m_full || (m_apMode && m_repeater));
    if (!built || !m_unread.AllRead() || (m_full && !m_securityPart->IsRead())) {
        RefuseUnread();
        return;
    }
    // The security part takes its values from the visible controls before any check runs.
    if (m_full)
        m_securityPart->SyncAuthFromTemp();

    // SSIDs.
    if (Ed_SSIDa->text().size() > 32 || Ed_SSIDg->text().size() > 32) {
        Warn(QStringLiteral("Warning"), QStringLiteral("The Max Length of SSID is 32.!"));
        return relayoutAndEnd();
    }
    if (!ssidChecks(Ed_SSIDa)) {
        Ed_SSIDa->setFocus();
        return relayoutAndEnd();
    }
    const QString modeText = ED_APModeTempComboBox->currentText();
    if (m_full && (modeText.contains(QLatin1String("Client")) ||
                   modeText.contains(QLatin1String("Repeater")))) {
        // This refusal leaves the repeater SSID editable for correcting and skips the relayout.
        if (!ssidChecks(Ed_SSID)) {
            SetReadOnlyLook(Ed_SSID, false);
            Ed_SSID->setFocus();
            return;
        }
    }

    if (m_full) {
        if (m_newMulti == 1 && !m_securityPart->PrimarySsidCheck()) {
            Ed_SSIDa->setFocus();
            return relayoutAndEnd();
        }
        // The order matters: modeCheck also fills m_apModeRows and m_repeaterRows, which ApplyRows
        // writes below.
        if (!duplicateMacCheck() || !modeCheck() || !m_securityPart->SecurityCheck())
            return relayoutAndEnd();
        if (m_newMulti == 0 && m_delFunction != 1 && !m_securityPart->GuestStep())
            return relayoutAndEnd();
    }

    // The hidden channel edits, bound to the requests, take the visible choice; they become empty
    // when no channel is chosen.
    Ed_Chana->setText(CB_Chana->currentText());
    Ed_Chang->setText(CB_Chang->currentText());

    if (m_full) {
        if (m_newMulti == 1 && m_securityPart->MultiSsidOn() && !m_securityPart->MultiSsidStep()) {
            ShowStatus(QStringLiteral("Setting error!"));
            return;
        }
        // Each apply runs whatever the previous one gave.
        bool ok = true;
        // Only the rows modeCheck listed are written.
        if (!ApplyRows(m_apMode, m_apModeRows)) {
            ok = false;
            Warn(QStringLiteral("Warning"), QStringLiteral("req2ApMode set faild."));
        }
        // applied comes before && ok, so each request is written even after an earlier failure.
        ok = applied(m_basic) && ok;
        ok = applied(m_superMode) && ok;
        ok = ApplyRows(m_repeater, m_repeaterRows) && ok;
        ok = applied(m_radio) && ok;
        if (!m_securityPart->Apply()) {
            ok = false;
            Warn(QStringLiteral("Warning"), QStringLiteral("SelectToset set faild."));
        }
        // Auto scan and the key type are written only when every earlier write succeeded.
        if (ok && m_autoScanPresent && m_autoScan)
            ok = applied(m_autoScan);
        if (ok)
            ok = m_securityPart->ApplyKeyType();
        // Closed while a write waited: the rest failed without traffic, nothing to report.
        if (IsClosing())
            return;
        if (!ok) {
            ShowStatus(QStringLiteral("Setting error!"));
            return;
        }
        const ApRole role = Role();
        // The WDS roles wait 45 units; the other roles use ShowPleaseWait's default.
        if (role == ApRole::WdsWithAp || role == ApRole::Wds)
            ShowPleaseWait(45);
        else
            ShowPleaseWait();
        if (IsClosing())
            return;
        // The reread after a write starts no site survey.
        m_surveyAllowed = false;
        Bt_RefreshClick();
        m_surveyAllowed = true;
        ShowStatus(QStringLiteral("Setting Success!"));
        return;
    }

    // The reduced layout stops at the first failure: the Super G mode is written only after the
    // basic settings succeed.
    bool ok = applied(m_basic) && applied(m_superMode);
    if (ok && m_autoScanPresent && m_autoScan)
        ok = applied(m_autoScan);
    if (ok)
        ok = applied(m_radio);
    if (IsClosing())
        return;
    if (!ok) {
        ShowStatus(QStringLiteral("Setting error!"));
        return;
    }
    ShowPleaseWait();
    if (IsClosing())
        return;
    m_surveyAllowed = false;
    Bt_RefreshClick();
    m_surveyAllowed = true;
}

bool TFM_Wirless::duplicateMacCheck()
{
    // Each field is compared with every field before it, and unset MACs are skipped. If fields 2
    // and 5 match, i = 5 and j = 2 report it, and field 5 takes the focus.
    for (int i = 7; i >= 0; --i) {
        for (int j = 0; j < i; ++j) {
            const QString a = Ed_ReMAddra[size_t(i)]->text();
            if (!PageChecks::IsUnsetMac(a) &&
                PageChecks::SameMac(a, Ed_ReMAddra[size_t(j)]->text())) {
                Warn(QStringLiteral("Warning"), QStringLiteral("Exist same MAC address."));
                if (i >= 1)
                    Ed_ReMAddra[size_t(i)]->setFocus();
                return false;
            }
        }
    }
    return true;
}

bool TFM_Wirless::modeCheck()
{
    // Both sets are rebuilt on each call. The repeater's root MAC and SSID rows are written only
    // when not empty, and row 0, the mode, always.
    m_repeaterRows.clear();
    if (!Ed_RoMAddra0->text().isEmpty())
        m_repeaterRows.insert(0);
    if (!Ed_SSID->text().isEmpty())
        m_repeaterRows.insert(1);
    m_apModeRows = {0};
    const auto missingFirst = [this] {
        Warn(QStringLiteral("Warning"),
             QStringLiteral("Please input MAC address in first blank space!"));
        Ed_ReMAddra[0]->setFocus();
        return false;
    };
    switch (ED_APModeComboBox->currentIndex()) {
    case 2:
    case 6: {
        // For modes 2 and 6 the first MAC is required and empty later fields become the zero MAC.
        // All eight are validated, and rows 1 to 8 are written.
        if (Ed_ReMAddra[0]->text().isEmpty())
            return missingFirst();
        for (int i = 1; i < 8; ++i)
            if (Ed_ReMAddra[size_t(i)]->text().isEmpty())
                Ed_ReMAddra[size_t(i)]->setText(PageChecks::kZeroMac);
        for (int i = 0; i < 8; ++i) {
            if (!PageChecks::IsValidMac(Ed_ReMAddra[size_t(i)]->text())) {
                Fail(QStringLiteral("Error"),
                     QStringLiteral("The length is 12 in IEEE802.11g MAC address."));
                if (i == 0)
                    Ed_ReMAddra[0]->clear();
                return false;
            }
        }
        for (int i = 1; i <= 8; ++i)
            m_apModeRows.insert(i);
        return true;
    }
    case 3:
        // Mode 3 requires a valid root MAC.
        if (Ed_RoMAddra0->text().isEmpty()) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("Please input MAC address in blank space!"));
            Ed_RoMAddra0->setFocus();
            return false;
        }
        if (!PageChecks::IsValidMac(Ed_RoMAddra0->text())) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("The length is 12 in IEEE802.11g Root AP MAC Address."));
            return false;
        }
        return true;
    case 4:
        // Mode 4 requires an SSID that does not begin with a space.
        if (Ed_SSID->text().isEmpty()) {
            Warn(QStringLiteral("Warning"), QStringLiteral("Please input the SSID."));
            Ed_SSID->setFocus();
            return false;
        }
        if (Ed_SSID->text().startsWith(QLatin1Char(' '))) {
            Fail(QStringLiteral("Error"), QStringLiteral("The first character can't be blank."));
            Ed_SSID->setFocus();
            return false;
        }
        return true;
    case 1:
    case 5:
        // Modes 1 and 5 write only the first remote MAC, row 1.
        if (Ed_ReMAddra[0]->text().isEmpty())
            return missingFirst();
        if (!PageChecks::IsValidMac(Ed_ReMAddra[0]->text())) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("The length is 12 in IEEE802.11g Root AP MAC Address."));
            return false;
        }
        m_apModeRows.insert(1);
        return true;
    default:
        // Any other mode writes only the mode row.
        return true;
    }
}

void TFM_Wirless::SiteScanClick()
{
    // The survey part does the scan.
    m_surveyPart->SiteScanClick();
}
