#include "snmp/DeRAVARequest.h"

#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/Evaluate.h"
#include "snmp/Holds.h"
#include "snmp/RequestChain.h"
#include "snmp/SnmpEngine.h"
#include "snmp/SnmpEventProcessor.h"
#include "snmp/SnmpWait.h"
#include "snmp/Substitute.h"
#include "snmp/ValueText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

// Ties asynchronous completions to their request. The request clears it when it goes away,
// so that an answer arriving later is dropped instead of touching freed memory.
class RequestLink
{
public:
    explicit RequestLink(DeRAVARequest* request) : request(request) {}
    DeRAVARequest* request;
};

struct DeRAVARequest::Prepared
{
    SnmpTarget target;
    SnmpCommand command = SnmpCommand::Get;
    QVector<SnmpVarBind> bindings;
    QVector<int> setIndices; // set: the variable of each binding
    int failure = 0;         // a failure found while preparing (nothing is sent)
};

struct DeRAVARequest::TargetCache
{
    bool valid = false;
    DeRAVADevice device;
    DeRAVAScope scope;
    DeRAVASecurity security;
    qint32 timeout = 0;
    qint32 retries = 0;
    SnmpTarget target;
    QByteArray readCommunity;
    QByteArray writeCommunity;

    // The bindings of the last first get, and what they were built from: a repeated get
    // sends the same texts again, shared instead of rebuilt.
    QVector<SnmpVarBind> getBindings;
    QStringList getOids;       // the OID of every variable, readable or not
    QVector<bool> getReadable; // whether each variable was readable
    QString getSuffix;
    quint8 getKind = 0xff;
};

namespace {

[[noreturn]] void raise(int code)
{
    throw DeRAVAException(code, MessageOf(code));
}

const QString& notDoneText()
{
    static const QString text = QStringLiteral("(NOTDONE)");
    return text;
}

// Dotted IPv4 text of an address or DNS name; empty when it cannot be used.
QString resolveAddress(const QString& address)
{
    const QByteArray text = address.trimmed().toLatin1();
    if (text.isEmpty())
        return {};
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.constData(), &parsed) == 1)
        return QString::fromLatin1(text);
    // A DNS name: letters, digits, "-" and "."; dotted numbers that are no address fail.
    bool onlyDigitsAndDots = true;
    for (char c : text) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && c != '-' && c != '.')
            return {};
        if (c != '.' && (c < '0' || c > '9'))
            onlyDigitsAndDots = false;
    }
    if (onlyDigitsAndDots)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.constData(), nullptr, &hints, &found) != 0 || !found)
        return {};
    char buffer[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer);
    ::freeaddrinfo(found);
    return QString::fromLatin1(buffer);
}

// How many variables of the list are read: the bindings of one row of an answer.
int readableCount(const DeRAVAVarList& list)
{
    int count = 0;
    for (int i = 0; i < list.Count(); ++i)
        count += list.IsReadable(i) ? 1 : 0;
    return count;
}

// Next sub-identifier of a dotted OID text from position pos; false at the end or on a
// character that does not belong in an OID.
bool nextSubId(const QString& text, qsizetype& pos, quint64& value)
{
    while (pos < text.size() && text.at(pos) == QLatin1Char('.'))
        ++pos;
    if (pos >= text.size())
        return false;
    value = 0;
    int digits = 0;
    while (pos < text.size()) {
        const char16_t c = text.at(pos).unicode();
        if (c < '0' || c > '9')
            break;
        value = std::min<quint64>(value * 10 + (c - '0'), 0xffffffffffULL);
        ++pos;
        ++digits;
    }
    return digits > 0;
}

