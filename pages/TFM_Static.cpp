/*
 * Shows eighteen radio counters and rates in read-only edits, grouped in boxes, and can chart some
 * of them live. The constructor builds the boxes from kGroups and kControls in table order, so
 * edits[row] belongs to row row of kStats. When the page opens, an asynchronous request binds each
 * row to its edit. The Refresh button and the live poller both call Refresh on that request. While
 * live polling runs, each finished get reaches liveReadingDone, which turns five counters into
 * per-second rates through m_rates, adds three per-cent rates, stores the sample in m_samples and
 * redraws the chart. m_stats stays null until opening, so every user of it checks first.
 */
#include "pages/TFM_Static.h"

#include "binding/DeRAVARequest2Edits.h"
#include "pages/LiveChart.h"
#include "pages/LivePoller.h"
#include "pages/LiveSwitch.h"
#include "shell/TMainForm.h"
#include "snmp/ValueText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

namespace {

// Read-only integer variables of the statistics table. Row i is bound to edits[i], so this order
// must match kControls, StatRow and kGroups. The entry with nullptr ends the list.
const SnmpVarDesc kStats[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.1.1", "TrSuccessRate", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.2.1", "TrRetryRate", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.3.1", "RxSuccessRate", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.4.1", "RxDuplicateRate", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.5.1", "RTSSuccessCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.6.1", "RTSFailureCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.7.1", "TrFrameCount", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.8.1", "MuticastTrFrameCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.9.1", "TrErrorCount", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.10.1", "TrTotalRetryCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.11.1", "TrMutiRetryCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.12.1", "RxFrameCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.13.1", "MuticastRxFrameCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.14.1", "RxFrameFCSErrorCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.15.1", "RxFrameDulicateCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.16.1", "AckRxFailureCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.17.1", "WEPExcludedFrameCount", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.18.1", "WEPICVErrorCount", ValueText::Integer,
     SnmpAccess::Read},
    {nullptr},
};

// One shown counter: its edit, its caption, and whether it is a rate in per cent.
struct StatControl
{
    const char* edit;
    const char* caption;
    // When true, a "%" label is put in the third grid column beside the edit.
    bool percent;
};

// Indexed by the same row as kStats: eighteen entries for eighteen variables.
const StatControl kControls[] = {
    {"Ed_TranSuRata", "Transmit Success Rate", true},
    {"Ed_TranReRata", "Transmit Retry Rate", true},
    {"Ed_RcvSuRata", "Receive Success Rate", true},
    {"Ed_RcvDuRata", "Receive Duplicate Rate", true},
    {"Ed_RTSSuCnta", "RTS Success Count", false},
    {"Ed_RTSFaCnta", "RTS Failure Count", false},
    {"Ed_TranFrCnta", "Transmitted Frame Count", false},
    {"Ed_McastTranFrCnta", "Multicast Transmitted Frame Count", false},
    {"Ed_TranErrCnta", "Transmitted Error Count", false},
    {"Ed_TranTtlRtyCnta", "Transmitted Total Retry Count ", false},
    {"Ed_TranMulRtyCnta", "Transmitted Multiple Retry Count ", false},
    {"Ed_RcvFrmCnta", "Received Frame Count", false},
    {"Ed_MRcvFrmCnta", "Multicast Received Frame Count", false},
    {"Ed_RcvFrmErrCnta", "Received Frame FCS Error Count ", false},
    {"Ed_RcvFrmDupCnta", "Received Frame Duplicate Count ", false},
    {"Ed_AckRcvfCnta", "Ack Rcv failure Count ", false},
    {"Ed_WEPEFrmCnta", "WEP Excluded Frame Count", false},
    {"Ed_WEPIErrCnta", "WEP ICV Error Count", false},
};

// The groups of counters: caption and the first and last row of the table.
struct StatGroup
{
    const char* caption;
    // first and last are inclusive rows of kControls and kStats.
    int first;
    int last;
};

// Rows of the statistics table the live chart takes its values from.
enum StatRow
{
    RowTransmitSuccessRate = 0,
    RowTransmitRetryRate = 1,
    RowReceiveSuccessRate = 2,
    // Row 6 is the seventh variable of kStats, TrFrameCount; the rows this enum leaves out are
    // never charted.
    RowTransmittedFrames = 6,
    RowTransmitErrors = 8,
    RowTotalRetries = 9,
    RowReceivedFrames = 11,
    RowReceiveFcsErrors = 13,
};

// The counters whose increase per second the live chart shows, in chart order.
constexpr int kRateRows[] = {RowTransmittedFrames, RowReceivedFrames, RowTransmitErrors,
                             RowReceiveFcsErrors, RowTotalRetries};
