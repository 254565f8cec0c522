#include "pages/TFM_Wirless.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/KeyText.h"
#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "device/WirelessTables.h"
#include "pages/ChannelList.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAError.h"
#include "snmp/SnmpVarDesc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace SnmpAccess;
using namespace WirelessTables;

const QString kDefaultChannels = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11");
const QString kFallbackTurboChannels = QStringLiteral("6");
const QString kDisable = QStringLiteral("Disable");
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
    static QString channel;
    return channel;
}

bool isPskMethod(int m)
{
    return m == 3 || m == 5 || m == 7;
}
bool isEapMethod(int m)
{
    return m == 4 || m == 6 || m == 8;
}
bool isWepMethod(int m)
{
    return m >= 0 && m <= 2;
}

// Selects the item with this text; false (selection unchanged) when there is none.
bool selectText(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    if (at < 0)
        return false;
    box->setCurrentIndex(at);
    return true;
}

QComboBox* newCombo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    return box;
}

QLineEdit* newEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TFM_Wirless::TFM_Wirless(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Home \\ Wireless"))
{
    setObjectName(QStringLiteral("TFM_Wirless"));
    m_newMulti = capabilityNumber(QStringLiteral("NewMultiSupport"));
    m_turbo = capabilityNumber(QStringLiteral("ED_Turbomode"));
    m_keyTypeSup = capabilityNumber(QStringLiteral("Ed_KeyTypeSup"));
    m_delFunction = capabilityNumber(QStringLiteral("Ed_DelFunction"));
    static const QStringList fullFirmware{QStringLiteral("2.10"), QStringLiteral("2.20"),
                                          QStringLiteral("2.11"), QStringLiteral("2.30")};
    m_full = fullFirmware.contains(firmwareVersionNumber()) ||
             capability(QStringLiteral("ifMultiSSID_Edit")) == QLatin1String("1");
    m_guestRequests = m_full && m_newMulti == 0 && m_delFunction != 1;

    buildControls();
    if (!m_full)
        applyReducedLayout();
    adjustSize();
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
    PC_Wirless->addTab(TS_11a, QStringLiteral("IEEE 802.11g"));
    PC_Wirless->addTab(TS_11g, QStringLiteral("IEEE 802.11g"));
    PC_Wirless->setTabVisible(1, false);
    PC_Wirless->setTabEnabled(1, false);

    auto* column = new QVBoxLayout(TS_11a);
    auto* basics = new QGridLayout;
    column->addLayout(basics);

    Ed_SSIDa = newEdit(TS_11a, "Ed_SSIDa");
    Label1 = Captioned(Ed_SSIDa, QStringLiteral("SSID"), "Label1", TS_11a);
    basics->addWidget(Label1, 0, 0);
    basics->addWidget(Ed_SSIDa, 0, 1, 1, 3);

    CB_SSIDBcasta = newCombo(TS_11a, "CB_SSIDBcasta");
    Label2 = Captioned(CB_SSIDBcasta, QStringLiteral("SSID Broadcast "), "Label2", TS_11a);
    basics->addWidget(Label2, 1, 0);
    basics->addWidget(CB_SSIDBcasta, 1, 1, 1, 3);

    CB_Chana = newCombo(TS_11a, "CB_Chana");
    basics->addWidget(Captioned(CB_Chana, QStringLiteral("Channel"), "Label3", TS_11a), 2, 0);
    basics->addWidget(CB_Chana, 2, 1);
    Ed_RaFreqa = newEdit(TS_11a, "Ed_RaFreqa");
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

    AD_SuperMode = newCombo(TS_11a, "AD_SuperMode");
    Label24 = Captioned(AD_SuperMode, QStringLiteral("Super G Mode"), "Label24", TS_11a);
    CB_SuModeRpt = newCombo(TS_11a, "CB_SuModeRpt");
    CB_SuModeRpt->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
    Name(CB_SuModeRpt, QStringLiteral("Super G Mode"));
    CB_SuModeRpt->hide();
    basics->addWidget(Label24, 3, 0);
    basics->addWidget(AD_SuperMode, 3, 1, 1, 3);
    basics->addWidget(CB_SuModeRpt, 3, 1, 1, 3);

    ED_APModeTempComboBox = newCombo(TS_11a, "ED_APModeTempComboBox");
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
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "Ed_ReMAddra" + QByteArray::number(i);
        Ed_ReMAddra[size_t(i)] = newEdit(GroupBox1, name.constData());
        Name(Ed_ReMAddra[size_t(i)], QStringLiteral("Remote AP MAC Address %1").arg(i + 1));
        wds->addWidget(Ed_ReMAddra[size_t(i)], 1 + i / 4, i % 4);
    }
    remoteLabel->setBuddy(Ed_ReMAddra[0]);
    column->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral(" AP Repeater  "), TS_11a);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* repeater = new QGridLayout(GroupBox2);
    Ed_RoMAddra0 = newEdit(GroupBox2, "Ed_RoMAddra0");
    repeater->addWidget(
        Captioned(Ed_RoMAddra0, QStringLiteral("Root AP MAC Address  "), "Label12", GroupBox2), 0,
        0);
    repeater->addWidget(Ed_RoMAddra0, 0, 1);
    Ed_SSID = newEdit(GroupBox2, "Ed_SSID");
    repeater->addWidget(Captioned(Ed_SSID, QStringLiteral("SSID"), "Label13", GroupBox2), 1, 0);
    repeater->addWidget(Ed_SSID, 1, 1);
    Ed_CRoMAddra0 = newEdit(GroupBox2, "Ed_CRoMAddra0");
    Name(Ed_CRoMAddra0, QStringLiteral("Client root AP MAC Address"));
    Ed_CRoMAddra0->hide();
    column->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(QStringLiteral(" Site Survey "), TS_11a);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* survey = new QVBoxLayout(GroupBox3);
    SiteScan = new QPushButton(QStringLiteral("Scan"), GroupBox3);
    SiteScan->setObjectName(QStringLiteral("SiteScan"));
    SiteServeyListView = new QTreeWidget(GroupBox3);
    SiteServeyListView->setObjectName(QStringLiteral("SiteServeyListView"));
    Name(SiteServeyListView, QStringLiteral("Site Survey"));
    SiteServeyListView->setMinimumHeight(110);
    survey->addWidget(SiteServeyListView);
    auto* scanRow = new QHBoxLayout;
    scanRow->addStretch(1);
    scanRow->addWidget(SiteScan);
    survey->addLayout(scanRow);
    column->addWidget(GroupBox3);

    buildSecurityControls(TS_11a, column);
    column->addStretch(1);
    buildHiddenControls(TS_11a);

    // The second radio's tab: never visible, its controls only touched by the steps that
    // name them.
    Ed_SSIDg = newEdit(TS_11g, "Ed_SSIDg");
    CB_SSIDBcastg = newCombo(TS_11g, "CB_SSIDBcastg");
    CB_Chang = newCombo(TS_11g, "CB_Chang");
    Ed_Chang = newEdit(TS_11g, "Ed_Chang");
    Ed_ChanListg = newEdit(TS_11g, "Ed_ChanListg");
    Ed_RaFreqg = newEdit(TS_11g, "Ed_RaFreqg");
    Ed_RaFreqg->setReadOnly(true);

    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");
    Bt_Refresh = AddButton(QStringLiteral("Refresh"), "Bt_Refresh");
    Bt_Close = AddButton(QStringLiteral("Close"), "Bt_Close");
    Bt_Apply->setDefault(true);

    // --- reactions ---
    connect(Bt_Apply, &QPushButton::clicked, this, [this] { Guard([this] { Bt_ApplyClick(); }); });
    connect(Bt_Refresh, &QPushButton::clicked, this,
            [this] { Guard([this] { Bt_RefreshClick(); }); });
    connect(Bt_Close, &QPushButton::clicked, this, [this] { close(); });
    connect(SiteScan, &QPushButton::clicked, this, [this] { SiteScanClick(); });
    connect(Ed_SSID, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Ed_SSIDa->text() != text)
            Ed_SSIDa->setText(text);
    });
    connect(Ed_SSIDa, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Ed_SSID->text() != text)
            Ed_SSID->setText(text);
    });
    connect(CB_Chana, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            savedChannel() = CB_Chana->currentText();
    });
    connect(CB_AuSc, &QCheckBox::toggled, this, [this] { channelScanRule(); });
    connect(AD_SuperMode, &QComboBox::activated, this,
            [this] { Guard([this] { superModeChanged(); }); });
    connect(CB_SuModeRpt, &QComboBox::activated, this, [this] {
        Guard([this] {
            if (!selectText(AD_SuperMode, CB_SuModeRpt->currentText()))
                AD_SuperMode->setCurrentIndex(0);
            superModeChanged();
        });
    });
    connect(ED_APModeTempComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Guard([this] { apModeChanged(); });
    });
    connect(SiteServeyListView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { surveyRowClicked(item); });
    connect(SiteServeyListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                if (!m_filling && item)
                    surveyRowClicked(item);
            });
    connect(Ed_SecAuthaTemp, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        syncAuthFromTemp();
        settingsGroupRule();
        pskCipherList();
    });
    connect(Ed_SecEncypa, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            settingsGroupRule();
    });
    connect(Ed_KeyType, &QComboBox::currentIndexChanged, this, [this] { keyLengths(); });
    connect(Ed_KeySize, &QComboBox::currentIndexChanged, this, [this] { keyLengths(); });
    connect(Ed_SecValKeya, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            keyEditStates();
    });
    // The user's choice of key (not a value read from the device) is checked against the
    // guest SSIDs at once; a warning only, Apply checks again.
    connect(Ed_SecValKeya, &QComboBox::activated, this, [this] {
        if (m_newMulti == 0 && m_guestState)
            guestKeyIndexCheck();
    });
}