// Whether returned is lexicographically greater than asked (both dotted OIDs), compared
// sub-identifier by sub-identifier.
bool oidGreater(const QString& returned, const QString& asked)
{
    // The leading text both share, up to its last ".", names the same sub-identifiers: start
    // after it (a walk step compares long OIDs that differ only at their end).
    const qsizetype shorter = std::min(returned.size(), asked.size());
    const QChar* r = returned.constData();
    const QChar* s = asked.constData();
    qsizetype common = 0;
    qsizetype afterDot = 0;
    while (common < shorter && r[common] == s[common]) {
        const char16_t c = r[common].unicode();
        if (c == u'.')
            afterDot = common + 1;
        else if (c < u'0' || c > u'9')
            break;
        ++common;
    }
    qsizetype p = afterDot;
    qsizetype q = afterDot;
    for (;;) {
        quint64 a = 0;
        quint64 b = 0;
        const bool hasA = nextSubId(returned, p, a);
        const bool hasB = nextSubId(asked, q, b);
        if (!hasB)
            return hasA; // longer with the same start is greater
        if (!hasA)
            return false;
        if (a != b)
            return a > b;
    }
}

// Position of every variable in a selection ("2,5"): the first entry naming it, or -1.
// An entry that is no variable number (empty, letters, a fraction, out of range) selects
// nothing but keeps its place, so that the values still pair with their entries.
std::vector<int> selectionPositions(const QString& selection, int count)
{
    std::vector<int> positions(static_cast<size_t>(std::max(0, count)), -1);
    int position = 0;
    for (const QStringView entry : QStringView(selection).tokenize(QLatin1Char(','))) {
        bool ok = false;
        const int i = entry.trimmed().toInt(&ok, 10);
        if (ok && i >= 0 && i < count && positions[static_cast<size_t>(i)] < 0)
            positions[static_cast<size_t>(i)] = position;
        ++position;
    }
    return positions;
}

bool withinColumn(const QString& baseOid, const QString& returnedOid)
{
    return returnedOid.size() > baseOid.size() + 1 && returnedOid.startsWith(baseOid) &&
           returnedOid.at(baseOid.size()) == QLatin1Char('.');
}

} // namespace

DeRAVARequest::DeRAVARequest()
    : Timeout(DefaultTimeout), Device(DefaultDevice), Scope(DefaultScope),
      Security(DefaultSecurity), m_link(std::make_shared<RequestLink>(this))
{
}

DeRAVARequest::~DeRAVARequest()
{
    Enabled = 0;
    if (PendingCount > 0) {
        // Let outstanding answers and timeouts complete, dispatching events meanwhile.
        const QDeadlineTimer deadline(6000);
        const bool onUiThread = QCoreApplication::instance() &&
                                QThread::currentThread() == QCoreApplication::instance()->thread();
        // The tick bounds each blocking wait; completions wake the loop at once.
        QTimer tick;
        if (onUiThread)
            tick.start(20);
        while (PendingCount > 0 && !deadline.hasExpired()) {
            if (onUiThread)
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::WaitForMoreEvents);
            else
                QThread::msleep(5);
        }
    }
    m_link->request = nullptr;
}

void DeRAVARequest::AbandonPending()
{
    Enabled = 0;
    PendingCount = 0;
    m_link->request = nullptr;
}

// ----- virtual operations -------------------------------------------------------------

QString DeRAVARequest::Substitute(const QString& expression, bool quoteTexts, QChar marker)
{
    return ::Substitute(
        expression, quoteTexts, marker, [this](int index) -> std::optional<ExpressionVariable> {
            if (index < 0 || index >= VarList.Count())
                return std::nullopt;
            const SnmpVar& var = VarList.Item(index);
            ExpressionVariable v;
            v.value = var.Options ? var.Options->LabelToValue(var.Value) : var.Value;
            v.syntax = var.Syntax;
            return v;
        });
}

