/*
 * Runs one request's reads (Refresh) and writes (Apply) either synchronously, pumping events while
 * a walk runs, or asynchronously, continuing from each completion. A call that arrives while Busy
 * is copied into a Pending record, queued in m_pending, and run in order by startNext once the
 * running operation ends. Every loop, completion and timer keeps a weak_ptr copy of m_life, so
 * that after StopTraffic or destruction they return without touching the object. Failures go to
 * the status target when one is set and to a message box otherwise. The page learns of each end
 * through OnGetDone or OnSetDone.
 */
#include "binding/DeRAVARequest2Controls.h"

#include "binding/MessageSeam.h"
#include "binding/WaitGate.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/RequestChain.h"
#include "snmp/SnmpWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <algorithm>

namespace {

// During a synchronous walk pending events are handled every 15 to 50 ms, the interval
// being this many times the cost of the last round of event handling.
constexpr qint64 kMinPumpIntervalMs = 15;
constexpr qint64 kMaxPumpIntervalMs = 50;
// Example: a round of event handling that cost 2 ms gives a 38 ms interval; 0 ms gives the 15 ms
// floor; 3 ms gives 57 ms, clamped to 50.
constexpr qint64 kPumpCostFactor = 19;

// The executable's file name, used as the caption of error message boxes.
QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Restores a request's status callback when leaving a scope.
class StatusCallbackGuard
{
public:
    // Copies the callback so that sendAsync can replace OnStatus for one send, and the original
    // comes back even when the send throws.
    explicit StatusCallbackGuard(DeRAVARequest& request)
        : m_request(request), m_saved(request.OnStatus)
    {
    }
    ~StatusCallbackGuard() { m_request.OnStatus = m_saved; }
    const DeRAVAStatusCallback& saved() const { return m_saved; }

private:
    DeRAVARequest& m_request;
    DeRAVAStatusCallback m_saved;
};

} // namespace

DeRAVARequest2Controls::DeRAVARequest2Controls(QWidget* form) : Form(form)
{
    // Time base for m_lastPump, which ProcessPendingMessages and runRefresh measure against.
    m_pumpClock.start();
    WaitGate::Install();
}

DeRAVARequest2Controls::~DeRAVARequest2Controls()
{
    StopTraffic();
}

// Resetting m_life expires every copy held by completions, queued-failure timers and wait loops,
// so later answers go nowhere. Enabled = 0 makes startAsync drop the queue instead of sending.
void DeRAVARequest2Controls::StopTraffic()
{
    m_life.reset();
    Request.Enabled = 0;
}

bool DeRAVARequest2Controls::cancelled() const
{
    // A request without a chain never counts as cancelled.
    return Request.Chain && Request.Chain->isCancelled();
}

void DeRAVARequest2Controls::SetStatusTarget(QWidget* target)
{
    StatusTarget = target;
}

QString DeRAVARequest2Controls::masterCondition()
{
    // Empty when there is no master or no filter; getCompleted recomputes it for each asynchronous
    // row, while runRefresh computes it once per walk.
    if (MasterRequest && !MasterFilter.isEmpty())
        return MasterRequest->Substitute(MasterFilter, true, QLatin1Char('#'));
    return {};
}

bool DeRAVARequest2Controls::rowAccepted(const QString& condition)
{
    // A row is shown only when it passes both the master's condition and the request's own
    // RowFilter.
    return Request.RowAccepted(condition) && Request.RowAccepted(Request.RowFilter);
}

void DeRAVARequest2Controls::reportSuccess()
{
    DeRAVAError success;
    DeRAVARequest::FillSuccess(&success);
    if (Request.OnStatus)
        Request.OnStatus(&success);
}

// Throttled: it returns at once until m_pumpInterval ms have passed since the last round. The
// measured cost includes showing the rows received so far as well as handling events.
void DeRAVARequest2Controls::ProcessPendingMessages()
{
    if (m_pumpClock.elapsed() - m_lastPump < m_pumpInterval)
        return;
    QElapsedTimer cost;
    cost.start();
    ShowReceivedRows(false);
    const std::weak_ptr<int> life = m_life;
    // Painting, timers and answers go on; the gate keeps user input from the page, so that
    // nothing the user does re-enters it meanwhile, but closing it.
    {
        SnmpWait::GateScope gate;
        QCoreApplication::processEvents();
    }
    // The weak_ptr copy is taken before processEvents, because no member can be read once a
    // handler has destroyed the object.
    if (life.expired())
        return; // an event handler destroyed this request
    // Repainting a full list view costs milliseconds: keep event handling to a small share
    // of the walk, but never let the window wait longer than the upper bound.
    m_pumpInterval = std::clamp<qint64>(cost.elapsed() * kPumpCostFactor, kMinPumpIntervalMs,
                                        kMaxPumpIntervalMs);
    m_lastPump = m_pumpClock.elapsed();
}

