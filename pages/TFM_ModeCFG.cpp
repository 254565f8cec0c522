#include "pages/TFM_ModeCFG.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "device/PageChecks.h"
#include "pages/ReadSequence.h"
#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Option lists end with a null label.
const CvOptionDesc kApModes[] = {
    {1, "Access Point"},       {2, "PtP Bridge"},      {3, "PtMP Bridge"},
    {4, "Universal Repeater"}, {5, "Wireless Client"}, {0, nullptr},
};
const CvOptionDesc kAuthentications[] = {
    {1, "Open System"}, {2, "Shared Key"},   {3, "Open System / Shared Key"},
    {4, "WPA-PSK"},     {5, "WPA-EAP"},      {6, "WPA2-PSK"},
    {7, "WPA2-EAP"},    {8, "WPA-Auto-PSK"}, {9, "WPA-Auto-EAP"},
    {0, nullptr},
};

// Bound to the mode and authentication boxes; mapNarrowedMode also takes mode labels from
// ApModeOptions.
CvOptionList ApModeOptions(kApModes);
CvOptionList AuthenticationOptions(kAuthentications);

// Common prefix of every OID below; it is undefined again after the tables.
#define AD "1.3.6.1.4.1.32473.11.37.4"

// Row indexes into kModeTable; their order must match the table's order.
enum ModeRow
{
    RowMode = 0,
    RowFirstRemote = 1, // rows 1 to 8: the remote bridges
    RowRepeaterRoot = 9,
    RowClientRoot = 10,
    RowSsid = 11,
};
// The eight remote rows share one name and differ only in their last OID arc, 1 to 8; the null
// entry ends the table.
const SnmpVarDesc kModeTable[] = {
    {AD ".2.1.1.1.1", "adAPMode", ValueText::Integer, SnmpAccess::ReadWrite, &ApModeOptions},
    {AD ".2.2.1.2.1.1", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.2.1.2.1.2", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.2.1.2.1.3", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.2.1.2.1.4", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.2.1.2.1.5", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.2.1.2.1.6", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.2.1.2.1.7", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.2.1.2.1.8", "adPtPRemoteAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.1.1.3.1", "adAPRRootAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".2.1.1.4.1", "adAPCRootAPMACAddress", ValueText::MacAddress, SnmpAccess::ReadWrite},
    {AD ".1.1.1.1.1", "hSSID", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {nullptr},
};
// Read only to narrow the modes offered.
const SnmpVarDesc kSecurityTable[] = {
    {AD ".2.5.1.1.1.1", "adSecAuthentication-a", ValueText::Integer, SnmpAccess::ReadWrite,
     &AuthenticationOptions},
    {AD ".2.5.1.1.1.2", "adSecAuthentication-g", ValueText::Integer, SnmpAccess::ReadWrite,
     &AuthenticationOptions},
    {nullptr},
};

#undef AD

// Label shared by the narrowed list and mapNarrowedMode; both must spell it alike.
const QString kAccessPoint = QStringLiteral("Access Point");
const QString kSettingError = QStringLiteral("IEEE802.11g Setting Error!");
// Also the message for the single PtP remote box.
const QString kRootLength = QStringLiteral("The length is 12 in IEEE802.11g Root AP MAC Address.");
const QString kMacLength = QStringLiteral("The length is 12 in IEEE802.11g MAC address.");

} // namespace

