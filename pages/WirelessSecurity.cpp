/*
 * Builds and runs the security part of the Wireless page: the authentication choice, the WEP keys,
 * the RADIUS and pass-phrase groups, and hidden combo boxes that carry the guest-SSID or
 * multi-SSID values. BuildControls and BuildHiddenControls create the widgets that CreateRequests
 * and CreateMultiSsidRequests then bind to SNMP requests and read, so they come first. Ed_SecAutha
 * holds the device's method index, Ed_SecAuthaTemp the list the user sees, and SyncAuthFromTemp
 * maps one onto the other. The rules refill the visible lists from the AP role and the values
 * read. SecurityCheck, GuestStep and MultiSsidStep run before the writes: SecurityCheck chooses
 * the rows that Apply writes. While m_filling is set, the change handlers ignore lists being
 * filled in code.
 */
#include "pages/WirelessSecurity.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "device/KeyText.h"
#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "device/WirelessTables.h"
#include "pages/PageForm.h"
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
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace SnmpAccess;
using namespace WirelessTables;

// Compared with the super-mode combo's text in GuestStep to tell whether Super mode is off.
const QString kDisable = QStringLiteral("Disable");

// A request that creation could not build counts as failed, never as a crash.
bool refreshed(DeRAVARequest2Edits* request)
{
    return request && request->Refresh();
}

// Positions in the device's authentication list, grouped as the rules use them. 3, 5 and 7 lead to
// the pass-phrase settings, 4, 6 and 8 to the RADIUS settings, and 0 to 2 to the key settings. -1
// (no method) belongs to no group.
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

} // namespace

// Reads the capabilities once. Guest requests are used only on the full layout, without new
// multi-SSID support, and when Ed_DelFunction is not 1. Making the page the QObject parent gives
// the page ownership of this object.
WirelessSecurity::WirelessSecurity(PageForm& page, const PageControls& controls, bool full)
    : QObject(&page), m_page(page), m_controls(controls), m_full(full)
{
    m_newMulti = page.capabilityNumber(QStringLiteral("NewMultiSupport"));
    m_keyTypeSup = page.capabilityNumber(QStringLiteral("Ed_KeyTypeSup"));
    m_guestRequests =
        m_full && m_newMulti == 0 && page.capabilityNumber(QStringLiteral("Ed_DelFunction")) != 1;
}

WirelessSecurity::~WirelessSecurity() = default;

// With no mode list the role is None, and the rules that depend on the role then change nothing.
WirelessApRole WirelessSecurity::role() const
{
    return m_controls.modeList ? WirelessApRoleOf(m_controls.modeList->currentText())
                               : WirelessApRole::None;
}

QString WirelessSecurity::modeText() const
{
    return m_controls.modeList ? m_controls.modeList->currentText() : QString();
}

// Only index 1 of the hidden multi-SSID combo counts as on. With that combo not built, the answer
// is off.
bool WirelessSecurity::MultiSsidOn() const
{
    return CB_MultEnable && CB_MultEnable->currentIndex() == 1;
}

// ---------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------