void TFM_Wirless::buildSecurityControls(QWidget* tab, QVBoxLayout* column)
{
    // The authentication heads the security groups; its caption column lines up with the
    // basic settings above.
    auto* basics = qobject_cast<QGridLayout*>(column->itemAt(0)->layout());
    auto* authRow = new QGridLayout;
    Ed_SecAuthaTemp = newCombo(tab, "Ed_SecAuthaTemp");
    Authentication =
        Captioned(Ed_SecAuthaTemp, QStringLiteral("Authentication"), "Authentication", tab);
    authRow->addWidget(Authentication, 0, 0);
    authRow->addWidget(Ed_SecAuthaTemp, 0, 1);
    authRow->setColumnStretch(1, 1);
    const int captionWidth =
        std::max(Authentication->sizeHint().width(), Label2->sizeHint().width());
    authRow->setColumnMinimumWidth(0, captionWidth);
    basics->setColumnMinimumWidth(0, captionWidth);
    column->addLayout(authRow);

    GroupBox4 = new QGroupBox(QStringLiteral(" Key Settings "), tab);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* keys = new QGridLayout(GroupBox4);
    Ed_SecEncypa = newCombo(GroupBox4, "Ed_SecEncypa");
    Ed_KeyType = newCombo(GroupBox4, "Ed_KeyType");
    Ed_KeySize = newCombo(GroupBox4, "Ed_KeySize");
    Ed_SecValKeya = newCombo(GroupBox4, "Ed_SecValKeya");
    keys->addWidget(Captioned(Ed_SecEncypa, QStringLiteral("Encryption "), "Label15", GroupBox4), 0,
                    0);
    keys->addWidget(Ed_SecEncypa, 0, 1);
    keys->addWidget(Captioned(Ed_KeyType, QStringLiteral("Key Type "), "Label16", GroupBox4), 0, 2);
    keys->addWidget(Ed_KeyType, 0, 3);
    keys->addWidget(Captioned(Ed_KeySize, QStringLiteral("Key Size"), "Label17", GroupBox4), 1, 0);
    keys->addWidget(Ed_KeySize, 1, 1);
    keys->addWidget(Captioned(Ed_SecValKeya, QStringLiteral("Valid Key"), "Label22", GroupBox4), 1,
                    2);
    keys->addWidget(Ed_SecValKeya, 1, 3);
    const char* keyNames[] = {"Ed_Key1a", "Ed_Key2a", "Ed_Key3a", "Ed_Key4a"};
    const char* keyLabels[] = {"Label20", "Label21", "Label18", "Label19"};
    const QString keyCaptions[] = {QStringLiteral("First Key "), QStringLiteral("Second Key"),
                                   QStringLiteral("Third Key "), QStringLiteral("Fourth Key ")};
    for (int k = 0; k < 4; ++k) {
        QLineEdit* edit = newEdit(GroupBox4, keyNames[k]);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(32);
        Ed_Key[size_t(k)] = edit;
        keys->addWidget(Captioned(edit, keyCaptions[k], keyLabels[k], GroupBox4), 2 + k, 0);
        keys->addWidget(edit, 2 + k, 1, 1, 3);
    }
    column->addWidget(GroupBox4);

    GroupBox5 = new QGroupBox(QStringLiteral(" Radius Server Settings "), tab);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* radius = new QGridLayout(GroupBox5);
    CiphertypeComboBox = newCombo(GroupBox5, "CiphertypeComboBox");
    radius->addWidget(
        Captioned(CiphertypeComboBox, QStringLiteral("Cipher Type"), "Cipher_Type", GroupBox5), 0,
        0);
    radius->addWidget(CiphertypeComboBox, 0, 1);
    GroupKeyEdit = newEdit(GroupBox5, "GroupKeyEdit");
    radius->addWidget(Captioned(GroupKeyEdit, QStringLiteral("Group Key Update Interval  "),
                                "GroupKey", GroupBox5),
                      1, 0);
    radius->addWidget(GroupKeyEdit, 1, 1);
    auto* range1 = new QLabel(QStringLiteral(" [ 300 - 9999999 ]"), GroupBox5);
    range1->setObjectName(QStringLiteral("Label14"));
    radius->addWidget(range1, 1, 2);
    RadiusServerEdit = newEdit(GroupBox5, "RadiusServerEdit");
    radius->addWidget(
        Captioned(RadiusServerEdit, QStringLiteral("Radius Server "), "Radiusserver", GroupBox5), 2,
        0);
    radius->addWidget(RadiusServerEdit, 2, 1, 1, 2);
    RadiusportEdit = newEdit(GroupBox5, "RadiusportEdit");
    radius->addWidget(Captioned(RadiusportEdit, QStringLiteral("Radius Port (1-65535)"),
                                "Radius_Port", GroupBox5),
                      3, 0);
    radius->addWidget(RadiusportEdit, 3, 1);
    RadiusSecretEdit = newEdit(GroupBox5, "RadiusSecretEdit");
    RadiusSecretEdit->setEchoMode(QLineEdit::Password);
    radius->addWidget(
        Captioned(RadiusSecretEdit, QStringLiteral("Radius Secret"), "Radiussecret", GroupBox5), 4,
        0);
    radius->addWidget(RadiusSecretEdit, 4, 1, 1, 2);
    radius->setColumnStretch(1, 1);
    column->addWidget(GroupBox5);

    GroupBox6 = new QGroupBox(QStringLiteral(" PassPhrase Settings "), tab);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* pass = new QGridLayout(GroupBox6);
    CipherforPSKBox = newCombo(GroupBox6, "CipherforPSKBox");
    pass->addWidget(
        Captioned(CipherforPSKBox, QStringLiteral("Cipher Type"), "CipherTypepass", GroupBox6), 0,
        0);
    pass->addWidget(CipherforPSKBox, 0, 1);
    GroupKeyPSKEdit = newEdit(GroupBox6, "GroupKeyPSKEdit");
    pass->addWidget(Captioned(GroupKeyPSKEdit, QStringLiteral("Group Key Update Interval"),
                              "GroupKeyUpdate", GroupBox6),
                    1, 0);
    pass->addWidget(GroupKeyPSKEdit, 1, 1);
    auto* range2 = new QLabel(QStringLiteral(" [ 300 - 9999999 ]"), GroupBox6);
    range2->setObjectName(QStringLiteral("Label23"));
    pass->addWidget(range2, 1, 2);
    PassPhrasePSKEdit = newEdit(GroupBox6, "PassPhrasePSKEdit");
    PassPhrasePSKEdit->setEchoMode(QLineEdit::Password);
    pass->addWidget(
        Captioned(PassPhrasePSKEdit, QStringLiteral("PassPhrase "), "PassPharase", GroupBox6), 2,
        0);
    pass->addWidget(PassPhrasePSKEdit, 2, 1, 1, 2);
    pass->setColumnStretch(1, 1);
    column->addWidget(GroupBox6);
    GroupBox5->hide();
    GroupBox6->hide();
}

