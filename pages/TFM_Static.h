#pragma once

#include "pages/CounterRates.h"
#include "pages/LiveSamples.h"
#include "pages/PageForm.h"

struct DeRAVAError;
class LiveChart;
class LivePoller;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "Status \ Stats": eighteen counters and rates of the radio, shown as the device reports
// them. With "Live" on, the counters are read again every few seconds and a chart under them
// shows the frame, error and retry rates per second and the success and retry rates over the
// last minutes.
class TFM_Static : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Static(TMainForm& mainForm);

    void Bt_RfrshAClick();
    // Live view on or off (the "Live" check box).
    void setLive(bool on);

    // The series of the live chart, in order.
    enum LiveSeries
    {
        TransmittedFrames,
        ReceivedFrames,
        TransmitErrors,
        ReceiveErrors,
        Retries,
        TransmitSuccess,
        TransmitRetry,
        ReceiveSuccess,
        LiveSeriesCount
    };
    static constexpr qint64 LiveWindowMs = 10 * 60 * 1000;

    LivePoller* livePoller() const { return m_live; }
    LiveChart* liveChart() const { return m_chart; }
    const LiveSamples& liveSamples() const { return m_samples; }

    QTabWidget* PC_Static = nullptr;
    QWidget* TabSheetA = nullptr;
    QPushButton* Bt_RfrshA = nullptr;
    // The edits in table order (TrSuccessRate first).
    QList<QLineEdit*> edits;

    QCheckBox* CB_Live = nullptr;
    QSpinBox* SE_LiveInterval = nullptr;

private:
    void liveReadingDone(DeRAVAError* error);
    void liveStopped(const QString& reason);

    DeRAVARequest2Edits* m_stats = nullptr;
    LivePoller* m_live = nullptr;
    LiveChart* m_chart = nullptr;
    LiveSamples m_samples;
    CounterRates m_rates;
};
