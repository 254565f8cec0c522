// The site survey's chart: survey rows turned into points, and the Wireless page drawing the
// networks the simulated device reports after a scan.
#include "pages/SurveyChart.h"

#include "common/PageFixture.h"
#include "pages/SurveyPlot.h"
#include "pages/TFM_Wirless.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Short helper that builds a QString from UTF-8 so the case tables stay readable.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

struct Expected
{
    int channel;
    int signal;
    const char* label;
};

// One table case. points is the expected drawing order, unplaced holds the labels that are named
// instead of drawn, and first and last are the channel range expected along the axis.
struct PlotCase
{
    const char* what;
    QList<SurveyPlot::Row> rows;
    QList<int> channels; // the device's list
    std::vector<Expected> points;
    QStringList unplaced;
    QList<int> free;
    int first;
    int last;
};

// Inclusive on both ends; if first is greater than last, the list is empty.
QList<int> range(int first, int last)
{
    QList<int> channels;
    for (int c = first; c <= last; ++c)
        channels << c;
    return channels;
}

// Drops every occurrence of each taken channel; the copy passed in is changed and returned.
QList<int> without(QList<int> channels, const QList<int>& taken)
{
    for (int c : taken)
        channels.removeAll(c);
    return channels;
}

// Networks sit at their channel, side by side and strongest first when they share one; what
// has no usable channel or signal is named instead of drawn; the free channels are the
// device's channels nobody uses.
TEST(SurveyPlot, RowsToPoints)
{
    // Traced from the cases: " 6" and "60 " are accepted despite the blanks, and on channel 6 the
    // rows go 80, 60, 40. A row with no SSID is labelled by its BSSID, or by "?" when that is
    // empty too. Channel 13 is drawn and widens the axis to 13, while 0, 15 and -3 are not drawn,
    // and signals are accepted from 0 to 100. With the list {1, 6, 36}, channel 36 is drawn but
    // 40, which is not listed, is not.
    const PlotCase cases[] = {
        {"empty survey", {}, range(1, 11), {}, {}, range(1, 11), 1, 11},
        {"no channel list: channels 1 to 11", {}, {}, {}, {}, range(1, 11), 1, 11},
        {"several networks on one channel",
         {{S("6"), S("40"), S("a"), S("00:1A:2B:00:00:01")},
          {S("1"), S("70"), S("b"), S("00:1A:2B:00:00:02")},
          {S("6"), S("80"), S("c"), S("00:1A:2B:00:00:03")},
          {S(" 6"), S("60 "), S(""), S("00:1A:2B:00:00:04")}},
         range(1, 11),
         {{1, 70, "b"}, {6, 80, "c"}, {6, 60, "00:1A:2B:00:00:04"}, {6, 40, "a"}},
         {},
         without(range(1, 11), {1, 6}),
         1,
         11},
        {"unknown channel or signal",
         {{S(""), S("50"), S("blank channel"), S("")},
          {S("six"), S("50"), S("word channel"), S("")},
          {S("11"), S(""), S("blank signal"), S("")},
          {S("3"), S("55"), S("kept"), S("")},
          {S("4"), S("x"), S(""), S("")}},
         range(1, 11),
         {{3, 55, "kept"}},
         {S("blank channel"), S("word channel"), S("blank signal"), S("?")},
         without(range(1, 11), {3}),
         1,
         11},
        {"out-of-range channel or signal",
         {{S("0"), S("50"), S("zero"), S("")},
          {S("15"), S("50"), S("fifteen"), S("")},
          {S("-3"), S("50"), S("negative"), S("")},
          {S("2"), S("101"), S("too strong"), S("")},
          {S("2"), S("-1"), S("below nothing"), S("")},
          {S("13"), S("100"), S("band edge"), S("")},
          {S("2"), S("0"), S("silent"), S("")}},
         range(1, 11),
         {{2, 0, "silent"}, {13, 100, "band edge"}},
         {S("zero"), S("fifteen"), S("negative"), S("too strong"), S("below nothing")},
         without(range(1, 11), {2}),
         1,
         13},
        {"a channel the device lists beyond the band",
         {{S("36"), S("30"), S("five"), S("")}, {S("40"), S("30"), S("unlisted"), S("")}},
         {1, 6, 36},
         {{36, 30, "five"}},
         {S("unlisted")},
         {1, 6},
         1,
         36},
    };
    for (const PlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SurveyPlot plot = SurveyPlot::fromRows(c.rows, c.channels);
        // The count must match exactly, so any row not drawn must show up in unplaced instead.
        ASSERT_EQ(plot.points().size(), qsizetype(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i) {
            const SurveyPlot::Point& point = plot.points()[qsizetype(i)];
            EXPECT_EQ(point.channel, c.points[i].channel) << i;
            EXPECT_EQ(point.signal, c.points[i].signal) << i;
            EXPECT_EQ(point.label(), S(c.points[i].label)) << i;
            // Bars that share a channel move sideways but stay within 0.45 of it, nearer to their
            // own channel than to the next one.
            EXPECT_LT(std::abs(point.x - point.channel), 0.45) << i;
            if (i > 0) {
                // x rises strictly through points, so the list order is the left-to-right drawing
                // order, including inside a shared channel.
                EXPECT_GT(point.x, plot.points()[qsizetype(i) - 1].x) << i;
            }
        }
        EXPECT_EQ(plot.unplaced(), c.unplaced);
        EXPECT_EQ(plot.freeChannels(), c.free);
        EXPECT_EQ(plot.firstChannel(), c.first);
        EXPECT_EQ(plot.lastChannel(), c.last);
        // The CSV holds the header plus one line per drawn point, so unplaced rows are never
        // written.
        EXPECT_EQ(plot.toCsv().count(QLatin1Char('\n')), qsizetype(c.points.size()) + 1);
    }
}

TEST(SurveyPlot, CsvAndSummary)
{
    // Channel 99 is not in the list {1, 6, 11}, so "far" is not drawn. Only channel 6 is used,
    // which leaves 1 and 11 free.
    const SurveyPlot plot =
        SurveyPlot::fromRows({{S("6"), S("40"), S("lab, \"east\""), S("00:1A:2B:00:00:01")},
                              {S("99"), S("40"), S("far"), S("")}},
                             {1, 6, 11});
    // A field that holds a comma or quotes is put in quotes, and each inner quote is doubled.
    EXPECT_EQ(plot.toCsv(), S("channel,signal,ssid,bssid\n"
                              "6,40,\"lab, \"\"east\"\"\",00:1A:2B:00:00:01\n"));
    EXPECT_EQ(plot.summary(), S("Free channels: 1 11; not drawn (channel or signal unknown): far"));
    // When every listed channel is used, the summary gives only this text and no list of undrawn
    // networks.
    EXPECT_EQ(SurveyPlot::fromRows({{S("1"), S("9"), S("x"), S("")}}, {1}).summary(),
              S("No free channel"));
}

class SurveyChartPage : public PageFixture
{
protected:
    // The Wireless page as a repeater, which shows the survey.
    SurveyChart* openRepeater()
    {
        startModule({S("--profile"), S("A"), S("--set"), S("adAPMode.1=4"), S("--seed"), S("5")});
        auto* page = open<TFM_Wirless>(S("hWirelessBand1"));
        // A page that did not open gives null, which the tests catch with their ASSERT_NE.
        if (!page)
            return nullptr;
        // The chart is found as any SurveyChart below the page. The wait after that lets the
        // page's first reads end before the tests look at it.
        auto* chart = page->findChild<SurveyChart*>();
        EXPECT_TRUE(waitIdle());
        return chart;
    }
    // Presses the page's scan button and returns whether everything became idle afterwards.
    bool scan()
    {
        control<QPushButton>("SiteScan")->click();
        return waitIdle();
    }
    // The device's survey rows.
    struct DeviceRow
    {
        int channel;
        int signal;
        QString ssid;
    };
    QList<DeviceRow> deviceRows() const
    {
        const auto state = deviceState();
        QList<DeviceRow> rows;
        // Reads survey rows 1, 2, … until an SSID entry is missing. A missing channel or signal
        // becomes 0 through toInt.
        for (int i = 1; state.contains(QStringLiteral("adSurveySSID.%1").arg(i)); ++i)
            rows.append({state.value(QStringLiteral("adSurveyChannel.%1").arg(i)).toInt(),
                         state.value(QStringLiteral("adSurveySignal.%1").arg(i)).toInt(),
                         state.value(QStringLiteral("adSurveySSID.%1").arg(i))});
        return rows;
    }
};

// After each scan the chart holds exactly the networks the device reported, each at its
// channel with its signal, and names the channels nobody uses.
TEST_F(SurveyChartPage, ChartHoldsTheNetworksTheDeviceReported)
{
    SurveyChart* chart = openRepeater();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    QString previous;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(scan());
        const QList<DeviceRow> rows = deviceRows();
        // At least four networks, so the check of positions and free channels below covers more
        // than a trivial chart.
        ASSERT_GE(rows.size(), 4);
        const QList<QPointF> tops = chart->drawnPoints();
        const QStringList names = chart->drawnNames();
        ASSERT_EQ(tops.size(), rows.size());
        QList<int> used;
        for (const DeviceRow& row : rows) {
            // Each device row is looked up by its SSID among the drawn names, so indexOf finds the
            // first drawn point with that name.
            const qsizetype at = names.indexOf(row.ssid);
            ASSERT_GE(at, 0) << row.ssid.toStdString();
            EXPECT_EQ(tops[at].y(), row.signal) << row.ssid.toStdString();
            EXPECT_LT(std::abs(tops[at].x() - row.channel), 0.45) << row.ssid.toStdString();
            used << row.channel;
        }
        // The free channels are the page's channel list, split on blanks, minus every channel the
        // device rows use.
        QStringList free;
        for (const QString& c :
             control<QLineEdit>("Ed_ChanLista")->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!used.contains(c.toInt()))
                free << c;
        EXPECT_EQ(chart->summaryText(), S("Free channels: ") + free.join(QLatin1Char(' ')));
        // The second survey found other networks: the chart followed.
        EXPECT_NE(names.join(QLatin1Char('|')), previous);
        previous = names.join(QLatin1Char('|'));
    }
}