void TFM_Wirless::buildHiddenControls(QWidget* tab)
{
    const auto hiddenEdit = [tab](const char* name, const QString& caption) {
        QLineEdit* edit = newEdit(tab, name);
        Name(edit, caption);
        edit->hide();
        return edit;
    };
    const auto hiddenCombo = [tab](const char* name, const QString& caption) {
        QComboBox* box = newCombo(tab, name);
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
    SiteScanComboBox = hiddenCombo("SiteScanComboBox", QStringLiteral("Site scan"));
    CbxRadio = hiddenCombo("CbxRadio", QStringLiteral("Radio"));
    auto* radioLabel = new QLabel(QStringLiteral("Radio"), tab);
    radioLabel->setObjectName(QStringLiteral("Lab_Radio"));
    radioLabel->setBuddy(CbxRadio);
    radioLabel->hide();
    Ed_SecAutha = hiddenCombo("Ed_SecAutha", QStringLiteral("Authentication method"));
    Master_ComboBox = hiddenCombo("Master_ComboBox", QStringLiteral("Guest SSIDs"));
    for (int g = 0; g < 3; ++g) {
        const QByteArray n = QByteArray::number(g + 1);
        Guest_ComboBox[size_t(g)] = hiddenCombo(("Guest" + n + "_ComboBox").constData(),
                                                QStringLiteral("Guest SSID %1").arg(g + 1));
        GuestEncry_ComboBox[size_t(g)] =
            hiddenCombo(("GuestEncry" + n + "_ComboBox").constData(),
                        QStringLiteral("Guest SSID %1 encryption").arg(g + 1));
        GuestKeyIndex_ComboBox[size_t(g)] =
            hiddenCombo(("GuestKeyIndex" + n + "_ComboBox").constData(),
                        QStringLiteral("Guest SSID %1 key index").arg(g + 1));
    }
    CB_MultEnable = hiddenCombo("CB_MultEnable", QStringLiteral("Multi-SSID"));
    LV_Multi2 = new QTreeWidget(tab);
    LV_Multi2->setObjectName(QStringLiteral("LV_Multi2"));
    Name(LV_Multi2, QStringLiteral("Multi-SSID table"));
    LV_Multi2->hide();
    for (int r = 0; r < kSecondarySsids; ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        CB_MultEncyt[size_t(r)] = hiddenCombo(("CB_MultEncyt" + n).constData(),
                                              QStringLiteral("SSID %1 encryption").arg(r + 1));
        CB_MultiAuth[size_t(r)] = hiddenCombo(("CB_MultiAuth" + n).constData(),
                                              QStringLiteral("SSID %1 authentication").arg(r + 1));
    }
}

void TFM_Wirless::applyReducedLayout()
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             CB_AuSc, GroupBox1, GroupBox2, GroupBox3, Authentication, Ed_SecAuthaTemp, GroupBox4,
             GroupBox5, GroupBox6, ED_ApMode, ED_APModeTempComboBox})
        w->hide();
}

// ---------------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------------

void TFM_Wirless::createFullRequests()
{
    m_autoScan = AddRequest(kAutoScan, SnmpListKind::Instances);
    m_autoScan->BindControl(0, CB_AuSc);
    m_autoScanPresent = m_autoScan->Refresh();
    CB_AuSc->setVisible(m_autoScanPresent);

    m_apMode = AddRequest(kApMode, SnmpListKind::Instances, 0, Mode::Synchronous, 1000);
    m_apMode->BindOptionControl(0, ED_APModeComboBox);
    for (int i = 0; i < 8; ++i)
        m_apMode->BindFormat(1 + i, QStringLiteral("%h"), Ed_ReMAddra[size_t(i)]);
    m_apMode->AfterApply = [this] { emptyZeroMacs(); };
    // A mode that was not read stays unshown: the page never presents a default as the
    // device's.
    m_apModeRead = m_apMode->Refresh();
    if (m_apModeRead && ED_APModeComboBox->currentIndex() < 0)
        ED_APModeComboBox->setCurrentIndex(0);

    m_repeater = AddRequest(kRepeater, SnmpListKind::Instances, 0, Mode::Synchronous, 1000);
    m_repeater->BindFormat(0, QStringLiteral("%h"), Ed_RoMAddra0);
    m_repeater->BindFormat(1, QStringLiteral("%s"), Ed_SSID);
    m_repeater->Refresh();
    refreshRepeaterSaved();

    createSecurityRequests();

    m_siteScan = AddRequest(kSiteScan, SnmpListKind::Scalars, 0, Mode::Asynchronous, 1000);
    m_siteScan->BindOptionControl(0, SiteScanComboBox);
    m_siteScan->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
        siteScanDone(error);
    };
    m_survey = AddRequest(kSurvey, SnmpListKind::TableRow, 1, Mode::Asynchronous, 1000);
    m_survey->BindListView(SiteServeyListView, true);
    SiteServeyListView->hideColumn(0);
    m_survey->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
        surveyDone(error);
    };

    if (m_newMulti == 1) {
        // Applied one after the other, the second only when the first succeeded: both run
        // synchronously so that a failure stops the chain.
        m_multiEncryption =
            AddRequest(kMultiSecurity, SnmpListKind::Instances, 0, Mode::Synchronous, 5000);
        for (int r = 0; r < kSecondarySsids; ++r)
            m_multiEncryption->BindOptionControl(r, CB_MultEncyt[size_t(r)]);
        m_multiEncryption->Refresh();
        m_multiAuth =
            AddRequest(kMultiSecurity, SnmpListKind::Instances, 0, Mode::Synchronous, 5000);
        for (int r = 0; r < kSecondarySsids; ++r)
            m_multiAuth->BindOptionControl(kSecondarySsids + r, CB_MultiAuth[size_t(r)]);
    }

    keyLists();
    keyLengths();
    selectModeFromDevice();
    macRelayout();
    setMaxLengths();
    settingsGroupRule();
    keyDisplayConversion();
    keyLengths();
}