void WirelessSecurity::BuildControls(QWidget* tab, QVBoxLayout* column, QGridLayout* basics,
                                     QWidget* widestCaption)
{
    // The authentication heads the security groups; its caption column lines up with the
    // basic settings above.
    auto* authRow = new QGridLayout;
    Ed_SecAuthaTemp = PageForm::NewComboBox(tab, "Ed_SecAuthaTemp");
    Authentication = PageForm::Captioned(Ed_SecAuthaTemp, QStringLiteral("Authentication"),
                                         "Authentication", tab);
    authRow->addWidget(Authentication, 0, 0);
    authRow->addWidget(Ed_SecAuthaTemp, 0, 1);
    authRow->setColumnStretch(1, 1);
    // The wider of the two captions sets the first column of both grids. This way the
    // authentication row and the basic settings above start their fields at the same position.
    const int captionWidth =
        std::max(Authentication->sizeHint().width(), widestCaption->sizeHint().width());
    authRow->setColumnMinimumWidth(0, captionWidth);
    basics->setColumnMinimumWidth(0, captionWidth);
    column->addLayout(authRow);

    GroupBox4 = new QGroupBox(QStringLiteral(" Key Settings "), tab);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* keys = new QGridLayout(GroupBox4);
    Ed_SecEncypa = PageForm::NewComboBox(GroupBox4, "Ed_SecEncypa");
    Ed_KeyType = PageForm::NewComboBox(GroupBox4, "Ed_KeyType");
    Ed_KeySize = PageForm::NewComboBox(GroupBox4, "Ed_KeySize");
    Ed_SecValKeya = PageForm::NewComboBox(GroupBox4, "Ed_SecValKeya");
    keys->addWidget(
        PageForm::Captioned(Ed_SecEncypa, QStringLiteral("Encryption "), "Label15", GroupBox4), 0,
        0);
    keys->addWidget(Ed_SecEncypa, 0, 1);
    keys->addWidget(
        PageForm::Captioned(Ed_KeyType, QStringLiteral("Key Type "), "Label16", GroupBox4), 0, 2);
    keys->addWidget(Ed_KeyType, 0, 3);
    keys->addWidget(
        PageForm::Captioned(Ed_KeySize, QStringLiteral("Key Size"), "Label17", GroupBox4), 1, 0);
    keys->addWidget(Ed_KeySize, 1, 1);
    keys->addWidget(
        PageForm::Captioned(Ed_SecValKeya, QStringLiteral("Valid Key"), "Label22", GroupBox4), 1,
        2);
    keys->addWidget(Ed_SecValKeya, 1, 3);
    // Four key edits go in rows 2 to 5, each spanning the three remaining columns. Password echo
    // hides their text, and the limit of 32 leaves room for the hex form the device sends.
    const char* keyNames[] = {"Ed_Key1a", "Ed_Key2a", "Ed_Key3a", "Ed_Key4a"};
    const char* keyLabels[] = {"Label20", "Label21", "Label18", "Label19"};
    const QString keyCaptions[] = {QStringLiteral("First Key "), QStringLiteral("Second Key"),
                                   QStringLiteral("Third Key "), QStringLiteral("Fourth Key ")};
    for (int k = 0; k < 4; ++k) {
        QLineEdit* edit = PageForm::NewEdit(GroupBox4, keyNames[k]);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(32);
        Ed_Key[size_t(k)] = edit;
        keys->addWidget(PageForm::Captioned(edit, keyCaptions[k], keyLabels[k], GroupBox4), 2 + k,
                        0);
        keys->addWidget(edit, 2 + k, 1, 1, 3);
    }
    column->addWidget(GroupBox4);

    GroupBox5 = new QGroupBox(QStringLiteral(" Radius Server Settings "), tab);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* radius = new QGridLayout(GroupBox5);
    CiphertypeComboBox = PageForm::NewComboBox(GroupBox5, "CiphertypeComboBox");
    radius->addWidget(PageForm::Captioned(CiphertypeComboBox, QStringLiteral("Cipher Type"),
                                          "Cipher_Type", GroupBox5),
                      0, 0);
    radius->addWidget(CiphertypeComboBox, 0, 1);
    GroupKeyEdit = PageForm::NewEdit(GroupBox5, "GroupKeyEdit");
    radius->addWidget(PageForm::Captioned(GroupKeyEdit,
                                          QStringLiteral("Group Key Update Interval  "), "GroupKey",
                                          GroupBox5),
                      1, 0);
    radius->addWidget(GroupKeyEdit, 1, 1);
    auto* range1 = new QLabel(QStringLiteral(" [ 300 - 9999999 ]"), GroupBox5);
    range1->setObjectName(QStringLiteral("Label14"));
    radius->addWidget(range1, 1, 2);
    RadiusServerEdit = PageForm::NewEdit(GroupBox5, "RadiusServerEdit");
    radius->addWidget(PageForm::Captioned(RadiusServerEdit, QStringLiteral("Radius Server "),
                                          "Radiusserver", GroupBox5),
                      2, 0);
    radius->addWidget(RadiusServerEdit, 2, 1, 1, 2);
    RadiusportEdit = PageForm::NewEdit(GroupBox5, "RadiusportEdit");
    radius->addWidget(PageForm::Captioned(RadiusportEdit, QStringLiteral("Radius Port (1-65535)"),
                                          "Radius_Port", GroupBox5),
                      3, 0);
    radius->addWidget(RadiusportEdit, 3, 1);
    RadiusSecretEdit = PageForm::NewEdit(GroupBox5, "RadiusSecretEdit");
    RadiusSecretEdit->setEchoMode(QLineEdit::Password);
    radius->addWidget(PageForm::Captioned(RadiusSecretEdit, QStringLiteral("Radius Secret"),
                                          "Radiussecret", GroupBox5),
                      4, 0);
    radius->addWidget(RadiusSecretEdit, 4, 1, 1, 2);
    radius->setColumnStretch(1, 1);
    column->addWidget(GroupBox5);

    GroupBox6 = new QGroupBox(QStringLiteral(" PassPhrase Settings "), tab);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* pass = new QGridLayout(GroupBox6);
    CipherforPSKBox = PageForm::NewComboBox(GroupBox6, "CipherforPSKBox");
    pass->addWidget(PageForm::Captioned(CipherforPSKBox, QStringLiteral("Cipher Type"),
                                        "CipherTypepass", GroupBox6),
                    0, 0);
    pass->addWidget(CipherforPSKBox, 0, 1);
    GroupKeyPSKEdit = PageForm::NewEdit(GroupBox6, "GroupKeyPSKEdit");
    pass->addWidget(PageForm::Captioned(GroupKeyPSKEdit,
                                        QStringLiteral("Group Key Update Interval"),
                                        "GroupKeyUpdate", GroupBox6),
                    1, 0);
    pass->addWidget(GroupKeyPSKEdit, 1, 1);
    auto* range2 = new QLabel(QStringLiteral(" [ 300 - 9999999 ]"), GroupBox6);
    range2->setObjectName(QStringLiteral("Label23"));
    pass->addWidget(range2, 1, 2);
    PassPhrasePSKEdit = PageForm::NewEdit(GroupBox6, "PassPhrasePSKEdit");
    pass->addWidget(PageForm::Captioned(PassPhrasePSKEdit, QStringLiteral("PassPhrase "),
                                        "PassPharase", GroupBox6),
                    2, 0);
    auto* passPhrase = new QHBoxLayout;
    passPhrase->addWidget(PassPhrasePSKEdit, 1);
    passPhrase->addWidget(PageForm::ShowToggle(PassPhrasePSKEdit, "CB_ShowPassPhrase", GroupBox6));
    pass->addLayout(passPhrase, 2, 1, 1, 2);
    pass->setColumnStretch(1, 1);
    column->addWidget(GroupBox6);
    // Only the key group starts visible. SettingsGroupRule later shows whichever group the chosen
    // method needs and hides the others.
    GroupBox5->hide();
    GroupBox6->hide();

    // A user's change of the visible authentication is copied to the hidden method combo first,
    // because the group rule and the cipher list both read the role and method afterwards. The key
    // type and size handlers run even while filling, since KeyLengths only sets length limits.
    connect(Ed_SecAuthaTemp, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        SyncAuthFromTemp();
        SettingsGroupRule();
        PskCipherList();
    });
    connect(Ed_SecEncypa, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            SettingsGroupRule();
    });
    connect(Ed_KeyType, &QComboBox::currentIndexChanged, this, [this] { KeyLengths(); });
    connect(Ed_KeySize, &QComboBox::currentIndexChanged, this, [this] { KeyLengths(); });
    connect(Ed_SecValKeya, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            KeyEditStates();
    });
    // The user's choice of key (not a value read from the device) is checked against the
    // guest SSIDs at once; a warning only, Apply checks again.
    connect(Ed_SecValKeya, &QComboBox::activated, this, [this] {
        if (m_newMulti == 0 && m_guestState)
            guestKeyIndexCheck();
    });
}