// True means the caller must queue its call. When idle, the call runs now. During an asynchronous
// operation, or inside a synchronous one (a hook calling back), the call is queued. A synchronous
// call during asynchronous traffic waits instead.
bool DeRAVARequest2Controls::mustQueue()
{
    if (!Busy)
        return false;
    if (Async || m_syncDepth > 0)
        return true; // queued behind the running operation (or the synchronous call below us)
    // A synchronous call while asynchronous operations run: wait for them, at most as long as
    // they can take, keeping the windows painted; user input waits meanwhile.
    const qint64 perOperation =
        qint64(std::max(Request.Timeout, 1)) * 10 * (std::max(Request.Retries, 0) + 1) + 2000;
    // Example: Timeout 100, Retries 2 and two queued calls give 100*10*3+2000 = 5000 ms per
    // operation and a 15000 ms deadline.
    const QDeadlineTimer deadline(perOperation * qint64(m_pending.size() + 1));
    const std::weak_ptr<int> life = m_life;
    SnmpWait::GateScope gate;
    while (Busy && !deadline.hasExpired() && !cancelled()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (life.expired())
            return true; // destroyed meanwhile: nothing to run
    }
    // Still busy after the deadline or a cancel: the call is queued after all.
    return Busy != 0;
}

// A queued refresh carries no variable list; it uses Request.VarList as it stands when it runs.
// Returns true when queued.
bool DeRAVARequest2Controls::Refresh()
{
    const std::weak_ptr<int> life = m_life;
    if (mustQueue()) {
        if (life.expired())
            return false;
        Pending refresh;
        refresh.get = true;
        m_pending.push_back(std::move(refresh));
        return true;
    }
    return runRefresh();
}

bool DeRAVARequest2Controls::runRefresh()
{
    bool ok = true;
    // MessageKind 0 selects the read template in StatusLine.
    MessageKind = 0;
    BeforeGet();
    const QString condition = masterCondition();
    RowsShown = 0;
    m_lastPump = m_pumpClock.elapsed();
    // The walk's first event round comes 15 ms after its start.
    m_pumpInterval = kMinPumpIntervalMs;

    if (!Async) {
        // Showing a row lets the window handle events, and the hooks run page code: either
        // may destroy this request, after which nothing here touches it.
        const std::weak_ptr<int> life = m_life;
        Busy = 1;
        ++m_syncDepth;
        try {
            // A scalar list is read with one Get. A table is walked with Get, passing first = true
            // only on the first call, until Get returns false or the window cancels.
            if (!Request.VarList.IsTable()) {
                Request.Get(ok, true);
                if (life.expired())
                    return false;
                // A cancelled read shows nothing and does not start queued calls.
                if (cancelled()) {
                    // The window closes: nothing is shown, and its handler stops.
                    --m_syncDepth;
                    Busy = 0;
                    return false;
                }
                if (rowAccepted(condition)) {
                    ValuesReceived();
                    if (life.expired())
                        return false;
                    ++RowsShown;
                }
            } else {
                bool first = true;
                while (Request.Get(ok, first) && !cancelled()) {
                    first = false;
                    if (rowAccepted(condition)) {
                        ValuesReceived();
                        if (life.expired())
                            return false;
                        ++RowsShown;
                    }
                }
            }
            if (life.expired())
                return false;
            // Shows the rows held back by the throttled pumping before GetFinished runs.
            ShowReceivedRows(true);
            if (cancelled()) {
                --m_syncDepth;
                Busy = 0;
                return false;
            }
            GetFinished();
            if (life.expired())
                return ok;
        } catch (...) {
            if (!life.expired()) {
                ShowReceivedRows(true);
                --m_syncDepth;
                Busy = 0;
                drainAfterSync();
            }
            throw;
        }
        --m_syncDepth;
        Busy = 0;
        // Only a fully successful read reaches the status callback as a success.
        if (ok)
            reportSuccess();
        if (!life.expired())
            drainAfterSync();
        return ok;
    }

    startAsync(true, {}, {});
    return ok;
}

