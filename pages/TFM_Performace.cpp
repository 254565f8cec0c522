#include "pages/TFM_Performace.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "device/PerformanceTables.h"
#include "pages/ReadSequence.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAError.h"
#include "snmp/SnmpVarDesc.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace PerformanceTables;

// The rates of the device's rows, in its order.
const char* const kRateLabels[TFM_Performace::kRateCount] = {
    "1Mb/Sec",  "2Mb/Sec",  "5.5Mb/Sec", "11Mb/Sec", "6Mb/Sec",  "9Mb/Sec",
    "12Mb/Sec", "18Mb/Sec", "24Mb/Sec",  "36Mb/Sec", "48Mb/Sec", "54Mb/Sec",
};
// The four lowest rates (1, 2, 5.5 and 11 Mb/s) come first.
constexpr int kLowRates = 4;

// Entries of the data rate list. fillDataRates matches the device's value plus " Mb" against them
// (device "5.5" selects "5.5 Mb"), and RateValue strips that suffix again before a write.
const char* const kDataRateEntries[] = {
    "Auto",  "1 Mb",  "2 Mb",  "5.5 Mb", "6 Mb",  "9 Mb",  "11 Mb",
    "12 Mb", "18 Mb", "24 Mb", "36 Mb",  "48 Mb", "54 Mb",
};

// Compared with combo box texts, so each must equal the label used in the option lists and in the
// rate boxes' own items.
const QString kAuto = QStringLiteral("Auto");
const QString kDisable = QStringLiteral("Disable");
const QString kEnable = QStringLiteral("Enable");
const QString kBasic = QStringLiteral("Basic");
// Shared by applyCheck and exitCheck; each restates the bounds passed alongside it.
const QString kBeaconRange = QStringLiteral("Please input a number between 20 and 1000.");
const QString kDtimRange = QStringLiteral("Please input a number between 1 and 255.");
const QString kLengthRange = QStringLiteral("Please input a number between 256 and 2346.");

// Any index at or past the end becomes -1, an empty selection; findText's -1 for a missing text
// passes through unchanged. On an empty box even index 0 gives -1.
void setItem(QComboBox* box, int index)
{
    box->setCurrentIndex(index < box->count() ? index : -1);
}

} // namespace