QString DeRAVARequest::DecodeIndexColumn(int i, const QString& indexText)
{
    SnmpVar& var = VarList.Item(i);
    QString value;
    const QString rest =
        ValueText::decodeIndex(indexText, var.Syntax, VarList.IsImplied(i), &value);
    var.Value = var.Options ? var.Options->ValueToLabel(value) : value;
    // A text cannot carry every byte string (a zero byte, bytes that are not UTF-8): keep
    // the sub-identifiers it came from.
    var.ReadIndex.clear();
    if (var.Syntax == ValueText::DisplayString) {
        if (rest.isEmpty())
            var.ReadIndex = indexText;
        else if (indexText.endsWith(QLatin1Char('.') + rest))
            var.ReadIndex = indexText.left(indexText.size() - rest.size() - 1);
        if (var.ReadIndex.startsWith(QLatin1Char('.')))
            var.ReadIndex.remove(0, 1);
        var.ReadText = value;
    }
    return rest;
}

QString DeRAVARequest::EncodeIndexColumn(int i)
{
    const SnmpVar& var = VarList.Item(i);
    const QString value = var.Options ? var.Options->LabelToValue(var.Value) : var.Value;
    if (var.Syntax == ValueText::DisplayString && !var.ReadIndex.isEmpty() && value == var.ReadText)
        return var.ReadIndex;
    return ValueText::encodeIndex(value, var.Syntax, VarList.IsImplied(i));
}

void DeRAVARequest::StoreVb(int i, const SnmpVarBind& vb)
{
    SnmpVar& var = VarList.Item(i);
    const QString text = ValueText::fromVarBind(vb, var.Syntax);
    var.Value = var.Options ? var.Options->ValueToLabel(text) : text;
    const bool keepBytes =
        var.Syntax == ValueText::DisplayString && vb.type == SnmpVarBind::OctetString;
    var.ReadOctets = keepBytes ? vb.octets : QByteArray();
    var.ReadText = keepBytes ? text : QString();
}

void DeRAVARequest::LoadVb(int i, SnmpVarBind& vb)
{
    const SnmpVar& var = VarList.Item(i);
    const QString text = var.Options ? var.Options->LabelToValue(var.Value) : var.Value;
    vb = ValueText::toVarBind(vb.oid, text, var.Syntax);
    // Bytes that are not UTF-8 (or hold a NUL) go back unchanged when their text did.
    if (vb.type == SnmpVarBind::OctetString && var.Syntax == ValueText::DisplayString &&
        !var.ReadText.isNull() && text == var.ReadText)
        vb.octets = var.ReadOctets;
}

void DeRAVARequest::Compute(int i, bool afterGet)
{
    SnmpVar& var = VarList.Item(i);
    const QString expression = afterGet ? var.GetExpression : var.SetExpression;
    if (expression.isEmpty())
        return;
    const double r = Evaluate(Substitute(expression, false, QLatin1Char('$')));
    const QString text = ComputedValueText(r, var.Syntax);
    var.Value = var.Options ? var.Options->ValueToLabel(text) : text;
}

bool DeRAVARequest::RowAccepted(const QString& filter)
{
    if (filter.isEmpty())
        return true;
    return Holds(Substitute(filter, true, QLatin1Char('$')));
}

bool DeRAVARequest::IsColumnEnd(const QString& baseOid, const QString& lastOid,
                                const QString& returnedOid)
{
    if (!VarList.IsTable())
        return false;
    // Within the column means below "base." (a whole sub-identifier prefix, so that column
    // 1 does not run into column 10).
    if (!withinColumn(baseOid, returnedOid))
        return true;
    return returnedOid == lastOid;
}

// ----- reporting ------------------------------------------------------------------------

void DeRAVARequest::ReportFailure(int code, DeRAVAError* error)
{
    DeRAVAError local;
    DeRAVAError* report = error ? error : &local;
    ++ErrorCount;
    report->Code = code;
    report->Message = MessageOf(code);
    report->ErrorNumber = ErrorCount;
    if (OnStatus)
        OnStatus(report);
}

void DeRAVARequest::FillSuccess(DeRAVAError* error)
{
    error->Code = 0;
    error->Message = MessageOf(0);
    error->ErrorNumber = ~quint64(0);
}

