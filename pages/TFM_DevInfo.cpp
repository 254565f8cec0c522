/*
 * Builds a read-only status page and fills it from the device when the page opens. build lays out
 * one radio tab plus a device box and an Ethernet box. readAll then reads the super mode and AP
 * mode if needed, the radio status and, asynchronously, the device and Ethernet values. The hidden
 * Ed_SupModa and CB_ApModea only receive raw reads. shownSuperMode turns them, with the channel
 * and the capabilities, into the text of Ed_SupModusa. The m_*Read flags keep that text empty
 * unless every read it depends on succeeded. Bt_RefaClick reads the radio status again and redoes
 * only the derived text.
 */
#include "pages/TFM_DevInfo.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/DevInfoTables.h"
#include "device/OptionTables.h"
#include "snmp/CvOptionList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace DevInfoTables;

const QString kTabCaption = QStringLiteral("IEEE 802.11g");

// A read-only edit named name, captioned in a grid row.
QLineEdit* addRow(QGridLayout* grid, int row, QWidget* parent, const char* name,
                  const QString& caption, const char* labelName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The edit gets its read-only look before it is captioned. Its caption label goes in column 0
    // of the given row and the edit itself in column 1.
    PageForm::SetReadOnlyLook(edit, true);
    grid->addWidget(PageForm::Captioned(edit, caption, labelName, parent), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

// Only the widgets and the Refresh connection are set up here. The reads are handed to OpenWith as
// readAll rather than run in the constructor.
TFM_DevInfo::TFM_DevInfo(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Status \\ Device Info"))
{
    setObjectName(QStringLiteral("FM_DevInfo"));
    build();
    connect(Bt_Refa, &QPushButton::clicked, this, &TFM_DevInfo::Bt_RefaClick);
    OpenWith([this] { readAll(); });
}

// Creates every member that readAll binds to, so it must run before readAll. The radio rows fill
// rows 0 to 5 and Refresh sits at row 6, column 1. The device and Ethernet boxes share the row
// below with equal stretch.
void TFM_DevInfo::build()
{
    PC_WirlessTraffic = new QTabWidget(this);
    PC_WirlessTraffic->setObjectName(QStringLiteral("PC_WirlessTraffic"));
    TabSheetA = new QWidget(PC_WirlessTraffic);
    TabSheetA->setObjectName(QStringLiteral("TabSheetA"));
    PC_WirlessTraffic->addTab(TabSheetA, kTabCaption);
    auto* radio = new QGridLayout(TabSheetA);
    Ed_SSIDa = addRow(radio, 0, TabSheetA, "Ed_SSIDa", QStringLiteral("Service Set ID"), "Label1");
    Ed_Channela = addRow(radio, 1, TabSheetA, "Ed_Channela", QStringLiteral("Channel"), "Label2");
    Ed_SupModusa =
        addRow(radio, 2, TabSheetA, "Ed_SupModusa", QStringLiteral("Super G Mode"), "Label3");
    Ed_DatRata = addRow(radio, 3, TabSheetA, "Ed_DatRata", QStringLiteral("Data Rate"), "Label4");
    Ed_SecLevAutha =
        addRow(radio, 4, TabSheetA, "Ed_SecLevAutha", QStringLiteral("Authentication"), "Label5");
    Ed_SecLevPria =
        addRow(radio, 5, TabSheetA, "Ed_SecLevPria", QStringLiteral("Privacy"), "Label6");
    Bt_Refa = new QPushButton(QStringLiteral("Refresh"), TabSheetA);
    Bt_Refa->setObjectName(QStringLiteral("Bt_Refa"));
    radio->addWidget(Bt_Refa, 6, 1, Qt::AlignRight);
    radio->setColumnMinimumWidth(1, 200);
    radio->setColumnStretch(1, 1);
    // Ed_SupModa and CB_ApModea are hidden and only hold raw values read from the device. They are
    // given names rather than captions because no label is shown for them.
    Ed_SupModa = new QLineEdit(TabSheetA);
    Ed_SupModa->setObjectName(QStringLiteral("Ed_SupModa"));
    Ed_SupModa->setVisible(false);
    Name(Ed_SupModa, QStringLiteral("Super G Mode as read"));
    CB_ApModea = new QComboBox(TabSheetA);
    CB_ApModea->setObjectName(QStringLiteral("CB_ApModea"));
    CB_ApModea->setVisible(false);
    Name(CB_ApModea, QStringLiteral("AP Mode"));
    body()->addWidget(PC_WirlessTraffic);

    auto* lower = new QHBoxLayout;
    auto* deviceBox = new QGroupBox(QStringLiteral("Device Info"), this);
    deviceBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* device = new QGridLayout(deviceBox);
    Ed_Firmware =
        addRow(device, 0, deviceBox, "Ed_Firmware", QStringLiteral("Firmware Version:"), "Label7");
    Ed_Mac = addRow(device, 1, deviceBox, "Ed_Mac", QStringLiteral("MAC Address:"), "Label8");
    // Stretching the empty third row keeps the two device rows at the top of their box, level with
    // the four Ethernet rows beside it.
    device->setRowStretch(2, 1);
    auto* ethernetBox = new QGroupBox(QStringLiteral("Ethernet "), this);
    ethernetBox->setObjectName(QStringLiteral("GroupBox2"));
    auto* ethernet = new QGridLayout(ethernetBox);
    Ed_GetIP =
        addRow(ethernet, 0, ethernetBox, "Ed_GetIP", QStringLiteral("Get IP From:"), "Label9");
    Ed_IPaddr =
        addRow(ethernet, 1, ethernetBox, "Ed_IPaddr", QStringLiteral("IP Address: "), "Label10");
    Ed_SubMask =
        addRow(ethernet, 2, ethernetBox, "Ed_SubMask", QStringLiteral("Subnet Mask:"), "Label11");
    Ed_Gate = addRow(ethernet, 3, ethernetBox, "Ed_Gate", QStringLiteral("Gateway: "), "Label12");
    lower->addWidget(deviceBox, 1);
    lower->addWidget(ethernetBox, 1);
    body()->addLayout(lower);
}

void TFM_DevInfo::readAll()
{
    // When a capability is unknown, the defaults count it as no turbo support and as a repeater
    // mode that maps to super. With those defaults the AP-mode read below is skipped.
    const int turbo = capabilityNumber(QStringLiteral("ED_Turbomode"), 0);
    const int repeaterToSuper = capabilityNumber(QStringLiteral("Ed_RptModeToSuper"), 1);

    // Without turbo support the radio status carries no super mode: it comes from the
    // radio settings instead.
    if (turbo == 0) {
        // This is a synchronous scalar read into the hidden edit. Its result is kept so that
        // shownSuperMode can refuse to show words derived from a failed read.
        DeRAVARequest2Edits* superMode = AddRequest(kSuperMode, SnmpListKind::Scalars);
        superMode->BindFormat(0, QStringLiteral("%s"), Ed_SupModa);
        m_superModeRead = superMode->Refresh();
    }
    // Synchronous: the shown super mode below depends on the answer.
    if (repeaterToSuper == 0) {
        // Only the AP-mode row is switched on for reading. The super-mode row of this table is
        // switched off, so the super mode shown comes from one place only.
        DeRAVARequest2Edits* mode = AddRequest(kMode, SnmpListKind::Instances);
        mode->BindOptionControl(kApModeRow, CB_ApModea);
        mode->Request.VarList.Item(kApModeRow).Access = SnmpAccess::ReadWrite;
        mode->Request.VarList.Item(kModeSuperModeRow).Access = SnmpAccess::Off;
        m_modeRead = mode->Refresh();
    }

    m_radio = AddRequest(kRadioStatus, SnmpListKind::Instances);
    // edits[row] is indexed for every row below kRadioRows, so this list must hold at least
    // kRadioRows edits in the table's row order.
    const QList<QLineEdit*> edits{Ed_SSIDa,   Ed_Channela,    Ed_SupModa,
                                  Ed_DatRata, Ed_SecLevAutha, Ed_SecLevPria};
    for (int row = 0; row < kRadioRows; ++row)
        m_radio->BindFormat(row, QStringLiteral("%s"), edits[row]);
    for (int row = 0; row < kRadioRows; ++row)
        m_radio->Request.VarList.Item(row).Access = SnmpAccess::ReadWrite;
    // Without turbo the radio status does not supply the super mode, so that row is switched off.
    // Ed_SupModa then keeps what the kSuperMode read put there.
    if (turbo == 0)
        m_radio->Request.VarList.Item(kSuperModeRow).Access = SnmpAccess::Off;
    m_radioRead = m_radio->Refresh();
    if (turbo != 0)
        m_superModeRead = m_radioRead; // the radio status carries it

    // This runs only after all the synchronous reads above, because shownSuperMode looks at their
    // edits and success flags.
    Ed_SupModusa->setText(shownSuperMode());

    // This read is asynchronous because nothing on the page is derived from these six values. The
    // page does not wait for them.
    DeRAVARequest2Edits* device = AddRequest(kDevice, SnmpListKind::Scalars, 0, Mode::Asynchronous);
    const QList<QLineEdit*> deviceEdits{Ed_Firmware, Ed_Mac,     Ed_GetIP,
                                        Ed_IPaddr,   Ed_SubMask, Ed_Gate};
    for (int row = 0; row < deviceEdits.size(); ++row)
        device->BindFormat(row, QStringLiteral("%s"), deviceEdits[row]);
    device->Refresh();
}

// Worked example: turbo capability "1", no universal repeater, channel "11", read text "Enabled"
// gives "Super G without Turbo". The same read on channel "6" returns "Enabled" unchanged. With
// turbo "0", or a repeater without super, a read starting with "Disable" gives "Disabled" and
// anything else gives "Enabled".
QString TFM_DevInfo::shownSuperMode() const
{
    // The words are derived from the super mode, the channel and maybe the AP mode: nothing
    // is shown unless they were read.
    const bool modeNeeded = capabilityNumber(QStringLiteral("Ed_RptModeToSuper"), 1) == 0;
    if (!m_superModeRead || !m_radioRead || (modeNeeded && !m_modeRead))
        return {};
    const QString read = Ed_SupModa->text();
    const bool disabled = read.startsWith(QLatin1String("Disable"));
    const bool repeaterWithoutSuper =
        capabilityNumber(QStringLiteral("Ed_RptModeToSuper"), 1) == 0 &&
        CB_ApModea->currentIndex() == kUniversalRepeater;
    if (capability(QStringLiteral("ED_Turbomode")) == QLatin1String("0") || repeaterWithoutSuper)
        return disabled ? QStringLiteral("Disabled") : QStringLiteral("Enabled");
    if (Ed_Channela->text() != QLatin1String("6") && !disabled)
        return QStringLiteral("Super G without Turbo");
    return read;
}

// This does nothing until readAll has created m_radio. Only the radio status is read again; the
// device and Ethernet values and the AP mode are not.
void TFM_DevInfo::Bt_RefaClick()
{
    Guard([this] {
        if (!m_radio)
            return;
        m_radioRead = m_radio->Refresh();
        if (capabilityNumber(QStringLiteral("ED_Turbomode"), 0) != 0)
            m_superModeRead = m_radioRead;
        // The channel or the super mode may have changed: the shown words follow them.
        Ed_SupModusa->setText(shownSuperMode());
    });
}
