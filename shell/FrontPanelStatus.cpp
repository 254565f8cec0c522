/*
 * Runs the front-panel poll with three timers around one DeRAVARequest. m_ledStatus schedules the
 * next poll, m_pollWatchdog bounds how long one may take, and m_ledBlink steps the lamp burst.
 * pollTick sends an asynchronous get tagged with a fresh sequence number. The completion, the
 * send-failure status, a thrown exception or the watchdog, whichever comes first, reports through
 * onPollCompleted, which accepts the current sequence only once. It darkens the lamps or starts a
 * burst, stores the text and code, and rearms m_ledStatus; after stop nothing restarts.
 */
#include "shell/FrontPanelStatus.h"

#include "snmp/DeRAVAException.h"
#include "snmp/DeRAVARequest.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/ValueText.h"

#include <QLocale>
#include <QTime>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kPollInterval = 2000;
constexpr int kBlinkInterval = 30;
// m_blinkTag counts steps 0 to 23, so one burst is 24 steps 30 ms apart, about 0.7 s.
constexpr int kLastBlinkTag = 23;
constexpr int kTimeoutCode = ErrorCode::RequestTimedOut;
constexpr int kNoAnswerCode = ErrorCode::UnknownCode;
// A completion that never comes still ends the poll this long after every try had its time.
constexpr int kWatchdogMarginMs = 3000;

// The poll reads sysDescr.0.
const SnmpVarDesc kPollTable[] = {
    {"1.3.6.1.2.1.1.1", "sysDescr", ValueText::DisplayString, SnmpAccess::Read},
    {nullptr},
};

QColor toggled(const QColor& color)
{
    // Black becomes green and any other colour, white included, becomes black: white, black,
    // green, black and so on.
    return color == QColor(Qt::black) ? FrontPanelStatus::kGreen : QColor(Qt::black);
}
} // namespace

const QColor FrontPanelStatus::kGreen(0, 255, 0);

FrontPanelStatus::FrontPanelStatus(QObject* parent) : QObject(parent)
{
    m_ledStatus = new QTimer(this);
    m_ledStatus->setObjectName(QStringLiteral("LedStatus"));
    m_ledStatus->setInterval(kPollInterval);
    connect(m_ledStatus, &QTimer::timeout, this, &FrontPanelStatus::pollTick);
    m_ledBlink = new QTimer(this);
    m_ledBlink->setObjectName(QStringLiteral("LedBlink"));
    m_ledBlink->setInterval(kBlinkInterval);
    connect(m_ledBlink, &QTimer::timeout, this, &FrontPanelStatus::blinkStep);
    m_pollWatchdog = new QTimer(this);
    m_pollWatchdog->setSingleShot(true);
}

FrontPanelStatus::~FrontPanelStatus()
{
    stop();
    // The poll ends with the module: an answer still on its way is not waited for.
    if (m_poll)
        m_poll->AbandonPending();
    m_poll.reset();
}

void FrontPanelStatus::startFirstBurst()
{
    m_blinkTag = 0;
    m_ledBlink->start();
}

void FrontPanelStatus::startPolling()
{
    // Only one poll request is ever created; a second call, or a call after stop, does nothing.
    if (m_poll || m_stopped)
        return;
    m_poll = std::make_unique<DeRAVARequest>();
    m_poll->VarList.Assign(DeRAVAVarList(kPollTable, SnmpListKind::Scalars, 0));
    m_poll->OnStatus = [this](DeRAVAError* error) {
        // A bare request reports here only a failure at sending; no completion follows.
        if (m_pollInFlight && error)
            onPollCompleted(m_pollSequence, error->Code, error->Message);
    };
    pollTick();
}

void FrontPanelStatus::stop()
{
    m_stopped = true;
    m_ledStatus->stop();
    m_ledBlink->stop();
    m_pollWatchdog->stop();
    if (m_poll)
        m_poll->Enabled = 0;
}

bool FrontPanelStatus::lastPollTimedOut() const
{
    return m_lastStatusCode == kTimeoutCode ||
           m_lastStatusText == QLatin1String("SNMP request timed out!");
}