bool DeRAVARequest2Controls::Apply(bool refreshAfter, bool collect, const QString& selection,
                                   const QStringList& values)
{
    // When idle, the controls' values are collected straight into Request.VarList and written at
    // once.
    if (!Busy) {
        MessageKind = 1;
        RefreshAfterApply = refreshAfter ? 1 : 0;
        BeforeSet();
        if (collect)
            CollectValues();
        return runApply(selection, values);
    }
    // Busy: the values are those of the controls now, whatever the running operation shows
    // in them later; the running operation keeps its own list.
    Pending apply;
    apply.get = false;
    apply.refreshAfter = refreshAfter;
    apply.selection = selection;
    apply.values = values;
    // BeforeSet and CollectValues write into Request.VarList, so the running operation's list is
    // saved, the collected list is copied into apply.list, and the saved one is put back, also
    // when collecting throws.
    const DeRAVAVarList running = Request.VarList;
    try {
        BeforeSet();
        if (collect)
            CollectValues();
    } catch (...) {
        Request.VarList = running;
        throw;
    }
    apply.list = std::make_unique<DeRAVAVarList>(Request.VarList);
    Request.VarList = running;
    const std::weak_ptr<int> life = m_life;
    // mustQueue may wait until the running operation has ended; if it has, the snapshot is written
    // now instead of being queued.
    if (mustQueue()) {
        if (!life.expired())
            m_pending.push_back(std::move(apply));
        // False only when the object was destroyed while waiting.
        return !life.expired();
    }
    Request.VarList = *apply.list;
    RefreshAfterApply = refreshAfter ? 1 : 0;
    return runApply(selection, values);
}

bool DeRAVARequest2Controls::runApply(const QString& selection, const QStringList& values)
{
    bool ok = true;
    // MessageKind 1 selects the write template in StatusLine.
    MessageKind = 1;
    if (!Async) {
        const std::weak_ptr<int> life = m_life;
        Busy = 1;
        ++m_syncDepth;
        try {
            Request.Set(ok, false, selection, values);
            if (life.expired())
                return false;
            if (cancelled()) {
                --m_syncDepth;
                Busy = 0;
                return false;
            }
            SetFinished();
            if (life.expired())
                return ok; // the hook closed the page
        } catch (...) {
            if (!life.expired()) {
                --m_syncDepth;
                Busy = 0;
                drainAfterSync();
            }
            throw;
        }
        --m_syncDepth;
        Busy = 0;
        if (ok)
            reportSuccess();
        // Busy is already 0, so this Refresh runs at once instead of queueing.
        if (Request.VarList.IsTable() && RefreshAfterApply)
            Refresh();
        if (!life.expired())
            drainAfterSync();
        return ok;
    }

    startAsync(false, selection, values);
    return ok;
}

// Only the outermost synchronous call (depth 0) starts queued calls, so a call made from a hook
// never runs queued work in the middle of its caller.
void DeRAVARequest2Controls::drainAfterSync()
{
    if (m_syncDepth == 0 && !Busy)
        startNext();
}

// Runs queued calls in order. Synchronous ones finish inside the loop. After an asynchronous one
// starts, the loop stops, and notifyDone resumes the queue from its completion.
void DeRAVARequest2Controls::startNext()
{
    const std::weak_ptr<int> life = m_life;
    while (!m_pending.empty() && !Busy && !life.expired()) {
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        const bool get = next.get;
        try {
            if (get) {
                runRefresh();
            } else {
                // The queued write uses the list collected when Apply was called.
                Request.VarList = *next.list;
                RefreshAfterApply = next.refreshAfter ? 1 : 0;
                runApply(next.selection, next.values);
            }
        } catch (const DeRAVAException& e) {
            if (life.expired())
                return;
            // Nobody waits on a queued call: its failure ends it the way a failed answer would.
            Busy = 0;
            showException(e.code(), e.message());
            finishWithFailure(get, e.code(), e.message());
            return; // finishWithFailure went on with the rest
        }
        if (life.expired() || Async)
            return; // an asynchronous one continues from its completion
    }
}

void DeRAVARequest2Controls::startAsync(bool get, const QString& selection,
                                        const QStringList& values)
{
    // Busy is set before sending, so calls made during the send queue behind it.
    Busy = 1;
    if (!Request.Enabled) {
        Busy = 0;
        m_pending.clear(); // stopped: nothing more goes out
        return;
    }
    DeRAVAError refusal;
    bool sent = false;
    try {
        sent = sendAsync(get, true, selection, values, refusal);
    } catch (...) {
        Busy = 0;
        throw;
    }
    // The weak_ptr copy keeps the zero-delay timer from reporting to a destroyed or stopped
    // object.
    if (!sent) {
        // Nothing went out: end the refresh or apply the way a failed answer would, after
        // the caller has returned.
        std::weak_ptr<int> life = m_life;
        QTimer::singleShot(0, this, [this, life, get, refusal] {
            if (!life.expired())
                finishWithFailure(get, refusal.Code, refusal.Message);
        });
    }
}