void TFM_Wirless::createSecurityRequests()
{
    m_security = AddRequest(kSecurity, SnmpListKind::Instances, 0, Mode::Synchronous, 5000);
    m_security->BindOptionControl(SecAuth, Ed_SecAutha);
    m_security->BindOptionControl(SecEncryption, Ed_SecEncypa);
    m_security->BindOptionControl(SecValidKey, Ed_SecValKeya);
    for (int k = 0; k < 4; ++k)
        m_security->BindFormat(SecKey1 + k, QStringLiteral("%s"), Ed_Key[size_t(k)]);
    refreshSecurity();

    if (m_keyTypeSup == 1) {
        m_keyType = AddRequest(kKeyType, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
        m_keyType->BindOptionControl(0, Ed_KeyType);
        m_keyTypePresent = m_keyType->Refresh();
    }
    if (m_newMulti == 1) {
        // Read synchronously: the valid-key rule below needs its value.
        m_multiState = AddRequest(kMultiState, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
        m_multiState->BindOptionControl(0, CB_MultEnable);
        m_multiState->Refresh();
        m_multiTable = AddRequest(kMultiTable, SnmpListKind::TableRow, 2, Mode::Synchronous, 1000);
        m_multiTable->BindListView(LV_Multi2, true);
        m_multiTable->Refresh();
        validKeyListRule();
    } else if (m_guestRequests) {
        m_guestState = AddRequest(kGuestState, SnmpListKind::Instances, 0, Mode::Synchronous, 1000);
        m_guestState->BindOptionControl(0, Master_ComboBox);
        for (int g = 0; g < 3; ++g) {
            m_guestState->BindOptionControl(1 + g, Guest_ComboBox[size_t(g)]);
            m_guestState->BindOptionControl(4 + g, GuestEncry_ComboBox[size_t(g)]);
        }
        m_guestState->Refresh();
        m_guestKeyIndex =
            AddRequest(kGuestKeyIndex, SnmpListKind::Instances, 0, Mode::Asynchronous, 1000);
        for (int g = 0; g < 3; ++g)
            m_guestKeyIndex->BindOptionControl(g, GuestKeyIndex_ComboBox[size_t(g)]);
        m_guestKeyIndex->Refresh();
    }

    m_radius = AddRequest(kRadius, SnmpListKind::Instances, 0, Mode::Synchronous, 5000);
    m_radius->BindOptionControl(0, CiphertypeComboBox);
    m_radius->BindFormat(1, QStringLiteral("%u{n1x65535}"), RadiusportEdit);
    m_radius->BindFormat(2, QStringLiteral("%u{n300x9999999}"), GroupKeyEdit);
    m_radius->BindFormat(3, QStringLiteral("%s"), RadiusServerEdit);
    m_radius->BindFormat(4, QStringLiteral("%s"), RadiusSecretEdit);
    m_radius->Refresh();
    storeRadiusSaved();

    m_passPhrase = AddRequest(kPassPhrase, SnmpListKind::Instances, 0, Mode::Synchronous, 5000);
    m_passPhrase->BindOptionControl(0, CipherforPSKBox);
    m_passPhrase->BindFormat(1, QStringLiteral("%u{n300x9999999}"), GroupKeyPSKEdit);
    m_passPhrase->BindFormat(2, QStringLiteral("%s"), PassPhrasePSKEdit);
    m_passPhrase->Refresh();
}

void TFM_Wirless::createBasicRequests()
{
    m_basic = AddRequest(kBasic, SnmpListKind::Instances, 0, Mode::Synchronous, 800);
    m_basic->BindFormat(BasicSsid, QStringLiteral("%s"), Ed_SSIDa);
    m_basic->BindOptionControl(BasicBroadcast, CB_SSIDBcasta);
    m_basic->BindFormat(BasicChannel, QStringLiteral("%s"), Ed_Chana);
    m_basic->BindFormat(BasicChannelList, QStringLiteral("%s"), Ed_ChanLista);
    m_basic->BindFormat(BasicFrequency, QStringLiteral("%s"), Ed_RaFreqa);
    m_basicRead = m_basic->Refresh();
    if (Ed_ChanLista->text().isEmpty())
        Ed_ChanLista->setText(kDefaultChannels);
    savedChannel() = Ed_Chana->text();

    const SnmpVarDesc* superTable = m_turbo == 0   ? kSuperModeNoTurbo
                                    : m_turbo == 2 ? kSuperModeTurbo2
                                                   : kSuperModeTurbo;
    m_superMode = AddRequest(superTable, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
    m_superMode->BindOptionControl(0, AD_SuperMode);
    m_superMode->Refresh();
    repeaterSuperGRule();

    m_dynChannels = AddRequest(kDynChannels, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
    m_dynChannels->BindFormat(0, QStringLiteral("%s"), Ed_DynChLista);
    if (!m_dynChannels->Refresh())
        Ed_DynChLista->setText(kFallbackTurboChannels);
    m_statChannels = AddRequest(kStatChannels, SnmpListKind::Scalars, 0, Mode::Synchronous, 1000);
    m_statChannels->BindFormat(0, QStringLiteral("%s"), Ed_StatChLista);
    if (!m_statChannels->Refresh())
        Ed_StatChLista->setText(kFallbackTurboChannels);

    // Applied as one link of the Apply chain, so it runs synchronously.
    m_radio = AddRequest(kRadio, SnmpListKind::Instances, 0, Mode::Synchronous, 1000);
    m_radio->BindOptionControl(0, CbxRadio);
    m_radio->Refresh();

    superModeChanged();
    buildChannelCombo(CB_Chang, Ed_ChanListg->text(), Ed_Chang->text());
    Ed_SSIDa->setMaxLength(32);
    Ed_SSIDg->setMaxLength(32);
}

// ---------------------------------------------------------------------------------------
// Basic rules
// ---------------------------------------------------------------------------------------

bool TFM_Wirless::buildChannelCombo(QComboBox* combo, const QString& list, const QString& current)
{
    const QStringList channels = ChannelList::Parse(list);
    m_filling = true;
    combo->clear();
    combo->addItems(channels);
    // No channel is chosen for the user when the current one is not in the list.
    const int at = combo->findText(current.trimmed());
    combo->setCurrentIndex(at);
    m_filling = false;
    return at >= 0;
}

// Builds the channel combo from the list the Super G choice calls for.
void TFM_Wirless::chooseChannelList()
{
    const int item = AD_SuperMode->currentIndex();
    QString list;
    if (m_newMulti != 0) {
        if (m_turbo == 0 || item != 1) {
            Ed_Chana->setText(savedChannel());
            list = Ed_ChanLista->text();
        } else {
            list = Ed_DynChLista->text();
        }
    } else if (item == 1) {
        list = Ed_StatChLista->text();
    } else if (item == 2) {
        list = Ed_DynChLista->text();
    } else {
        Ed_Chana->setText(savedChannel());
        list = Ed_ChanLista->text();
    }
    // A channel that was not read selects nothing; one the list lacks selects its first.
    if (!buildChannelCombo(CB_Chana, list, Ed_Chana->text()) && CB_Chana->count() > 0 &&
        m_basicRead) {
        m_filling = true;
        CB_Chana->setCurrentIndex(0);
        m_filling = false;
    }
}

void TFM_Wirless::superModeChanged()
{
    chooseChannelList();
    // Multi-SSID and Super G exclude each other.
    if (m_newMulti == 1 && AD_SuperMode->currentText() != kDisable &&
        CB_MultEnable->currentIndex() == 1)
        Warn(QStringLiteral("Warning"),
             QStringLiteral("If Super G is not \"Disable\",\nThe Multi-SSID should be set to "
                            "\"Disabled\"."));
}

void TFM_Wirless::repeaterSuperGRule()
{
    const bool repeaterChoice =
        capabilityNumber(QStringLiteral("Ed_RptModeToSuper"), 1) == 0 && Role() == ApRole::Repeater;
    if (repeaterChoice) {
        CB_SuModeRpt->show();
        AD_SuperMode->hide();
        if (!selectText(CB_SuModeRpt, AD_SuperMode->currentText()))
            CB_SuModeRpt->setCurrentIndex(1);
    } else {
        AD_SuperMode->show();
        CB_SuModeRpt->hide();
    }
}

TFM_Wirless::ApRole TFM_Wirless::Role() const
{
    if (!ED_APModeTempComboBox)
        return ApRole::None;
    const QString text = ED_APModeTempComboBox->currentText();
    if (text == QLatin1String("Access Point"))
        return ApRole::AccessPoint;
    if (text == kWdsWithAp || text == QLatin1String("PtP Bridge"))
        return ApRole::WdsWithAp;
    if (text == kWds || text == QLatin1String("PtMP Bridge"))
        return ApRole::Wds;
    if (text.contains(QLatin1String("Repeater")))
        return ApRole::Repeater;
    if (text.contains(QLatin1String("Client")))
        return ApRole::Client;
    return ApRole::None;
}

void TFM_Wirless::rebuildModeList()
{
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
    ED_APModeTempComboBox->setCurrentIndex(-1);
    m_filling = false;
}

// Mode list selection from the device's mode, then the layout of that mode.
void TFM_Wirless::selectModeFromDevice()
{
    rebuildModeList();
    const QString device = ED_APModeComboBox->currentText();
    QComboBox* list = ED_APModeTempComboBox;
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
    authenticationList();

    // SSID broadcast.
    if (role == ApRole::Repeater || role == ApRole::Client) {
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
        CB_Chana->setEnabled(false);
        break;
    case ApRole::None:
        break;
    }
    pskCipherList();
    repeaterSuperGRule();
    adjustSize();
}

void TFM_Wirless::channelScanRule()
{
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
    if (entry == kWdsWithAp)
        device = QStringLiteral("PtMP Bridge");
    else if (entry == kWds)
        device = QStringLiteral("P2MP Without");
    else if (entry.contains(QLatin1String("Repeater")))
        device = QStringLiteral("Universal Repeater");
    else if (entry.contains(QLatin1String("Client")))
        device = QStringLiteral("Wireless Client");
    ED_APModeComboBox->setCurrentIndex(ED_APModeComboBox->findText(device));

    Ed_RoMAddra0->setText(m_savedRootMac);
    Ed_SSID->setText(m_savedRepeaterSsid);
    if (AD_SuperMode->count() > 2)
        AD_SuperMode->setCurrentIndex(2);
    apModeLayout();
    macRelayout();
    settingsGroupRule();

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
    if (limit > 0 && int(Role()) >= limit && CB_MultEnable->currentIndex() == 1)
        Warn(QStringLiteral("Warning"), message);
}

void TFM_Wirless::refreshRepeaterSaved()
{
    m_savedRootMac = Ed_RoMAddra0->text();
    m_savedRepeaterSsid = Ed_SSID->text();
}

void TFM_Wirless::setMaxLengths()
{
    Ed_SSIDa->setMaxLength(32);
    for (QLineEdit* edit : Ed_ReMAddra)
        edit->setMaxLength(12);
    Ed_RoMAddra0->setMaxLength(12);
    Ed_SSID->setMaxLength(32);
    GroupKeyEdit->setMaxLength(7);
    RadiusServerEdit->setMaxLength(15);
    RadiusportEdit->setMaxLength(5);
    RadiusSecretEdit->setMaxLength(64);
    GroupKeyPSKEdit->setMaxLength(7);
    PassPhrasePSKEdit->setMaxLength(64);
    keyLengths();
}

// ---------------------------------------------------------------------------------------
// Security rules
// ---------------------------------------------------------------------------------------

// The method (position in the device's list of authentications) an entry of the visible
// list stands for. "WPA-Personal" and "WPA-Enterprise" name a group: the device's own
// method is kept when it belongs to the group, else the group's first method.
int TFM_Wirless::methodIndexOf(const QString& entry) const
{
    const int exact = AuthOptions.IndexOfLabel(entry);
    if (exact >= 0)
        return exact;
    const int device = AuthOptions.IndexOfLabel(m_savedMethod);
    if (entry == QLatin1String("WPA-Personal"))
        return isPskMethod(device) ? device : 3;
    if (entry == QLatin1String("WPA-Enterprise"))
        return isEapMethod(device) ? device : 4;
    return -1;
}

QString TFM_Wirless::entryForMethod(int method) const
{
    if (method < 0)
        return {};
    const QString label = AuthOptions.Label(method);
    if (Ed_SecAuthaTemp->findText(label) >= 0)
        return label;
    if (isPskMethod(method) && Ed_SecAuthaTemp->findText(QStringLiteral("WPA-Personal")) >= 0)
        return QStringLiteral("WPA-Personal");
    if (isEapMethod(method) && Ed_SecAuthaTemp->findText(QStringLiteral("WPA-Enterprise")) >= 0)
        return QStringLiteral("WPA-Enterprise");
    return {};
}

void TFM_Wirless::syncAuthFromTemp()
{
    Ed_SecAutha->setCurrentIndex(methodIndexOf(Ed_SecAuthaTemp->currentText()));
}

void TFM_Wirless::authenticationList()
{
    const ApRole role = Role();
    if (role == ApRole::None)
        return;
    QStringList entries{QStringLiteral("Open System"), QStringLiteral("Shared Key")};
    const QString both = QStringLiteral("Open System / Shared Key");
    if (m_newMulti != 0) {
        switch (role) {
        case ApRole::AccessPoint:
            entries << both << QStringLiteral("WPA-EAP") << QStringLiteral("WPA-PSK")
                    << QStringLiteral("WPA2-EAP") << QStringLiteral("WPA2-PSK")
                    << QStringLiteral("WPA-Auto-EAP") << QStringLiteral("WPA-Auto-PSK");
            break;
        case ApRole::WdsWithAp:
        case ApRole::Wds:
            entries << both << QStringLiteral("WPA-PSK") << QStringLiteral("WPA2-PSK")
                    << QStringLiteral("WPA-Auto-PSK");
            break;
        case ApRole::Repeater:
            if (capabilityNumber(QStringLiteral("repeaterWpasupport")) == 1)
                entries << QStringLiteral("WPA-PSK") << QStringLiteral("WPA2-PSK");
            break;
        default:
            entries << QStringLiteral("WPA-PSK") << QStringLiteral("WPA2-PSK");
            break;
        }
    } else {
        switch (role) {
        case ApRole::AccessPoint:
            entries << both << QStringLiteral("WPA-Personal") << QStringLiteral("WPA-Enterprise");
            break;
        case ApRole::Client:
            entries << QStringLiteral("WPA-Personal");
            break;
        default:
            entries << both;
            break;
        }
    }
    m_filling = true;
    Ed_SecAuthaTemp->clear();
    Ed_SecAuthaTemp->addItems(entries);
    const int at = Ed_SecAuthaTemp->findText(entryForMethod(Ed_SecAutha->currentIndex()));
    Ed_SecAuthaTemp->setCurrentIndex(at >= 0 || !m_securityRead ? at : 0);
    m_filling = false;
}

void TFM_Wirless::pskCipherList()
{
    const ApRole role = Role();
    const QString text = ED_APModeTempComboBox->currentText();
    QStringList entries;
    if (role == ApRole::WdsWithAp || role == ApRole::Wds)
        entries << QStringLiteral("AES");
    else if (text.contains(QLatin1String("Client")))
        entries << QStringLiteral("AES") << QStringLiteral("TKIP");
    else
        entries << QStringLiteral("Auto") << QStringLiteral("AES") << QStringLiteral("TKIP");
    m_filling = true;
    CipherforPSKBox->clear();
    CipherforPSKBox->addItems(entries);
    const int at = CipherforPSKBox->findText(m_savedCipher);
    CipherforPSKBox->setCurrentIndex(at >= 0 ? at : 0);
    m_filling = false;
}

void TFM_Wirless::settingsGroupRule()
{
    if (!m_full || !PC_Wirless->isTabVisible(0))
        return;
    const int m = methodIndexOf(Ed_SecAuthaTemp->currentText());
    const QString mode = ED_APModeTempComboBox->currentText();
    const ApRole role = Role();
    enum class Group
    {
        None,
        Keys,
        PassPhrase,
        Radius
    } group = Group::None;
    if (role == ApRole::AccessPoint) {
        group = isWepMethod(m)   ? Group::Keys
                : isPskMethod(m) ? Group::PassPhrase
                : isEapMethod(m) ? Group::Radius
                                 : Group::None;
    } else if (role == ApRole::WdsWithAp || role == ApRole::Wds ||
               mode.contains(QLatin1String("Repeater"))) {
        group = isWepMethod(m) ? Group::Keys : isPskMethod(m) ? Group::PassPhrase : Group::None;
    } else if (mode.contains(QLatin1String("Client"))) {
        group = (m == 0 || m == 1)   ? Group::Keys
                : (m == 3 || m == 5) ? Group::PassPhrase
                                     : Group::None;
    }
    switch (group) {
    case Group::Keys:
        GroupBox4->show();
        GroupBox5->hide();
        GroupBox6->hide();
        if (Ed_SecAuthaTemp->currentIndex() != 0) {
            m_filling = true;
            Ed_SecEncypa->setCurrentIndex(1);
            m_filling = false;
            Ed_SecEncypa->setEnabled(false);
        } else {
            Ed_SecEncypa->setEnabled(true);
        }
        break;
    case Group::PassPhrase:
        GroupBox4->hide();
        GroupBox5->hide();
        GroupBox6->show();
        Ed_SecEncypa->setEnabled(true);
        break;
    case Group::Radius:
        GroupBox4->hide();
        GroupBox6->hide();
        GroupBox5->show();
        Ed_SecEncypa->setEnabled(true);
        break;
    case Group::None:
        break;
    }
    const bool wep = Ed_SecEncypa->currentIndex() > 0;
    if (wep)
        keyEditStates();
    else
        for (QLineEdit* edit : Ed_Key)
            SetReadOnlyLook(edit, true);
    Ed_KeyType->setEnabled(wep);
    Ed_KeySize->setEnabled(wep);
    Ed_SecValKeya->setEnabled(wep);
    adjustSize();
}

void TFM_Wirless::keyLists()
{
    m_filling = true;
    Ed_KeySize->clear();
    Ed_KeySize->addItems(
        {QStringLiteral("64 Bits"), QStringLiteral("128 Bits"), QStringLiteral("152 Bits")});
    Ed_KeySize->setCurrentIndex(0);
    if (m_keyTypeSup == 0) {
        Ed_KeyType->clear();
        Ed_KeyType->addItems({QStringLiteral("HEX"), QStringLiteral("ASCII")});
        Ed_KeyType->setCurrentIndex(0);
    } else if (Ed_KeyType->count() == 0) {
        KeyTypeOptions.FillItems(*Ed_KeyType);
    }
    m_filling = false;
    keyEditStates();
}

int TFM_Wirless::validKeyNumber() const
{
    const int at = ValidKeyOptions.IndexOfLabel(Ed_SecValKeya->currentText());
    return at >= 0 ? at + 1 : 0;
}

QLineEdit* TFM_Wirless::validKeyEdit() const
{
    const int number = validKeyNumber();
    return number > 0 ? Ed_Key[size_t(number - 1)] : nullptr;
}

void TFM_Wirless::keyEditStates()
{
    QLineEdit* valid = validKeyEdit();
    if (!valid)
        return;
    // The key size follows the valid key's length: hex lengths, or in the ASCII key type
    // the character counts.
    const int length = int(valid->text().size());
    const bool ascii = Ed_KeyType->currentIndex() == int(KeyText::KeyType::Ascii);
    for (KeyText::KeySize size :
         {KeyText::KeySize::Bits64, KeyText::KeySize::Bits128, KeyText::KeySize::Bits152}) {
        if (length == KeyText::Length(KeyText::KeyType::Hex, size) ||
            (ascii && length == KeyText::Length(KeyText::KeyType::Ascii, size)))
            Ed_KeySize->setCurrentIndex(int(size));
    }
    for (QLineEdit* edit : Ed_Key)
        SetReadOnlyLook(edit, edit != valid);
}

void TFM_Wirless::keyLengths()
{
    const int type = Ed_KeyType->currentIndex();
    const int size = Ed_KeySize->currentIndex();
    if (type < 0 || type > 1 || size < 0 || size > 2)
        return;
    const int length = KeyText::Length(KeyText::KeyType(type), KeyText::KeySize(size));
    // A shorter limit never cuts a key already shown: the length check refuses it instead.
    for (QLineEdit* edit : Ed_Key)
        edit->setMaxLength(std::max(length, int(edit->text().size())));
}

void TFM_Wirless::keyDisplayConversion()
{
    if (m_keyTypeSup != 1 || Ed_KeyType->currentIndex() != int(KeyText::KeyType::Ascii))
        return;
    for (QLineEdit* edit : Ed_Key)
        edit->setText(KeyText::HexToAscii(edit->text()));
}

void TFM_Wirless::validKeyListRule()
{
    if (m_newMulti != 1)
        return;
    QStringList items{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third"),
                      QStringLiteral("Fourth")};
    bool set = true;
    if (CB_MultEnable->currentIndex() != 0) {
        const QList<MultiRow> rows = multiRows();
        set = rows.size() > 1;
        for (int r = 1; r < rows.size(); ++r) {
            const MultiRow& row = rows[r];
            const int auth = AuthOptions.IndexOfLabel(row.auth);
            if (row.state == QLatin1String("Enabled") &&
                row.encryption != QLatin1String("Disabled") && !isWepMethod(auth)) {
                // A secondary SSID with WPA occupies the key slots 2 and 3.
                items = QStringList{QStringLiteral("First"), QStringLiteral("Fourth")};
                break;
            }
        }
    }
    if (!set)
        return;
    m_filling = true;
    Ed_SecValKeya->clear();
    Ed_SecValKeya->addItems(items);
    const int at = Ed_SecValKeya->findText(m_savedValidKey);
    Ed_SecValKeya->setCurrentIndex(at >= 0 ? at : 0);
    m_filling = false;
}

void TFM_Wirless::refreshSecurity()
{
    // Keys arrive as up to 32 hex digits whatever the key type shown.
    for (QLineEdit* edit : Ed_Key)
        edit->setMaxLength(32);
    // The items narrowed for a multi-SSID device return to the full list before the values
    // arrive, so that every valid key can be shown.
    m_filling = true;
    ValidKeyOptions.FillItems(*Ed_SecValKeya);
    m_filling = false;
    m_securityRead = m_security->Refresh();
    // The device's valid key by its label (the combo box may be narrowed afterwards).
    m_savedValidKey = m_security->Request.VarList.Item(SecValidKey).Value;
    m_savedMethod = m_security->Request.VarList.Item(SecAuth).Value;
}

void TFM_Wirless::storeRadiusSaved()
{
    m_savedGroupKey = GroupKeyEdit->text();
    m_savedCipher = CiphertypeComboBox->currentText();
}

QString TFM_Wirless::columnText(QTreeWidget* list, DeRAVARequest2Edits* request,
                                QTreeWidgetItem* item, int variable) const
{
    Q_UNUSED(list);
    const int column = int(request->ColumnVariables().indexOf(variable));
    return column >= 0 ? item->text(column) : QString();
}

QList<TFM_Wirless::MultiRow> TFM_Wirless::multiRows() const
{
    QList<MultiRow> rows;
    if (!m_multiTable)
        return rows;
    for (int i = 0; i < LV_Multi2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LV_Multi2->topLevelItem(i);
        rows.append({columnText(LV_Multi2, m_multiTable, item, MultiState),
                     columnText(LV_Multi2, m_multiTable, item, MultiSsid),
                     columnText(LV_Multi2, m_multiTable, item, MultiAuth),
                     columnText(LV_Multi2, m_multiTable, item, MultiEncryption),
                     columnText(LV_Multi2, m_multiTable, item, MultiKeyIndex)});
    }
    return rows;
}

// ---------------------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------------------

void TFM_Wirless::Bt_RefreshClick()
{
    m_basicRead = refreshed(m_basic);
    savedChannel() = Ed_Chana->text();
    if (Ed_ChanLista->text().isEmpty())
        Ed_ChanLista->setText(kDefaultChannels);
    refreshed(m_superMode);
    if (!refreshed(m_dynChannels))
        Ed_DynChLista->setText(kFallbackTurboChannels);
    if (!refreshed(m_statChannels))
        Ed_StatChLista->setText(kFallbackTurboChannels);
    refreshed(m_radio);
    buildChannelCombo(CB_Chang, Ed_ChanListg->text(), Ed_Chang->text());
    if (!m_full) {
        // The channel list follows the values just read, so that Apply never writes a
        // channel of the list before.
        chooseChannelList();
        return;
    }

    refreshed(m_autoScan);
    m_apModeRead = refreshed(m_apMode);
    refreshed(m_repeater);
    refreshRepeaterSaved();
    if (m_security) {
        refreshSecurity();
        if (m_keyTypeSup == 0)
            Ed_KeyType->setCurrentIndex(0);
        else if (m_keyType)
            m_keyTypePresent = refreshed(m_keyType) || m_keyTypePresent;
        if (m_guestState && m_guestKeyIndex) {
            refreshed(m_guestState);
            refreshed(m_guestKeyIndex);
        } else if (m_multiTable && m_multiState) {
            refreshed(m_multiTable);
            refreshed(m_multiState);
            validKeyListRule();
        }
        refreshed(m_radius);
        storeRadiusSaved();
        refreshed(m_passPhrase);
    }

    if (m_surveyAllowed && m_survey) {
        const int device = ED_APModeComboBox->currentIndex();
        if (device == 3 || device == 4)
            startSurvey();
    }
    afterRefreshRules();
}

void TFM_Wirless::afterRefreshRules()
{
    superModeChanged();
    macRelayout();
    keyEditStates();
    selectModeFromDevice();
    setMaxLengths();
    settingsGroupRule();
    keyDisplayConversion();
    keyLengths();
}

// ---------------------------------------------------------------------------------------
// Apply
// ---------------------------------------------------------------------------------------

void TFM_Wirless::relayoutAndEnd()
{
    macRelayout();
}

bool TFM_Wirless::ssidChecks(QLineEdit* edit)
{
    const PageChecks::SsidFault fault = PageChecks::CheckSsid(edit->text());
    if (fault == PageChecks::SsidFault::None)
        return true;
    const QString caption = PageChecks::SsidFaultCaption(fault);
    if (caption == QLatin1String("Warning"))
        Warn(caption, PageChecks::SsidFaultText(fault));
    else
        Fail(caption, PageChecks::SsidFaultText(fault));
    return false;
}

void TFM_Wirless::Bt_ApplyClick()
{
    // Settings the page could not read are never written back: Refresh first.
    if (!m_basicRead || (m_full && (!m_apModeRead || !m_securityRead))) {
        RefuseUnread();
        return;
    }
    if (m_full)
        syncAuthFromTemp();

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
        if (!ssidChecks(Ed_SSID)) {
            SetReadOnlyLook(Ed_SSID, false);
            Ed_SSID->setFocus();
            return;
        }
    }

    if (m_full) {
        if (m_newMulti == 1 && !primarySsidCheck()) {
            Ed_SSIDa->setFocus();
            return relayoutAndEnd();
        }
        if (!duplicateMacCheck() || !modeCheck() || !securityCheck())
            return relayoutAndEnd();
        if (m_newMulti == 0 && m_delFunction != 1 && !guestStep())
            return relayoutAndEnd();
    }

    Ed_Chana->setText(CB_Chana->currentText());
    Ed_Chang->setText(CB_Chang->currentText());

    if (m_full) {
        if (m_newMulti == 1 && CB_MultEnable->currentIndex() == 1 && !multiSsidStep()) {
            ShowStatus(QStringLiteral("Setting error!"));
            return;
        }
        // Each apply runs whatever the previous one gave.
        bool ok = true;
        if (!applyRows(m_apMode, m_apModeRows)) {
            ok = false;
            Warn(QStringLiteral("Warning"), QStringLiteral("req2ApMode set faild."));
        }
        ok = applied(m_basic) && ok;
        ok = applied(m_superMode) && ok;
        ok = applyRows(m_repeater, m_repeaterRows) && ok;
        ok = applied(m_radio) && ok;
        if (!securityApply()) {
            ok = false;
            Warn(QStringLiteral("Warning"), QStringLiteral("SelectToset set faild."));
        }
        if (ok && m_autoScanPresent && m_autoScan)
            ok = applied(m_autoScan);
        if (ok && m_keyTypePresent && m_keyType)
            ok = applied(m_keyType);
        if (!ok) {
            ShowStatus(QStringLiteral("Setting error!"));
            return;
        }
        const ApRole role = Role();
        if (role == ApRole::WdsWithAp || role == ApRole::Wds)
            ShowPleaseWait(45);
        else
            ShowPleaseWait();
        m_surveyAllowed = false;
        Bt_RefreshClick();
        m_surveyAllowed = true;
        ShowStatus(QStringLiteral("Setting Success!"));
        return;
    }

    bool ok = applied(m_basic) && applied(m_superMode);
    if (ok && m_autoScanPresent && m_autoScan)
        ok = applied(m_autoScan);
    if (ok)
        ok = applied(m_radio);
    if (!ok) {
        ShowStatus(QStringLiteral("Setting error!"));
        return;
    }
    ShowPleaseWait();
    m_surveyAllowed = false;
    Bt_RefreshClick();
    m_surveyAllowed = true;
}

// Writes exactly the given rows of a request; every row's access is restored afterwards so
// that the next refresh reads them all again.
bool TFM_Wirless::applyRows(DeRAVARequest2Edits* request, const QSet<int>& rows)
{
    if (!request)
        return true;
    DeRAVAVarList& list = request->Request.VarList;
    std::vector<quint32> saved;
    for (int i = 0; i < list.Count(); ++i) {
        saved.push_back(list.Item(i).Access);
        list.Item(i).Access = rows.contains(i) ? ReadWrite : Off;
    }
    const auto restore = [&list, &saved] {
        for (int i = 0; i < list.Count(); ++i)
            list.Item(i).Access = saved[size_t(i)];
    };
    bool ok = false;
    try {
        ok = request->Apply();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return ok;
}

bool TFM_Wirless::primarySsidCheck()
{
    if (CB_MultEnable->currentIndex() != 1)
        return true;
    const QList<MultiRow> rows = multiRows();
    for (int r = 1; r < rows.size(); ++r) {
        if (rows[r].state.contains(QLatin1String("Enable")) && rows[r].ssid == Ed_SSIDa->text()) {
            Warn(QStringLiteral("Warning"),
                 QStringLiteral("The Primary SSID's SSID is same as Multi-SSID ") +
                     QString::number(r));
            return false;
        }
    }
    return true;
}

bool TFM_Wirless::duplicateMacCheck()
{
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
        return true;
    }
}

bool TFM_Wirless::wepKeyCheck()
{
    const int number = validKeyNumber();
    QLineEdit* edit = validKeyEdit();
    if (!edit)
        return true;
    const QString text = edit->text();
    // The device's masked form and an empty key stand for the key it holds.
    if (KeyText::IsUnchanged(text))
        return true;
    const int type = Ed_KeyType->currentIndex();
    const int size = Ed_KeySize->currentIndex();
    if (type < 0 || type > 1 || size < 0 || size > 2)
        return true;
    const int length = KeyText::Length(KeyText::KeyType(type), KeyText::KeySize(size));
    if (text.size() != length) {
        Warn(QStringLiteral("Warning"),
             KeyText::LengthMessage(QStringLiteral("the ") + KeyText::Ordinal(number) +
                                        QStringLiteral(" key"),
                                    length));
        return false;
    }
    if (type == int(KeyText::KeyType::Ascii)) {
        edit->setMaxLength(32);
        edit->setText(KeyText::AsciiToHex(text));
    }
    return true;
}

bool TFM_Wirless::securityCheck()
{
    m_securityRows = {SecAuth};
    m_passRows.clear();
    m_radiusRows.clear();
    const int m = Ed_SecAutha->currentIndex();
    if (isPskMethod(m)) {
        if (!PageChecks::InRange(GroupKeyPSKEdit->text(), 300, 9999999)) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("Please input a number between 300 and 9999999."));
            GroupKeyPSKEdit->clear();
            GroupKeyPSKEdit->setFocus();
            return false;
        }
        const qsizetype length = PassPhrasePSKEdit->text().size();
        if (length < 8 || length > 63) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("The length of 802.11g PassPhrase is between 8 and 63."));
            PassPhrasePSKEdit->setFocus();
            return false;
        }
        m_passRows = {0, 1, 2};
        return true;
    }
    if (isEapMethod(m)) {
        if (!PageChecks::InRange(GroupKeyEdit->text(), 300, 9999999)) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("Please input a number between 300 and 9999999."));
            GroupKeyEdit->clear();
            GroupKeyEdit->setFocus();
            return false;
        }
        if (!TMainForm::IsValidIPAddress(RadiusServerEdit->text())) {
            Fail(QStringLiteral("Error"), QStringLiteral("The Radius server's IP is illegal."));
            RadiusServerEdit->setFocus();
            return false;
        }
        if (!PageChecks::InRange(RadiusportEdit->text(), 1, 65535)) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("Please input a number between 1 and 65535."));
            RadiusportEdit->setFocus();
            return false;
        }
        m_radiusRows = {0, 1, 2, 3, 4};
        return true;
    }
    m_securityRows.insert(SecEncryption);
    if (Ed_SecEncypa->currentIndex() == 0)
        return true;
    m_securityRows.insert(SecValidKey);
    if (!wepKeyCheck())
        return false;
    QLineEdit* edit = validKeyEdit();
    if (!edit || KeyText::IsUnchanged(edit->text()))
        return true;
    if (!KeyText::IsHex(edit->text())) {
        Tell(QStringLiteral("Please input  Hexadecimal digits!"));
        edit->clear();
        return false;
    }
    m_securityRows.insert(SecKey1 + validKeyNumber() - 1);
    return true;
}

