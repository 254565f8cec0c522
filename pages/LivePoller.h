#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// The rhythm of a page's live view: while it runs, it asks the page for one reading every
// interval (never a second one while the first is on its way). It ends when told why (the
// device stops answering) and by itself when its page is hidden or closed. Readings are timed by
// the clock when their answers arrive, not when the timer fired; the clock can be replaced (a
// benchmark runs a day of readings in minutes).
class LivePoller : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    static constexpr int DefaultIntervalMs = 2000;

    // page: the window whose live view this is (its parent, watched for hiding).
    explicit LivePoller(QObject* page);

    void setIntervalMs(int intervalMs);
    int intervalMs() const { return m_timer.interval(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const;

    bool isRunning() const { return m_timer.isActive(); }
    // Starts with a reading at once.
    void start();
    // Ends the live view; reason (empty when the user switched it off) goes to stopped().
    void stop(const QString& reason = {});

    // The page calls this when the reading it started on readingDue has ended (answered or
    // not).
    void readingDone() { m_reading = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Start one reading now; the page answers with readingDone() when it ended.
    void readingDue();
    void stopped(const QString& reason);

private:
    void tick();

    QTimer m_timer;
    Clock m_clock;
    bool m_reading = false;
};