// Returns whether anything went out. A send counts as gone out when PendingCount grew or a
// completion already ran inside the call. Otherwise refusal holds the reported status, or
// OperationFailed when nothing was reported.
bool DeRAVARequest2Controls::sendAsync(bool get, bool first, const QString& selection,
                                       const QStringList& values, DeRAVAError& refusal)
{
    std::weak_ptr<int> life = m_life;
    DeRAVACompletion completion = [this, life, get](void*, DeRAVAError* error, DeRAVAVarList*) {
        if (life.expired())
            return; // destroyed or stopped: the answer goes nowhere
        // Counting completion runs lets sendAsync see a completion that ran inside GetAsync or
        // SetAsync.
        ++m_completionRuns;
        if (get)
            getCompleted(error);
        else
            setCompleted(error);
    };

    bool refused = false;
    StatusCallbackGuard guard(Request);
    const DeRAVAStatusCallback saved = guard.saved();
    // For the duration of the send, status reports are captured as the refusal and still passed on
    // to the page's own callback.
    Request.OnStatus = [&refusal, &refused, saved](DeRAVAError* error) {
        refusal = *error;
        refused = true;
        if (saved)
            saved(error);
    };
    const int pendingBefore = Request.PendingCount;
    const int runsBefore = m_completionRuns;
    if (get)
        Request.GetAsync(completion, nullptr, first);
    else
        Request.SetAsync(completion, nullptr, false, selection, values);
    if (Request.PendingCount > pendingBefore || m_completionRuns != runsBefore)
        return true;
    if (!refused) {
        refusal = DeRAVAError();
        refusal.Code = ErrorCode::OperationFailed;
        refusal.Message = MessageOf(ErrorCode::OperationFailed);
        refusal.ErrorNumber = Request.ErrorCount;
    }
    refusal.Done = true;
    return false;
}

void DeRAVARequest2Controls::endAsync(bool get)
{
    // Busy until the last queued operation has ended.
    Busy = m_pending.empty() ? 0 : 1;
    // Makes the status line match the operation that ended.
    MessageKind = get ? 0 : 1;
}

// Calls the page's done handler. Then, unless the handler destroyed the object or the queue is
// empty, starts the next queued call.
void DeRAVARequest2Controls::notifyDone(bool get, DeRAVAError* error)
{
    const std::weak_ptr<int> life = m_life;
    const DoneEvent& done = get ? OnGetDone : OnSetDone;
    if (done)
        done(this, error);
    if (life.expired() || m_pending.empty())
        return;
    // The next queued operation starts once this completion has been handled.
    Busy = 0;
    startNext();
}

void DeRAVARequest2Controls::finishWithFailure(bool get, int code, const QString& message)
{
    endAsync(get);
    DeRAVAError error;
    error.Code = code;
    error.Message = message;
    error.Done = true;
    // Marked Done and numbered with the request's current ErrorCount, like a failed answer.
    error.ErrorNumber = Request.ErrorCount;
    notifyDone(get, &error);
}

// Returns false when a hook failed; the failure is then shown and reported to the done handler
// instead of the answer.
bool DeRAVARequest2Controls::completeAsync(bool get, DeRAVAError* error, int failureCode,
                                           const QString& failureMessage)
{
    endAsync(get);
    if (failureCode != 0) {
        showException(failureCode, failureMessage);
        finishWithFailure(get, failureCode, failureMessage);
        return false;
    }
    reportSuccess();
    notifyDone(get, error);
    return true;
}

namespace {
// The code and text of a failure raised while an answer is handled: the layer's own
// exceptions carry both, anything else counts as an unknown error.
void takeFailure(const std::exception& e, int& code, QString& message)
{
    if (const auto* own = dynamic_cast<const DeRAVAException*>(&e)) {
        code = own->code();
        message = own->message();
    } else {
        code = ErrorCode::UnknownCode;
        message = QString::fromLocal8Bit(e.what());
    }
}
} // namespace

