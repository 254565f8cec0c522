#pragma once

#include "pages/CounterRates.h"
#include "pages/LiveSamples.h"
#include "pages/PageForm.h"

struct DeRAVAError;
class LiveChart;
class LivePoller;
class LiveSwitch;
class QLineEdit;
class QPushButton;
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

private:
    void liveReadingDone(DeRAVAError* error);

    DeRAVARequest2Edits* m_stats = nullptr;
    LiveSwitch* m_liveSwitch = nullptr;
    LivePoller* m_live = nullptr;
    LiveChart* m_chart = nullptr;
    LiveSamples m_samples;
    CounterRates m_rates;
};