TFM_Performace::TFM_Performace(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced \\ Performance"))
{
    // Must come before formCreate, whose bindings and visibility calls use these widget pointers.
    buildControls();
    OpenWith([this] { formCreate(); });
}

TFM_Performace::~TFM_Performace() = default;

QString TFM_Performace::RateValue(const QString& entry)
{
    // Removes three characters, the space included: "5.5 Mb" (6) gives left(3) = "5.5", "1 Mb"
    // gives "1". "Auto" and an empty entry come back unchanged.
    if (entry.size() > 3 && entry.endsWith(QLatin1String("Mb")))
        return entry.left(entry.size() - 3);
    return entry;
}

// ------------------------------------------------------------------ layout

void TFM_Performace::buildControls()
{
    PC_Performace = new QTabWidget(this);
    PC_Performace->setObjectName(QStringLiteral("PC_Performace"));
    TabSheetA = new QWidget(PC_Performace);
    TabSheetA->setObjectName(QStringLiteral("TabSheetA"));
    PC_Performace->addTab(TabSheetA, QStringLiteral("IEEE 802.11g"));
    body()->addWidget(PC_Performace);
    auto* tabLayout = new QVBoxLayout(TabSheetA);

    // Each box is sized for at least 14 characters, whatever items the bindings later fill in.
    auto combo = [](const char* name, QWidget* parent) {
        auto* box = new QComboBox(parent);
        box->setObjectName(QLatin1String(name));
        box->setMinimumContentsLength(14);
        return box;
    };
    // A maxLength of 0 leaves Qt's default limit; the hidden edits that carry device text use it.
    auto edit = [](const char* name, QWidget* parent, int maxLength) {
        auto* line = new QLineEdit(parent);
        line->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            line->setMaxLength(maxLength);
        return line;
    };

    GroupBox1 = new QGroupBox(QStringLiteral("Advance Wireless Settings"), TabSheetA);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    int row = 0;
    // Places the caption in column 0 and the control in column 1, then moves to the next row. The
    // label is returned so that an optional row can hide its caption together with its control.
    auto addRow = [&](QWidget* control, const QString& caption, const char* labelName) {
        QLabel* label = Captioned(control, caption, labelName, GroupBox1);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
        return label;
    };
    CB_DtRta = combo("CB_DtRta", GroupBox1);
    addRow(CB_DtRta, QStringLiteral("Data Rate"), "Label1");
    Ed_BeInta = edit("Ed_BeInta", GroupBox1, 4);
    addRow(Ed_BeInta, QStringLiteral("Beacon Interval (20 - 1000)"), "Label2");
    Ed_DTIMa = edit("Ed_DTIMa", GroupBox1, 3);
    addRow(Ed_DTIMa, QStringLiteral("DTIM (1 - 255)"), "Label3");
    Ed_FragLena = edit("Ed_FragLena", GroupBox1, 4);
    addRow(Ed_FragLena, QStringLiteral("Fragment Length (256 - 2346)"), "Label4");
    Ed_RTSa = edit("Ed_RTSa", GroupBox1, 4);
    addRow(Ed_RTSa, QStringLiteral("RTS Length (256 - 2346)"), "Label5");
    CB_TranPa = combo("CB_TranPa", GroupBox1);
    addRow(CB_TranPa, QStringLiteral("Transmit Power"), "Label6");
    CB_RadWava = combo("CB_RadWava", GroupBox1);
    addRow(CB_RadWava, QStringLiteral("Radio"), "Label7");
    CB_Gonly = combo("CB_Gonly", GroupBox1);
    La_Gonly = addRow(CB_Gonly, QStringLiteral("802.11g Only"), "La_Gonly");
    CB_XRa = combo("CB_XRa", GroupBox1);
    La_XRa = addRow(CB_XRa, QStringLiteral("XR"), "La_XRa");
    CB_WMM = combo("CB_WMM", GroupBox1);
    La_WMM = addRow(CB_WMM, QStringLiteral("Wireless Qos(WMM)"), "La_WMM");
    CB_Preamble = combo("CB_Preamble", GroupBox1);
    La_Preamble = addRow(CB_Preamble, QStringLiteral("Preamble"), "La_Preamble");
    grid->setColumnStretch(1, 1);
    tabLayout->addWidget(GroupBox1);

    // Controls that carry values for the rules and the writes but are never shown.
    CB_ApMode = combo("CB_ApMode", TabSheetA);
    CB_SupModea = combo("CB_SupModea", TabSheetA);
    CB_AuSc = combo("CB_AuSc", TabSheetA);
    Ed_dataratecontrolsupport = edit("Ed_dataratecontrolsupport", TabSheetA, 0);
    Ed_Freqa = edit("Ed_Freqa", TabSheetA, 0);
    Ed_DtRta = edit("Ed_DtRta", TabSheetA, 0);
    Ed_DtLista = edit("Ed_DtLista", TabSheetA, 0);
    // These stay hidden for the page's life; the bindings still fill them and the rules and writes
    // read their texts.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{CB_ApMode, CB_SupModea, CB_AuSc, Ed_dataratecontrolsupport,
                                         Ed_Freqa, Ed_DtRta, Ed_DtLista})
        hidden->hide();

    GroupBox2 = new QGroupBox(QStringLiteral("Advance Data Rate Settings"), TabSheetA);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* rates = new QGridLayout(GroupBox2);
    CB_DateStatus = combo("CB_DateStatus", GroupBox2);
    rates->addWidget(
        Captioned(CB_DateStatus, QStringLiteral("Enable Data Rate Control"), "Label8", GroupBox2),
        0, 0, 1, 2);
    rates->addWidget(CB_DateStatus, 0, 2, 1, 2);
    auto* rateCaption = new QLabel(QStringLiteral("Data Rate(Mb/Sec):"), GroupBox2);
    rateCaption->setObjectName(QStringLiteral("Label9"));
    rates->addWidget(rateCaption, 1, 0, 1, 4);
    // Twelve rates in rows of three label/box pairs: rate i = 4 goes to grid row 2 + 4/3 = 3,
    // label in column (4 % 3) * 2 = 2 and box in column 3.
    constexpr int kColumns = 3;
    for (int i = 0; i < kRateCount; ++i) {
        const QByteArray name = "CB_DRate" + QByteArray::number(i + 1);
        CB_DRate[i] = new QComboBox(GroupBox2);
        CB_DRate[i]->setObjectName(QString::fromLatin1(name));
        // dataRatesDone, writeRates and the reset button find states by these exact texts.
        for (const char* state : {"Disable", "Enable", "Basic"})
            CB_DRate[i]->addItem(QLatin1String(state));
        // No state is selected until the device's rows are read; writeRates skips a box left
        // empty.
        CB_DRate[i]->setCurrentIndex(-1);
        const QByteArray labelName = "La_DRate" + QByteArray::number(i + 1);
        QLabel* label =
            Captioned(CB_DRate[i], QLatin1String(kRateLabels[i]), labelName.constData(), GroupBox2);
        const int gridRow = 2 + i / kColumns;
        const int gridColumn = (i % kColumns) * 2;
        rates->addWidget(label, gridRow, gridColumn);
        rates->addWidget(CB_DRate[i], gridRow, gridColumn + 1);
    }
    BT_RDateRate = new QPushButton(QStringLiteral("Reset Data Rate Settings"), GroupBox2);
    BT_RDateRate->setObjectName(QStringLiteral("BT_RDateRate"));
    // Placed below the rate rows, at row 2 + 12/3 = 6, spanning all six columns.
    rates->addWidget(BT_RDateRate, 2 + kRateCount / kColumns, 0, 1, 2 * kColumns, Qt::AlignRight);
    // Holds the rate table rows the data rate request reads and writes; the combo boxes copy their
    // states to and from its status column.
    ListView1 = new QTreeWidget(GroupBox2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->hide();
    tabLayout->addWidget(GroupBox2);
    tabLayout->addStretch(1);

    Bt_Apply_a = AddButton(QStringLiteral("Apply"), "Bt_Apply_a");
    Bt_Refresh_a = AddButton(QStringLiteral("Refresh"), "Bt_Refresh_a");

    connect(Bt_Apply_a, &QPushButton::clicked, this, [this] { Bt_Apply_aClick(); });
    connect(Bt_Refresh_a, &QPushButton::clicked, this, [this] { Bt_Refresh_aClick(); });
    connect(BT_RDateRate, &QPushButton::clicked, this, [this] { BT_RDateRateClick(); });
    // activated fires on the user's choice only, so setItem calls on the switch do not rerun the
    // rule.
    connect(CB_DateStatus, &QComboBox::activated, this, [this] { CB_DateStatusChange(); });
    // Lets eventFilter run exitCheck when one of the four ranged edits loses the focus.
    for (QLineEdit* checked : {Ed_BeInta, Ed_DTIMa, Ed_FragLena, Ed_RTSa})
        checked->installEventFilter(this);
}