void WirelessSecurity::BuildHiddenControls(QWidget* tab)
{
    // Each hidden combo holds a value that a request reads and writes but the user never sees. The
    // rules and checks work from its index or text.
    const auto hiddenCombo = [tab](const char* name, const QString& caption) {
        QComboBox* box = PageForm::NewComboBox(tab, name);
        PageForm::Name(box, caption);
        box->hide();
        return box;
    };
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
    PageForm::Name(LV_Multi2, QStringLiteral("Multi-SSID table"));
    LV_Multi2->hide();
    // One encryption combo and one authentication combo per secondary SSID.
    // CreateMultiSsidRequests binds them to consecutive rows of one table.
    for (int r = 0; r < kSecondarySsids; ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        CB_MultEncyt[size_t(r)] = hiddenCombo(("CB_MultEncyt" + n).constData(),
                                              QStringLiteral("SSID %1 encryption").arg(r + 1));
        CB_MultiAuth[size_t(r)] = hiddenCombo(("CB_MultiAuth" + n).constData(),
                                              QStringLiteral("SSID %1 authentication").arg(r + 1));
    }
}

void WirelessSecurity::Hide()
{
    // Hides the visible security widgets; the hidden combos built by BuildHiddenControls were
    // never shown.
    for (QWidget* w : std::initializer_list<QWidget*>{Authentication, Ed_SecAuthaTemp, GroupBox4,
                                                      GroupBox5, GroupBox6})
        w->hide();
}

// ---------------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------------

void WirelessSecurity::CreateRequests()
{
    // The security request is built and read first. refreshSecurity records through m_securityRead
    // whether the read succeeded, and the list rules later use that to choose between a blank
    // selection and a fallback entry.
    m_security =
        m_page.AddRequest(kSecurity, SnmpListKind::Instances, 0, PageForm::Mode::Synchronous, 5000);
    m_security->BindOptionControl(SecAuth, Ed_SecAutha);
    m_security->BindOptionControl(SecEncryption, Ed_SecEncypa);
    m_security->BindOptionControl(SecValidKey, Ed_SecValKeya);
    for (int k = 0; k < 4; ++k)
        m_security->BindFormat(SecKey1 + k, QStringLiteral("%s"), Ed_Key[size_t(k)]);
    refreshSecurity();

    // The key type is read only when the device reports support for it. m_keyTypePresent keeps
    // whether a read succeeded, and ApplyKeyType writes only in that case.
    if (m_keyTypeSup == 1) {
        m_keyType = m_page.AddRequest(kKeyType, SnmpListKind::Scalars, 0,
                                      PageForm::Mode::Synchronous, 1000);
        m_keyType->BindOptionControl(0, Ed_KeyType);
        m_keyTypePresent = m_keyType->Refresh();
    }
    if (m_newMulti == 1) {
        // Read synchronously: the valid-key rule below needs its value.
        m_multiState = m_page.AddRequest(kMultiState, SnmpListKind::Scalars, 0,
                                         PageForm::Mode::Synchronous, 1000);
        m_multiState->BindOptionControl(0, CB_MultEnable);
        // Both reads are recorded as unread on failure, so Apply will not write them back.
        // validKeyListRule then narrows the key list from the values just read.
        m_unread.Read(m_multiState);
        m_multiTable = m_page.AddRequest(kMultiTable, SnmpListKind::TableRow, 2,
                                         PageForm::Mode::Synchronous, 1000);
        m_multiTable->BindListView(LV_Multi2, true);
        m_unread.Read(m_multiTable);
        validKeyListRule();
    } else if (m_guestRequests) {
        m_guestState = m_page.AddRequest(kGuestState, SnmpListKind::Instances, 0,
                                         PageForm::Mode::Synchronous, 1000);
        m_guestState->BindOptionControl(0, Master_ComboBox);
        for (int g = 0; g < 3; ++g) {
            m_guestState->BindOptionControl(1 + g, Guest_ComboBox[size_t(g)]);
            m_guestState->BindOptionControl(4 + g, GuestEncry_ComboBox[size_t(g)]);
        }
        m_unread.Read(m_guestState);
        m_guestKeyIndex = m_page.AddRequest(kGuestKeyIndex, SnmpListKind::Instances, 0,
                                            PageForm::Mode::Asynchronous, 1000);
        for (int g = 0; g < 3; ++g)
            m_guestKeyIndex->BindOptionControl(g, GuestKeyIndex_ComboBox[size_t(g)]);
        m_guestKeyIndex->Refresh();
    }

    m_radius =
        m_page.AddRequest(kRadius, SnmpListKind::Instances, 0, PageForm::Mode::Synchronous, 5000);
    m_radius->BindOptionControl(0, CiphertypeComboBox);
    m_radius->BindFormat(1, QStringLiteral("%u{n1x65535}"), RadiusportEdit);
    m_radius->BindFormat(2, QStringLiteral("%u{n300x9999999}"), GroupKeyEdit);
    m_radius->BindFormat(3, QStringLiteral("%s"), RadiusServerEdit);
    m_radius->BindFormat(4, QStringLiteral("%s"), RadiusSecretEdit);
    m_unread.Read(m_radius);
    // Called right after the read, so the saved group key and cipher are the device's values.
    // PskCipherList reselects the cipher from them, and MultiSsidStep compares the interval
    // against them.
    storeRadiusSaved();

    m_passPhrase = m_page.AddRequest(kPassPhrase, SnmpListKind::Instances, 0,
                                     PageForm::Mode::Synchronous, 5000);
    m_passPhrase->BindOptionControl(0, CipherforPSKBox);
    m_passPhrase->BindFormat(1, QStringLiteral("%u{n300x9999999}"), GroupKeyPSKEdit);
    m_passPhrase->BindFormat(2, QStringLiteral("%s"), PassPhrasePSKEdit);
    m_unread.Read(m_passPhrase);
}