// Save writes what the chart shows: a CSV line per bar, in order, and a PNG beside it.
TEST_F(SurveyChartPage, SavedCsvHoldsWhatTheChartShows)
{
    SurveyChart* chart = openRepeater();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(scan());
    QTemporaryDir dir;
    // The queued answer is the path the save dialog returns; the chart adds ".csv" and ".png" to
    // it.
    seam().fileAnswers << dir.filePath(S("survey"));
    chart->saveButton()->click();
    EXPECT_TRUE(seam().messages.isEmpty());
    QFile csv(dir.filePath(S("survey.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QFile::exists(dir.filePath(S("survey.png"))));
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QList<QPointF> tops = chart->drawnPoints();
    const QStringList names = chart->drawnNames();
    ASSERT_FALSE(tops.isEmpty());
    // One header line plus one line per drawn bar, in the same order as drawnPoints.
    ASSERT_EQ(lines.size(), tops.size() + 1);
    EXPECT_EQ(lines[0], S("channel,signal,ssid,bssid"));
    for (qsizetype i = 0; i < tops.size(); ++i) {
        // A plain split on commas, so four fields holds only while no SSID needs quoting.
        const QStringList fields = lines[i + 1].split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 4) << i;
        EXPECT_EQ(fields[1].toInt(), tops[i].y()) << i;
        EXPECT_EQ(fields[2], names[i]) << i;
        EXPECT_LT(std::abs(fields[0].toInt() - tops[i].x()), 0.45) << i;
        // Each saved line carries a BSSID even though the chart draws none.
        EXPECT_FALSE(fields[3].isEmpty()) << i;
    }
}

} // namespace