// ----- building -------------------------------------------------------------------------

const SnmpTarget& DeRAVARequest::target()
{
    if (!m_target)
        m_target = std::make_unique<TargetCache>();
    TargetCache& cache = *m_target;
    if (cache.valid && cache.device == Device && cache.scope == Scope &&
        cache.security == Security && cache.timeout == Timeout && cache.retries == Retries)
        return cache.target;
    cache.valid = false;
    SnmpTarget& target = cache.target;
    target = SnmpTarget{};
    target.address = resolveAddress(Device.Address);
    if (target.address.isEmpty())
        raise(ErrorCode::BadAgentAddress);
    target.port = Device.Port;
    target.version = Security.Version;
    target.timeoutCs = Timeout;
    target.retries = Retries;
    if (Security.Version == 3) {
        target.securityName = Security.SecurityName.toUtf8();
        target.securityLevel = Security.SecurityLevel;
        target.authProtocol = Security.AuthProtocol;
        target.privProtocol = Security.PrivProtocol;
        target.authPassword = Security.AuthPassword.toUtf8();
        target.privPassword = Security.PrivPassword.toUtf8();
    }
    target.contextName = Scope.ContextName.toUtf8();
    target.contextEngineId = Scope.ContextEngineID.toUtf8();
    cache.readCommunity = Security.ReadCommunity.toUtf8();
    cache.writeCommunity = Security.WriteCommunity.toUtf8();
    cache.device = Device;
    cache.scope = Scope;
    cache.security = Security;
    cache.timeout = Timeout;
    cache.retries = Retries;
    cache.valid = true;
    return target;
}

QString DeRAVARequest::rowIndexFromKeys()
{
    QStringList parts;
    for (int i = 0; i < VarList.KeyCount && i < VarList.Count(); ++i) {
        const QString part = EncodeIndexColumn(i);
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char('.'));
}

