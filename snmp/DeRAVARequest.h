#pragma once

#include "snmp/DeRAVAError.h"
#include "snmp/DeRAVAVarList.h"
#include "snmp/SnmpSession.h"
#include "snmp/SnmpVarBind.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <memory>

struct SnmpReply;
struct SnmpTarget;
class RequestChain;
class RequestLink;

// Told about every failure a request reports (and about successes of bound requests).
using DeRAVAStatusCallback = std::function<void(DeRAVAError* error)>;

// Completion of an asynchronous operation, called on the user-interface thread in the
// order the answers arrived: completion(user, error, list). error->Done tells whether the
// operation (a whole walk, a get or a set) is over.
using DeRAVACompletion = std::function<void(void* user, DeRAVAError* error, DeRAVAVarList* list)>;

// One variable list together with everything needed to send it to the device: get, table
// walk (one row per step) and set, each synchronous or asynchronous. Values travel as texts
// in the list's Value fields.
class DeRAVARequest
{
public:
    DeRAVAStatusCallback OnStatus;
    quint8 UseGetNext = 0;
    qint32 Timeout;     // hundredths of a second per try
    qint32 Retries = 1; // retransmissions after the first try
    DeRAVADevice Device;
    DeRAVAScope Scope;
    DeRAVASecurity Security;
    DeRAVAVarList VarList;
    QString RowFilter;
    quint8 Enabled = 1;
    qint32 PendingCount = 0;
    quint64 ErrorCount = 0;
    // The window's chain this request belongs to, if any: a cancelled chain refuses every
    // operation (ErrorCode::Cancelled), a silent one refuses it as timed out, and a time-out
    // of this request makes the chain silent.
    std::shared_ptr<RequestChain> Chain;

    // Copies DefaultDevice, DefaultScope, DefaultSecurity and DefaultTimeout.
    DeRAVARequest();
    // Clears Enabled and waits up to 6000 ms (dispatching events) for outstanding answers.
    // Answers arriving later are dropped.
    virtual ~DeRAVARequest();
    // For a request about to go when nobody will read its answers (the module is ending):
    // clears Enabled, and the destruction no longer waits for the answers on their way,
    // which are dropped when they come.
    void AbandonPending();

    DeRAVARequest(const DeRAVARequest&) = delete;
    DeRAVARequest& operator=(const DeRAVARequest&) = delete;

    // --- virtual operations, in slot order ---
    // 0: the expression with every marker-plus-number replaced by that variable's value.
    virtual QString Substitute(const QString& expression, bool quoteTexts, QChar marker);
    // 1: sets variable i's Value from the front of a row-index text, returns the rest.
    virtual QString DecodeIndexColumn(int i, const QString& indexText);
    // 2: variable i's Value as sub-identifiers of a row index.
    virtual QString EncodeIndexColumn(int i);
    // 3: variable i's Value := text form of the binding's value.
    virtual void StoreVb(int i, const SnmpVarBind& vb);
    // 4: variable i's Value converted into the binding (its oid is already set).
    virtual void LoadVb(int i, SnmpVarBind& vb);
    // 5: applies GetExpression (afterGet) or SetExpression of variable i when present.
    virtual void Compute(int i, bool afterGet);
    // 6: whether the current row meets a filter (empty: always).
    virtual bool RowAccepted(const QString& filter);
    // 7: whether a column of a table walk is finished.
    virtual bool IsColumnEnd(const QString& baseOid, const QString& lastOid,
                             const QString& returnedOid);

    // --- operations ---
    // One get or one walk step. first: plain get or walk start; false: next walk row.
    // Returns whether another row follows. ok is cleared on failure.
    bool Get(bool& ok, bool first = true);
    void GetAsync(DeRAVACompletion completion, void* user = nullptr, bool first = true);
    // One set. selection: comma-separated variable indices (empty: every settable variable);
    // values: the texts for the selected variables, in selection order (optional).
    bool Set(bool& ok, bool readBack = false, const QString& selection = {},
             const QStringList& values = {});
    void SetAsync(DeRAVACompletion completion, void* user = nullptr, bool readBack = false,
                  const QString& selection = {}, const QStringList& values = {});

    // Rows asked per PDU by an asynchronous walk over SNMPv2c or SNMPv3 (a GetBulk); 0 or 1
    // asks one row per PDU, as SNMPv1 always does. The rows of one answer still complete one
    // step each: the steps after the first take theirs from the answer without sending.
    void setBulkRows(int rows) { m_bulkRows = rows; }

    // Whether the last answer gave variable i no value (noSuchObject, noSuchInstance,
    // endOfMibView: the device has no such object), so that its Value text is not the
    // device's.
    bool answeredWithoutValue(int i) const
    {
        return i >= 0 && i < m_withoutValue.size() && m_withoutValue.at(i);
    }

    // Fills error with code, its current message and the incremented ErrorCount, and
    // calls OnStatus. Used by the operations and by bound requests.
    void ReportFailure(int code, DeRAVAError* error = nullptr);
    // Fills error as a success report (code 0, ErrorNumber all bits).
    static void FillSuccess(DeRAVAError* error);

private:
    enum class Operation
    {
        Get,
        WalkStep,
        Set
    };
    struct Prepared;

    // The target of the current fields; rebuilt only when a field changed.
    const SnmpTarget& target();
    bool prepare(Operation op, bool readBack, const QString& selection, const QStringList& values,
                 Prepared& out);
    // Processes a get/walk answer into the list. Returns the "another row follows" result.
    // For asynchronous completions also sets error Done.
    bool processAnswer(int& code, const QVector<SnmpVarBind>& bindings, bool walk, bool async,
                       bool& done);
    // Stores the answer of a set with read-back into the variables that were sent.
    bool processReadBack(int& code, const QVector<SnmpVarBind>& bindings,
                         const QVector<int>& indices);
    void decodeRowIndex(const QString& rowIndex);
    QString rowIndexFromKeys();
    bool runSync(Operation op, bool& ok, bool readBack, const QString& selection,
                 const QStringList& values);
    void runAsync(Operation op, DeRAVACompletion completion, void* user, bool readBack,
                  const QString& selection, const QStringList& values);
    // setIndices: for a set, the variable of each binding sent.
    void completeAsync(const SnmpReply& reply, bool processAsGet, bool walk,
                       const QVector<int>* setIndices, const DeRAVACompletion& completion,
                       void* user);

    std::shared_ptr<RequestLink> m_link;
    int m_bulkRows = 0;
    QVector<bool> m_withoutValue; // per variable, from the last answer
    // Rows of the last bulk answer that later walk steps take, one binding per readable
    // variable each.
    std::deque<QVector<SnmpVarBind>> m_rowsAhead;
    struct TargetCache;
    std::unique_ptr<TargetCache> m_target;
};
