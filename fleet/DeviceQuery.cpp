/*
 * Runs SNMP gets, sets and table walks against one device, each through its own request built from
 * the device's address, port, security and scope. The query owns its requests until it is
 * destroyed, which keeps valid the pointers and references the completion callbacks hold. Every
 * callback first checks a QPointer to the query and does nothing once it is gone. getPresent
 * layers retries on get, dropping each variable an SNMPv1 device refuses. walk keeps its
 * self-continuing step alive in m_walks until the table ends or fails.
 */
#include "fleet/DeviceQuery.h"

#include "snmp/DeRAVAException.h"
#include "snmp/DeRAVARequest.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"

#include <QPointer>
#include <algorithm>

DeviceQuery::DeviceQuery(const FleetDevice& device, int timeout, int retries, QObject* parent)
    : QObject(parent), m_device(device), m_timeout(timeout), m_retries(retries)
{
}

DeviceQuery::~DeviceQuery()
{
    // Answers still on their way are dropped: nobody reads them any more.
    for (auto& request : m_requests)
        request->AbandonPending();
}

DeRAVARequest& DeviceQuery::newRequest(int timeout)
{
    // Each request lives in a unique_ptr in m_requests, so its address stays fixed while the
    // vector grows and callbacks may keep a raw pointer to it.
    auto request = std::make_unique<DeRAVARequest>();
    request->Device.Address = m_device.address;
    request->Device.Port = m_device.port;
    request->Security = m_device.security;
    request->Scope = m_device.scope;
    // A timeout of 0 or below means the query's own per-try timeout; get and walk always pass 0,
    // and only set can pass another.
    request->Timeout = timeout > 0 ? timeout : m_timeout;
    request->Retries = m_retries;
    m_requests.push_back(std::move(request));
    return *m_requests.back();
}

DeRAVAVarList
DeviceQuery::InstanceList(const std::vector<std::pair<const SnmpVarDesc*, QString>>& items)
{
    DeRAVAVarList list;
    list.ListKind = SnmpListKind::Instances;
    for (const auto& [desc, oid] : items) {
        SnmpVar var(*desc);
        var.Oid = oid;
        // Each item is a copy of its descriptor with its own OID and the Off bit of Access
        // cleared; the descriptors themselves are not changed.
        var.Access &= ~SnmpAccess::Off;
        list.Append(var);
    }
    return list;
}

void DeviceQuery::get(const DeRAVAVarList& list, ListDone done)
{
    DeRAVARequest& request = newRequest(0);
    request.VarList = list;
    QPointer<DeviceQuery> self(this);
    DeRAVARequest* r = &request;
    try {
        request.GetAsync([self, done, r](void*, DeRAVAError* error, DeRAVAVarList* answer) {
            if (!self)
                return;
            // absent is filled only on success: index i is listed when the request reports
            // answeredWithoutValue for it.
            Outcome outcome(error->Code, error->Message, error->ErrorIndex);
            for (int i = 0; error->Code == 0 && i < answer->Count(); ++i) {
                if (r->answeredWithoutValue(i))
                    outcome.absent.append(i);
            }
            done(outcome, *answer);
        });
    } catch (const DeRAVAException& e) {
        // When GetAsync throws, done runs at once, inside this call, with the list as it was to be
        // sent.
        done(Outcome{e.code(), e.message()}, request.VarList);
    }
}

void DeviceQuery::getPresent(const DeRAVAVarList& list, ListDone done)
{
    struct Asking
    {
        DeRAVAVarList whole;
        std::vector<int> asked; // items of `whole` still asked
        QVector<int> refused;   // items an SNMPv1 device refused
    };
    // Shared by every round: asked starts as 0..Count-1 and loses one index per refusal, so a list
    // of n items (n ≥ 1) takes at most n requests.
    auto asking = std::make_shared<Asking>();
    asking->whole = list;
    for (int i = 0; i < list.Count(); ++i)
        asking->asked.push_back(i);
    auto step = std::make_shared<std::function<void()>>();
    // The step holds itself only weakly; the request on its way holds it until it answers.
    *step = [this, asking, weakStep = std::weak_ptr<std::function<void()>>(step), done] {
        // Called only through a strong reference; if every holder is already gone, the round is
        // not started.
        const auto step = weakStep.lock();
        if (!step)
            return;
        DeRAVAVarList part;
        part.ListKind = asking->whole.ListKind;
        for (int i : asking->asked)
            part.Append(asking->whole.Item(i));
        get(part, [asking, step, done](const Outcome& outcome, const DeRAVAVarList& answer) {
            // errorIndex counts from 1 within the sent part, whose order is that of asked, so it
            // maps back through asked. Example: asked [0,1,2,3] and errorIndex 2 refuse item 1,
            // leaving [0,2,3] for the next round.
            const int refused = outcome.errorIndex - 1;
            if (outcome.code == ErrorCode::NoSuchName && refused >= 0 &&
                refused < int(asking->asked.size())) {
                asking->refused.append(asking->asked[size_t(refused)]);
                asking->asked.erase(asking->asked.begin() + refused);
                if (!asking->asked.empty())
                    return (*step)();
                // When every item is refused, the result is a success with all of them absent and
                // the list's own texts.
                Outcome none;
                none.absent = asking->refused;
                return done(none, asking->whole);
            }
            Outcome whole = outcome;
            whole.absent = asking->refused;
            // k indexes the last part and its answer, i the whole list: with asked [0,2,3], answer
            // item 1 fills whole item 2. Any other error passes through with only the earlier
            // refusals as absent.
            for (size_t k = 0; outcome.ok() && k < asking->asked.size(); ++k) {
                const int i = asking->asked[k];
                if (outcome.absent.contains(int(k)))
                    whole.absent.append(i);
                else if (int(k) < answer.Count())
                    asking->whole.Item(i).Value = answer.Item(int(k)).Value;
            }
            // Refusals are appended first and the answer's own absent items after, so sorting
            // restores list order.
            std::sort(whole.absent.begin(), whole.absent.end());
            done(whole, asking->whole);
        });
    };
    (*step)();
}