bool DeRAVARequest::prepare(Operation op, bool readBack, const QString& selection,
                            const QStringList& values, Prepared& out)
{
    Q_UNUSED(readBack);
    const quint8 kind = VarList.ListKind;
    if (kind > 3) {
        out.failure = ErrorCode::BadListKind;
        return false;
    }
    const bool table = VarList.IsTable();
    out.bindings.clear();

    if (op != Operation::Set) {
        if (op == Operation::WalkStep && !table)
            raise(ErrorCode::WalkOfScalarList);
        out.target = target();
        out.target.community = m_target->readCommunity;
        out.command = table                       ? SnmpCommand::GetNext
                      : (kind == 1 && UseGetNext) ? SnmpCommand::GetNext
                                                  : SnmpCommand::Get;
        TargetCache& cache = *m_target;
        const int count = VarList.Count();
        if (op == Operation::Get && cache.getKind == kind && cache.getOids.size() == count &&
            cache.getSuffix == VarList.InstanceSuffix) {
            bool same = true;
            for (int i = 0; same && i < count; ++i)
                same = cache.getReadable.at(i) == VarList.IsReadable(i) &&
                       cache.getOids.at(i) == VarList.Item(i).Oid;
            if (same) {
                for (int i = 0; i < count; ++i) {
                    if (cache.getReadable.at(i))
                        VarList.Item(i).LastOid.clear();
                }
                out.bindings = cache.getBindings;
                return true;
            }
        }
        out.bindings.reserve(VarList.Count());
        for (int i = 0; i < VarList.Count(); ++i) {
            if (!VarList.IsReadable(i))
                continue;
            SnmpVar& var = VarList.Item(i);
            SnmpVarBind vb;
            if (op == Operation::Get) {
                var.LastOid.clear();
                vb.oid = VarList.BaseOid(i);
                if (kind == 0)
                    vb.oid += QLatin1String(".0");
            } else {
                vb.oid = var.LastOid;
            }
            out.bindings.push_back(std::move(vb));
        }
        if (op == Operation::Get) {
            cache.getBindings = out.bindings;
            cache.getOids.clear();
            cache.getOids.reserve(count);
            cache.getReadable.resize(count);
            for (int i = 0; i < count; ++i) {
                cache.getOids.push_back(VarList.Item(i).Oid);
                cache.getReadable[i] = VarList.IsReadable(i);
            }
            cache.getSuffix = VarList.InstanceSuffix;
            cache.getKind = kind;
        }
        return true;
    }

    // Set: selection and values last for this PDU only.
    out.target = target();
    out.target.community = m_target->writeCommunity;
    out.command = SnmpCommand::Set;
    const DeRAVAVarList saved(VarList);
    struct Restore
    {
        DeRAVAVarList& list;
        const DeRAVAVarList& saved;
        ~Restore() { list.Assign(saved); }
    } restore{VarList, saved};

    // A selection of only blanks names no variable: nothing is sent, not everything.
    if (!selection.isEmpty()) {
        const std::vector<int> picked = selectionPositions(selection, VarList.Count());
        for (int i = 0; i < VarList.Count(); ++i) {
            SnmpVar& var = VarList.Item(i);
            const int position = picked[static_cast<size_t>(i)];
            if (position < 0) {
                var.Access |= SnmpAccess::Off;
            } else {
                var.Access &= ~SnmpAccess::Off;
                if (position < values.size())
                    var.Value = values.at(position);
            }
        }
    }
    for (int i = 0; i < VarList.Count(); ++i)
        Compute(i, false);

    QString rowIndex;
    if (table)
        rowIndex = rowIndexFromKeys();
    for (int i = 0; i < VarList.Count(); ++i) {
        if (!VarList.IsSettable(i) || (table && i < VarList.KeyCount))
            continue;
        const SnmpVar& var = VarList.Item(i);
        // No value is never sent: "(NULL)", or an empty number, address or OID text.
        if (!ValueText::isKnownSyntax(var.Syntax))
            raise(ErrorCode::BadSyntax);
        const QString text = var.Options ? var.Options->LabelToValue(var.Value) : var.Value;
        if (!ValueText::isSendable(text, var.Syntax))
            continue;
        SnmpVarBind vb;
        vb.oid = VarList.BaseOid(i);
        if (kind == 0)
            vb.oid += QLatin1String(".0");
        else if (table && !rowIndex.isEmpty())
            vb.oid += QLatin1Char('.') + rowIndex;
        LoadVb(i, vb);
        out.bindings.push_back(std::move(vb));
        out.setIndices.push_back(i);
    }
    return true;
}

// ----- answers --------------------------------------------------------------------------

void DeRAVARequest::decodeRowIndex(const QString& rowIndex)
{
    QString remaining = rowIndex;
    for (int i = 0; i < VarList.KeyCount && i < VarList.Count(); ++i) {
        if (remaining.isEmpty())
            raise(ErrorCode::BadKeyCount);
        if (!VarList.IsReadable(i))
            VarList.Item(i).LastOid = VarList.BaseOid(i) + QLatin1Char('.') + rowIndex;
        remaining = DecodeIndexColumn(i, remaining);
    }
}

