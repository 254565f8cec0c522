#pragma once

#include "pages/LiveSamples.h"
#include "pages/PageForm.h"

#include <QHash>

struct DeRAVAError;
class LiveChart;
class LivePoller;
class LiveSwitch;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Status \ Client Info": the wireless stations associated with the access point. The
// device is first told to collect them (the trigger write), then its client table is read
// into a raw list, from which the list the user sees is built: rows numbered without gaps,
// unused entries left out, numbers turned into words. The window cannot be closed while a
// collection the user started runs.
//
// With "Live" on, the stations are collected again every few seconds and a chart shows the
// number of associated stations and the signal strength of each over the last minutes.
class TClientInformation : public PageForm
{
    Q_OBJECT

public:
    explicit TClientInformation(TMainForm& mainForm);

    void Bt_RfrshClick();
    void Bt_CloseClick();

    static constexpr qint64 LiveWindowMs = 10 * 60 * 1000;
    // Stations charted at most (each has a line of its own).
    static constexpr int MaxChartedStations = 32;
    LivePoller* livePoller() const { return m_live; }
    LiveChart* liveChart() const { return m_chart; }
    const LiveSamples& liveSamples() const { return m_samples; }

    QLabel* Label15 = nullptr;
    QLabel* NumOfRecord = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* ClientListView = nullptr; // raw rows as read, hidden
    QTreeWidget* User_ListView = nullptr;
    QComboBox* IfGetInfo0 = nullptr; // hidden: the trigger value
    QPushButton* Bt_Rfrsh = nullptr;
    QPushButton* Bt_Close = nullptr;

private:
    // A live collection runs in the background: the window can still be closed.
    void startCollection(bool live = false);
    void addLiveSample(bool read);
    // The end of a collection, successful (read) or not: the count is shown, the window may
    // close, and a live view takes its sample.
    void endCollection(bool read = false);
    void triggerDone(DeRAVAError* error);
    void tableDone(DeRAVAError* error);
    void rebuildUserList();

    bool m_withSsid = false;
    bool m_collecting = false;
    LiveSwitch* m_liveSwitch = nullptr;
    LivePoller* m_live = nullptr;
    LiveChart* m_chart = nullptr;
    LiveSamples m_samples;
    QHash<QString, int> m_stationSeries; // MAC address -> series of the samples
    int m_signalAxis = 0;
    DeRAVARequest2Edits* m_trigger = nullptr;
    DeRAVARequest2Edits* m_clients = nullptr;
};