// ------------------------------------------------------------------ creation

void TFM_Performace::formCreate()
{
    ReadSequence reads(*this);
    Guard([&] {
        // Read first: its value in CB_ApMode is kept across the second binding below.
        m_modeRequest = AddRequest(kMode, SnmpListKind::Instances);
        m_modeRequest->BindOptionControl(0, CB_ApMode);
        m_unread.Record(m_modeRequest, reads.Read(m_modeRequest));

        // The optional rows: shown when the device answers their object.
        m_gonlyRequest = AddRequest(kGonly, SnmpListKind::Instances);
        m_gonlyRequest->BindOptionControl(0, CB_Gonly);
        // What this read returns becomes the support flag; the flag is set only here and Refresh
        // does not change it.
        m_gonly = reads.Read(m_gonlyRequest, true);
        La_Gonly->setVisible(m_gonly);
        CB_Gonly->setVisible(m_gonly);

        m_xrRequest = AddRequest(kXr, SnmpListKind::Instances);
        m_xrRequest->BindOptionControl(0, CB_XRa);
        m_xr = reads.Read(m_xrRequest, true);
        La_XRa->setVisible(m_xr);
        CB_XRa->setVisible(m_xr);

        m_scanRequest = AddRequest(kChannelScan, SnmpListKind::Instances);
        m_scanRequest->BindOptionControl(0, CB_AuSc);

        m_wmmRequest = AddRequest(kWmm, SnmpListKind::Scalars);
        m_wmmRequest->BindOptionControl(0, CB_WMM);
        m_wmm = reads.Read(m_wmmRequest, true);
        La_WMM->setVisible(m_wmm);
        CB_WMM->setVisible(m_wmm);

        m_preambleRequest = AddRequest(kPreamble, SnmpListKind::Scalars);
        m_preambleRequest->BindOptionControl(0, CB_Preamble);
        m_preamble = reads.Read(m_preambleRequest, true);
        La_Preamble->setVisible(m_preamble);
        CB_Preamble->setVisible(m_preamble);

        // Radio and second mode are asynchronous requests, unlike the others created here.
        m_radioRequest = AddRequest(kRadioWave, SnmpListKind::Instances, 0, Mode::Asynchronous);
        m_radioRequest->BindOptionControl(0, CB_RadWava);
        m_secondModeRequest =
            AddRequest(kSecondMode, SnmpListKind::Instances, 0, Mode::Asynchronous);
        {
            // Binding fills the box afresh: keep the mode just read.
            const QString mode = CB_ApMode->currentText();
            // The same box is bound to both mode requests. If the text read earlier is not among
            // the new items, findText gives -1 and the box is left empty.
            m_secondModeRequest->BindOptionControl(0, CB_ApMode);
            CB_ApMode->setCurrentIndex(CB_ApMode->findText(mode));
        }
        // Read at once, though both stay asynchronous for later use: the page opens with
        // every value in place, without waiting for the asynchronous round trips.
        m_unread.Record(m_radioRequest, reads.Read(m_radioRequest));
        m_unread.Record(m_secondModeRequest, reads.Read(m_secondModeRequest));

        // The capability picks the Super Mode description: 0 gives kSuperModeOnOff, 2 gives
        // kSuperModeNoStatic, any other value (1, for instance) gives kSuperModeAll.
        const int turbo = capabilityNumber(QStringLiteral("ED_Turbomode"), 0);
        const SnmpVarDesc* superMode = turbo == 0   ? kSuperModeOnOff
                                       : turbo == 2 ? kSuperModeNoStatic
                                                    : kSuperModeAll;
        m_superModeRequest = AddRequest(superMode, SnmpListKind::Scalars);
        m_superModeRequest->BindOptionControl(0, CB_SupModea);
        m_unread.Record(m_superModeRequest, reads.Read(m_superModeRequest));

        // Numeric rows use "%u", text rows "%s"; Ed_DtRta carries the device's data rate text,
        // which Apply overwrites from CB_DtRta before writing.
        m_mainRequest = AddRequest(kMain, SnmpListKind::Instances);
        m_mainRequest->BindFormat(RowFrequency, QStringLiteral("%s"), Ed_Freqa);
        m_mainRequest->BindFormat(RowDataRate, QStringLiteral("%s"), Ed_DtRta);
        m_mainRequest->BindFormat(RowDataRateList, QStringLiteral("%s"), Ed_DtLista);
        m_mainRequest->BindFormat(RowBeacon, QStringLiteral("%u"), Ed_BeInta);
        m_mainRequest->BindFormat(RowDtim, QStringLiteral("%u"), Ed_DTIMa);
        m_mainRequest->BindFormat(RowFragment, QStringLiteral("%u"), Ed_FragLena);
        m_mainRequest->BindFormat(RowRts, QStringLiteral("%u"), Ed_RTSa);
        m_mainRequest->BindOptionControl(RowTransmitPower, CB_TranPa);
        m_unread.Record(m_mainRequest, reads.Read(m_mainRequest));
        // Must follow the main read, since it turns Ed_DtRta's text into the list's selection.
        fillDataRates();

        m_supportRequest = AddRequest(kSupport, SnmpListKind::Scalars);
        m_supportRequest->BindFormat(0, QStringLiteral("%s"), Ed_dataratecontrolsupport);
        // Only a text of "1", surrounding spaces ignored, turns per-rate control on; anything
        // else, a failed read included, leaves it off.
        reads.Read(m_supportRequest, true);
        m_rateControl = Ed_dataratecontrolsupport->text().trimmed() == QLatin1String("1");
        // The rate requests exist only when this holds; otherwise both pointers stay null, which
        // Apply and the reset button check.
        GroupBox2->setVisible(m_rateControl);
        if (m_rateControl) {
            m_rateControlRequest = AddRequest(kRateControl, SnmpListKind::Instances);
            m_rateControlRequest->BindOptionControl(0, CB_DateStatus);
            m_unread.Record(m_rateControlRequest, reads.Read(m_rateControlRequest));

            m_dataRateRequest =
                AddRequest(kDataRates, SnmpListKind::TableRow, 1, Mode::Asynchronous);
            m_dataRateRequest->BindListView(ListView1, true);
            // Runs on each completed read of the rate table, including later asynchronous ones.
            m_dataRateRequest->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
                dataRatesDone(error);
            };
            // Each completed row write counts down through rateWritten; no error or error code 0
            // counts as success.
            m_dataRateRequest->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
                rateWritten(!error || error->Code == 0);
            };
            // The twelve rows are walked at once as well; the completion shows them.
            if (reads.Read(m_dataRateRequest))
                dataRatesDone(nullptr);
        }
        // Comes last, as it depends on the mode, Super Mode and rate switch read above.
        rateRules();
    });
}