bool DeRAVARequest::processAnswer(int& code, const QVector<SnmpVarBind>& bindings, bool walk,
                                  bool async, bool& done)
{
    done = false;
    m_withoutValue.fill(false, VarList.Count());
    QVector<int> readable;
    readable.reserve(VarList.Count());
    for (int i = 0; i < VarList.Count(); ++i) {
        if (VarList.IsReadable(i))
            readable.push_back(i);
    }
    const bool tableWalk = walk && VarList.IsTable();

    if (bindings.size() != readable.size()) {
        // An answer that does not pair up with the variables asked is not used.
        for (int i : readable)
            StoreVb(i, SnmpVarBind{});
        done = true;
        // A failure answer (tooBig carries no bindings) keeps its own code, already reported.
        if (code != 0 && !(code == ErrorCode::NoSuchName && tableWalk))
            return false;
        code = ErrorCode::UnknownCode;
        if (!async)
            ReportFailure(code);
        return false;
    }

    // Row index of the previous row, from the key values held before this answer; a
    // finished column stays positioned there.
    QString previousRowIndex;
    if (tableWalk) {
        try {
            previousRowIndex = rowIndexFromKeys();
        } catch (const DeRAVAException&) {
            previousRowIndex.clear();
        }
    }
    QString rowIndex;
    bool haveRowIndex = false;
    bool allFinished = true;
    bool reportedNoSuchName = false;
    for (int k = 0; k < readable.size(); ++k) {
        const int i = readable[k];
        SnmpVar& var = VarList.Item(i);
        const SnmpVarBind& vb = bindings[k];
        const QString base = VarList.BaseOid(i);

        if (code == ErrorCode::NoSuchName && tableWalk) {
            if (async) {
                // The first readable variable ends the walk; echoing its last OID is the
                // SNMPv1 end of the MIB, a normal end.
                if (vb.oid == var.LastOid)
                    code = 0;
                done = true;
                return false;
            }
            if (vb.oid == var.LastOid) {
                code = 0;
                done = true;
                return false;
            }
            if (!reportedNoSuchName) {
                ReportFailure(code);
                reportedNoSuchName = true;
            }
        }

        // A walk step whose answer inside the column does not move forward would loop. An
        // exception value (endOfMibView names the OID asked) is an end, not a loop.
        if (tableWalk && code == 0 && !vb.hasNoValue() && !var.LastOid.isEmpty() &&
            withinColumn(base, vb.oid) && !oidGreater(vb.oid, var.LastOid)) {
            code = ErrorCode::UnknownCode;
            done = true;
            if (!async)
                ReportFailure(code);
            return false;
        }

        if (IsColumnEnd(base, var.LastOid, vb.oid)) {
            var.Value = notDoneText();
            if (!previousRowIndex.isEmpty())
                var.LastOid = base + QLatin1Char('.') + previousRowIndex;
            else if (!withinColumn(base, var.LastOid))
                var.LastOid = base;
            // Without a key row index the column stays on its last row, so that the next
            // step finds it finished again instead of starting it over.
        } else {
            StoreVb(i, vb);
            m_withoutValue[i] = vb.hasNoValue();
            var.LastOid = vb.oid;
            allFinished = false;
            // The row index comes from a column still going: a finished one at the end of
            // the MIB echoes the OID asked, the index of an earlier row.
            if (!haveRowIndex && VarList.IsTable() && withinColumn(base, vb.oid)) {
                rowIndex = vb.oid.mid(base.size() + 1);
                haveRowIndex = true;
            }
        }
    }

    if (allFinished) {
        done = true;
        return false;
    }
    if (VarList.IsTable() && walk)
        decodeRowIndex(rowIndex);
    for (int i = 0; i < VarList.Count(); ++i)
        Compute(i, true);
    if (VarList.IsTable() && walk)
        return true;
    done = true;
    return false;
}

bool DeRAVARequest::processReadBack(int& code, const QVector<SnmpVarBind>& bindings,
                                    const QVector<int>& indices)
{
    // The answer of a set holds the variables that were sent, in their order.
    if (bindings.size() != indices.size())
        code = ErrorCode::UnknownCode;
    if (code != 0)
        return false;
    for (int k = 0; k < indices.size(); ++k) {
        StoreVb(indices[k], bindings[k]);
        VarList.Item(indices[k]).LastOid = bindings[k].oid;
    }
    for (int i = 0; i < VarList.Count(); ++i)
        Compute(i, true);
    return false;
}

// ----- operations -----------------------------------------------------------------------