// The per-cent rates it shows as they are, after them.
constexpr int kPercentRows[] = {RowTransmitSuccessRate, RowTransmitRetryRate,
                                RowReceiveSuccessRate};

// One name per LiveSeries value, in that order. The five rate rows come first, then the three
// per-cent rows.
const QStringList kLiveNames = {
    QStringLiteral("Tx frames/s"), QStringLiteral("Rx frames/s"),
    QStringLiteral("Tx errors/s"), QStringLiteral("Rx FCS errors/s"),
    QStringLiteral("Retries/s"),   QStringLiteral("Tx success %"),
    QStringLiteral("Tx retry %"),  QStringLiteral("Rx success %"),
};

// The groups cover rows 0 to 17 with no gap or overlap. Because of that, labelNumber and edits
// both follow table order.
const StatGroup kGroups[] = {
    {"ThroughPut ", 0, 5},
    {"Transmitted Frame Count ", 6, 10},
    {"Received Frame Count", 11, 15},
    {"Wep Frame Error Count", 16, 17},
};

} // namespace

// The sample store holds one window's worth of readings at the default interval; a 2000 ms
// interval would give 600000 / 2000 = 300 samples. m_rates tracks the five counters of kRateRows.
TFM_Static::TFM_Static(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Status \\ Stats")),
      m_samples(kLiveNames, int(LiveWindowMs / LivePoller::DefaultIntervalMs)),
      m_rates(std::size(kRateRows))
{
    setObjectName(QStringLiteral("FM_Static"));
    // A single tab holds every group, the buttons and the chart.
    PC_Static = new QTabWidget(this);
    PC_Static->setObjectName(QStringLiteral("PC_Static"));
    TabSheetA = new QWidget(PC_Static);
    TabSheetA->setObjectName(QStringLiteral("TabSheetA"));
    PC_Static->addTab(TabSheetA, QStringLiteral("IEEE 802.11g"));
    auto* sheet = new QGridLayout(TabSheetA);
    body()->addWidget(PC_Static);

    // Counts across all groups, so the captions are named Label1 to Label18 in table order.
    int labelNumber = 1;
    int groupNumber = 1;
    for (const StatGroup& group : kGroups) {
        auto* box = new QGroupBox(QString::fromLatin1(group.caption), TabSheetA);
        box->setObjectName(QStringLiteral("GroupBox%1").arg(groupNumber));
        auto* grid = new QGridLayout(box);
        // Inclusive loop: the group from 6 to 10 makes five lines.
        for (int row = group.first; row <= group.last; ++row) {
            const StatControl& shown = kControls[row];
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QLatin1String(shown.edit));
            edit->setAlignment(Qt::AlignRight);
            SetReadOnlyLook(edit, true);
            const QByteArray labelName = "Label" + QByteArray::number(labelNumber++);
            const int line = row - group.first;
            grid->addWidget(
                Captioned(edit, QString::fromLatin1(shown.caption), labelName.constData(), box),
                line, 0);
            grid->addWidget(edit, line, 1);
            if (shown.percent)
                grid->addWidget(new QLabel(QStringLiteral("%"), box), line, 2);
            // Appended in row order, so edits[row] lines up with the BindFormat calls made when
            // the page opens.
            edits << edit;
        }
        grid->setColumnMinimumWidth(1, 90);
        grid->setColumnMinimumWidth(2, 12);
        // An empty stretching row under the last line keeps the lines at the top of a taller box.
        grid->setRowStretch(group.last - group.first + 1, 1);
        // Two columns of groups: throughput and received frames on the left.
        sheet->addWidget(box, (groupNumber - 1) / 2, (groupNumber - 1) % 2);
        ++groupNumber;
    }
    Bt_RfrshA = new QPushButton(QStringLiteral("Refresh"), TabSheetA);
    Bt_RfrshA->setObjectName(QStringLiteral("Bt_RfrshA"));
    m_liveSwitch = new LiveSwitch(*this, TabSheetA);
    // The poller belongs to the switch; the page keeps a pointer to react to readingDue.
    m_live = m_liveSwitch->poller();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_liveSwitch->checkBox());
    buttons->addWidget(m_liveSwitch->intervalBox());
    buttons->addWidget(Bt_RfrshA);
    // Row 2 lies under the two rows of groups and spans both columns.
    sheet->addLayout(buttons, 2, 0, 1, 2);
    connect(Bt_RfrshA, &QPushButton::clicked, this, &TFM_Static::Bt_RfrshAClick);

    m_chart = new LiveChart(QStringLiteral("Radio traffic"), QStringLiteral("stats"), TabSheetA);
    m_chart->setObjectName(QStringLiteral("LiveChart"));
    const int frames = m_chart->addAxis(QStringLiteral("frames/s"), Qt::AlignLeft);
    const int faults = m_chart->addAxis(QStringLiteral("errors/s"), Qt::AlignLeft);
    // The third argument fixes the per-cent axis at 100.
    const int percent = m_chart->addAxis(QStringLiteral("%"), Qt::AlignRight, 100.0);
    // This relies on the order of LiveSeries. Series up to ReceivedFrames go on the frames axis,
    // TransmitErrors to Retries on the errors axis, and the three success and retry rates on the
    // per-cent axis.
    for (int series = 0; series < LiveSeriesCount; ++series)
        m_chart->setSeriesAxis(series, series <= ReceivedFrames ? frames
                                       : series <= Retries      ? faults
                                                                : percent);
    // The chart stays hidden until live polling first starts.
    m_chart->hide();
    sheet->addWidget(m_chart, 3, 0, 1, 2);

    connect(m_liveSwitch, &LiveSwitch::intervalChanged, this,
            [this](int intervalMs) { m_samples.setCapacity(int(LiveWindowMs / intervalMs)); });
    connect(m_liveSwitch, &LiveSwitch::starting, this, [this] {
        // Each start marks a break in the counter history, just as a failed reading does in
        // liveReadingDone.
        m_rates.addGap();
        m_chart->show();
    });
    connect(m_live, &LivePoller::readingDue, this, [this] {
        // Before the page has opened there is no request. The reading is reported done at once so
        // that the poller is not left waiting.
        if (!m_stats) {
            m_live->readingDone();
            return;
        }
        // Each reading is an attempt of its own: a time-out of the last one does not refuse it.
        BeginAction();
        Guard([this] { m_stats->Refresh(); });
    });

    OpenWith([this] {
        Guard([this] {
            // Asynchronous: the result arrives later through OnGetDone, not as the return value of
            // Refresh.
            m_stats = AddRequest(kStats, SnmpListKind::Instances, 0, Mode::Asynchronous);
            for (int row = 0; row < edits.size(); ++row)
                m_stats->BindFormat(row, QStringLiteral("%s"), edits[row]);
            // Every get ends here, the button's as well. It is forwarded only while live polling
            // runs, so a manual Refresh adds no chart sample and no readingDone.
            m_stats->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
                if (m_live->isRunning())
                    liveReadingDone(error);
            };
            // The first read happens as the page opens.
            m_stats->Refresh();
        });
    });
}

