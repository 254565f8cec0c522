#pragma once

#include "snmp/DeRAVAError.h"
#include "snmp/DeRAVARequest.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

// A request bound to the controls of one window: the refresh and apply cycle around one
// DeRAVARequest, with hooks for derived classes, completion events, the busy state and the
// status line written to a status bar, memo or status panel.
//
// Refresh and Apply run synchronously (Async = 0) or asynchronously (Async = 1, the
// default). An asynchronous refresh or apply always ends with OnGetDone / OnSetDone, also
// when the request could not be sent or showing the values failed.
//
// A refresh or apply asked for while another is in progress (Busy) is never dropped: an apply
// takes its values from the controls at the moment of the call, and both are carried out in
// call order once the running one has ended, each with its own completion event. Busy stays
// set until the last of them has ended. A synchronous call made while an asynchronous one
// runs first waits for it (the user interface keeps painting, user input waits).
//
// A synchronous refresh or apply waits without blocking the user-interface thread (SnmpWait,
// WaitGate). When the window closes meanwhile (its request chain is cancelled), the call
// returns false at once and runs no hook and no event.
//
// The page owns its bound requests (a std::unique_ptr member, say); form is the owner of the
// bound controls and the parent of message boxes, not the owner of the request.
class DeRAVARequest2Controls : public QObject
{
    Q_OBJECT

public:
    using DoneEvent = std::function<void(DeRAVARequest2Controls* sender, DeRAVAError* error)>;

    DeRAVARequest Request;
    DoneEvent OnGetDone;
    DoneEvent OnSetDone;
    quint8 Async = 1;
    quint8 Busy = 0;
    QPointer<QWidget> Form;
    qint32 RowsShown = 0;
    QPointer<QWidget> StatusTarget; // QStatusBar, QPlainTextEdit (memo) or QLabel (panel)
    qint32 MessageKind = 0;         // 0 refresh, 1 apply
    quint8 RefreshAfterApply = 1;
    DeRAVARequest* MasterRequest = nullptr;
    QString MasterFilter;

    explicit DeRAVARequest2Controls(QWidget* form);
    // Stops a running walk (no completion reaches this object afterwards), then the
    // contained request waits for answers already on their way.
    ~DeRAVARequest2Controls() override;

    // Synchronous: true when every request of the refresh succeeded. Asynchronous: true
    // once the refresh started or was queued behind the running operation (the result comes
    // through OnGetDone). Exceptions (conversion and binding errors, bad address) clear Busy
    // and reach the caller.
    bool Refresh();
    // refreshAfter is kept in RefreshAfterApply; collect reads the controls first;
    // selection and values are those of DeRAVARequest::Set. Synchronous: true when the set
    // succeeded. Asynchronous: true once started or queued (result through OnSetDone).
    bool Apply(bool refreshAfter = true, bool collect = true, const QString& selection = {},
               const QStringList& values = {});

    // Writes a status line from the "snmp.msg" template of MessageKind into StatusTarget.
    void ShowStatus(const QString& message);
    void SetStatusTarget(QWidget* target);
    // The status line ShowStatus would write now (template, caption, message and time).
    QString StatusLine(const QString& message) const;
    // A time as status lines show it: "hh:nn:ss" on the 12-hour clock, a blank and the
    // locale's AM or PM text ("02:05:09 PM").
    static QString TimeText(const QTime& time);

    // --- virtual operations, in slot order ---
    virtual void BeforeGet() {}
    virtual void BeforeSet() {}
    virtual void ValuesReceived() = 0;
    virtual void CollectValues() {}
    // Writes the error's message to the status target, or in a message box without one.
    virtual void ReportGetError(DeRAVAError* error);
    virtual void ReportSetError(DeRAVAError* error);
    virtual void GetFinished() {}
    virtual void SetFinished() {}

protected:
    // Stops further traffic and completions; idempotent. Derived destructors call it first.
    void StopTraffic();
    // Expires when this request is destroyed: code that runs page code (hooks, handlers,
    // event processing) checks it before touching the request again.
    std::weak_ptr<int> LifeToken() const { return m_life; }
    // Lets the user interface handle pending events during a synchronous walk: every 15 to
    // 50 ms, so that the window stays responsive and the walk is not slowed down much.
    void ProcessPendingMessages();
    // Shows what a synchronous walk received but has not shown yet (list-view lines are
    // added in batches): before events are handled (`walkEnded` false: what would be seen)
    // and when the walk ends (everything).
    virtual void ShowReceivedRows(bool walkEnded) { Q_UNUSED(walkEnded); }

private:
    // A refresh or apply waiting for the running one to end. An apply carries the variable
    // list as its controls gave it when it was asked for.
    struct Pending
    {
        bool get = true;
        bool refreshAfter = true;
        QString selection;
        QStringList values;
        std::unique_ptr<DeRAVAVarList> list;
    };

    bool runRefresh();
    bool runApply(const QString& selection, const QStringList& values);
    // Whether a call made now has to queue: busy, and (for a synchronous call) the running
    // asynchronous operations did not end within their longest possible time.
    bool mustQueue();
    // Starts the next queued operation, if any, once nothing runs.
    void startNext();
    // After a synchronous operation: carries out what was queued meanwhile.
    void drainAfterSync();

    // The request's window closes while its handler runs (its chain was cancelled).
    bool cancelled() const;
    bool rowAccepted(const QString& masterCondition);
    QString masterCondition();
    void reportSuccess();
    void reportError(DeRAVAError* error, int kind);
    void showException(int code, const QString& message);

    // Asynchronous refresh (get) or apply: sends the first step, or ends at once when it
    // cannot go out.
    void startAsync(bool get, const QString& selection, const QStringList& values);
    void getCompleted(DeRAVAError* error);
    void setCompleted(DeRAVAError* error);
    // Not busy any more; status lines of the refresh or the apply.
    void endAsync(bool get);
    // OnGetDone or OnSetDone.
    void notifyDone(bool get, DeRAVAError* error);
    void finishWithFailure(bool get, int code, const QString& message);
    // Ends an answered step whose page hooks have run: shows and reports their failure
    // (false), or reports success (true).
    bool completeAsync(bool get, DeRAVAError* error, int failureCode,
                       const QString& failureMessage);

    // Sends one asynchronous step; false when nothing went out (refused at sending),
    // with the refusal in refusal.
    bool sendAsync(bool get, bool first, const QString& selection, const QStringList& values,
                   DeRAVAError& refusal);

    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    QElapsedTimer m_pumpClock;
    qint64 m_lastPump = 0;
    qint64 m_pumpInterval = 15;
    int m_completionRuns = 0;
    std::deque<Pending> m_pending;
    int m_syncDepth = 0;
};