// Rebuilds the list on every call. "Auto" is matched as it is; any other value gets " Mb" added
// ("11" selects "11 Mb"). An empty or unknown value finds nothing and leaves the list empty, which
// later switches the data rate write off in applyChain.
void TFM_Performace::fillDataRates()
{
    CB_DtRta->clear();
    for (const char* entry : kDataRateEntries)
        CB_DtRta->addItem(QLatin1String(entry));
    const QString rate = Ed_DtRta->text();
    CB_DtRta->setCurrentIndex(
        CB_DtRta->findText(rate == kAuto ? rate : rate + QStringLiteral(" Mb")));
}

void TFM_Performace::dataRatesDone(DeRAVAError* error)
{
    // Runs for the read's result whatever it is, so the buttons come back even after an error.
    setButtonsEnabled(true);
    // On failure the combo boxes keep their previous states.
    if (error && error->Code != 0) {
        ShowStatus(error->Message);
        return;
    }
    const int column = m_dataRateRequest->ColumnVariables().indexOf(kRateStatusVar);
    // Rows past the twelfth are ignored; with fewer rows, the remaining boxes are left as they
    // are. A row text not among Disable/Enable/Basic empties its box.
    const int lines = std::min(ListView1->topLevelItemCount(), int(kRateCount));
    for (int i = 0; i < lines; ++i)
        CB_DRate[i]->setCurrentIndex(
            CB_DRate[i]->findText(ListView1->topLevelItem(i)->text(column)));
    ShowStatus(QStringLiteral("Get OK!"));
}