// The primary SSID's WEP key must not be the key an enabled, encrypted guest SSID uses.
bool TFM_Wirless::guestKeyIndexCheck()
{
    if (Ed_SecValKeya->count() == 2)
        return false;
    const int temp = Ed_SecAuthaTemp->currentIndex();
    if (!Ed_SecValKeya->isEnabled() || temp < 0 || temp > 2)
        return true;
    for (int g = 0; g < 3; ++g) {
        if (Ed_SecValKeya->currentIndex() == GuestKeyIndex_ComboBox[size_t(g)]->currentIndex() &&
            GuestEncry_ComboBox[size_t(g)]->currentIndex() == 1 &&
            Guest_ComboBox[size_t(g)]->currentIndex() == 1) {
            Warn(QStringLiteral("Warning"),
                 QStringLiteral("The 11g master SSID's key index is same as Guest SSID%1")
                     .arg(g + 1));
            return false;
        }
    }
    return true;
}

bool TFM_Wirless::guestStep()
{
    if (!m_guestState)
        return true;
    if (!guestKeyIndexCheck())
        return false;
    const QString auth = Ed_SecAuthaTemp->currentText();
    const bool wepOnly =
        auth == QLatin1String("Open System") || auth == QLatin1String("Shared Key");
    const bool superOff = AD_SuperMode->currentText() == kDisable;
    if (Role() != ApRole::AccessPoint || !superOff) {
        Master_ComboBox->setCurrentIndex(0);
        for (QComboBox* box : Guest_ComboBox)
            box->setCurrentIndex(0);
        if (!wepOnly || !superOff)
            for (QComboBox* box : GuestEncry_ComboBox)
                box->setCurrentIndex(0);
        m_guestState->Apply();
    } else if (!wepOnly) {
        for (QComboBox* box : GuestEncry_ComboBox)
            box->setCurrentIndex(0);
        m_guestState->Apply();
    }
    return true;
}

