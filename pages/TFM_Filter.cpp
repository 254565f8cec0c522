/*
 * Shows and writes the radio's filter settings on one "IEEE 802.11g" tab. The constructor lays out
 * four combo boxes, the MAC list button and the Apply, Refresh and Close buttons, then defers
 * setup to FormCreate. FormCreate builds one request from kFilterTable, binds three combos to its
 * first three rows, switches just those rows on and hides the between-bands controls. readSettings
 * refreshes the request and offers Apply only after a successful read. Choosing "Disable" for
 * access control turns off the MAC list button, which opens TFM_FilterMAC as a modal window.
 */
#include "pages/TFM_Filter.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "generic/RequestFailureCapture.h"
#include "pages/TFM_FilterMAC.h"
#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The values 1, 2 and 3 appear as combo items 0, 1 and 2 in this order, and AccessControlItem
// below relies on that order.
const CvOptionDesc kAccessControlDesc[] = {
    {1, "Accept"}, {2, "Reject"}, {3, "Disable"}, {0, nullptr}};
// "Enable" comes first: item 0 of these combo boxes is "Enable".
const CvOptionDesc kEnableFirstDesc[] = {{1, "Enable"}, {0, "Disable"}, {0, nullptr}};

CvOptionList kAccessControl(kAccessControlDesc);
CvOptionList kEnableFirst(kEnableFirstDesc);

// Both radios' filter settings; every row starts switched off and the page switches on the
// rows it shows.
const SnmpVarDesc kFilterTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.4.1.1.1.1", "adAccSettingWirelessAccessControl",
     ValueText::Integer, SnmpAccess::Off, &kAccessControl},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.3.1.1.1", "adInternalStationConnection", ValueText::Integer,
     SnmpAccess::Off, &kEnableFirst},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.3.1.2.1", "adEthernet2WLANAccess", ValueText::Integer,
     SnmpAccess::Off, &kEnableFirst},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.3.1.3.1", "adInternaStationConnectionBetweenag",
     ValueText::Integer, SnmpAccess::Off, &kEnableFirst},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.1.1.1.2", "adAccSettingWirelessAccessControl",
     ValueText::Integer, SnmpAccess::Off, &kAccessControl},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.3.1.1.2", "adInternalStationConnection", ValueText::Integer,
     SnmpAccess::Off, &kEnableFirst},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.3.1.2.2", "adEthernet2WLANAccess", ValueText::Integer,
     SnmpAccess::Off, &kEnableFirst},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.3.1.3.2", "adInternaStationConnectionBetweenag",
     ValueText::Integer, SnmpAccess::Off, &kEnableFirst},
    {nullptr},
};

// Indices of kFilterTable rows. Only the first three rows are bound to controls on this page.
enum FilterRow
{
    kAccessControlRow = 0,
    kStationConnectionRow = 1,
    kEthernetToWlanRow = 2,
};

// Combo item indices for kAccessControl; for example, item kDisable (2) shows option value 3,
// "Disable".
enum AccessControlItem
{
    kAccept = 0,
    kReject = 1,
    kDisable = 2,
};

} // namespace