// ------------------------------------------------------------------ rules

void TFM_Performace::rateRules()
{
    // A longer value read from the device stays whole; the range checks of Apply refuse it.
    ControlAdapter::SetOwnMaxLength(Ed_BeInta, 4);
    ControlAdapter::SetOwnMaxLength(Ed_DTIMa, 3);
    ControlAdapter::SetOwnMaxLength(Ed_FragLena, 4);
    ControlAdapter::SetOwnMaxLength(Ed_RTSa, 4);
    // The three settings the rules need must all have been read.
    if (!modeRead()) {
        // The rules follow the radio's mode and Super G; without them nothing is decided
        // for the user (no rate forced to "Auto" or "Disable"), and nothing can be changed.
        CB_DtRta->setEnabled(false);
        CB_DateStatus->setEnabled(false);
        for (QComboBox* rate : CB_DRate)
            rate->setEnabled(false);
        BT_RDateRate->setEnabled(false);
        return;
    }
    const QString mode = CB_ApMode->currentText();
    // Super G switched off, recognised by its label in every option list of the page.
    const bool superGOff = CB_SupModea->currentText() == kDisable;
    // Any mode containing "Repeater" counts as a bridge as well as the four named modes.
    const bool bridge =
        mode == QLatin1String("PtP Bridge") || mode == QLatin1String("PtMP Bridge") ||
        mode == QLatin1String("PtP Without") || mode == QLatin1String("P2MP Without") ||
        mode.contains(QLatin1String("Repeater"));
    // Forces the switch to its first entry, or to no selection when its box is empty, and locks
    // every rate and the reset button.
    auto lockRates = [this] {
        CB_DateStatus->setEnabled(false);
        setItem(CB_DateStatus, 0);
        for (QComboBox* rate : CB_DRate)
            rate->setEnabled(false);
        BT_RDateRate->setEnabled(false);
    };
    // Three cases: Access Point with Super G off frees the data rate list and the switch; a bridge
    // with Super G off frees only the list; anything else forces the list to its first entry,
    // "Auto", and locks it.
    if (mode == QLatin1String("Access Point") && superGOff) {
        CB_DtRta->setEnabled(true);
        if (m_rateControl) {
            CB_DateStatus->setEnabled(true);
            // With fromChange false, a switch that is off leaves the data rate list enabled as set
            // just above.
            rateControlRule(false);
        }
    } else if (bridge && superGOff) {
        CB_DtRta->setEnabled(true);
        if (m_rateControl)
            lockRates();
    } else {
        setItem(CB_DtRta, 0);
        CB_DtRta->setEnabled(false);
        if (m_rateControl)
            lockRates();
    }
}