bool DeRAVARequest::runSync(Operation op, bool& ok, bool readBack, const QString& selection,
                            const QStringList& values)
{
    if (!Enabled) {
        ok = false;
        return false;
    }
    m_rowsAhead.clear(); // bulk rows belong to asynchronous walks
    Prepared prepared;
    if (!prepare(op, readBack, selection, values, prepared)) {
        ok = false;
        ReportFailure(prepared.failure);
        return false;
    }
    const bool isSet = op == Operation::Set;
    // A set that leaves every variable out has nothing to write: it succeeds at once
    // instead of sending an empty PDU.
    if (isSet && prepared.bindings.isEmpty())
        return false;
    if (const int refused = Chain ? Chain->refusal() : 0) {
        ok = false;
        ReportFailure(refused);
        return false;
    }
    // The wait lets events through: the chain is held here in case the request goes meanwhile.
    const std::shared_ptr<RequestChain> chain = Chain;
    const std::weak_ptr<RequestLink> link = m_link;
    SnmpReply reply =
        SnmpWait::execute(prepared.target, prepared.command, prepared.bindings, chain.get());
    if (chain && reply.code == ErrorCode::RequestTimedOut)
        chain->noteTimeout();
    if (const std::shared_ptr<RequestLink> alive = link.lock(); !alive || !alive->request) {
        ok = false;
        return false; // destroyed while it waited: nothing here to fill
    }
    int code = reply.code;
    const bool walk = !isSet && VarList.IsTable();
    if (code != 0 && !(code == ErrorCode::NoSuchName && walk)) {
        ok = false;
        ReportFailure(code);
    }
    if (isSet && !readBack)
        return false;
    if (isSet) {
        const int before = code;
        processReadBack(code, reply.bindings, prepared.setIndices);
        if (code != before) {
            ok = false;
            ReportFailure(code);
        }
        return false;
    }
    bool done = false;
    const int before = code;
    const bool more = processAnswer(code, reply.bindings, true, false, done);
    if (code != 0 && code != before)
        ok = false; // a failure found in the answer itself (reported there)
    if (before == ErrorCode::NoSuchName && walk && code == ErrorCode::NoSuchName)
        ok = false; // noSuchName that was not the end of the MIB
    return more;
}

bool DeRAVARequest::Get(bool& ok, bool first)
{
    return runSync(first ? Operation::Get : Operation::WalkStep, ok, false, {}, {});
}

bool DeRAVARequest::Set(bool& ok, bool readBack, const QString& selection,
                        const QStringList& values)
{
    return runSync(Operation::Set, ok, readBack, selection, values);
}

void DeRAVARequest::GetAsync(DeRAVACompletion completion, void* user, bool first)
{
    runAsync(first ? Operation::Get : Operation::WalkStep, std::move(completion), user, false, {},
             {});
}

void DeRAVARequest::SetAsync(DeRAVACompletion completion, void* user, bool readBack,
                             const QString& selection, const QStringList& values)
{
    runAsync(Operation::Set, std::move(completion), user, readBack, selection, values);
}