TFM_Filter::TFM_Filter(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced \\ Filter"))
{
    setObjectName(QStringLiteral("TFM_Filter"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("TS_80211a"));
    m_tabs->addTab(tab, QString());
    auto* grid = new QGridLayout(tab);

    // Every combo gets the same parent and a minimum width of ten characters, so short option
    // texts do not shrink the column.
    const auto combo = [tab](const char* name) {
        auto* box = new QComboBox(tab);
        box->setObjectName(QLatin1String(name));
        box->setMinimumContentsLength(10);
        return box;
    };
    CB_ACa = combo("CB_ACa");
    CB_InSCa = combo("CB_InSCa");
    CB_E2WAa = combo("CB_E2WAa");
    CB_InSCBa = combo("CB_InSCBa");
    Bt_MacTaba = new QPushButton(QStringLiteral("Access Control List"), tab);
    Bt_MacTaba->setObjectName(QStringLiteral("Bt_MacTaba"));

    auto* accessHeading = new QLabel(QStringLiteral("Wireless Access Setting:"), tab);
    accessHeading->setObjectName(QStringLiteral("Label1"));
    auto* partitionHeading = new QLabel(QStringLiteral("WLAN Partition:"), tab);
    partitionHeading->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(accessHeading, 0, 0, 1, 3);
    grid->addWidget(Captioned(CB_ACa, QStringLiteral("Access Control"), "La_ACa", tab), 1, 0);
    grid->addWidget(CB_ACa, 1, 1);
    grid->addWidget(Bt_MacTaba, 1, 2);
    grid->addWidget(partitionHeading, 2, 0, 1, 3);
    grid->addWidget(
        Captioned(CB_InSCa, QStringLiteral("Internal Station Connection "), "La_InSCa", tab), 3, 0);
    grid->addWidget(CB_InSCa, 3, 1);
    grid->addWidget(Captioned(CB_E2WAa, QStringLiteral("Ethernet to WLAN Access"), "La_E2WAa", tab),
                    4, 0);
    grid->addWidget(CB_E2WAa, 4, 1);
    // The long caption is split over grid rows 5 and 6 of column 0, and its combo sits beside the
    // first of those rows.
    QLabel* between = Captioned(CB_InSCBa, QStringLiteral("Internal Station Connection Between "),
                                "La_InSCAGa", tab);
    auto* betweenBands = new QLabel(QStringLiteral("802.11a and 802.11g"), tab);
    betweenBands->setObjectName(QStringLiteral("La_InSCBa"));
    grid->addWidget(between, 5, 0);
    grid->addWidget(betweenBands, 6, 0);
    grid->addWidget(CB_InSCBa, 5, 1);
    // The empty column 3 and row 7 take the spare space, so the controls stay packed at the top
    // left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);
    body()->addWidget(m_tabs);

    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");
    Bt_Refresh = AddButton(QStringLiteral("Refresh"), "Bt_Refresh");
    Bt_Close = AddButton(QStringLiteral("Close"), "Bt_Close");

    connect(Bt_Apply, &QPushButton::clicked, this, &TFM_Filter::Bt_ApplyClick);
    connect(Bt_Refresh, &QPushButton::clicked, this, &TFM_Filter::Bt_RefreshClick);
    connect(Bt_Close, &QPushButton::clicked, this, &TFM_Filter::Bt_CloseClick);
    connect(Bt_MacTaba, &QPushButton::clicked, this, &TFM_Filter::Bt_MacTabaClick);
    connect(CB_ACa, &QComboBox::currentIndexChanged, this, &TFM_Filter::CB_ACaChange);

    // Requests and bindings are set up only when the page opens, not while the widgets are being
    // built.
    OpenWith([this] { FormCreate(); });
}

TFM_Filter::~TFM_Filter() = default;

void TFM_Filter::FormCreate()
{
    // If building fails before AddRequest returns, m_filter stays null, and readSettings and
    // Bt_ApplyClick check for that before using it.
    Guard([this] {
        m_filter = AddRequest(kFilterTable, SnmpListKind::Instances);
        m_tabs->setTabText(0, QStringLiteral("IEEE 802.11g"));
        m_filter->BindOptionControl(kAccessControlRow, CB_ACa);
        m_filter->BindOptionControl(kStationConnectionRow, CB_InSCa);
        m_filter->BindOptionControl(kEthernetToWlanRow, CB_E2WAa);
        // Every table row starts Off, so only these three rows are read and written by this
        // request.
        for (int row : {kAccessControlRow, kStationConnectionRow, kEthernetToWlanRow})
            m_filter->Request.VarList.Item(row).Access = SnmpAccess::ReadWrite;
        // The between-bands combo has no binding and its row stays Off, so the combo and both of
        // its labels are hidden rather than left showing a value that is never read.
        for (QWidget* hidden :
             {static_cast<QWidget*>(CB_InSCBa), findChild<QWidget*>(QStringLiteral("La_InSCAGa")),
              findChild<QWidget*>(QStringLiteral("La_InSCBa"))})
            hidden->hide();
    });
    readSettings();
}

void TFM_Filter::readSettings()
{
    // Disabled first, so Apply stays off after a failed read or when there is no request.
    Bt_Apply->setEnabled(false);
    if (!m_filter)
        return;
    Guard([this] {
        // Records a failure reported by the request during the refresh. A failed Refresh that left
        // no record shows no message.
        RequestFailureCapture failure(m_filter->Request);
        if (m_filter->Refresh()) {
            Bt_Apply->setEnabled(true);
            // The bound read may have changed CB_ACa, so the MAC list button is set again from the
            // new value.
            buttonRule();
        } else if (failure.failed()) {
            m_filter->ShowStatus(failure.failure().Message);
        }
    });
}

void TFM_Filter::buttonRule()
{
    // For example, a read of value 3 shows item 2 (kDisable), which turns the button off; values 1
    // and 2 leave it on.
    Bt_MacTaba->setEnabled(CB_ACa->currentIndex() != kDisable);
}

void TFM_Filter::CB_ACaChange()
{
    buttonRule();
}

void TFM_Filter::Bt_ApplyClick()
{
    if (!m_filter)
        return;
    Guard([this] {
        // On success the page shows its wait notice, because a write restarts the device.
        if (m_filter->Apply(true, true, QString())) {
            ShowPleaseWait();
        } else {
            // The error goes to the page's own status, not to the request's status as in
            // readSettings.
            ShowStatus(QStringLiteral("Setting Error!"));
        }
    });
}

void TFM_Filter::Bt_RefreshClick()
{
    readSettings();
}

void TFM_Filter::Bt_CloseClick()
{
    close();
}

void TFM_Filter::Bt_MacTabaClick()
{
    // The window lives on the stack. execModal returns only after it closes, and the window is
    // destroyed when this method returns.
    TFM_FilterMAC macList(*this);
    macList.setWindowTitle(QStringLiteral("IEEE 802.11g MAC Address Table"));
    MessageSeam::current().execModal(&macList);
}