// A failed answer ends the read without showing anything here. For a table, each answer with Done
// unset carries one row, and the Done answer ends the walk without a row. For a scalar list, the
// single answer is the row.
void DeRAVARequest2Controls::getCompleted(DeRAVAError* error)
{
    if (error->Code != 0) {
        endAsync(true);
        notifyDone(true, error);
        return;
    }
    int failureCode = 0;
    QString failureMessage;
    const std::weak_ptr<int> life = m_life;
    try {
        const bool table = Request.VarList.IsTable();
        if (!table || !error->Done) {
            if (rowAccepted(masterCondition())) {
                ValuesReceived();
                if (life.expired())
                    return;
                ++RowsShown;
            }
        }
        // The next row is requested with first = false. A disabled request stops the walk and goes
        // on to GetFinished.
        if (table && !error->Done && Request.Enabled) {
            DeRAVAError refusal;
            if (sendAsync(true, false, {}, {}, refusal))
                return; // the next row is on its way
            finishWithFailure(true, refusal.Code, refusal.Message);
            return;
        }
        GetFinished();
        if (life.expired())
            return;
    } catch (const std::exception& e) {
        takeFailure(e, failureCode, failureMessage);
    }
    completeAsync(true, error, failureCode, failureMessage);
}

void DeRAVARequest2Controls::setCompleted(DeRAVAError* error)
{
    if (error->Code != 0) {
        endAsync(false);
        notifyDone(false, error);
        return;
    }
    int failureCode = 0;
    QString failureMessage;
    std::weak_ptr<int> life = m_life;
    try {
        SetFinished();
        if (life.expired())
            return;
    } catch (const std::exception& e) {
        takeFailure(e, failureCode, failureMessage);
    }
    // Nothing more happens after a failed hook; completeAsync has already reported it.
    if (!completeAsync(false, error, failureCode, failureMessage))
        return;
    if (life.expired())
        return; // the event handler closed the page
    // For tables, the rows are read again after a successful write. A failure of that refresh is
    // shown, not passed back to whoever delivered the answer.
    if (Request.VarList.IsTable() && RefreshAfterApply) {
        try {
            Refresh();
        } catch (const DeRAVAException& e) {
            showException(e.code(), e.message());
        }
    }
}

void DeRAVARequest2Controls::showException(int code, const QString& message)
{
    // Only the message is shown. A status target takes precedence over a message box.
    Q_UNUSED(code);
    if (StatusTarget)
        ShowStatus(message);
    else
        MessageSeam::error(Form, programName(), message);
}

QString DeRAVARequest2Controls::StatusLine(const QString& message) const
{
    // The template is chosen by MessageKind: 1 for writes, anything else for reads.
    QString line = ErrorCatalog::statusTemplate(MessageKind == 1);
    const QString error = QStringLiteral("[ERROR]");
    const QString varList = QStringLiteral("[VARLIST]");
    const QString caption = Request.VarList.Caption;
    // Without a caption, everything from the end of [ERROR] through the end of the first [VARLIST]
    // after it is removed. Example: "[ERROR] in [VARLIST] at [TIME]" becomes "[ERROR] at [TIME]".
    if (caption.isEmpty()) {
        const qsizetype at = line.indexOf(error);
        if (at >= 0) {
            const qsizetype list = line.indexOf(varList, at);
            if (list >= 0)
                line.remove(at + error.size(), list + varList.size() - (at + error.size()));
        }
    }
    const QString time = TimeText(QTime::currentTime());
    if (caption.isEmpty())
        return ReplacePlaceholders(line, {{error, message}, {QStringLiteral("[TIME]"), time}});
    return ReplacePlaceholders(
        line, {{varList, caption}, {error, message}, {QStringLiteral("[TIME]"), time}});
}

QString DeRAVARequest2Controls::TimeText(const QTime& time)
{
    // A 12-hour clock with an AM/PM marker, in the current locale.
    return QLocale().toString(time, QStringLiteral("hh:mm:ss AP"));
}

void DeRAVARequest2Controls::ShowStatus(const QString& message)
{
    QWidget* target = StatusTarget;
    if (!target)
        return;
    const QString line = StatusLine(message);
    // A plain text edit keeps a history by appending. A status bar, label or line edit shows only
    // the latest line. Any other widget type shows nothing.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
        memo->appendPlainText(line);
    else if (auto* bar = qobject_cast<QStatusBar*>(target))
        bar->showMessage(line);
    else if (auto* panel = qobject_cast<QLabel*>(target))
        panel->setText(line);
    else if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(line);
}

void DeRAVARequest2Controls::reportError(DeRAVAError* error, int kind)
{
    if (!error)
        return;
    // MessageKind is changed only when the message goes to the status target, so that StatusLine
    // picks the matching template.
    if (StatusTarget) {
        MessageKind = kind;
        ShowStatus(error->Message);
    } else {
        MessageSeam::error(Form, programName(), error->Message);
    }
}

void DeRAVARequest2Controls::ReportGetError(DeRAVAError* error)
{
    reportError(error, 0);
}

void DeRAVARequest2Controls::ReportSetError(DeRAVAError* error)
{
    reportError(error, 1);
}
