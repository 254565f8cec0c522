#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <memory>

class DeRAVARequest;
class QTimer;

// The front-panel poll and the three lamps. Every two seconds after the previous poll ended,
// one get of sysDescr.0 goes to the device: an answer makes the lamps flicker in a burst of
// 24 steps, a failure turns them dark. Colours and the status text are reported through
// signals; the main window only draws them.
class FrontPanelStatus : public QObject
{
    Q_OBJECT
public:
    static const QColor kGreen;

    explicit FrontPanelStatus(QObject* parent = nullptr);
    ~FrontPanelStatus() override;

    // Starts the flicker that runs as soon as the main window exists.
    void startFirstBurst();
    // Creates the poll request with the session defaults as they stand now and polls at once.
    void startPolling();
    // Stops polling and flicker for good; nothing more is reported.
    void stop();

    bool lanLampGreen() const { return m_lan == kGreen; }
    // Text of the most recent poll ("" before the first one ends).
    const QString& lastStatusText() const { return m_lastStatusText; }
    // True when the most recent poll ended in a time-out, whatever the catalog calls it.
    bool lastPollTimedOut() const;

signals:
    // The lamps took new colours (power, LAN, wireless LAN).
    void lampsChanged(const QColor& power, const QColor& lan, const QColor& wlan);
    // A poll ended (code 0: the device answered) with the text for the status bar.
    void pollCompleted(int code, const QString& statusText);
    // A flicker burst ran its last step.
    void burstEnded();

private:
    void pollTick();
    void blinkStep();
    void onPollCompleted(quint64 sequence, int code, const QString& message);
    void setLamps(const QColor& power, const QColor& lan, const QColor& wlan);
    QString successStatusText(const QString& message) const;

    QTimer* m_ledStatus = nullptr;
    QTimer* m_ledBlink = nullptr;
    QTimer* m_pollWatchdog = nullptr;
    int m_blinkTag = 0;

    std::unique_ptr<DeRAVARequest> m_poll;
    quint64 m_pollSequence = 0;
    bool m_pollInFlight = false;
    bool m_stopped = false;
    QString m_lastStatusText;
    int m_lastStatusCode = 0;

    QColor m_power = Qt::white;
    QColor m_lan = Qt::white;
    QColor m_wlan = Qt::white;
};