TFM_ModeCFG::TFM_ModeCFG(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced \\ Mode"))
{
    const QString firmware = capability(QStringLiteral("Ed_FwVer"));
    // The second character decides: "v1.0" counts as old, "2.1" does not. The size check keeps the
    // index in range.
    m_oldFirmware = firmware.size() > 1 && firmware[1] == QLatin1Char('1');
    // When the capability is absent it defaults to 0, which selects the labels "AP Reperter" and
    // "AP Client".
    m_stringVariant = capabilityNumber(QStringLiteral("ApmodeStringChangeSupport"), 0) == 1;
    buildControls();
    OpenWith([this] { formCreate(); });
}

TFM_ModeCFG::~TFM_ModeCFG() = default;

QList<QLineEdit*> TFM_ModeCFG::macEdits() const
{
    QList<QLineEdit*> edits;
    // Order: the eight remotes, then the repeater root, then the client root.
    for (QLineEdit* edit : Ed_ReMAddra)
        edits << edit;
    edits << Ed_RoMAddra0 << Ed_CRoMAddra0;
    return edits;
}

// ------------------------------------------------------------------ layout

void TFM_ModeCFG::buildControls()
{
    PC_Mode = new QTabWidget(this);
    PC_Mode->setObjectName(QStringLiteral("PC_Mode"));
    TS_80211a = new QWidget(PC_Mode);
    TS_80211a->setObjectName(QStringLiteral("TS_80211a"));
    PC_Mode->addTab(TS_80211a, QStringLiteral("IEEE 802.11g"));
    body()->addWidget(PC_Mode);
    auto* grid = new QGridLayout(TS_80211a);

    auto macEdit = [this](const QString& name) {
        auto* edit = new QLineEdit(TS_80211a);
        edit->setObjectName(name);
        edit->setMaxLength(12);
        // Wide enough for sixteen zero digits.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16);
        return edit;
    };

    CB_11a_APM = new QComboBox(TS_80211a);
    CB_11a_APM->setObjectName(QStringLiteral("CB_11a_APM"));
    // Shares the mode box's cell; narrowingRule shows exactly one of the two.
    CB_11a_APMTemp = new QComboBox(TS_80211a);
    CB_11a_APMTemp->setObjectName(QStringLiteral("CB_11a_APMTemp"));
    CB_11a_APMTemp->hide();
    grid->addWidget(Captioned(CB_11a_APM, QStringLiteral("AP Mode"), "Label3", TS_80211a), 0, 0);
    Name(CB_11a_APMTemp, QStringLiteral("AP Mode"));
    grid->addWidget(CB_11a_APM, 0, 1, 1, 2);
    grid->addWidget(CB_11a_APMTemp, 0, 1, 1, 2);

    for (int i = 0; i < kRemoteCount; ++i)
        Ed_ReMAddra[i] = macEdit(QStringLiteral("Ed_ReMAddra%1").arg(i));
    grid->addWidget(
        Captioned(Ed_ReMAddra[0], QStringLiteral("Remote AP MAC Address"), "Label5", TS_80211a), 1,
        0, Qt::AlignTop);
    for (int i = 0; i < kRemoteCount; ++i) {
        if (i > 0)
            Name(Ed_ReMAddra[i], QStringLiteral("Remote AP MAC Address %1").arg(i + 1));
        // Two per row: boxes 0 and 1 on row 1, boxes 6 and 7 on row 4, so rootRow is 1 + 8 / 2 =
        // 5.
        grid->addWidget(Ed_ReMAddra[i], 1 + i / 2, 1 + i % 2);
    }

    Ed_RoMAddra0 = macEdit(QStringLiteral("Ed_RoMAddra0"));
    Ed_CRoMAddra0 = macEdit(QStringLiteral("Ed_CRoMAddra0"));
    // Shares the repeater box's cell; only rootAddressBox, run on old firmware, swaps the two, so
    // newer firmware always shows the repeater box.
    Ed_CRoMAddra0->hide();
    const int rootRow = 1 + kRemoteCount / 2;
    grid->addWidget(
        Captioned(Ed_RoMAddra0, QStringLiteral("Root AP MAC Address"), "Label7", TS_80211a),
        rootRow, 0);
    Name(Ed_CRoMAddra0, QStringLiteral("Root AP MAC Address"));
    grid->addWidget(Ed_RoMAddra0, rootRow, 1);
    grid->addWidget(Ed_CRoMAddra0, rootRow, 1);

    Ed_SSID = new QLineEdit(TS_80211a);
    Ed_SSID->setObjectName(QStringLiteral("Ed_SSID"));
    Ed_SSID->setMaxLength(32);
    Label1 = Captioned(Ed_SSID, QStringLiteral("SSID"), "Label1", TS_80211a);
    grid->addWidget(Label1, rootRow + 1, 0);
    grid->addWidget(Ed_SSID, rootRow + 1, 1, 1, 2);
    grid->setRowStretch(rootRow + 2, 1);

    // Never shown; narrowingRule reads its text.
    CB_SecAutha = new QComboBox(TS_80211a);
    CB_SecAutha->setObjectName(QStringLiteral("CB_SecAutha"));
    CB_SecAutha->hide();

    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");
    Bt_Refresh = AddButton(QStringLiteral("Refresh"), "Bt_Refresh");
    Bt_Close = AddButton(QStringLiteral("Close"), "Bt_Close");

    connect(Bt_Apply, &QPushButton::clicked, this, [this] { Bt_ApplyClick(); });
    connect(Bt_Refresh, &QPushButton::clicked, this, [this] { Bt_RefreshClick(); });
    connect(Bt_Close, &QPushButton::clicked, this, [this] { close(); });
    // activated fires only on a user choice, so a read that fills the boxes does not rerun the
    // rules.
    connect(CB_11a_APM, &QComboBox::activated, this, [this] { CB_11a_APMChange(); });
    connect(CB_11a_APMTemp, &QComboBox::activated, this, [this] { CB_11a_APMTempChange(); });
}

// ------------------------------------------------------------------ creation

void TFM_ModeCFG::formCreate()
{
    // Old firmware hides the SSID; selectRowsToWrite then writes the client root instead.
    if (m_oldFirmware) {
        Ed_SSID->hide();
        Label1->hide();
    }
    ReadSequence reads(*this);
    Guard([&] {
        m_modeRequest = AddRequest(kModeTable, SnmpListKind::Instances);
        m_modeRequest->BindOptionControl(RowMode, CB_11a_APM);
        for (int i = 0; i < kRemoteCount; ++i)
            m_modeRequest->BindFormat(RowFirstRemote + i, QStringLiteral("%h"), Ed_ReMAddra[i]);
        m_modeRequest->BindFormat(RowRepeaterRoot, QStringLiteral("%h"), Ed_RoMAddra0);
        m_modeRequest->BindFormat(RowClientRoot, QStringLiteral("%h"), Ed_CRoMAddra0);
        m_modeRequest->BindFormat(RowSsid, QStringLiteral("%s"), Ed_SSID);
        // The outcome is kept because Apply must not write rows that were never read.
        m_unread.Record(m_modeRequest, reads.Read(m_modeRequest));
        // The visible root box must follow the mode just read.
        if (m_oldFirmware)
            rootAddressBox();
        presentationRule();
        // A longer address read from the device stays whole; the length check refuses it.
        for (QLineEdit* edit : macEdits())
            ControlAdapter::SetOwnMaxLength(edit, 12);

        m_securityRequest = AddRequest(kSecurityTable, SnmpListKind::Instances);
        m_securityRequest->BindOptionControl(0, CB_SecAutha);
        // The authentication is read after the mode because narrowingRule needs both texts.
        m_unread.Record(m_securityRequest, reads.Read(m_securityRequest));
        narrowingRule();
    });
}

void TFM_ModeCFG::rootAddressBox()
{
    // Any mode other than repeater, including -1, shows the client root box.
    const bool repeater = CB_11a_APM->currentIndex() == UniversalRepeater;
    Ed_RoMAddra0->setVisible(repeater);
    Ed_CRoMAddra0->setVisible(!repeater);
}

// ------------------------------------------------------------------ rules

void TFM_ModeCFG::emptyZeroMacs()
{
    // All-zero addresses are shown as empty boxes; selectRowsToWrite turns empty boxes back into
    // zeros.
    for (QLineEdit* edit : macEdits())
        if (edit->text() == PageChecks::kZeroMac)
            edit->clear();
}

void TFM_ModeCFG::presentationRule()
{
    emptyZeroMacs();
    const int mode = CB_11a_APM->currentIndex();
    // Zeros are emptied even when no valid mode is shown, but writability stays as it was.
    if (mode < AccessPoint || mode > WirelessClient)
        return;
    auto set = [](QLineEdit* edit, bool writable, bool empty) {
        SetReadOnlyLook(edit, !writable);
        if (empty)
            edit->clear();
    };
    // PtMP opens all eight remotes and PtP only the first, and the remotes are never cleared. Each
    // root box is writable and kept only in its own mode and cleared otherwise. The SSID is
    // writable only for a client and cleared for modes numbered below UniversalRepeater.
    for (int i = 0; i < kRemoteCount; ++i)
        set(Ed_ReMAddra[i], mode == PtMPBridge || (mode == PtPBridge && i == 0), false);
    set(Ed_RoMAddra0, mode == UniversalRepeater, mode != UniversalRepeater);
    set(Ed_CRoMAddra0, mode == WirelessClient, mode != WirelessClient);
    set(Ed_SSID, mode == WirelessClient, mode < UniversalRepeater);
}

void TFM_ModeCFG::narrowingRule()
{
    const QString authentication = CB_SecAutha->currentText();
    const QString mode = CB_11a_APM->currentText();
    QStringList entries;
    int selected = -1;
    const bool wpaPsk = authentication == QLatin1String("WPA-PSK");
    const bool wpaEap = authentication == QLatin1String("WPA-EAP");
    // Old firmware narrows only under WPA-PSK or WPA-EAP, and then only to Access Point.
    if (m_oldFirmware) {
        if (wpaPsk || wpaEap) {
            entries << kAccessPoint;
            selected = 0;
        }
    } else if (authentication == QLatin1String("Open System / Shared Key")) {
        entries << kAccessPoint << QStringLiteral("PtP Bridge") << QStringLiteral("PtMP Bridge")
                << (m_stringVariant ? QStringLiteral("Universal Repeater")
                                    : QStringLiteral("AP Reperter"));
        // A mode containing "Repeater" selects the fourth entry; otherwise the index among the
        // first three is used. A current "Wireless Client" gives -1, so the narrowed box shows
        // nothing.
        selected =
            mode.contains(QLatin1String("Repeater")) ? 3 : int(entries.mid(0, 3).indexOf(mode));
    } else if (wpaPsk) {
        entries << kAccessPoint
                << (m_stringVariant ? QStringLiteral("Wireless Client")
                                    : QStringLiteral("AP Client"));
        // Any other current mode leaves selected at -1.
        if (mode == kAccessPoint)
            selected = 0;
        else if (mode.contains(QLatin1String("Client")))
            selected = 1;
    } else if (wpaEap) {
        entries << kAccessPoint;
        selected = 0;
    }
    // Any other authentication, including an empty text after a failed read, leaves the full mode
    // box in view.
    m_narrowed = !entries.isEmpty();
    CB_11a_APMTemp->clear();
    CB_11a_APMTemp->addItems(entries);
    // Index -1 leaves the narrowed box blank, and mapNarrowedMode then finds no mode.
    CB_11a_APMTemp->setCurrentIndex(selected);
    CB_11a_APMTemp->setVisible(m_narrowed);
    CB_11a_APM->setVisible(!m_narrowed);
}

void TFM_ModeCFG::mapNarrowedMode()
{
    // Both repeater spellings and both client labels are accepted, so either label set maps back.
    const QString entry = CB_11a_APMTemp->currentText();
    int mode = -1;
    if (entry == kAccessPoint)
        mode = AccessPoint;
    else if (entry == QLatin1String("PtP Bridge"))
        mode = PtPBridge;
    else if (entry == QLatin1String("PtMP Bridge"))
        mode = PtMPBridge;
    else if (entry == QLatin1String("Universal Repeater") || entry == QLatin1String("AP Reperter"))
        mode = UniversalRepeater;
    else if (entry.contains(QLatin1String("Client")))
        mode = WirelessClient;
    // With no match, the full mode box keeps its current choice.
    if (mode >= 0)
        CB_11a_APM->setCurrentIndex(CB_11a_APM->findText(ApModeOptions.Label(mode)));
}

// ------------------------------------------------------------------ handlers

void TFM_ModeCFG::CB_11a_APMChange()
{
    if (m_oldFirmware)
        rootAddressBox();
    presentationRule();
}

void TFM_ModeCFG::CB_11a_APMTempChange()
{
    // The full box is set first so that the rules run on the mode that will be written.
    mapNarrowedMode();
    CB_11a_APMChange();
}

bool TFM_ModeCFG::selectRowsToWrite()
{
    // The caption chooses a warning or an error box; the lambda always returns false so that
    // callers can return its result.
    auto refuse = [this](const QString& caption, const QString& text, QLineEdit* focus) {
        if (caption == QLatin1String("Warning"))
            Warn(caption, text);
        else
            Fail(caption, text);
        if (focus)
            focus->setFocus();
        ShowStatus(kSettingError);
        return false;
    };
    // An address needs twelve digits; an empty box stands for "no address".
    auto macRow = [&](QLineEdit* edit, const QString& message) {
        // The zeros are written into the box itself and are sent as the unset address.
        if (edit->text().isEmpty())
            edit->setText(PageChecks::kZeroMac);
        if (edit->text().size() != 12)
            return refuse(QStringLiteral("Error"), message, edit);
        return true;
    };

    auto& list = m_modeRequest->Request.VarList;
    // Every row after the mode is switched off; the mode row keeps its access and is always
    // written.
    for (int row = RowFirstRemote; row < list.Count(); ++row)
        list.Item(row).Access = SnmpAccess::Off;
    QList<int> rows;
    switch (CB_11a_APM->currentIndex()) {
    case PtPBridge:
        if (!macRow(Ed_ReMAddra[0], kRootLength))
            return false;
        rows << RowFirstRemote;
        break;
    case PtMPBridge:
        // All empty remotes are filled with zeros before any length check, and any failure refuses
        // before a row is switched on.
        for (int i = 0; i < kRemoteCount; ++i)
            if (Ed_ReMAddra[i]->text().isEmpty())
                Ed_ReMAddra[i]->setText(PageChecks::kZeroMac);
        for (int i = 0; i < kRemoteCount; ++i) {
            if (Ed_ReMAddra[i]->text().size() != 12) {
                if (i == 0)
                    Ed_ReMAddra[0]->clear();
                return refuse(QStringLiteral("Error"), kMacLength, Ed_ReMAddra[i]);
            }
            rows << RowFirstRemote + i;
        }
        break;
    case UniversalRepeater:
        if (!macRow(Ed_RoMAddra0, kRootLength))
            return false;
        rows << RowRepeaterRoot;
        break;
    case WirelessClient:
        // Old firmware has no SSID box, so a client there writes the client root address.
        if (m_oldFirmware) {
            if (!macRow(Ed_CRoMAddra0, kRootLength))
                return false;
            rows << RowClientRoot;
        } else {
            if (Ed_SSID->text().isEmpty())
                return refuse(QStringLiteral("Warning"), QStringLiteral("Please input the SSID."),
                              Ed_SSID);
            if (Ed_SSID->text().startsWith(QLatin1Char(' ')))
                return refuse(QStringLiteral("Error"),
                              QStringLiteral("The first character can't be blank."), Ed_SSID);
            rows << RowSsid;
        }
        break;
    // An access point writes only the mode row.
    case AccessPoint:
        break;
    default:
        // No mode shown (the device's mode was not read): nothing to write.
        ShowStatus(kSettingError);
        return false;
    }
    // Rows are switched on only after every check passed, so a refusal leaves all optional rows
    // off.
    for (int row : rows)
        list.Item(row).Access = SnmpAccess::ReadWrite;
    return true;
}

void TFM_ModeCFG::Bt_ApplyClick()
{
    if (!m_modeRequest)
        return;
    // The modes offered follow the authentication, and the addresses shown are the device's:
    // both must have been read (unread addresses would go out as zeros).
    if (!m_unread.IsRead(m_modeRequest) || !m_unread.IsRead(m_securityRequest)) {
        RefuseUnread();
        return;
    }
    // The same address twice among the remote bridges; unset boxes (empty or all zeros) and
    // letter case do not count.
    for (int later = 1; later < kRemoteCount; ++later) {
        // Each remote from the second on is compared with every earlier one: 28 pairs for eight
        // boxes.
        const QString text = Ed_ReMAddra[later]->text();
        if (PageChecks::IsUnsetMac(text))
            continue;
        for (int earlier = 0; earlier < later; ++earlier) {
            if (PageChecks::SameMac(text, Ed_ReMAddra[earlier]->text())) {
                Warn(QStringLiteral("Warning"), QStringLiteral("Exist same MAC address."));
                Ed_ReMAddra[later]->setFocus();
                return;
            }
        }
    }
    // The mode the user sees decides what is written.
    if (m_narrowed)
        mapNarrowedMode();
    // Filling empty boxes with zeros happens inside this call, after the duplicate check, so
    // several empty remotes never count as equal.
    if (!selectRowsToWrite())
        return;

    bool ok = false;
    // Guard's result is kept apart from Apply's, and either failing gives the error status.
    const bool guarded = Guard([&] { ok = m_modeRequest->Apply(true, true); });
    // Closed while the write waited: nothing is reported.
    if (IsClosing())
        return;
    if (!guarded || !ok) {
        ShowStatus(kSettingError);
        return;
    }
    ShowStatus(QStringLiteral("IEEE802.11g Setting Success!"));
    // Zeros filled in for empty boxes show as empty again.
    emptyZeroMacs();
    ShowPleaseWait();
}

void TFM_ModeCFG::Bt_RefreshClick()
{
    if (!m_modeRequest)
        return;
    // Every row is read again, not only those the last Apply wrote.
    auto& list = m_modeRequest->Request.VarList;
    // Undoes the Off that selectRowsToWrite left on the rows it did not write.
    for (int row = 0; row < list.Count(); ++row)
        list.Item(row).Access = SnmpAccess::ReadWrite;
    ReadSequence reads(*this);
    Guard([&] {
        // presentationRule runs even when the read failed, and then only empties zero boxes.
        m_unread.Record(m_modeRequest, reads.Read(m_modeRequest));
        presentationRule();
        // The authentication is read once; again only when that failed, with the modes it
        // allows.
        if (!m_unread.IsRead(m_securityRequest) &&
            m_unread.Record(m_securityRequest, reads.Read(m_securityRequest)))
            narrowingRule();
    });
}
