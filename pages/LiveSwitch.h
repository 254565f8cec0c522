#pragma once

#include <QObject>

class LivePoller;
class PageForm;
class QCheckBox;
class QSpinBox;
class QWidget;

// A page's "Live" switch and its interval box, and the live view's rhythm behind them: the
// switch starts and stops the poller, the interval box sets its interval, and the view ends
// when the front panel finds that the device does not answer (the switch goes off and the
// status bar says why). The page places the two controls and takes the readings.
class LiveSwitch : public QObject
{
    Q_OBJECT

public:
    // The controls are made in controlsParent and named CB_Live and SE_LiveInterval.
    LiveSwitch(PageForm& page, QWidget* controlsParent);

    QCheckBox* checkBox() const { return m_switch; }
    QSpinBox* intervalBox() const { return m_interval; }
    LivePoller* poller() const { return m_poller; }

    // Turns the live view on or off, as the switch does.
    void setOn(bool on);

signals:
    // The view is about to start with its first reading.
    void starting();
    void intervalChanged(int intervalMs);

private:
    void switchToggled(bool on);

    PageForm& m_page;
    QCheckBox* m_switch = nullptr;
    QSpinBox* m_interval = nullptr;
    LivePoller* m_poller = nullptr;
};