bool TFM_Wirless::multiSsidStep()
{
    if (!m_multiEncryption || !m_multiAuth)
        return true;
    const int m = Ed_SecAutha->currentIndex();
    const QList<MultiRow> rows = multiRows();
    // Secondary SSIDs beyond the seven the device has are ignored.
    const int last = std::min<int>(int(rows.size()) - 1, kSecondarySsids);
    std::array<int, kSecondarySsids> encryption, auth;
    encryption.fill(-1);
    auth.fill(-1);
    QSet<int> encryptionRows, authRows;
    bool changed = false, keyNote = false, groupKeyNote = false;
    const auto enabled = [](const QString& text) { return text == QLatin1String("Enabled"); };

    if (!isEapMethod(m)) {
        for (int r = 1; r <= last; ++r) {
            const MultiRow& row = rows[r];
            if (enabled(row.state) && enabled(row.encryption) &&
                (row.auth.contains(QLatin1String("EAP")) ||
                 row.auth.contains(QLatin1String("Enterprise")))) {
                changed = true;
                encryption[size_t(r - 1)] = 0;
                auth[size_t(r - 1)] = 0;
                encryptionRows.insert(r - 1);
                authRows.insert(r + 6);
            }
        }
    }
    if (!isWepMethod(m)) {
        for (int r = 1; r <= last; ++r) {
            const MultiRow& row = rows[r];
            if (!enabled(row.state) || !enabled(row.encryption))
                continue;
            const bool wep = isWepMethod(AuthOptions.IndexOfLabel(row.auth));
            if (wep && row.keyIndex != QLatin1String("First") &&
                row.keyIndex != QLatin1String("Fourth")) {
                Warn(QStringLiteral("Warning"),
                     QStringLiteral("WPA or PSK will use key slot 2 and 3.\nOther Multiple SSID "
                                    "which uses WEP key 2 and 3 will be set to no security."));
                break;
            }
            if (!wep) {
                QLineEdit* own = isEapMethod(m) ? GroupKeyEdit : GroupKeyPSKEdit;
                QLineEdit* other = isEapMethod(m) ? GroupKeyPSKEdit : GroupKeyEdit;
                if (!m_savedGroupKey.isEmpty() && m_savedGroupKey != own->text()) {
                    groupKeyNote = true;
                    m_savedGroupKey = own->text();
                    other->setText(own->text());
                    break;
                }
            }
        }
    } else if (Ed_SecEncypa->currentIndex() == 1) {
        for (int r = 1; r <= last; ++r) {
            const MultiRow& row = rows[r];
            if (row.keyIndex == Ed_SecValKeya->currentText() && enabled(row.state) &&
                enabled(row.encryption) &&
                (row.auth.contains(QLatin1String("Open")) ||
                 row.auth.contains(QLatin1String("Shared"))))
                keyNote = true;
        }
    }
    if (changed) {
        Warn(QStringLiteral("Warning"),
             QStringLiteral("To change authentication type of Primary SSID will change WPA-EAP "
                            "of Secondary SSID to non security."));
        for (int r = 0; r < kSecondarySsids; ++r) {
            CB_MultEncyt[size_t(r)]->setCurrentIndex(encryption[size_t(r)]);
            CB_MultiAuth[size_t(r)]->setCurrentIndex(auth[size_t(r)]);
        }
        if (!applyRows(m_multiEncryption, encryptionRows) || !applyRows(m_multiAuth, authRows))
            return false;
    }
    if (keyNote)
        Warn(QStringLiteral("Warning"),
             QStringLiteral("Key value is used by SSID! \nTo change Key value affects other SSID "
                            "settings."));
    if (groupKeyNote)
        Warn(QStringLiteral("Warning"),
             QStringLiteral("Group Key Update Interval is used by SSID!\nTo change Group Key "
                            "Update Interval affects other SSID settings."));
    return true;
}