void WirelessSecurity::CreateMultiSsidRequests()
{
    // Nothing is created without new multi-SSID support, and MultiSsidStep then returns true at
    // once.
    if (m_newMulti != 1)
        return;
    // Applied one after the other, the second only when the first succeeded: both run
    // synchronously so that a failure stops the chain.
    m_multiEncryption = m_page.AddRequest(kMultiSecurity, SnmpListKind::Instances, 0,
                                          PageForm::Mode::Synchronous, 5000);
    // The encryption values are bound to rows 0 to kSecondarySsids - 1 of the multi-SSID security
    // table, and only this request is refreshed here.
    for (int r = 0; r < kSecondarySsids; ++r)
        m_multiEncryption->BindOptionControl(r, CB_MultEncyt[size_t(r)]);
    m_multiEncryption->Refresh();
    // A second request on the same table carries the authentication values, bound to the rows that
    // follow the encryption rows.
    m_multiAuth = m_page.AddRequest(kMultiSecurity, SnmpListKind::Instances, 0,
                                    PageForm::Mode::Synchronous, 5000);
    for (int r = 0; r < kSecondarySsids; ++r)
        m_multiAuth->BindOptionControl(kSecondarySsids + r, CB_MultiAuth[size_t(r)]);
}

// ---------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------