bool TFM_Performace::modeRead() const
{
    // A failure of any one of the three blocks the rules and Apply.
    return m_unread.IsRead(m_modeRequest) && m_unread.IsRead(m_secondModeRequest) &&
           m_unread.IsRead(m_superModeRequest);
}

void TFM_Performace::rateControlRule(bool fromChange)
{
    // When enabled, only rates from index 4 on (6 to 54 Mb/s) can be changed; the four lowest stay
    // locked. The data rate list is forced to "Auto" and locked.
    if (CB_DateStatus->currentText() == kEnable) {
        for (int i = 0; i < kRateCount; ++i)
            CB_DRate[i]->setEnabled(i >= kLowRates);
        BT_RDateRate->setEnabled(true);
        setItem(CB_DtRta, CB_DtRta->findText(kAuto));
        CB_DtRta->setEnabled(false);
        return;
    }
    for (QComboBox* rate : CB_DRate)
        rate->setEnabled(false);
    BT_RDateRate->setEnabled(false);
    // Only a user change may free the list again, and only when the first mode entry is selected
    // and the Super Mode text contains "Disable".
    if (fromChange)
        CB_DtRta->setEnabled(CB_ApMode->currentIndex() == 0 &&
                             CB_SupModea->currentText().contains(kDisable));
}

void TFM_Performace::CB_DateStatusChange()
{
    rateControlRule(true);
}

void TFM_Performace::setButtonsEnabled(bool enabled)
{
    Bt_Apply_a->setEnabled(enabled);
    Bt_Refresh_a->setEnabled(enabled);
}

// ------------------------------------------------------------------ checks

bool TFM_Performace::applyCheck(QLineEdit* edit, int low, int high, const QString& message)
{
    // On refusal the edit is emptied, so the user must type the value again.
    if (PageChecks::InRange(edit->text(), low, high))
        return true;
    Fail(QStringLiteral("Error"), message);
    edit->clear();
    return false;
}

void TFM_Performace::exitCheck(QLineEdit* edit)
{
    // The defaults cover the fragment and RTS edits; beacon and DTIM replace them.
    int low = 256;
    int high = 2346;
    QString message = kLengthRange;
    if (edit == Ed_BeInta) {
        low = 20;
        high = 1000;
        message = kBeaconRange;
    } else if (edit == Ed_DTIMa) {
        low = 1;
        high = 255;
        message = kDtimRange;
    }
    if (PageChecks::InRange(edit->text(), low, high))
        return;
    // Only the RTS edit is emptied; the others keep their text, and the focus returns to the edit
    // in each case. A beacon of "10" warns about 20 to 1000, keeps "10" and takes the focus back.
    Warn(QStringLiteral("Warning"), message);
    if (edit == Ed_RTSa)
        edit->clear();
    edit->setFocus();
}

bool TFM_Performace::eventFilter(QObject* watched, QEvent* event)
{
    // No check while the page is hidden or a read or write is running.
    if (event->type() == QEvent::FocusOut && isVisible() && !IsBusy()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move to another control of the page; not the window losing the focus to
        // a message box or another window.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason))
            exitCheck(edit);
    }
    // The event still goes on to the base filter, so the focus change itself happens.
    return PageForm::eventFilter(watched, event);
}

// ------------------------------------------------------------------ handlers