void DeviceQuery::set(const DeRAVAVarList& list, ListDone done, int timeout)
{
    DeRAVARequest& request = newRequest(timeout);
    request.VarList = list;
    // A failure found before anything is sent comes through OnStatus, and no completion.
    request.OnStatus = [self = QPointer<DeviceQuery>(this), done, &request](DeRAVAError* error) {
        if (self)
            done(Outcome{error->Code, error->Message}, request.VarList);
    };
    QPointer<DeviceQuery> self(this);
    try {
        request.SetAsync([self, done](void*, DeRAVAError* error, DeRAVAVarList* answer) {
            if (!self)
                return;
            done(Outcome{error->Code, error->Message}, *answer);
        });
    } catch (const DeRAVAException& e) {
        done(Outcome{e.code(), e.message()}, request.VarList);
    }
}

void DeviceQuery::walk(const SnmpVarDesc* table, int keyCount, RowsDone done)
{
    DeRAVARequest& request = newRequest(0);
    request.VarList = DeRAVAVarList(table, SnmpListKind::Table, keyCount);
    // SNMPv2c and SNMPv3 devices send several rows an answer.
    request.setBulkRows(kWalkRows);
    auto rows = std::make_shared<QList<QStringList>>();
    QPointer<DeviceQuery> self(this);
    // The query holds each walk's next step until the walk ends; the step itself holds only a
    // weak reference, so that a walk the query abandons (it went first) leaves nothing behind.
    auto step = std::make_shared<DeRAVACompletion>();
    m_walks.push_back(step);
    std::weak_ptr<DeRAVACompletion> weakStep = step;
    DeRAVARequest* r = &request;
    // Removes the walk's step from m_walks and returns a strong reference, so that removing it
    // does not destroy the closure that is still running.
    const auto ended = [self, weakStep]() {
        const auto step = weakStep.lock();
        if (self && step)
            self->m_walks.erase(std::remove(self->m_walks.begin(), self->m_walks.end(), step),
                                self->m_walks.end());
        return step; // kept by the caller while it finishes
    };
    *step = [self, done, rows, r, weakStep, ended](void*, DeRAVAError* error,
                                                   DeRAVAVarList* answer) {
        // Once the query is gone, or m_walks no longer holds the step, late answers are ignored.
        if (!self || weakStep.expired())
            return;
        if (error->Code != 0) {
            const auto keep = ended();
            done(Outcome{error->Code, error->Message}, *rows);
            return;
        }
        // Each answer that is not the last becomes one row of its items' value texts, and the next
        // request is sent with the same step as its completion.
        if (!error->Done) {
            QStringList row;
            for (int i = 0; i < answer->Count(); ++i)
                row << answer->Item(i).Value;
            rows->append(row);
            try {
                if (const auto step = weakStep.lock())
                    r->GetAsync(*step, nullptr, false);
            } catch (const DeRAVAException& e) {
                const auto keep = ended();
                done(Outcome{e.code(), e.message()}, *rows);
            }
            return;
        }
        const auto keep = ended();
        done(Outcome{}, *rows);
    };
    try {
        // A throw here or on a later round ends the walk with the rows gathered so far, so done is
        // called at most once per walk.
        request.GetAsync(*step, nullptr, true);
    } catch (const DeRAVAException& e) {
        const auto keep = ended();
        done(Outcome{e.code(), e.message()}, *rows);
    }
}
