/*
 * Builds the encryption page for one radio: the authentication method, the WEP keys, the WPA pass
 * phrase and cipher, and the DNS and RADIUS server settings. All of these are backed by the SNMP
 * variable tables defined here. formCreate binds the tables to controls, reads them through a
 * ReadSequence and records in m_unread which reads succeeded. layoutRule, keyDisplayRule and
 * authenticationListRule then decide what is visible, editable or offered, based on the method,
 * the AP mode and the firmware. Bt_ApplyClick switches every row off, switches on only what the
 * chosen method writes, checks the input and writes the requests one after another. Bt_RefClick
 * reads again and reapplies the rules.
 */
#include "pages/TFM_Encrypt.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "device/KeyText.h"
#include "device/PageChecks.h"
#include "pages/ReadSequence.h"
#include "shell/TFM_Waiting.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each option table pairs a device value with its text and ends with a {0, nullptr} entry.
// formCreate compares AuthenticationOptions.Count() with the list length to tell whether the full
// list is still offered.
const CvOptionDesc kAuthentications[] = {
    {1, "Open System"}, {2, "Shared Key"},   {3, "Open System / Shared Key"},
    {4, "WPA-PSK"},     {5, "WPA-EAP"},      {6, "WPA2-PSK"},
    {7, "WPA2-EAP"},    {8, "WPA-Auto-PSK"}, {9, "WPA-Auto-EAP"},
    {0, nullptr},
};
const CvOptionDesc kOnOff[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
const CvOptionDesc kValidKeys[] = {
    {1, "First"}, {2, "Second"}, {3, "Third"}, {4, "Fourth"}, {0, nullptr},
};
const CvOptionDesc kCiphers[] = {{1, "Auto"}, {2, "AES"}, {3, "TKIP"}, {0, nullptr}};
const CvOptionDesc kApModes[] = {
    {1, "Access Point"},       {2, "PtP Bridge"},      {3, "PtMP Bridge"},
    {4, "Universal Repeater"}, {5, "Wireless Client"}, {0, nullptr},
};

CvOptionList AuthenticationOptions(kAuthentications);
CvOptionList OnOffOptions(kOnOff);
CvOptionList ValidKeyOptions(kValidKeys);
CvOptionList CipherOptions(kCiphers);
CvOptionList ApModeOptions(kApModes);

// Each table entry's address is this prefix joined to a suffix by string-literal concatenation.
// The macro is undefined once the tables that use it are done.
#define SEC "1.3.6.1.4.1.32473.11.37.4.2.5"

// Switched off in the table; the page switches on the rows it binds.
constexpr quint32 kOff = SnmpAccess::Off;
// These are indexes into kSecurity. Rows 3 to 5 and 10 to 13 are in no list the page switches on,
// so they are never read or written.
enum SecurityRow
{
    RowAuthentication = 0,
    RowEncryption = 1,
    RowValidKey = 2,
    RowFirstKey = 6, // rows 6 to 9: the four keys of the radio
};
// Every row starts switched off. readBoundRows switches on the rows the page reads, and
// Bt_ApplyClick switches on the rows it writes.
const SnmpVarDesc kSecurity[] = {
    {SEC ".1.1.1.1", "adSecAuthentication-a", ValueText::Integer, kOff, &AuthenticationOptions},
    {SEC ".1.1.2.1", "adSecEncryption-a", ValueText::Integer, kOff, &OnOffOptions},
    {SEC ".1.1.3.1", "adSecValidKey-a", ValueText::Integer, kOff, &ValidKeyOptions},
    {SEC ".1.1.1.2", "adSecAuthentication-g", ValueText::Integer, kOff, &AuthenticationOptions},
    {SEC ".1.1.2.2", "adSecEncryption-g", ValueText::Integer, kOff, &OnOffOptions},
    {SEC ".1.1.3.2", "adSecValidKey-g", ValueText::Integer, kOff, &ValidKeyOptions},
    {SEC ".3.1.1.1.1", "adSecKey-80211a-1", ValueText::DisplayString, kOff},
    {SEC ".3.1.1.1.2", "adSecKey-80211a-2", ValueText::DisplayString, kOff},
    {SEC ".3.1.1.1.3", "adSecKey-80211a-3", ValueText::DisplayString, kOff},
    {SEC ".3.1.1.1.4", "adSecKey-80211a-4", ValueText::DisplayString, kOff},
    {SEC ".3.1.1.2.1", "adSecKey-80211g-1", ValueText::DisplayString, kOff},
    {SEC ".3.1.1.2.2", "adSecKey-80211g-2", ValueText::DisplayString, kOff},
    {SEC ".3.1.1.2.3", "adSecKey-80211g-3", ValueText::DisplayString, kOff},
    {SEC ".3.1.1.2.4", "adSecKey-80211g-4", ValueText::DisplayString, kOff},
    {nullptr},
};
// These are the rows switched on before each read: authentication, encryption, valid key and the
// four keys, which are rows 6 to 9.
const int kBoundSecurityRows[] = {RowAuthentication, RowEncryption,   RowValidKey,    RowFirstKey,
                                  RowFirstKey + 1,   RowFirstKey + 2, RowFirstKey + 3};

enum PassPhraseRow
{
    RowPassPhrase = 0,
    RowCipher = 1,
    RowGroupKeyInterval = 2,
};
// Unlike kSecurity these rows start readable and writable. Bt_ApplyClick still switches them all
// off and back on per method.
const SnmpVarDesc kPassPhrase[] = {
    {SEC ".1.1.4.1", "adSecPassPhrase", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {SEC ".1.1.5.1", "adSecCipherType", ValueText::Integer, SnmpAccess::ReadWrite, &CipherOptions},
    {SEC ".1.1.6.1", "adSecGroupKeyUpdateInterval", ValueText::Integer, SnmpAccess::ReadWrite},
    {nullptr},
};

enum ServerRow
{
    RowDnsAddress = 0,
    RowDnsName = 1,
    RowRadiusServer = 2,
    RowRadiusPort = 3,
    RowRadiusSecret = 4,
};
const SnmpVarDesc kServer[] = {
    {SEC ".2.1.0", "Sec DNS IP Address", ValueText::IpAddress, SnmpAccess::ReadWrite},
    {SEC ".2.2.0", "Sec DNS", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {SEC ".2.3.0", "Sec RADIUS Server", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {SEC ".2.4.0", "Sec RADIUS Port", ValueText::Integer, SnmpAccess::ReadWrite},
    {SEC ".2.5.0", "Sec RADIUS Secret", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {nullptr},
};

#undef SEC

// This value is read into the hidden CB_11a_APM and steers the rules. It is never part of the
// write chain in Bt_ApplyClick.
const SnmpVarDesc kApMode[] = {
    // scalar
    {"1.3.6.1.4.1.32473.11.37.4.2.1.1.1", "adAPMode", ValueText::Integer, SnmpAccess::ReadWrite,
     &ApModeOptions},
    {nullptr},
};
const SnmpVarDesc kCodebase[] = {
    // scalar
    {"1.3.6.1.4.1.32473.11.37.4.99.1.1.5", "codebase", ValueText::DisplayString, SnmpAccess::Read},
    {nullptr},
};

// Security writes may take the device long to answer; reads do not.
constexpr int kSecurityWriteTimeout = 5000;
// The codebase of the devices whose security server has no DNS settings.
const QString kDnsLessCodebase = QStringLiteral("3.3.0.156");
// This is the text shown for "no address". serverCheck skips validating a DNS address that still
// equals it, and layoutRule shows it for an empty RADIUS server.
const QString kNoAddress = QStringLiteral("0.0.0.0");
// Items of the AP-mode list.
constexpr int kAccessPointItem = 0;
constexpr int kWirelessClientItem = 4;
// Item of the encryption list that switches WEP off; of the cipher list for TKIP.
constexpr int kEncryptionOff = 0;
constexpr int kEncryptionOn = 1;
constexpr int kTkipItem = 2;

// The index is set to -1 so that nothing is chosen until the caller picks an entry by text.
void setItems(QComboBox* box, const QStringList& items)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
}

} // namespace

// Only the widgets are built here. The bindings and reads run in formCreate, which is handed to
// OpenWith.
TFM_Encrypt::TFM_Encrypt(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced \\ Encryption"))
{
    buildControls();
    OpenWith([this] { formCreate(); });
}

TFM_Encrypt::~TFM_Encrypt() = default;

// Any text not matched here maps to OpenSystem. That includes the WPA2 and WPA-Auto entries and
// the empty text, so for example "WPA2-PSK" gives OpenSystem. Bt_ApplyClick checks for empty text
// separately before it uses the method.
TFM_Encrypt::Method TFM_Encrypt::MethodOf(const QString& authentication)
{
    if (authentication == QLatin1String("Shared Key"))
        return SharedKey;
    if (authentication == QLatin1String("Open System / Shared Key"))
        return OpenOrShared;
    if (authentication == QLatin1String("WPA-PSK"))
        return WpaPsk;
    if (authentication == QLatin1String("WPA-EAP"))
        return WpaEap;
    return OpenSystem;
}

// ------------------------------------------------------------------ layout

void TFM_Encrypt::buildControls()
{
    // The single tab is a four-column grid. The method and WEP controls use columns 0 and 1, and
    // the WPA controls use columns 2 and 3. The key table and the server box span all four columns
    // below.
    PC_Encryption = new QTabWidget(this);
    PC_Encryption->setObjectName(QStringLiteral("PC_Encryption"));
    TS_80211a = new QWidget(PC_Encryption);
    TS_80211a->setObjectName(QStringLiteral("TS_80211a"));
    PC_Encryption->addTab(TS_80211a, QStringLiteral("IEEE 802.11g"));
    body()->addWidget(PC_Encryption);
    auto* tab = new QGridLayout(TS_80211a);

    auto combo = [](const char* name, QWidget* parent) {
        auto* box = new QComboBox(parent);
        box->setObjectName(QLatin1String(name));
        box->setMinimumContentsLength(14);
        return box;
    };
    // A maxLength of 0 leaves the QLineEdit default length limit in place.
    auto edit = [](const QString& name, QWidget* parent, int maxLength) {
        auto* line = new QLineEdit(parent);
        line->setObjectName(name);
        if (maxLength > 0)
            line->setMaxLength(maxLength);
        return line;
    };

    // Left column: the method and WEP; right column: WPA.
    CB_SecAutha = combo("CB_SecAutha", TS_80211a);
    CB_SecEncypa = combo("CB_SecEncypa", TS_80211a);
    CB_SecValKeya = combo("CB_SecValKeya", TS_80211a);
    CB_KeyTypeA = combo("CB_KeyTypeA", TS_80211a);
    // The item order of the key-type and key-size lists must follow the KeyText::KeyType and
    // KeySize values. The rules convert between an item index and those values directly.
    CB_KeyTypeA->addItems({QStringLiteral("HEX"), QStringLiteral("ASCII")});
    CB_KeyTypeA->setCurrentIndex(0);
    CB_KeySizeA = combo("CB_KeySizeA", TS_80211a);
    CB_KeySizeA->addItems(
        {QStringLiteral("64 Bits"), QStringLiteral("128 Bits"), QStringLiteral("152 Bits")});
    CB_KeySizeA->setCurrentIndex(0);
    int row = 0;
    auto addLeft = [&](QWidget* control, const QString& caption, const char* labelName) {
        tab->addWidget(Captioned(control, caption, labelName, TS_80211a), row, 0);
        tab->addWidget(control, row, 1);
        ++row;
    };
    addLeft(CB_SecAutha, QStringLiteral("Authentication"), "Label1");
    addLeft(CB_SecEncypa, QStringLiteral("Encryption"), "Label2");
    addLeft(CB_SecValKeya, QStringLiteral("Valid Key"), "Label3");
    addLeft(CB_KeyTypeA, QStringLiteral("Key Type"), "Label17");
    addLeft(CB_KeySizeA, QStringLiteral("Key Size"), "Label18");

    // The pass phrase limit of 63 matches the 8 to 63 check in Bt_ApplyClick. Seven digits is
    // enough for the largest group-key interval, 9999999.
    Ed_PassPha = edit(QStringLiteral("Ed_PassPha"), TS_80211a, 63);
    CB_CipherTypea = combo("CB_CipherTypea", TS_80211a);
    Ed_GKUIa = edit(QStringLiteral("Ed_GKUIa"), TS_80211a, 7);
    tab->addWidget(Captioned(Ed_PassPha, QStringLiteral("PassPhrase"), "Label4", TS_80211a), 0, 2);
    // The pass phrase is a key like the others: masked unless the user asks to see it.
    auto* passPhrase = new QHBoxLayout;
    passPhrase->addWidget(Ed_PassPha, 1);
    passPhrase->addWidget(ShowToggle(Ed_PassPha, "CB_ShowPassPhrase", TS_80211a));
    tab->addLayout(passPhrase, 0, 3);
    tab->addWidget(Captioned(CB_CipherTypea, QStringLiteral("Cipher Type"), "Label5", TS_80211a), 1,
                   2);
    tab->addWidget(CB_CipherTypea, 1, 3);
    QLabel* groupKey =
        Captioned(Ed_GKUIa, QStringLiteral("Group Key  Update "), "Label6", TS_80211a);
    Name(Ed_GKUIa, QStringLiteral("Group Key Update Interval"));
    tab->addWidget(groupKey, 2, 2);
    tab->addWidget(Ed_GKUIa, 2, 3);
    auto* interval = new QLabel(QStringLiteral("Interval [ 300 - 9999999 ]"), TS_80211a);
    interval->setObjectName(QStringLiteral("Label20"));
    tab->addWidget(interval, 3, 2, 1, 2);

    GB_KeyTaba = new QGroupBox(QStringLiteral("Key Table "), TS_80211a);
    GB_KeyTaba->setObjectName(QStringLiteral("GB_KeyTaba"));
    auto* keys = new QGridLayout(GB_KeyTaba);
    // In each pair, the first text is the label's object name and the second is its caption.
    const char* const keyLabels[kKeyCount][2] = {
        {"First", "First"}, {"Second", "Second"}, {"Third", "Third"}, {"Fouth", "Fourth"}};
    for (int i = 0; i < kKeyCount; ++i) {
        // Each key has two edits in the same grid cell. Ed_Keya holds the hex form, is the one
        // bound to the device and is always what gets written. Ed_Keyt takes an ASCII key and is
        // hidden until ASCII is chosen. keyDisplayRule later resets both edits' lengths.
        Ed_Keya[i] = edit(QStringLiteral("Ed_Key%1a").arg(i + 1), GB_KeyTaba, 10);
        Ed_Keyt[i] = edit(QStringLiteral("Ed_Key%1t").arg(i + 1), GB_KeyTaba, 5);
        Ed_Keyt[i]->hide();
        const QString caption = QLatin1String(keyLabels[i][1]);
        keys->addWidget(Captioned(Ed_Keya[i], caption, keyLabels[i][0], GB_KeyTaba), i, 0);
        Name(Ed_Keyt[i], caption);
        keys->addWidget(Ed_Keya[i], i, 1);
        keys->addWidget(Ed_Keyt[i], i, 1);
    }
    keys->setColumnStretch(1, 1);
    tab->addWidget(GB_KeyTaba, row, 0, 1, 4);
    ++row;

    GroupBox2 = new QGroupBox(QStringLiteral("  Security Server Settings  "), TS_80211a);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* server = new QGridLayout(GroupBox2);
    Ed_DNSIP = edit(QStringLiteral("Ed_DNSIP"), GroupBox2, 15);
    Ed_DNSIP->setText(kNoAddress);
    Ed_DNS = edit(QStringLiteral("Ed_DNS"), GroupBox2, 32);
    Ed_RadiusSrv2 = edit(QStringLiteral("Ed_RadiusSrv2"), GroupBox2, 15);
    Ed_RadiusSrv2->setText(kNoAddress);
    // The hidden Ed_RadiusSrv is bound to the device and Ed_RadiusSrv2 is its visible copy.
    // layoutRule copies the read value in, and serverCheck copies the user's text back out before
    // a write.
    Ed_RadiusSrv = edit(QStringLiteral("Ed_RadiusSrv"), GroupBox2, 0);
    Ed_RadiusSrv->hide();
    Ed_RadiusPort = edit(QStringLiteral("Ed_RadiusPort"), GroupBox2, 5);
    Ed_RadiusSec = edit(QStringLiteral("Ed_RadiusSec"), GroupBox2, 32);
    Ed_RadiusSec->setEchoMode(QLineEdit::Password);
    Label22 = Captioned(Ed_DNSIP, QStringLiteral("Domain Name Server"), "Label22", GroupBox2);
    Label23 = new QLabel(QStringLiteral("IP Address"), GroupBox2);
    Label23->setObjectName(QStringLiteral("Label23"));
    Name(Ed_DNSIP, QStringLiteral("Domain Name Server IP Address"));
    Label24 = Captioned(Ed_DNS, QStringLiteral("Domain Name Server"), "Label24", GroupBox2);
    server->addWidget(Label22, 0, 0);
    server->addWidget(Label23, 0, 1);
    server->addWidget(Ed_DNSIP, 0, 2);
    server->addWidget(Label24, 1, 0, 1, 2);
    server->addWidget(Ed_DNS, 1, 2);
    server->addWidget(
        Captioned(Ed_RadiusSrv2, QStringLiteral("RADIUS Server"), "Label25", GroupBox2), 2, 0, 1,
        2);
    server->addWidget(Ed_RadiusSrv2, 2, 2);
    server->addWidget(
        Captioned(Ed_RadiusPort, QStringLiteral("RADIUS Port (1-65535)"), "Label26", GroupBox2), 3,
        0, 1, 2);
    server->addWidget(Ed_RadiusPort, 3, 2);
    server->addWidget(
        Captioned(Ed_RadiusSec, QStringLiteral("RADIUS Secret "), "Label27", GroupBox2), 4, 0, 1,
        2);
    server->addWidget(Ed_RadiusSec, 4, 2);
    server->setColumnStretch(2, 1);
    tab->addWidget(GroupBox2, row, 0, 1, 4);
    // Stretching the row below the server box pushes all controls to the top of the tab.
    tab->setRowStretch(row + 1, 1);

    // Carried values and a button this page never shows.
    CB_11a_APM = combo("CB_11a_APM", TS_80211a);
    CB_11a_APM->hide();
    Codebase = edit(QStringLiteral("Codebase"), TS_80211a, 0);
    Codebase->hide();
    Bt_Adv = new QPushButton(QStringLiteral("Security Server"), this);
    Bt_Adv->setObjectName(QStringLiteral("Bt_Adv"));
    Bt_Adv->hide();

    Bt_Ref = AddButton(QStringLiteral("Refresh"), "Bt_Ref");
    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");
    Bt_Cancel = AddButton(QStringLiteral("Cancel"), "Bt_Cancel");

    // Only activated is connected, and Qt emits it for user choices only. The rules' own
    // setCurrentIndex calls therefore never start the rules again.
    connect(Bt_Apply, &QPushButton::clicked, this, [this] { Bt_ApplyClick(); });
    connect(Bt_Ref, &QPushButton::clicked, this, [this] { Bt_RefClick(); });
    connect(Bt_Cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(CB_SecAutha, &QComboBox::activated, this, [this] { layoutRule(); });
    connect(CB_SecEncypa, &QComboBox::activated, this, [this] { layoutRule(); });
    connect(CB_KeyTypeA, &QComboBox::activated, this, [this] { keyDisplayRule(); });
    connect(CB_KeySizeA, &QComboBox::activated, this, [this] { keyDisplayRule(); });
    connect(CB_SecValKeya, &QComboBox::activated, this, [this] { keyDisplayRule(); });
}

// ------------------------------------------------------------------ creation

void TFM_Encrypt::formCreate()
{
    // All reads go through one ReadSequence inside Guard. The rules run afterwards, outside Guard,
    // even if a read failed part way.
    ReadSequence reads(*this);
    Guard([&] {
        m_securityRequest = AddRequest(kSecurity, SnmpListKind::Instances);
        m_securityRequest->BindOptionControl(RowAuthentication, CB_SecAutha);
        m_securityRequest->BindOptionControl(RowEncryption, CB_SecEncypa);
        m_securityRequest->BindOptionControl(RowValidKey, CB_SecValKeya);
        for (int i = 0; i < kKeyCount; ++i)
            m_securityRequest->BindFormat(RowFirstKey + i, QStringLiteral("%s"), Ed_Keya[i]);
        // At this point only m_securityRequest exists, so only its bound rows are switched on. The
        // pass-phrase and server rows rely on their tables' default access.
        readBoundRows();

        m_apModeRequest = AddRequest(kApMode, SnmpListKind::Scalars);
        m_apModeRequest->BindOptionControl(0, CB_11a_APM);
        m_codebaseRequest = AddRequest(kCodebase, SnmpListKind::Scalars);
        m_codebaseRequest->BindFormat(0, QStringLiteral("%s"), Codebase);
        // Read at once like the others: the layout shows the RADIUS server read here, and
        // an Apply must never write back a text shown before the answer came.
        m_serverRequest = AddRequest(kServer, SnmpListKind::Instances);
        m_serverRequest->BindFormat(RowDnsAddress, QStringLiteral("%s"), Ed_DNSIP);
        m_serverRequest->BindFormat(RowDnsName, QStringLiteral("%s"), Ed_DNS);
        m_serverRequest->BindFormat(RowRadiusServer, QStringLiteral("%s"), Ed_RadiusSrv);
        m_serverRequest->BindFormat(RowRadiusPort, QStringLiteral("%u{n1x65535}"), Ed_RadiusPort);
        m_serverRequest->BindFormat(RowRadiusSecret, QStringLiteral("%s"), Ed_RadiusSec);

        // m_unread remembers whether each read succeeded, so that Bt_ApplyClick never writes back
        // values that were never read.
        m_unread.Record(m_securityRequest, reads.Read(m_securityRequest));
        readServer(reads);
        reads.Read(m_apModeRequest);
        // DNS controls are hidden only when the codebase read succeeded and the text equals
        // kDnsLessCodebase exactly.
        if (reads.Read(m_codebaseRequest) && Codebase->text() == kDnsLessCodebase)
            dnsLessLayout();

        // The method is saved right after it is read, before authenticationListRule may refill the
        // list. That rule and Bt_RefClick reselect the method by this text.
        m_savedAuthentication = CB_SecAutha->currentText();
        keySizeFromValidKey();

        m_passPhraseRequest = AddRequest(kPassPhrase, SnmpListKind::Instances);
        m_passPhraseRequest->BindFormat(RowPassPhrase, QStringLiteral("%s"), Ed_PassPha);
        m_passPhraseRequest->BindOptionControl(RowCipher, CB_CipherTypea);
        m_passPhraseRequest->BindFormat(RowGroupKeyInterval, QStringLiteral("%u"), Ed_GKUIa);
        m_unread.Record(m_passPhraseRequest, reads.Read(m_passPhraseRequest));
    });
    // keySizeFromValidKey runs again after keyDisplayRule, so the size list follows the length of
    // the chosen key as read. layoutRule comes last because it depends on the final list and its
    // choice.
    keyDisplayRule();
    keySizeFromValidKey();
    authenticationListRule();
    layoutRule();
    // The compact page offers the five older methods only.
    if (CB_SecAutha->count() == AuthenticationOptions.Count()) {
        for (const char* wpa2 : {"WPA2-EAP", "WPA2-PSK", "WPA-Auto-EAP", "WPA-Auto-PSK"})
            CB_SecAutha->removeItem(CB_SecAutha->findText(QLatin1String(wpa2)));
    }
}

// Bt_ApplyClick switches rows off, so this must run before any read again. Otherwise rows left off
// by the last write would not be read. Requests not created yet are skipped.
void TFM_Encrypt::readBoundRows()
{
    if (m_securityRequest) {
        for (int row : kBoundSecurityRows)
            m_securityRequest->Request.VarList.Item(row).Access = SnmpAccess::ReadWrite;
    }
    for (DeRAVARequest2Edits* request : {m_passPhraseRequest, m_serverRequest}) {
        if (!request)
            continue;
        auto& list = request->Request.VarList;
        for (int row = 0; row < list.Count(); ++row)
            list.Item(row).Access = SnmpAccess::ReadWrite;
    }
}

void TFM_Encrypt::readServer(ReadSequence& reads)
{
    if (m_unread.Record(m_serverRequest, reads.Read(m_serverRequest)))
        return;
    // Addresses the device did not give are not shown as "no address".
    Ed_DNSIP->clear();
    Ed_RadiusSrv->clear();
    Ed_RadiusSrv2->clear();
}

// serverCheck tests Ed_DNSIP->isHidden() to skip the DNS check and to switch both DNS rows off.
// Hiding is therefore what keeps DNS out of the write.
void TFM_Encrypt::dnsLessLayout()
{
    for (QWidget* dns :
         std::initializer_list<QWidget*>{Label22, Label23, Ed_DNSIP, Label24, Ed_DNS})
        dns->hide();
}

// ------------------------------------------------------------------ rules

void TFM_Encrypt::keySizeFromValidKey()
{
    // The size is taken from the length of the chosen key's hex text. If no key is chosen (index
    // -1) or the length matches no size, the size list is left as it is.
    const int key = CB_SecValKeya->currentIndex();
    if (key < 0 || key >= kKeyCount)
        return;
    KeyText::KeySize size;
    if (KeyText::SizeOfHexLength(int(Ed_Keya[key]->text().size()), &size))
        CB_KeySizeA->setCurrentIndex(static_cast<int>(size));
}

void TFM_Encrypt::keyDisplayRule()
{
    const int sizeItem = CB_KeySizeA->currentIndex();
    const bool known = sizeItem >= 0 && sizeItem <= static_cast<int>(KeyText::KeySize::Bits152);
    const auto size = static_cast<KeyText::KeySize>(known ? sizeItem : 0);
    // Any index other than the ASCII item counts as hex, including -1 when nothing is chosen.
    const bool hex = CB_KeyTypeA->currentIndex() != static_cast<int>(KeyText::KeyType::Ascii);
    for (int i = 0; i < kKeyCount; ++i) {
        QLineEdit* shown = hex ? Ed_Keya[i] : Ed_Keyt[i];
        // Every run of this rule in ASCII mode empties the ASCII edits, including the run after
        // each Apply. A typed ASCII key therefore does not survive the rule.
        if (!hex)
            Ed_Keyt[i]->clear();
        Ed_Keyt[i]->setVisible(!hex);
        Ed_Keya[i]->setVisible(hex);
        // With an unknown size the hex and ASCII edits are still swapped, but their lengths and
        // masks are left unchanged.
        if (!known)
            continue;
        const auto type = hex ? KeyText::KeyType::Hex : KeyText::KeyType::Ascii;
        ControlAdapter::SetOwnMaxLength(shown, KeyText::Length(type, size));
        ControlAdapter::ShowWhole(shown, KeyText::Mask(type, size));
        // The hidden hex edit of an ASCII key holds no key either (an ASCII key written
        // before would otherwise stay there and go out again with the next Apply).
        if (!hex) {
            ControlAdapter::SetOwnMaxLength(Ed_Keya[i],
                                            KeyText::Length(KeyText::KeyType::Hex, size));
            ControlAdapter::ShowWhole(Ed_Keya[i], KeyText::Mask(KeyText::KeyType::Hex, size));
        }
    }
}

void TFM_Encrypt::authenticationListRule()
{
    // Firmware whose second character is '1' counts as old; for example, "v1.2" is old. A text of
    // one character or less is never old.
    const QString firmware = capability(QStringLiteral("Ed_FwVer"));
    const bool oldFirmware = firmware.size() > 1 && firmware[1] == QLatin1Char('1');
    const int apMode = CB_11a_APM->currentIndex();
    // For an access point the list is left untouched here. formCreate then removes the four newer
    // methods.
    if (apMode == kAccessPointItem)
        return;
    const QStringList wep{QStringLiteral("Open System"), QStringLiteral("Shared Key"),
                          QStringLiteral("Open System / Shared Key")};
    if (!oldFirmware && apMode == kWirelessClientItem)
        setItems(CB_SecAutha, {QStringLiteral("Open System"), QStringLiteral("Shared Key"),
                               QStringLiteral("WPA-PSK")});
    else
        setItems(CB_SecAutha, wep);
    // If the saved method is not in the new list, findText gives -1 and the list shows nothing.
    // Bt_ApplyClick then refuses with "Setting error!".
    CB_SecAutha->setCurrentIndex(CB_SecAutha->findText(m_savedAuthentication));
}

// Controls are first switched back on and keys made editable, then each method locks what it does
// not use. WEP methods lock WPA and the server settings. WPA-PSK locks the keys and the server.
// WPA-EAP locks the keys and the pass phrase and opens the server settings.
void TFM_Encrypt::layoutRule()
{
    if (m_unread.IsRead(m_serverRequest))
        Ed_RadiusSrv2->setText(Ed_RadiusSrv->text().isEmpty() ? kNoAddress : Ed_RadiusSrv->text());
    CB_SecValKeya->setEnabled(true);
    CB_SecEncypa->setEnabled(true);
    auto keysReadOnly = [this](bool readOnly) {
        for (int i = 0; i < kKeyCount; ++i) {
            SetReadOnlyLook(Ed_Keya[i], readOnly);
            SetReadOnlyLook(Ed_Keyt[i], readOnly);
        }
    };
    auto wepChoices = [this](bool enabled) {
        CB_KeyTypeA->setEnabled(enabled);
        CB_KeySizeA->setEnabled(enabled);
        CB_SecValKeya->setEnabled(enabled);
    };
    auto serverReadOnly = [this](bool readOnly) {
        for (QLineEdit* field :
             {Ed_DNSIP, Ed_DNS, Ed_RadiusSrv, Ed_RadiusSrv2, Ed_RadiusPort, Ed_RadiusSec})
            SetReadOnlyLook(field, readOnly);
    };
    keysReadOnly(false);
    // A longer interval read from the device stays whole; the range check refuses it.
    ControlAdapter::SetOwnMaxLength(Ed_GKUIa, 7);

    switch (MethodOf(CB_SecAutha->currentText())) {
    case OpenSystem:
    case OpenOrShared: {
        // Choosing encryption off locks the key type, size and valid-key lists and makes the keys
        // read-only.
        const bool wepOff = CB_SecEncypa->currentIndex() == kEncryptionOff;
        CB_SecEncypa->setEnabled(true);
        wepChoices(!wepOff);
        keysReadOnly(wepOff);
        SetReadOnlyLook(Ed_PassPha, true);
        SetReadOnlyLook(Ed_GKUIa, true);
        CB_CipherTypea->setEnabled(false);
        serverReadOnly(true);
        break;
    }
    case SharedKey:
        // The shared-key method always uses WEP, so encryption is forced on and locked.
        CB_SecEncypa->setCurrentIndex(kEncryptionOn);
        CB_SecEncypa->setEnabled(false);
        wepChoices(true);
        SetReadOnlyLook(Ed_PassPha, true);
        SetReadOnlyLook(Ed_GKUIa, true);
        CB_CipherTypea->setEnabled(false);
        serverReadOnly(true);
        break;
    case WpaPsk: {
        CB_SecEncypa->setCurrentIndex(kEncryptionOn);
        CB_SecEncypa->setEnabled(false);
        wepChoices(false);
        keysReadOnly(true);
        SetReadOnlyLook(Ed_PassPha, false);
        // A client takes the cipher and group key of its access point.
        const bool client = CB_11a_APM->currentIndex() == kWirelessClientItem;
        // A wireless client is shown TKIP, and both the cipher and the group-key interval are
        // locked. Apply then writes the interval only if it is editable.
        if (client)
            CB_CipherTypea->setCurrentIndex(kTkipItem);
        CB_CipherTypea->setEnabled(!client);
        SetReadOnlyLook(Ed_GKUIa, client);
        serverReadOnly(true);
        break;
    }
    case WpaEap:
        CB_SecEncypa->setCurrentIndex(kEncryptionOn);
        CB_SecEncypa->setEnabled(false);
        wepChoices(false);
        keysReadOnly(true);
        SetReadOnlyLook(Ed_PassPha, true);
        CB_CipherTypea->setEnabled(true);
        SetReadOnlyLook(Ed_GKUIa, false);
        serverReadOnly(false);
        break;
    }
}

// ------------------------------------------------------------------ checks

bool TFM_Encrypt::serverCheck()
{
    // The visible server text is copied into the bound hidden edit before any check, so the value
    // written is exactly what the user sees.
    Ed_RadiusSrv->setText(Ed_RadiusSrv2->text());
    const QString dns = Ed_DNSIP->text();
    if (!Ed_DNSIP->isHidden() && dns != kNoAddress) {
        if (!TMainForm::IsValidIPAddress(dns)) {
            Warn(QStringLiteral("Waring"), QStringLiteral("Please input valid IP Address"));
            Ed_DNSIP->clear();
            Ed_DNSIP->setFocus();
            return false;
        }
        if (dns.size() < 7) {
            Fail(QStringLiteral("Error"), QStringLiteral("Please input valid IP."));
            return false;
        }
    }
    // The RADIUS server and port are checked even when DNS is hidden. The port is only required to
    // be non-empty here.
    if (!TMainForm::IsValidIPAddress(Ed_RadiusSrv2->text())) {
        Fail(QStringLiteral("Error"), QStringLiteral("The Radius server's IP is illegal."));
        Ed_RadiusSrv2->setFocus();
        return false;
    }
    if (Ed_RadiusPort->text().isEmpty()) {
        Fail(QStringLiteral("Error"), QStringLiteral("Please input a number between 1 and 65535."));
        Ed_RadiusPort->setFocus();
        return false;
    }
    // All server rows are switched on for the write, then both DNS rows are switched off again
    // when DNS is hidden.
    auto& list = m_serverRequest->Request.VarList;
    for (int row = 0; row < list.Count(); ++row)
        list.Item(row).Access = SnmpAccess::ReadWrite;
    if (Ed_DNSIP->isHidden()) {
        list.Item(RowDnsAddress).Access = SnmpAccess::Off;
        list.Item(RowDnsName).Access = SnmpAccess::Off;
    }
    return true;
}

bool TFM_Encrypt::keyLengthCheck()
{
    // Every one of the four keys in the visible form must have exactly the length for the chosen
    // type and size. The first key that does not stops Apply with a warning. An unknown size skips
    // the length check.
    const int sizeItem = CB_KeySizeA->currentIndex();
    const bool known = sizeItem >= 0 && sizeItem <= static_cast<int>(KeyText::KeySize::Bits152);
    const bool hex = CB_KeyTypeA->currentIndex() != static_cast<int>(KeyText::KeyType::Ascii);
    const auto type = hex ? KeyText::KeyType::Hex : KeyText::KeyType::Ascii;
    if (known) {
        const int length = KeyText::Length(type, static_cast<KeyText::KeySize>(sizeItem));
        for (int i = 0; i < kKeyCount; ++i) {
            const QLineEdit* key = hex ? Ed_Keya[i] : Ed_Keyt[i];
            if (key->text().size() != length) {
                Warn(QStringLiteral("Warning"),
                     KeyText::LengthMessage(
                         QStringLiteral("the %1 key").arg(KeyText::Ordinal(i + 1)), length));
                return false;
            }
        }
    }
    // In ASCII mode each changed typed key is converted into the bound hex edit, because only
    // Ed_Keya is written to the device.
    if (!hex) {
        // A key with a character outside ASCII has no hex form: it goes on as typed, and the
        // hex digit check refuses it.
        for (int i = 0; i < kKeyCount; ++i) {
            const QString typed = Ed_Keyt[i]->text();
            if (!KeyText::IsUnchanged(typed))
                ControlAdapter::ShowWhole(Ed_Keya[i], KeyText::AsciiToHex(typed).value_or(typed));
        }
    }
    return true;
}

// ------------------------------------------------------------------ handlers

void TFM_Encrypt::Bt_ApplyClick()
{
    // Apply does nothing until formCreate has created all three requests.
    if (!m_securityRequest || !m_passPhraseRequest || !m_serverRequest)
        return;
    const Method method = MethodOf(CB_SecAutha->currentText());
    // An empty method text would map to OpenSystem, so it is refused before any row is switched
    // on.
    if (CB_SecAutha->currentText().isEmpty()) {
        // No method shown (the device's was not read or is not offered here): nothing to write.
        ShowStatus(QStringLiteral("Setting error!"));
        return;
    }
    // Settings the method writes that could not be read are never written back.
    if (!m_unread.IsRead(m_securityRequest) ||
        ((method == WpaPsk || method == WpaEap) && !m_unread.IsRead(m_passPhraseRequest)) ||
        (method == WpaEap && !m_unread.IsRead(m_serverRequest))) {
        RefuseUnread();
        return;
    }
    // Server input is checked only for WPA-EAP, the only method that writes the server request.
    if (method == WpaEap && !serverCheck())
        return;

    // Every row is switched off first, so only what the chosen method switches on below goes out.
    // This is also why readBoundRows must run before the next read.
    auto& security = m_securityRequest->Request.VarList;
    auto& passPhrase = m_passPhraseRequest->Request.VarList;
    for (int row = 0; row < security.Count(); ++row)
        security.Item(row).Access = SnmpAccess::Off;
    for (int row = 0; row < passPhrase.Count(); ++row)
        passPhrase.Item(row).Access = SnmpAccess::Off;

    // The group key interval is checked where the user can change it.
    const bool groupKeyEditable = !Ed_GKUIa->isReadOnly();
    // A read-only interval, such as a client's, is neither checked nor written. An editable value
    // outside 300 to 9999999 is cleared and Apply stops.
    if (groupKeyEditable && !PageChecks::InRange(Ed_GKUIa->text(), 300, 9999999)) {
        Fail(QStringLiteral("Error"),
             QStringLiteral("Please input a number between 300 and 9999999."));
        Ed_GKUIa->clear();
        return;
    }

    switch (method) {
    case OpenSystem:
    case SharedKey:
    case OpenOrShared:
        security.Item(RowAuthentication).Access = SnmpAccess::ReadWrite;
        // A choice the device did not report (a failed read) is not written back.
        if (!CB_SecEncypa->currentText().isEmpty())
            security.Item(RowEncryption).Access = SnmpAccess::ReadWrite;
        if (!CB_SecValKeya->currentText().isEmpty())
            security.Item(RowValidKey).Access = SnmpAccess::ReadWrite;
        // With encryption off, only the method, encryption and valid-key rows are written, and the
        // keys are left unchanged.
        if (CB_SecEncypa->currentIndex() != kEncryptionOff) {
            if (!keyLengthCheck())
                return;
            for (int i = 0; i < kKeyCount; ++i) {
                const QString key = Ed_Keya[i]->text();
                // A key that KeyText::IsUnchanged accepts is skipped and its row stays off. A
                // changed key that is not hex is cleared and stops Apply before anything is
                // written.
                if (KeyText::IsUnchanged(key))
                    continue;
                if (!KeyText::IsHex(key)) {
                    Tell(QStringLiteral("Please input  Hexadecimal digits!"));
                    Ed_Keya[i]->clear();
                    return;
                }
                security.Item(RowFirstKey + i).Access = SnmpAccess::ReadWrite;
            }
        }
        break;
    case WpaPsk:
        // Example: a 7-character pass phrase is refused, while 8 or 63 characters pass.
        if (Ed_PassPha->text().size() < 8 || Ed_PassPha->text().size() > 63) {
            Fail(QStringLiteral("Error"),
                 QStringLiteral("The length of 802.11g PassPhrase is between 8 and 63."));
            return;
        }
        security.Item(RowAuthentication).Access = SnmpAccess::ReadWrite;
        passPhrase.Item(RowPassPhrase).Access = SnmpAccess::ReadWrite;
        if (!CB_CipherTypea->currentText().isEmpty())
            passPhrase.Item(RowCipher).Access = SnmpAccess::ReadWrite;
        // A group key interval the user cannot change is the device's own: not written back.
        if (groupKeyEditable)
            passPhrase.Item(RowGroupKeyInterval).Access = SnmpAccess::ReadWrite;
        break;
    case WpaEap:
        security.Item(RowAuthentication).Access = SnmpAccess::ReadWrite;
        if (!CB_CipherTypea->currentText().isEmpty())
            passPhrase.Item(RowCipher).Access = SnmpAccess::ReadWrite;
        // WPA-EAP writes the group-key interval but never the pass phrase. The interval is
        // editable in this method and was checked above.
        passPhrase.Item(RowGroupKeyInterval).Access = SnmpAccess::ReadWrite;
        break;
    }

    // Each write only after the one before it reached the device.
    std::vector<DeRAVARequest2Edits*> chain{m_securityRequest};
    if (method == WpaPsk || method == WpaEap)
        chain.push_back(m_passPhraseRequest);
    if (method == WpaEap)
        chain.push_back(m_serverRequest);
    bool ok = true;
    for (DeRAVARequest2Edits* request : chain) {
        // The security and pass-phrase writes get the longer write timeout. The previous timeout
        // is restored after each attempt, whether it succeeded or not.
        const int readTimeout = request->Request.Timeout;
        if (request != m_serverRequest)
            request->Request.Timeout = kSecurityWriteTimeout;
        const bool guarded = Guard([&] { ok = request->Apply(true, true); });
        request->Request.Timeout = readTimeout;
        // A failed Apply or a Guard that returns false stops the chain. Later requests are not
        // written.
        if (!guarded || !ok) {
            ok = false;
            break;
        }
    }
    // Closed while a write waited: the rest was not sent, and nothing is reported.
    if (IsClosing())
        return;
    if (ok) {
        // The method is saved only after a full success, so rereads reselect what the device now
        // holds. The wait dialog follows.
        m_savedAuthentication = CB_SecAutha->currentText();
        showPleaseWait();
    } else {
        ShowStatus(QStringLiteral("Setting error!"));
    }
    // This reruns after success and after failure alike, which empties any ASCII key edits.
    keyDisplayRule();
}

void TFM_Encrypt::showPleaseWait()
{
    TFM_Waiting waiting(mainForm(), this);
    waiting.restartDelay = 5;
    waiting.countdown = 20;
    MessageSeam::current().execModal(&waiting);
}

void TFM_Encrypt::Bt_RefClick()
{
    // A refresh does nothing until formCreate has created all three requests.
    if (!m_securityRequest || !m_passPhraseRequest || !m_serverRequest)
        return;
    // This rereads the security, server and pass-phrase requests, but not the AP mode or the
    // codebase, so the method list is not rebuilt.
    readBoundRows();
    ReadSequence reads(*this);
    Guard([&] {
        m_unread.Record(m_securityRequest, reads.Read(m_securityRequest));
        readServer(reads);
        // The method shown after the read is the saved one, the one from creation or the last
        // successful Apply, not the one just read.
        CB_SecAutha->setCurrentIndex(CB_SecAutha->findText(m_savedAuthentication));
        keySizeFromValidKey();
        m_unread.Record(m_passPhraseRequest, reads.Read(m_passPhraseRequest));
    });
    layoutRule();
    keyDisplayRule();
}