void TFM_Performace::Bt_Apply_aClick()
{
    if (IsBusy())
        return;
    // What the writes carry follows settings that must have been read: the mode and Super G
    // (the rate rules), the main settings, the radio and the rate control switch.
    if (!modeRead() || !m_unread.IsRead(m_mainRequest) || !m_unread.IsRead(m_radioRequest) ||
        (m_rateControl && !m_unread.IsRead(m_rateControlRequest))) {
        // Nothing is written when any needed setting is unread, even if the ranges would pass.
        RefuseUnread();
        return;
    }
    // Checked in order and stopped at the first failure; only the failing edit is cleared.
    if (!applyCheck(Ed_BeInta, 20, 1000, kBeaconRange) ||
        !applyCheck(Ed_DTIMa, 1, 255, kDtimRange) ||
        !applyCheck(Ed_FragLena, 256, 2346, kLengthRange) ||
        !applyCheck(Ed_RTSa, 256, 2346, kLengthRange))
        return;
    // Puts the list's choice into the edit bound to the data rate row, so "5.5 Mb" is written as
    // "5.5".
    Ed_DtRta->setText(RateValue(CB_DtRta->currentText()));

    // Without per-rate control, only the chained writes remain.
    if (!m_rateControl || !m_dataRateRequest) {
        applyChain();
        return;
    }
    bool ok = true;
    const bool guarded = Guard([&] {
        // Runs the switch's locks again before the switch itself is written.
        rateControlRule(false);
        // A switch the device did not report (a failed read) is left as it is.
        if (!CB_DateStatus->currentText().isEmpty())
            ok = m_rateControlRequest->Apply(true, true);
    });
    // A failed switch write ends the apply; no rate row and no chained write is sent.
    if (!guarded || !ok) {
        finishApply(false);
        return;
    }
    // The chained writes go only after every rate row has succeeded.
    writeRates([this](bool ratesOk) {
        if (ratesOk)
            applyChain();
        else
            finishApply(false);
    });
}

void TFM_Performace::writeRates(std::function<void(bool)> done)
{
    // Busy and disabled buttons last until rateWritten sees the last outstanding write.
    SetBusy(true);
    setButtonsEnabled(false);
    m_ratesDone = std::move(done);
    m_ratesPending = 0;
    m_ratesFailed = false;

    QStringList states;
    for (QComboBox* rate : CB_DRate)
        states << rate->currentText();
    // Marks the status column writable so that each row apply sends it.
    m_dataRateRequest->Request.VarList.Item(kRateStatusVar).Access = SnmpAccess::ReadWrite;
    const int column = m_dataRateRequest->ColumnVariables().indexOf(kRateStatusVar);
    // The device may list fewer rows than rates; only the rows it has are written.
    const int lines = std::min(ListView1->topLevelItemCount(), int(kRateCount));
    // Counted as one outstanding write until every apply has been asked for, so that an
    // early completion cannot end the writes half-way.
    ++m_ratesPending;
    // Each row is selected and its status cell given the box's text before its apply. A row whose
    // apply does not start marks the batch failed but the loop goes on.
    for (int i = 0; i < lines; ++i) {
        if (states[i].isEmpty())
            continue; // a rate the device did not report stays as it is
        QTreeWidgetItem* line = ListView1->topLevelItem(i);
        bool started = false;
        Guard([&] {
            ListView1->setCurrentItem(line);
            line->setText(column, states[i]);
            started = m_dataRateRequest->Apply(false, true);
        });
        if (started)
            ++m_ratesPending;
        else
            m_ratesFailed = true;
    }
    // Releases the initial count. With twelve rows started, the counter reaches 13 and falls to
    // zero only after all twelve completions and this call; with no rows it falls to zero here and
    // done runs at once.
    rateWritten(true);
}

void TFM_Performace::rateWritten(bool ok)
{
    if (!ok)
        m_ratesFailed = true;
    // A completion arriving when nothing is outstanding is ignored, and the count never goes below
    // zero.
    if (m_ratesPending <= 0 || --m_ratesPending > 0)
        return;
    // Taken out and cleared before the call, as a moved-from std::function has an unspecified
    // state and done may start a new batch that stores its own callback.
    auto done = std::move(m_ratesDone);
    m_ratesDone = nullptr;
    // Cleared before done runs so that applyChain can set it again.
    SetBusy(false);
    if (done)
        done(!m_ratesFailed);
}