void DeRAVARequest::runAsync(Operation op, DeRAVACompletion completion, void* user, bool readBack,
                             const QString& selection, const QStringList& values)
{
    if (!Enabled)
        return;
    if (op != Operation::WalkStep)
        m_rowsAhead.clear();
    Prepared prepared;
    if (!prepare(op, readBack, selection, values, prepared)) {
        ReportFailure(prepared.failure);
        return;
    }
    const bool isSet = op == Operation::Set;
    const bool processAsGet = !isSet || readBack;
    const bool walk = !isSet && VarList.IsTable();
    const QVector<int> setIndices = isSet ? prepared.setIndices : QVector<int>();
    SnmpEventProcessor& processor = SnmpEventProcessor::instance();
    std::weak_ptr<RequestLink> weak = m_link;
    const int refused = Chain ? Chain->refusal() : 0;
    if (refused)
        m_rowsAhead.clear();
    const bool rowAhead = walk && !m_rowsAhead.empty();
    if ((isSet && prepared.bindings.isEmpty()) || refused || rowAhead) {
        // Nothing to write, the chain refuses it, or the row came with an earlier answer: no
        // PDU goes out, and the completion still comes later, from the event processing like
        // any answer.
        ++PendingCount;
        SnmpReply reply;
        reply.code = refused;
        reply.agentAddress = prepared.target.address;
        reply.agentPort = prepared.target.port;
        if (refused)
            reply.bindings = prepared.bindings;
        if (rowAhead) {
            reply.bindings = std::move(m_rowsAhead.front());
            m_rowsAhead.pop_front();
        }
        processor.post([weak, processAsGet, rowAhead, setIndices,
                        completion = std::move(completion), user, reply = std::move(reply)] {
            const std::shared_ptr<RequestLink> link = weak.lock();
            if (!link || !link->request)
                return;
            link->request->completeAsync(reply, processAsGet, rowAhead,
                                         rowAhead ? nullptr : &setIndices, completion, user);
        });
        return;
    }
    if (walk && m_bulkRows > 1 && prepared.target.version != 0) {
        prepared.command = SnmpCommand::GetBulk;
        prepared.target.maxRepetitions = m_bulkRows;
    }
    ++PendingCount;
    const bool attended = processor.expect();
    SnmpEngine::instance().submit(
        prepared.target, prepared.command, prepared.bindings,
        [weak, &processor, processAsGet, walk, isSet, setIndices,
         completion = std::move(completion), user](SnmpReply&& reply) mutable {
            processor.post(
                [weak, processAsGet, walk, isSet, setIndices, completion = std::move(completion),
                 user, reply = std::move(reply)] {
                    const std::shared_ptr<RequestLink> link = weak.lock();
                    if (!link || !link->request)
                        return; // the request is gone: a late answer is dropped
                    if (reply.code == ErrorCode::RequestTimedOut && link->request->Chain)
                        link->request->Chain->noteTimeout();
                    link->request->completeAsync(reply, processAsGet, walk,
                                                 isSet ? &setIndices : nullptr, completion, user);
                },
                true);
        },
        attended);
}

void DeRAVARequest::completeAsync(const SnmpReply& reply, bool processAsGet, bool walk,
                                  const QVector<int>* setIndices,
                                  const DeRAVACompletion& completion, void* user)
{
    DeRAVAError error;
    error.ErrorIndex = reply.errorIndex;
    error.AgentAddress = reply.agentAddress;
    error.AgentPort = reply.agentPort;
    int code = reply.code;
    bool done = true;
    if (code == 0 && processAsGet && setIndices) {
        try {
            processReadBack(code, reply.bindings, *setIndices);
        } catch (const DeRAVAException& e) {
            code = e.code();
        }
    } else if ((code == 0 && processAsGet) || (code == ErrorCode::NoSuchName && walk)) {
        // A bulk answer: its first row is this step's, the others wait for the next steps.
        const QVector<SnmpVarBind>* bindings = &reply.bindings;
        QVector<SnmpVarBind> firstRow;
        const int width = walk ? readableCount(VarList) : 0;
        if (code == 0 && width > 0 && reply.bindings.size() >= 2 * width) {
            firstRow = reply.bindings.mid(0, width);
            for (qsizetype at = width; at + width <= reply.bindings.size(); at += width)
                m_rowsAhead.push_back(reply.bindings.mid(at, width));
            bindings = &firstRow;
        }
        try {
            processAnswer(code, *bindings, true, true, done);
        } catch (const DeRAVAException& e) {
            code = e.code();
            done = true;
        }
    }
    error.Done = done;
    if (done)
        m_rowsAhead.clear();
    if (code == 0) {
        FillSuccess(&error);
    } else {
        ++ErrorCount;
        error.Code = code;
        error.Message = MessageOf(code);
        error.ErrorNumber = ErrorCount;
    }
    // Counted down before the completion runs: it may start the next step or destroy the
    // request, after which nothing here touches it.
    --PendingCount;
    if (completion)
        completion(user, &error, &VarList);
}