bool TFM_Wirless::securityApply()
{
    const int m = Ed_SecAutha->currentIndex();
    const QString mode = ED_APModeTempComboBox->currentText();
    const ApRole role = Role();
    enum class Then
    {
        Fail,
        Nothing,
        PassPhrase,
        Radius
    } then = Then::Fail;
    if (role == ApRole::AccessPoint)
        then = isWepMethod(m)   ? Then::Nothing
               : isPskMethod(m) ? Then::PassPhrase
               : isEapMethod(m) ? Then::Radius
                                : Then::Fail;
    else if (role == ApRole::WdsWithAp || role == ApRole::Wds ||
             mode.contains(QLatin1String("Repeater")))
        then = isWepMethod(m) ? Then::Nothing : isPskMethod(m) ? Then::PassPhrase : Then::Fail;
    else if (mode.contains(QLatin1String("Client")))
        then = (m == 0 || m == 1)   ? Then::Nothing
               : (m == 3 || m == 5) ? Then::PassPhrase
                                    : Then::Fail;
    if (then == Then::Fail)
        return false;
    bool ok = applyRows(m_security, m_securityRows);
    if (then == Then::PassPhrase)
        ok = applyRows(m_passPhrase, m_passRows) && ok;
    else if (then == Then::Radius)
        ok = applyRows(m_radius, m_radiusRows) && ok;
    return ok;
}