void TFM_Performace::applyChain()
{
    SetBusy(true);
    setButtonsEnabled(false);
    // Nothing the device did not report (a failed read) is written back.
    auto& main = m_mainRequest->Request.VarList;
    // An empty value, left by a failed read, turns that row's write off instead of sending an
    // empty value.
    main.Item(RowDataRate).Access =
        Ed_DtRta->text().isEmpty() ? SnmpAccess::Off : SnmpAccess::ReadWrite;
    main.Item(RowTransmitPower).Access =
        CB_TranPa->currentText().isEmpty() ? SnmpAccess::Off : SnmpAccess::ReadWrite;

    // The main settings go first, then the optional features the device answered; the radio goes
    // only when its box has a value.
    std::vector<DeRAVARequest2Edits*> chain{m_mainRequest};
    if (m_xr)
        chain.push_back(m_xrRequest);
    if (m_gonly)
        chain.push_back(m_gonlyRequest);
    if (m_wmm)
        chain.push_back(m_wmmRequest);
    if (m_preamble)
        chain.push_back(m_preambleRequest);
    if (!CB_RadWava->currentText().isEmpty())
        chain.push_back(m_radioRequest);

    bool ok = true;
    for (DeRAVARequest2Edits* request : chain) {
        // Each write must have reached the device before the next one goes.
        const quint8 async = request->Async;
        // Saved and restored so the request keeps its asynchronous mode for later reads, such as
        // Refresh of the radio.
        request->Async = 0;
        const bool guarded = Guard([&] { ok = request->Apply(true, true); });
        request->Async = async;
        // The first failure stops the chain; the requests after it are not sent.
        if (!guarded || !ok) {
            ok = false;
            break;
        }
    }
    finishApply(ok);
}

void TFM_Performace::finishApply(bool ok)
{
    SetBusy(false);
    setButtonsEnabled(true);
    // Closed while a write waited: the rest was not sent, and nothing is reported.
    if (IsClosing())
        return;
    if (!ok) {
        ShowStatus(QStringLiteral("Setting error!"));
        return;
    }
    // Shown only after every write succeeded.
    ShowPleaseWait();
    ShowStatus(QStringLiteral("Setting Success!"));
}

void TFM_Performace::Bt_Refresh_aClick()
{
    if (IsBusy())
        return;
    ReadSequence reads(*this);
    Guard([&] {
        // The mode and Super G are read once; again only when that failed.
        for (DeRAVARequest2Edits* request :
             {m_modeRequest, m_secondModeRequest, m_superModeRequest}) {
            // Each of the three is read again only when its last read failed; the others keep
            // their earlier values.
            if (!m_unread.IsRead(request))
                m_unread.Record(request, reads.Read(request));
        }
        if (m_gonly)
            reads.Read(m_gonlyRequest, true);
        // The main settings are read on every refresh and their read state is recorded again. The
        // rate switch and the rate table are not read here; their boxes keep their values.
        m_unread.Record(m_mainRequest, reads.Read(m_mainRequest));
        if (m_preamble)
            reads.Read(m_preambleRequest, true);
        if (m_wmm)
            reads.Read(m_wmmRequest, true);
        // The radio is refreshed only when every read above was answered and the radio request is
        // not already running.
        if (!reads.Unanswered() && !m_radioRequest->Busy)
            m_radioRequest->Refresh();
        // Rebuilds the list selection from the fresh Ed_DtRta and applies the rules again to the
        // new values.
        fillDataRates();
        rateRules();
    });
}

void TFM_Performace::BT_RDateRateClick()
{
    if (IsBusy() || !m_dataRateRequest)
        return;
    // Cancel is the default; any answer but Ok leaves the rates as they are.
    if (MessageSeam::current().ask(
            this, QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("It will Reset Date Settings to Default Status! Continue?"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The four lowest rates become Basic and the others Enable, then all rows are written.
    for (int i = 0; i < kRateCount; ++i)
        setItem(CB_DRate[i], CB_DRate[i]->findText(i < kLowRates ? kBasic : kEnable));
    writeRates([this](bool ok) {
        // writeRates disabled the buttons and rateWritten has already cleared busy, so only the
        // buttons are restored here.
        setButtonsEnabled(true);
        ShowStatus(ok ? QStringLiteral("Setting Success!") : QStringLiteral("Setting error!"));
    });
}