void FrontPanelStatus::pollTick()
{
    // Stopped here and restarted only in onPollCompleted, so polls never overlap.
    m_ledStatus->stop();
    if (!m_poll || m_stopped)
        return;
    // The sequence is carried by the callbacks and the watchdog, so a report for an earlier poll
    // is ignored.
    const quint64 sequence = ++m_pollSequence;
    m_pollInFlight = true;
    // Retries + 1 tries, and at least one even if Retries is negative.
    const int tries = std::max(1, m_poll->Retries + 1);
    // Dropping every connection of the watchdog removes the previous poll's lambda, so only the
    // current sequence can fire.
    m_pollWatchdog->disconnect();
    connect(m_pollWatchdog, &QTimer::timeout, this,
            [this, sequence] { onPollCompleted(sequence, kTimeoutCode, MessageOf(kTimeoutCode)); });
    // Worked example: Timeout 100 with Retries 2 gives 100 * 10 * 3 + 3000 = 6000 ms. A negative
    // Timeout counts as 0, which leaves only the 3000 ms margin.
    m_pollWatchdog->start(std::max(0, m_poll->Timeout) * 10 * tries + kWatchdogMarginMs);
    try {
        m_poll->GetAsync(
            [this, sequence](void*, DeRAVAError* error, DeRAVAVarList*) {
                // A completion without an error object counts as a failure with kNoAnswerCode.
                // Success needs an error whose Code is 0.
                onPollCompleted(sequence, error ? error->Code : kNoAnswerCode,
                                error ? error->Message : MessageOf(kNoAnswerCode));
            },
            nullptr, true);
    } catch (const DeRAVAException& e) {
        // A throwing send ends the poll at once with the exception's code, which also rearms the
        // next poll.
        onPollCompleted(sequence, e.code(), e.message());
    }
}

void FrontPanelStatus::onPollCompleted(quint64 sequence, int code, const QString& message)
{
    if (m_stopped || !m_pollInFlight || sequence != m_pollSequence)
        return; // late answer of a poll already given up
    // Cleared first, so a second report for the same sequence, such as the watchdog after the
    // answer, is dropped.
    m_pollInFlight = false;
    m_pollWatchdog->stop();

    QString text;
    if (code != 0) {
        setLamps(Qt::black, Qt::black, Qt::black);
        text = message;
    } else {
        text = successStatusText(message);
        // On success, blinkStep starts a burst if the blink timer is idle, or adds a step to a
        // running one.
        blinkStep();
    }
    m_lastStatusText = text;
    m_lastStatusCode = code;
    m_ledStatus->start();
    emit pollCompleted(code, text);
}

QString FrontPanelStatus::successStatusText(const QString& message) const
{
    QString text = ErrorCatalog::statusTemplate(false);
    const QString error = QStringLiteral("[ERROR]");
    const QString varList = QStringLiteral("[VARLIST]");
    const qsizetype errorAt = text.indexOf(error);
    const qsizetype varListAt = text.indexOf(varList);
    // Only a template with "[VARLIST]" after "[ERROR]" loses the part between them.
    if (errorAt >= 0 && varListAt >= errorAt + error.size()) {
        const qsizetype from = errorAt + error.size();
        text.remove(from, varListAt + varList.size() - from);
    }
    text.replace(error, message);
    text.replace(QStringLiteral("[TIME]"),
                 QLocale::c().toString(QTime::currentTime(), QStringLiteral("hh:mm:ss AP")));
    return text;
}

void FrontPanelStatus::setLamps(const QColor& power, const QColor& lan, const QColor& wlan)
{
    m_power = power;
    m_lan = lan;
    m_wlan = wlan;
    // Emitted on every call, even when the colours are unchanged.
    emit lampsChanged(m_power, m_lan, m_wlan);
}

void FrontPanelStatus::blinkStep()
{
    if (m_stopped)
        return;
    if (!m_ledBlink->isActive()) {
        m_blinkTag = 0;
        m_ledBlink->start();
    }
    // Power lights; LAN toggles every step, wireless every fourth: a burst ends in the
    // colours it started from (white ends green).
    setLamps(kGreen, toggled(m_lan), m_blinkTag % 4 == 0 ? toggled(m_wlan) : m_wlan);
    ++m_blinkTag;
    // After step 23 the tag is 24, so the timer stops and the next step starts a new burst from
    // tag 0.
    if (m_blinkTag > kLastBlinkTag) {
        m_ledBlink->stop();
        emit burstEnded();
    }
}