// The method (position in the device's list of authentications) an entry of the visible
// list stands for. "WPA-Personal" and "WPA-Enterprise" name a group: the device's own
// method is kept when it belongs to the group, else the group's first method.
int WirelessSecurity::methodIndexOf(const QString& entry) const
{
    // An exact label always wins. For the group entries the device's method is kept when it falls
    // in the group. For example, "WPA-Personal" with the device at method 5 gives 5, but with the
    // device at 4 gives 3. Any other unknown entry gives -1.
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

QString WirelessSecurity::entryForMethod(int method) const
{
    // Returns the visible entry standing for a method: its own label if the list holds it,
    // otherwise the group entry covering it. For example, method 7 in a list with "WPA-Personal"
    // but without method 7's label gives "WPA-Personal". The result is empty when nothing covers
    // the method, so the caller's findText yields -1.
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

void WirelessSecurity::SyncAuthFromTemp()
{
    // An entry that stands for no method sets -1, which leaves the hidden combo with no selection.
    Ed_SecAutha->setCurrentIndex(methodIndexOf(Ed_SecAuthaTemp->currentText()));
}

void WirelessSecurity::AuthenticationList()
{
    const WirelessApRole role = this->role();
    // An unknown role leaves the visible list as it is. With new multi-SSID support each WPA
    // variant is listed by name; otherwise the WPA methods appear only as the Personal and
    // Enterprise groups.
    if (role == WirelessApRole::None)
        return;
    QStringList entries{QStringLiteral("Open System"), QStringLiteral("Shared Key")};
    const QString both = QStringLiteral("Open System / Shared Key");
    if (m_newMulti != 0) {
        switch (role) {
        case WirelessApRole::AccessPoint:
            entries << both << QStringLiteral("WPA-EAP") << QStringLiteral("WPA-PSK")
                    << QStringLiteral("WPA2-EAP") << QStringLiteral("WPA2-PSK")
                    << QStringLiteral("WPA-Auto-EAP") << QStringLiteral("WPA-Auto-PSK");
            break;
        case WirelessApRole::WdsWithAp:
        case WirelessApRole::Wds:
            entries << both << QStringLiteral("WPA-PSK") << QStringLiteral("WPA2-PSK")
                    << QStringLiteral("WPA-Auto-PSK");
            break;
        case WirelessApRole::Repeater:
            // A repeater gets the WPA entries only when the device reports repeater WPA support;
            // otherwise only the two WEP entries are listed.
            if (m_page.capabilityNumber(QStringLiteral("repeaterWpasupport")) == 1)
                entries << QStringLiteral("WPA-PSK") << QStringLiteral("WPA2-PSK");
            break;
        default:
            entries << QStringLiteral("WPA-PSK") << QStringLiteral("WPA2-PSK");
            break;
        }
    } else {
        switch (role) {
        case WirelessApRole::AccessPoint:
            entries << both << QStringLiteral("WPA-Personal") << QStringLiteral("WPA-Enterprise");
            break;
        case WirelessApRole::Client:
            entries << QStringLiteral("WPA-Personal");
            break;
        default:
            entries << both;
            break;
        }
    }
    // The device's method is reselected after the refill. If it has no entry in the new list, the
    // first entry is chosen when the security settings were read. When they were not read, nothing
    // is selected, so an unread value never appears as a real one.
    m_filling = true;
    Ed_SecAuthaTemp->clear();
    Ed_SecAuthaTemp->addItems(entries);
    const int at = Ed_SecAuthaTemp->findText(entryForMethod(Ed_SecAutha->currentIndex()));
    Ed_SecAuthaTemp->setCurrentIndex(at >= 0 || !m_securityRead ? at : 0);
    m_filling = false;
}

void WirelessSecurity::PskCipherList()
{
    const WirelessApRole role = this->role();
    const QString text = modeText();
    QStringList entries;
    // The WDS roles offer only AES, and any mode text naming a client adds TKIP. Every other mode
    // also offers Auto.
    if (role == WirelessApRole::WdsWithAp || role == WirelessApRole::Wds)
        entries << QStringLiteral("AES");
    else if (text.contains(QLatin1String("Client")))
        entries << QStringLiteral("AES") << QStringLiteral("TKIP");
    else
        entries << QStringLiteral("Auto") << QStringLiteral("AES") << QStringLiteral("TKIP");
    m_filling = true;
    CipherforPSKBox->clear();
    CipherforPSKBox->addItems(entries);
    // A cipher that was not read is not shown: no entry stands for it.
    const int at = CipherforPSKBox->findText(m_savedCipher);
    // The fallback mirrors AuthenticationList, keyed on whether the RADIUS request was read: a
    // read cipher that is missing from the new list falls back to the first entry, and an unread
    // one leaves no selection.
    CipherforPSKBox->setCurrentIndex(at >= 0 || !m_unread.IsRead(m_radius) ? at : 0);
    m_filling = false;
}

void WirelessSecurity::SettingsGroupRule()
{
    if (!m_full)
        return;
    // Uses the same table as Apply, so the group shown is the group whose rows Apply writes.
    // Methods outside a role's table leave the groups as they were.
    const int m = methodIndexOf(Ed_SecAuthaTemp->currentText());
    const QString mode = modeText();
    const WirelessApRole role = this->role();
    enum class Group
    {
        None,
        Keys,
        PassPhrase,
        Radius
    } group = Group::None;
    if (role == WirelessApRole::AccessPoint) {
        group = isWepMethod(m)   ? Group::Keys
                : isPskMethod(m) ? Group::PassPhrase
                : isEapMethod(m) ? Group::Radius
                                 : Group::None;
    } else if (role == WirelessApRole::WdsWithAp || role == WirelessApRole::Wds ||
               mode.contains(QLatin1String("Repeater"))) {
        group = isWepMethod(m) ? Group::Keys : isPskMethod(m) ? Group::PassPhrase : Group::None;
    } else if (mode.contains(QLatin1String("Client"))) {
        // Client modes use only methods 0 and 1 for keys and 3 and 5 for the pass phrase. Methods
        // 2, 4 and 7 map to no group here.
        group = (m == 0 || m == 1)   ? Group::Keys
                : (m == 3 || m == 5) ? Group::PassPhrase
                                     : Group::None;
    }
    switch (group) {
    case Group::Keys:
        GroupBox4->show();
        GroupBox5->hide();
        GroupBox6->hide();
        // In the key group, any entry but the first forces encryption to index 1 and locks it.
        // Setting m_filling keeps that change from re-entering this rule through the encryption
        // handler.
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
    // Keys matter only while encryption is on (index above 0). Otherwise every key edit gets the
    // read-only look, and the type, size and valid-key choices are disabled.
    const bool wep = Ed_SecEncypa->currentIndex() > 0;
    if (wep)
        KeyEditStates();
    else
        for (QLineEdit* edit : Ed_Key)
            PageForm::SetReadOnlyLook(edit, true);
    Ed_KeyType->setEnabled(wep);
    Ed_KeySize->setEnabled(wep);
    Ed_SecValKeya->setEnabled(wep);
    // Showing or hiding a group changes the page's size hint, so the page resizes to fit.
    m_page.adjustSize();
}

void WirelessSecurity::KeyLists()
{
    // The size list is rebuilt at 64 bits each time. Without key-type support the type list is a
    // fixed HEX/ASCII pair reset to HEX. With support, the device's option list is filled only
    // when it is empty, so a type read into it survives later calls.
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
    // Runs after m_filling is cleared so that the key size follows the valid key's length again.
    KeyEditStates();
}

int WirelessSecurity::validKeyNumber() const
{
    // The key number is found by the label's position in ValidKeyOptions, not by the combo's own
    // index. A list narrowed to First and Fourth therefore still maps "Fourth" to key 4 and
    // Ed_Key[3]. An unknown label gives 0, and validKeyEdit then returns null.
    const int at = ValidKeyOptions.IndexOfLabel(Ed_SecValKeya->currentText());
    return at >= 0 ? at + 1 : 0;
}

QLineEdit* WirelessSecurity::validKeyEdit() const
{
    const int number = validKeyNumber();
    return number > 0 ? Ed_Key[size_t(number - 1)] : nullptr;
}

void WirelessSecurity::KeyEditStates()
{
    // With no valid key known, neither the size nor the edit states change.
    QLineEdit* valid = validKeyEdit();
    if (!valid)
        return;
    // The key size follows the valid key's length: hex lengths, or in the ASCII key type
    // the character counts.
    const int length = int(valid->text().size());
    const bool ascii = Ed_KeyType->currentIndex() == int(KeyText::KeyType::Ascii);
    // Every size whose length matches is selected in turn, so the last match wins. A length
    // matching no size leaves the size as it was.
    for (KeyText::KeySize size :
         {KeyText::KeySize::Bits64, KeyText::KeySize::Bits128, KeyText::KeySize::Bits152}) {
        if (length == KeyText::Length(KeyText::KeyType::Hex, size) ||
            (ascii && length == KeyText::Length(KeyText::KeyType::Ascii, size)))
            Ed_KeySize->setCurrentIndex(int(size));
    }
    // Only the valid key stays editable; the other three get the read-only look.
    for (QLineEdit* edit : Ed_Key)
        PageForm::SetReadOnlyLook(edit, edit != valid);
}

void WirelessSecurity::KeyLengths()
{
    const int type = Ed_KeyType->currentIndex();
    const int size = Ed_KeySize->currentIndex();
    // An empty list's -1, or any index past the two types and three sizes, leaves the current
    // limits unchanged.
    if (type < 0 || type > 1 || size < 0 || size > 2)
        return;
    const int length = KeyText::Length(KeyText::KeyType(type), KeyText::KeySize(size));
    // A shorter limit never cuts a key already shown: the length check refuses it instead.
    for (QLineEdit* edit : Ed_Key)
        ControlAdapter::SetOwnMaxLength(edit, length);
}

void WirelessSecurity::KeyDisplayConversion()
{
    // Only when the device supports key types and ASCII is shown are the keys, which arrive in
    // hex, turned into their text form for display.
    if (m_keyTypeSup != 1 || Ed_KeyType->currentIndex() != int(KeyText::KeyType::Ascii))
        return;
    for (QLineEdit* edit : Ed_Key)
        edit->setText(KeyText::HexToAscii(edit->text()));
}

void WirelessSecurity::validKeyListRule()
{
    // Only for new multi-SSID devices. With multi-SSID off the full four-key list is kept. With it
    // on but no secondary row in the table, the list is left untouched.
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
            // An enabled, encrypted secondary SSID whose authentication is not a WEP method
            // narrows the list. An authentication label that is not found in AuthOptions also
            // counts as not WEP.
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
    // Reselects the device's key by the label saved at the last read, with the same fallback as
    // AuthenticationList: first entry when the settings were read, no selection when they were
    // not.
    const int at = Ed_SecValKeya->findText(m_savedValidKey);
    Ed_SecValKeya->setCurrentIndex(at >= 0 || !m_securityRead ? at : 0);
    m_filling = false;
}

void WirelessSecurity::refreshSecurity()
{
    // Keys arrive as up to 32 hex digits whatever the key type shown.
    for (QLineEdit* edit : Ed_Key)
        ControlAdapter::SetOwnMaxLength(edit, 32);
    // The items narrowed for a multi-SSID device return to the full list before the values
    // arrive, so that every valid key can be shown.
    m_filling = true;
    // m_filling keeps the refill from firing KeyEditStates through the valid-key handler.
    ValidKeyOptions.FillItems(*Ed_SecValKeya);
    m_filling = false;
    // The outcome is kept in m_securityRead, which the list rules use to choose between no
    // selection and their first entry.
    m_securityRead = m_unread.Read(m_security);
    // The device's valid key by its label (the combo box may be narrowed afterwards).
    m_savedValidKey = m_security->Request.VarList.Item(SecValidKey).Value;
    // The saved method label lets methodIndexOf keep the device's exact WPA method when a group
    // entry is chosen.
    m_savedMethod = m_security->Request.VarList.Item(SecAuth).Value;
}

void WirelessSecurity::storeRadiusSaved()
{
    // These values are compared later: MultiSsidStep updates m_savedGroupKey when the user changes
    // the interval.
    m_savedGroupKey = GroupKeyEdit->text();
    m_savedCipher = CiphertypeComboBox->currentText();
}

void WirelessSecurity::SetMaxLengths()
{
    // Longer values read from the device stay whole; the checks of Apply refuse them.
    ControlAdapter::SetOwnMaxLength(GroupKeyEdit, 7);
    ControlAdapter::SetOwnMaxLength(RadiusServerEdit, 15);
    ControlAdapter::SetOwnMaxLength(RadiusportEdit, 5);
    ControlAdapter::SetOwnMaxLength(RadiusSecretEdit, 64);
    ControlAdapter::SetOwnMaxLength(GroupKeyPSKEdit, 7);
    ControlAdapter::SetOwnMaxLength(PassPhrasePSKEdit, 64);
    // Restores the key limits for the current type and size, which refreshSecurity raised to 32
    // before reading.
    KeyLengths();
}

void WirelessSecurity::Refresh()
{
    // Before CreateRequests has built the security request there is nothing to refresh.
    if (!m_security)
        return;
    refreshSecurity();
    // Without key-type support the type returns to its first entry. With support, a failed read
    // keeps m_keyTypePresent true if an earlier read succeeded.
    if (m_keyTypeSup == 0)
        Ed_KeyType->setCurrentIndex(0);
    else if (m_keyType)
        m_keyTypePresent = refreshed(m_keyType) || m_keyTypePresent;
    // The same branch as at creation applies: guest settings on older devices, or the multi-SSID
    // table and state followed by the valid-key rule.
    if (m_guestState && m_guestKeyIndex) {
        m_unread.Read(m_guestState);
        refreshed(m_guestKeyIndex);
    } else if (m_multiTable && m_multiState) {
        m_unread.Read(m_multiTable);
        m_unread.Read(m_multiState);
        validKeyListRule();
    }
    m_unread.Read(m_radius);
    storeRadiusSaved();
    m_unread.Read(m_passPhrase);
}

QList<WirelessSecurity::MultiRow> WirelessSecurity::multiRows() const
{
    // Rows come from the hidden table in display order. Each field is found through the column its
    // variable occupies, and a variable the table lacks reads as an empty string. The callers skip
    // row 0 and treat rows from 1 on as secondary SSIDs.
    QList<MultiRow> rows;
    if (!m_multiTable)
        return rows;
    const QVector<int>& columns = m_multiTable->ColumnVariables();
    for (int i = 0; i < LV_Multi2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LV_Multi2->topLevelItem(i);
        const auto text = [&columns, item](int variable) {
            const int column = int(columns.indexOf(variable));
            return column >= 0 ? item->text(column) : QString();
        };
        rows.append({text(MultiState), text(MultiSsid), text(MultiAuth), text(MultiEncryption),
                     text(MultiKeyIndex)});
    }
    return rows;
}

// ---------------------------------------------------------------------------------------
// Checks and writes of Apply
// ---------------------------------------------------------------------------------------

bool WirelessSecurity::PrimarySsidCheck()
{
    // Only with multi-SSID on. The first enabled secondary SSID whose SSID equals the primary
    // SSID's text stops Apply, and the warning names it by its row number.
    if (CB_MultEnable->currentIndex() != 1)
        return true;
    const QList<MultiRow> rows = multiRows();
    for (int r = 1; r < rows.size(); ++r) {
        if (rows[r].state.contains(QLatin1String("Enable")) &&
            rows[r].ssid == m_controls.primarySsid->text()) {
            m_page.Warn(QStringLiteral("Warning"),
                        QStringLiteral("The Primary SSID's SSID is same as Multi-SSID ") +
                            QString::number(r));
            return false;
        }
    }
    return true;
}
bool WirelessSecurity::wepKeyCheck()
{
    const int number = validKeyNumber();
    QLineEdit* edit = validKeyEdit();
    // With no valid key chosen, no key row is written, so there is nothing to check.
    if (!edit)
        return true;
    const QString text = edit->text();
    // The device's masked form and an empty key stand for the key it holds.
    if (KeyText::IsUnchanged(text))
        return true;
    const int type = Ed_KeyType->currentIndex();
    const int size = Ed_KeySize->currentIndex();
    // An unset type or size skips the length check, and the key passes as it is.
    if (type < 0 || type > 1 || size < 0 || size > 2)
        return true;
    const int length = KeyText::Length(KeyText::KeyType(type), KeyText::KeySize(size));
    // The length comes from the chosen type and size. A key of any other length is refused, with a
    // warning naming the key by its ordinal.
    if (text.size() != length) {
        m_page.Warn(QStringLiteral("Warning"),
                    KeyText::LengthMessage(QStringLiteral("the ") + KeyText::Ordinal(number) +
                                               QStringLiteral(" key"),
                                           length));
        return false;
    }
    // A key with a character outside ASCII has no hex form: it stays as typed, and the hex
    // digit check refuses it.
    if (type == int(KeyText::KeyType::Ascii))
        ControlAdapter::ShowWhole(edit, KeyText::AsciiToHex(text).value_or(text));
    return true;
}

bool WirelessSecurity::SecurityCheck()
{
    // The row sets are rebuilt from scratch on every Apply. The authentication row is always
    // written, and each branch adds only the rows its method needs.
    m_securityRows = {SecAuth};
    m_passRows.clear();
    m_radiusRows.clear();
    // The method is read from the hidden combo that SyncAuthFromTemp keeps in step with the
    // visible entry.
    const int m = Ed_SecAutha->currentIndex();
    if (isPskMethod(m)) {
        if (!PageChecks::InRange(GroupKeyPSKEdit->text(), 300, 9999999)) {
            m_page.Fail(QStringLiteral("Error"),
                        QStringLiteral("Please input a number between 300 and 9999999."));
            // The interval is cleared and focused so the user types a new one; the pass-phrase
            // length is checked only after it passes.
            GroupKeyPSKEdit->clear();
            GroupKeyPSKEdit->setFocus();
            return false;
        }
        const qsizetype length = PassPhrasePSKEdit->text().size();
        if (length < 8 || length > 63) {
            m_page.Fail(QStringLiteral("Error"),
                        QStringLiteral("The length of 802.11g PassPhrase is between 8 and 63."));
            PassPhrasePSKEdit->setFocus();
            return false;
        }
        // All three pass-phrase rows (cipher, interval, phrase) are written, and the RADIUS rows
        // stay empty.
        m_passRows = {0, 1, 2};
        return true;
    }
    if (isEapMethod(m)) {
        if (!PageChecks::InRange(GroupKeyEdit->text(), 300, 9999999)) {
            m_page.Fail(QStringLiteral("Error"),
                        QStringLiteral("Please input a number between 300 and 9999999."));
            GroupKeyEdit->clear();
            GroupKeyEdit->setFocus();
            return false;
        }
        if (!TMainForm::IsValidIPAddress(RadiusServerEdit->text())) {
            m_page.Fail(QStringLiteral("Error"),
                        QStringLiteral("The Radius server's IP is illegal."));
            RadiusServerEdit->setFocus();
            return false;
        }
        if (!PageChecks::InRange(RadiusportEdit->text(), 1, 65535)) {
            m_page.Fail(QStringLiteral("Error"),
                        QStringLiteral("Please input a number between 1 and 65535."));
            RadiusportEdit->setFocus();
            return false;
        }
        // All five RADIUS rows are written once the interval, server address and port pass, in
        // that order.
        m_radiusRows = {0, 1, 2, 3, 4};
        return true;
    }
    // The remaining methods write the encryption row. With encryption off (index 0), nothing more
    // is written.
    m_securityRows.insert(SecEncryption);
    if (Ed_SecEncypa->currentIndex() == 0)
        return true;
    m_securityRows.insert(SecValidKey);
    if (!wepKeyCheck())
        return false;
    QLineEdit* edit = validKeyEdit();
    // An unchanged key, masked or empty, is left out of the rows, so the device keeps its own. A
    // changed key must be all hex digits by now, since wepKeyCheck has converted an ASCII key to
    // hex.
    if (!edit || KeyText::IsUnchanged(edit->text()))
        return true;
    if (!KeyText::IsHex(edit->text())) {
        m_page.Tell(QStringLiteral("Please input  Hexadecimal digits!"));
        edit->clear();
        return false;
    }
    // Key n is written through row SecKey1 + n - 1; for example key 3 goes through SecKey1 + 2.
    m_securityRows.insert(SecKey1 + validKeyNumber() - 1);
    return true;
}

// The primary SSID's WEP key must not be the key an enabled, encrypted guest SSID uses.
bool WirelessSecurity::guestKeyIndexCheck()
{
    // When the valid-key list holds two entries, the result is false and no warning is shown.
    // Otherwise the check runs only while the key choice is enabled and the visible authentication
    // is one of its first three entries.
    if (Ed_SecValKeya->count() == 2)
        return false;
    const int temp = Ed_SecAuthaTemp->currentIndex();
    if (!Ed_SecValKeya->isEnabled() || temp < 0 || temp > 2)
        return true;
    for (int g = 0; g < 3; ++g) {
        // Compares combo indexes directly. A guest SSID that is on (index 1), with encryption on
        // (index 1), at the same position as the primary's valid key causes the warning.
        if (Ed_SecValKeya->currentIndex() == GuestKeyIndex_ComboBox[size_t(g)]->currentIndex() &&
            GuestEncry_ComboBox[size_t(g)]->currentIndex() == 1 &&
            Guest_ComboBox[size_t(g)]->currentIndex() == 1) {
            m_page.Warn(QStringLiteral("Warning"),
                        QStringLiteral("The 11g master SSID's key index is same as Guest SSID%1")
                            .arg(g + 1));
            return false;
        }
    }
    return true;
}

bool WirelessSecurity::GuestStep()
{
    // Without guest requests there is nothing to adjust.
    if (!m_guestState)
        return true;
    if (!guestKeyIndexCheck())
        return false;
    const QString auth = Ed_SecAuthaTemp->currentText();
    const bool wepOnly =
        auth == QLatin1String("Open System") || auth == QLatin1String("Shared Key");
    const bool superOff = m_controls.superMode->currentText() == kDisable;
    // Outside AP mode, or with Super mode on, the master switch and all guest SSIDs are turned
    // off. Their encryption is turned off too, unless the primary uses Open System or Shared Key
    // with Super mode off. In AP mode with Super mode off, a primary using another authentication
    // only clears the guest encryption.
    if (role() != WirelessApRole::AccessPoint || !superOff) {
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
    // The outcome of the guest write does not stop Apply.
    return true;
}

bool WirelessSecurity::MultiSsidStep()
{
    // Without the two multi-SSID requests there is nothing to adjust.
    if (!m_multiEncryption || !m_multiAuth)
        return true;
    const int m = Ed_SecAutha->currentIndex();
    const QList<MultiRow> rows = multiRows();
    // Secondary SSIDs beyond the seven the device has are ignored.
    const int last = std::min<int>(int(rows.size()) - 1, kSecondarySsids);
    // -1 marks secondary SSIDs left alone. Setting -1 blanks those combos, but only the rows
    // collected in the two sets are written.
    std::array<int, kSecondarySsids> encryption, auth;
    encryption.fill(-1);
    auth.fill(-1);
    QSet<int> encryptionRows, authRows;
    bool changed = false, keyNote = false, groupKeyNote = false;
    const auto enabled = [](const QString& text) { return text == QLatin1String("Enabled"); };

    // A primary method outside the EAP group turns every enabled, encrypted secondary SSID that
    // uses EAP or Enterprise authentication to index 0 for both encryption and authentication.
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
                // Authentication rows follow the encryption rows, bound at kSecondarySsids plus
                // the index. With seven secondary SSIDs, table row r therefore maps to r + 6; for
                // example row 1 maps to 7.
                authRows.insert(r + 6);
            }
        }
    }
    // With a non-WEP primary, the first enabled, encrypted WEP secondary on a key other than First
    // or Fourth gives one warning and ends the scan. For a non-WEP secondary, a changed group key
    // interval is copied into the other group's edit and saved, and a note follows.
    if (!isWepMethod(m)) {
        for (int r = 1; r <= last; ++r) {
            const MultiRow& row = rows[r];
            if (!enabled(row.state) || !enabled(row.encryption))
                continue;
            const bool wep = isWepMethod(AuthOptions.IndexOfLabel(row.auth));
            if (wep && row.keyIndex != QLatin1String("First") &&
                row.keyIndex != QLatin1String("Fourth")) {
                m_page.Warn(
                    QStringLiteral("Warning"),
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
        m_page.Warn(
            QStringLiteral("Warning"),
            QStringLiteral("To change authentication type of Primary SSID will change WPA-EAP "
                           "of Secondary SSID to non security."));
        for (int r = 0; r < kSecondarySsids; ++r) {
            CB_MultEncyt[size_t(r)]->setCurrentIndex(encryption[size_t(r)]);
            CB_MultiAuth[size_t(r)]->setCurrentIndex(auth[size_t(r)]);
        }
        // Short-circuiting writes the authentication rows only after the encryption rows
        // succeeded, and a failure of either stops Apply.
        if (!PageForm::ApplyRows(m_multiEncryption, encryptionRows) ||
            !PageForm::ApplyRows(m_multiAuth, authRows))
            return false;
    }
    if (keyNote)
        m_page.Warn(
            QStringLiteral("Warning"),
            QStringLiteral("Key value is used by SSID! \nTo change Key value affects other SSID "
                           "settings."));
    if (groupKeyNote)
        m_page.Warn(
            QStringLiteral("Warning"),
            QStringLiteral("Group Key Update Interval is used by SSID!\nTo change Group Key "
                           "Update Interval affects other SSID settings."));
    return true;
}

bool WirelessSecurity::Apply()
{
    // Uses the same role-and-method table as SettingsGroupRule. A method the role has no group for
    // returns false before anything is written.
    const int m = Ed_SecAutha->currentIndex();
    const QString mode = modeText();
    const WirelessApRole role = this->role();
    enum class Then
    {
        Fail,
        Nothing,
        PassPhrase,
        Radius
    } then = Then::Fail;
    if (role == WirelessApRole::AccessPoint)
        then = isWepMethod(m)   ? Then::Nothing
               : isPskMethod(m) ? Then::PassPhrase
               : isEapMethod(m) ? Then::Radius
                                : Then::Fail;
    else if (role == WirelessApRole::WdsWithAp || role == WirelessApRole::Wds ||
             mode.contains(QLatin1String("Repeater")))
        then = isWepMethod(m) ? Then::Nothing : isPskMethod(m) ? Then::PassPhrase : Then::Fail;
    else if (mode.contains(QLatin1String("Client")))
        then = (m == 0 || m == 1)   ? Then::Nothing
               : (m == 3 || m == 5) ? Then::PassPhrase
                                    : Then::Fail;
    if (then == Then::Fail)
        return false;
    // The security rows are written first and the group's rows after them. The group rows are
    // written even when the security write failed, and any failure makes the result false.
    bool ok = PageForm::ApplyRows(m_security, m_securityRows);
    if (then == Then::PassPhrase)
        ok = PageForm::ApplyRows(m_passPhrase, m_passRows) && ok;
    else if (then == Then::Radius)
        ok = PageForm::ApplyRows(m_radius, m_radiusRows) && ok;
    return ok;
}

bool WirelessSecurity::ApplyKeyType()
{
    // Writes only when some read of the key type succeeded and the request exists; otherwise the
    // key type counts as applied.
    if (!m_keyTypePresent || !m_keyType)
        return true;
    return m_keyType->Apply();
}
