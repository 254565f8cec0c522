/*
 * Creates the Live check box and the interval spin box and ties them to a LivePoller parented to
 * the page. toggled() drives switchToggled(), which starts or stops the poller. When the poller
 * stops, the box is turned off without re-entering that slot, and a non-empty reason goes to the
 * status bar. A failed poll of the main form stops the poller with such a reason.
 */
#include "pages/LiveSwitch.h"

#include "pages/LivePoller.h"
#include "pages/PageForm.h"
#include "shell/TMainForm.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSpinBox>

LiveSwitch::LiveSwitch(PageForm& page, QWidget* controlsParent)
    : QObject(&page), m_page(page), m_poller(new LivePoller(&page))
{
    m_switch = new QCheckBox(QStringLiteral("Live"), controlsParent);
    m_switch->setObjectName(QStringLiteral("CB_Live"));
    PageForm::Name(m_switch, QStringLiteral("Live"));
    m_interval = new QSpinBox(controlsParent);
    m_interval->setObjectName(QStringLiteral("SE_LiveInterval"));
    // One to sixty seconds; the default of 2000 ms shows as 2.
    m_interval->setRange(1, 60);
    m_interval->setValue(LivePoller::DefaultIntervalMs / 1000);
    m_interval->setPrefix(QStringLiteral("every "));
    m_interval->setSuffix(QStringLiteral(" s"));
    PageForm::Name(m_interval, QStringLiteral("Live reading interval in seconds"));

    connect(m_switch, &QCheckBox::toggled, this, &LiveSwitch::switchToggled);
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int seconds) {
        m_poller->setIntervalMs(seconds * 1000);
        emit intervalChanged(m_poller->intervalMs());
    });
    connect(m_poller, &LivePoller::stopped, this, [this](const QString& reason) {
        if (m_switch->isChecked()) {
            // Blocking keeps toggled() from calling switchToggled() for a poller that already
            // stopped.
            const QSignalBlocker quiet(m_switch);
            m_switch->setChecked(false);
        }
        if (!reason.isEmpty())
            m_page.ShowStatus(reason);
    });
    connect(&page.mainForm(), &TMainForm::pollCompleted, this, [this](int code, const QString&) {
        // A nonzero code ends the live view; stop() does nothing when it is not running.
        if (code != 0)
            m_poller->stop(QStringLiteral("Live view stopped: the device does not answer."));
    });
}

void LiveSwitch::setOn(bool on)
{
    // When the box already shows the wanted state, toggled() will not fire, so switchToggled() is
    // called directly to bring the poller in line.
    if (m_switch->isChecked() != on)
        m_switch->setChecked(on); // toggled() starts or stops the view
    else
        switchToggled(on);
}

void LiveSwitch::switchToggled(bool on)
{
    // Already in the wanted state, so repeated calls do nothing.
    if (on == m_poller->isRunning())
        return;
    if (!on) {
        m_poller->stop();
        return;
    }
    emit starting();
    // The interval comes from the box before start(), whose first reading is immediate.
    m_poller->setIntervalMs(m_interval->value() * 1000);
    m_poller->start();
}
