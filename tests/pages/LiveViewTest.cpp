// Live views: the rate arithmetic, the bounded sample buffer, and the Stats and Client Info
// pages reading a simulated radio whose traffic is known.
#include "common/PageFixture.h"
#include "pages/CounterRates.h"
#include "pages/LiveChart.h"
#include "pages/LivePoller.h"
#include "pages/LiveSamples.h"
#include "pages/TClientInformation.h"
#include "pages/TFM_Static.h"

#include <QCheckBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>

namespace {

using Reading = CounterRates::Reading;

struct RateCase
{
    const char* what;
    std::vector<std::pair<qint64, Reading>> readings; // time, counters; an empty one failed
    std::vector<std::optional<double>> lastRates;     // of the last reading
};

// Rates from differences over the time between answers; a counter that goes down, a missing
// value, a failed reading and a clock that did not advance give no rate.
TEST(CounterRates, RatesFromReadings)
{
    const std::optional<qint64> none;
    const RateCase cases[] = {
        {"first reading", {{1000, {5, 7}}}, {std::nullopt, std::nullopt}},
        {"steady", {{1000, {100, 0}}, {3000, {500, 10}}}, {200.0, 5.0}},
        {"uneven interval", {{1000, {100, 0}}, {1500, {200, 0}}, {4000, {700, 5}}}, {200.0, 2.0}},
        {"device restart", {{1000, {9000, 40}}, {3000, {120, 2}}, {5000, {520, 6}}}, {200.0, 2.0}},
        {"restart gives no rate",
         {{1000, {9000, 40}}, {3000, {120, 2}}},
         {std::nullopt, std::nullopt}},
        {"wrap", {{1000, {2147483000, 5}}, {3000, {100, 9}}}, {std::nullopt, 2.0}},
        {"missing value", {{1000, {100, 10}}, {2000, {none, 20}}}, {std::nullopt, 10.0}},
        {"after a missing value",
         {{1000, {100, 10}}, {2000, {none, 20}}, {3000, {300, 30}}},
         {std::nullopt, 10.0}},
        {"failed reading",
         {{1000, {100, 10}}, {2000, {}}, {3000, {300, 30}}},
         {std::nullopt, std::nullopt}},
        {"after a failed reading",
         {{1000, {100, 10}}, {2000, {}}, {3000, {300, 30}}, {4000, {500, 35}}},
         {200.0, 5.0}},
        {"clock did not advance",
         {{1000, {100, 10}}, {1000, {300, 30}}},
         {std::nullopt, std::nullopt}},
    };
    for (const RateCase& c : cases) {
        CounterRates rates(2);
        CounterRates::Rates last;
        for (const auto& [time, reading] : c.readings) {
            if (reading.empty()) {
                rates.addGap();
                last.clear();
                continue;
            }
            last = rates.add(time, reading);
        }
        ASSERT_EQ(last.size(), c.lastRates.size()) << c.what;
        for (size_t i = 0; i < last.size(); ++i) {
            ASSERT_EQ(last[i].has_value(), c.lastRates[i].has_value()) << c.what << " " << i;
            if (last[i]) {
                EXPECT_DOUBLE_EQ(*last[i], *c.lastRates[i]) << c.what << " " << i;
            }
        }
    }
}

// The buffer keeps its capacity however long it runs; series added later are empty before.
TEST(LiveSamples, BoundedAndCsv)
{
    LiveSamples samples({QStringLiteral("a"), QStringLiteral("b, c")}, 3);
    for (int i = 0; i < 1000; ++i)
        samples.add(1000 * i, {double(i), i % 2 ? std::nan("") : 0.5});
    ASSERT_EQ(samples.size(), 3);
    EXPECT_EQ(samples.time(0), 997000);
    const int added = samples.addSeries(QStringLiteral("d"));
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(std::isnan(samples.value(0, added)));
    const QStringList lines = samples.toCsv().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("time,a,\"b, c\",d"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",997,,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",998,0.5,"))) << lines[2].toStdString();
}

class LiveView : public PageFixture
{
protected:
    void quietMainWindow()
    {
        for (const char* name : {"LedStatus", "Timer1"})
            if (auto* timer = m_form->findChild<QTimer*>(QLatin1String(name)))
                timer->stop();
    }
    // Switches the page's live view on at the shortest interval and waits for `count`
    // samples.
    bool goLive(LiveSamples const& samples, int count)
    {
        control<QSpinBox>("SE_LiveInterval")->setValue(1);
        control<QCheckBox>("CB_Live")->setChecked(true);
        return QTest::qWaitFor([&] { return samples.size() >= count; }, 30000);
    }
};

// A radio sending 500 frames a second and receiving 600: the chart's points say so; the
// success and retry rates are the device's. Each point divides by the time between two
// answers' arrival, which a loaded machine stretches or shrinks, so single points are held
// only to the right order; over the run those errors cancel (the points' frames add up to
// the counters' change), and the run's rate is held close.
TEST_F(LiveView, StatsChartShowsTheDeviceTrafficRate)
{
    startModule({QStringLiteral("--traffic-rate"), QStringLiteral("500"),
                 QStringLiteral("--traffic-variation"), QStringLiteral("0")});
    auto* page = open<TFM_Static>(QStringLiteral("stStats1"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(goLive(page->liveSamples(), 4));
    EXPECT_TRUE(page->liveChart()->isVisible());
    const LiveSamples& samples = page->liveSamples();
    double sent = 0;
    double received = 0;
    for (int i = 1; i < samples.size(); ++i) {
        const double seconds = double(samples.time(i) - samples.time(i - 1)) / 1000.0;
        sent += samples.value(i, TFM_Static::TransmittedFrames) * seconds;
        received += samples.value(i, TFM_Static::ReceivedFrames) * seconds;
        EXPECT_NEAR(samples.value(i, TFM_Static::TransmittedFrames), 500.0, 250.0) << i;
        EXPECT_NEAR(samples.value(i, TFM_Static::ReceivedFrames), 600.0, 300.0) << i;
        EXPECT_NEAR(samples.value(i, TFM_Static::TransmitErrors), 2.5, 1.5) << i;
        EXPECT_GE(samples.value(i, TFM_Static::TransmitRetry), 2.0) << i;
        EXPECT_LE(samples.value(i, TFM_Static::TransmitRetry), 6.0) << i;
    }
    const double span = double(samples.time(samples.size() - 1) - samples.time(0)) / 1000.0;
    EXPECT_NEAR(sent / span, 500.0, 50.0);
    EXPECT_NEAR(received / span, 600.0, 60.0);
    // The edits go on showing the latest values.
    EXPECT_GT(page->edits[6]->text().toLongLong(), 1000);
    // The chart draws the samples it has.
    const auto runs = page->liveChart()->drawnRuns(TFM_Static::TransmittedFrames);
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.last().last().y(), samples.value(samples.size() - 1, 0));
}

// Saving writes what the chart shows: the CSV's rows are the drawn points, and a PNG of the
// chart lies beside it.
TEST_F(LiveView, SavedCsvHoldsWhatTheChartShows)
{
    startModule({QStringLiteral("--traffic-rate"), QStringLiteral("300")});
    auto* page = open<TFM_Static>(QStringLiteral("stStats1"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(goLive(page->liveSamples(), 3));
    control<QCheckBox>("CB_Live")->setChecked(false);
    QTemporaryDir dir;
    seam().fileAnswers << dir.filePath(QStringLiteral("traffic.csv"));
    ASSERT_TRUE(page->liveChart()->save());
    QFile csv(dir.filePath(QStringLiteral("traffic.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("traffic.png"))));
    ASSERT_EQ(lines.size(), page->liveSamples().size() + 1);
    QList<double> fromCsv;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString field = lines[i].section(QLatin1Char(','), 1, 1);
        if (!field.isEmpty())
            fromCsv << field.toDouble();
    }
    QList<double> drawn;
    for (const auto& run : page->liveChart()->drawnRuns(TFM_Static::TransmittedFrames))
        for (const QPointF& point : run)
            drawn << point.y();
    ASSERT_FALSE(drawn.isEmpty());
    ASSERT_EQ(fromCsv.size(), drawn.size());
    for (qsizetype i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR(fromCsv[i], drawn[i], std::abs(drawn[i]) * 1e-6) << i;
}

// Closing the page ends the live view at once, before the window is destroyed: the device
// sees no request after it.
TEST_F(LiveView, ClosingThePageStopsEveryRequest)
{
    startModule();
    quietMainWindow();
    auto* page = open<TFM_Static>(QStringLiteral("stStats1"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(goLive(page->liveSamples(), 2));
    page->close();
    ASSERT_FALSE(page->isVisible());
    EXPECT_FALSE(page->livePoller()->isRunning());
    ASSERT_TRUE(waitIdle()); // a reading on its way when the page closed ends
    const int atClose = m_device.receivedRequests();
    // Three intervals of the closed page's live view.
    QTest::qWait(3 * 1000 + 200);
    EXPECT_EQ(m_device.receivedRequests(), atClose);
}

// A device that stops answering ends the live view with a word in the status bar; the
// failed reading left a gap.
TEST_F(LiveView, SilentDeviceEndsTheLiveView)
{
    startModule();
    auto* page = open<TFM_Static>(QStringLiteral("stStats1"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(goLive(page->liveSamples(), 2));
    ASSERT_TRUE(m_device.setSilent(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->livePoller()->isRunning(); }, 60000));
    EXPECT_FALSE(control<QCheckBox>("CB_Live")->isChecked());
    EXPECT_TRUE(statusText().contains(QStringLiteral("does not answer")) ||
                statusText().contains(QStringLiteral("Live reading failed")))
        << statusText().toStdString();
}

// The client chart counts the listed stations and follows each one's signal.
TEST_F(LiveView, ClientChartFollowsTheStations)
{
    startModule(
        {QStringLiteral("--profile"), QStringLiteral("A"), QStringLiteral("--fixed-traffic")});
    auto* page = open<TClientInformation>(QStringLiteral("Client1"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(goLive(page->liveSamples(), 2));
    const LiveSamples& samples = page->liveSamples();
    const int last = samples.size() - 1;
    EXPECT_EQ(samples.value(last, 0), 3.0); // three stations listed
    EXPECT_EQ(samples.names().mid(1),
              (QStringList{QStringLiteral("0013CE0A0B01"), QStringLiteral("0013CE0A0B02"),
                           QStringLiteral("0013CE0A0B04")}));
    EXPECT_EQ(samples.value(last, 1), 78.0);
    EXPECT_EQ(samples.value(last, 3), 91.0);
    // The window can be closed while a live collection runs.
    ASSERT_TRUE(closePage());
}

} // namespace