void TFM_Static::Bt_RfrshAClick()
{
    // Before the page opens m_stats is null, and the click does nothing.
    Guard([this] {
        if (m_stats)
            m_stats->Refresh();
    });
}

void TFM_Static::liveReadingDone(DeRAVAError* error)
{
    // The reading is reported done first, before the values are worked through.
    m_live->readingDone();
    const qint64 now = m_live->now(); // when the answer arrived
    // Every series starts as NaN, so a failed or unparsable value leaves a hole in the chart
    // instead of a zero.
    std::vector<double> values(LiveSeriesCount, std::nan(""));
    // A null error, or one with Code 0, counts as success.
    if (error && error->Code != 0) {
        m_rates.addGap();
        ShowStatus(QStringLiteral("Live reading failed: ") + error->Message);
    } else {
        // toLongLong fails on text that is not a whole number. Such a row gives nullopt and its
        // series keeps NaN.
        const auto number = [this](int row) -> std::optional<qint64> {
            bool ok = false;
            const qint64 value = m_stats->Request.VarList.Item(row).Value.toLongLong(&ok);
            return ok ? std::optional<qint64>(value) : std::nullopt;
        };
        CounterRates::Reading reading;
        for (int row : kRateRows)
            reading.push_back(number(row));
        // One optional rate per counter of kRateRows, in the same order. An empty one keeps its
        // NaN.
        const CounterRates::Rates rates = m_rates.add(now, reading);
        for (size_t i = 0; i < rates.size(); ++i)
            if (rates[i])
                values[i] = *rates[i];
        // The per-cent values follow the five rates: i = 1 reads row RowTransmitRetryRate into
        // values[5 + 1], the TransmitRetry series.
        for (size_t i = 0; i < std::size(kPercentRows); ++i)
            if (const auto percent = number(kPercentRows[i]))
                values[std::size(kRateRows) + i] = double(*percent);
    }
    // A sample is stored even after an error, all NaN, so the chart shows the gap at its time.
    m_samples.add(now, std::move(values));
    m_chart->draw(m_samples, LiveWindowMs);
}