// ---------------------------------------------------------------------------------------
// Site survey
// ---------------------------------------------------------------------------------------

void TFM_Wirless::lockForSurvey(bool locked)
{
    SetBusy(locked);
    for (QPushButton* button : {SiteScan, Bt_Apply, Bt_Refresh, Bt_Close})
        button->setEnabled(!locked);
}

void TFM_Wirless::SiteScanClick()
{
    if (!m_siteScan || IsBusy())
        return;
    statusBar()->showMessage(QStringLiteral("Detecting..."));
    SiteScanComboBox->setCurrentIndex(1);
    lockForSurvey(true);
    bool started = false;
    Guard([this, &started] { started = m_siteScan->Apply(); });
    // Not sent at all (refused or failed at once): the page is given back.
    if (!started && !m_siteScan->Busy)
        lockForSurvey(false);
}

void TFM_Wirless::siteScanDone(DeRAVAError* error)
{
    if (error && error->Code != 0) {
        lockForSurvey(false);
        statusBar()->showMessage(error->Message);
        return;
    }
    bool started = false;
    Guard([this, &started] { started = m_survey->Refresh(); });
    if (started || m_survey->Busy)
        statusBar()->showMessage(QStringLiteral("Refresh...!"));
    else
        lockForSurvey(false);
}

void TFM_Wirless::startSurvey()
{
    lockForSurvey(true);
    bool started = false;
    Guard([this, &started] { started = m_survey->Refresh(); });
    SiteServeyListView->hideColumn(0);
    if (started || m_survey->Busy)
        statusBar()->showMessage(QStringLiteral("Refresh..."));
    else
        lockForSurvey(false);
}

void TFM_Wirless::surveyDone(DeRAVAError* error)
{
    lockForSurvey(false);
    SiteServeyListView->hideColumn(0);
    if (error && !error->Message.isEmpty())
        statusBar()->showMessage(error->Message);
}

void TFM_Wirless::surveyRowClicked(QTreeWidgetItem* item)
{
    if (!item || !m_survey)
        return;
    Ed_RoMAddra0->setText(columnText(SiteServeyListView, m_survey, item, SurveyBssid));
    Ed_SSID->setText(columnText(SiteServeyListView, m_survey, item, SurveySsid));
}
