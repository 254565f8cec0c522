// The adapter to net-snmp: the only file of the module that includes its headers.
// Every library call runs on one worker thread owned by SnmpEngine.
#include "snmp/SnmpEngine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <linux/futex.h>
#include <map>
#include <mutex>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <openssl/crypto.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// The one table turning net-snmp's results into this layer's codes (by meaning).
// Agent error-status n is -100 - n (n 1..19); a timeout is -405; everything not listed
// here is -528 "Unknown error code".
struct StatusMapping
{
    int netsnmpError; // SNMPERR_*
    int code;
};

constexpr StatusMapping kStatusTable[] = {
    {SNMPERR_SUCCESS, 0},
    {SNMPERR_TIMEOUT, -405},                   // request timed out
    {SNMPERR_AUTHENTICATION_FAILURE, -308},    // report usmStatsWrongDigests
    {SNMPERR_USM_AUTHENTICATIONFAILURE, -308}, // answer failed its digest check
    {SNMPERR_UNKNOWN_USER_NAME, -304},         // report usmStatsUnknownUserNames
    {SNMPERR_USM_UNKNOWNSECURITYNAME, -304},
    {SNMPERR_BAD_SEC_NAME, -304},
    {SNMPERR_NOT_IN_TIME_WINDOW, -311}, // report usmStatsNotInTimeWindows
    {SNMPERR_USM_NOTINTIMEWINDOW, -311},
    {SNMPERR_UNKNOWN_ENG_ID, -310}, // report usmStatsUnknownEngineIDs
    {SNMPERR_USM_UNKNOWNENGINEID, -310},
    {SNMPERR_DECRYPTION_ERR, -306}, // report usmStatsDecryptionErrors
    {SNMPERR_USM_DECRYPTIONERROR, -306},
    {SNMPERR_UNSUPPORTED_SEC_LEVEL, -303}, // report usmStatsUnsupportedSecLevels
    {SNMPERR_USM_UNSUPPORTEDSECURITYLEVEL, -303},
    {SNMPERR_BAD_SEC_LEVEL, -303},
    {SNMPERR_USM_ENCRYPTIONERROR, -305},
    {SNMPERR_USM_PARSEERROR, -309},
    {SNMPERR_USM_GENERICERROR, -301},
    {SNMPERR_UNKNOWN_SEC_MODEL, -201},
    {SNMPERR_INVALID_MSG, -204},
    {SNMPERR_BAD_PARSE, -207},
    {SNMPERR_ASN_PARSE_ERR, -207},
    {SNMPERR_BAD_ADDRESS, -418},
    {SNMPERR_BAD_SENDTO, -422},
    {SNMPERR_BAD_RECVFROM, -422},
    {SNMPERR_BAD_SESSION, -412},
    {SNMPERR_BAD_VERSION, -416},
    {SNMPERR_MALLOC, -402},
    {SNMPERR_GENERR, -401},
    {SNMPERR_ABORT, -408},
    {SNMPERR_KT_NOT_AVAILABLE, -312},
};

int codeOfLibraryError(int error)
{
    for (const StatusMapping& m : kStatusTable) {
        if (m.netsnmpError == error)
            return m.code;
    }
    return -528;
}

int codeOfErrorStatus(long errstat)
{
    if (errstat == SNMP_ERR_NOERROR)
        return 0;
    if (errstat >= 1 && errstat <= 19)
        return static_cast<int>(-100 - errstat);
    return -528;
}

// ---------------------------------------------------------------------------------------
// OID texts

// Parses a dotted OID text into name (room for MAX_OID_LEN sub-identifiers).
bool parseOid(const QString& text, oid* name, size_t& length)
{
    length = 0;
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    if (p != end && *p == QLatin1Char('.'))
        ++p;
    if (p == end)
        return false;
    while (p != end) {
        quint64 value = 0;
        int digits = 0;
        while (p != end && p->unicode() >= '0' && p->unicode() <= '9') {
            value = value * 10 + (p->unicode() - '0');
            if (value > 0xffffffffULL)
                return false;
            ++p;
            ++digits;
        }
        if (digits == 0 || length == MAX_OID_LEN)
            return false;
        name[length++] = static_cast<oid>(value);
        if (p != end) {
            if (*p != QLatin1Char('.'))
                return false;
            ++p;
            if (p == end)
                return false;
        }
    }
    return true;
}

QString oidText(const oid* name, size_t length)
{
    char buffer[MAX_OID_LEN * 11 + 1];
    char* w = buffer;
    for (size_t i = 0; i < length; ++i) {
        if (i)
            *w++ = '.';
        char digits[12];
        int n = 0;
        quint64 v = name[i] & 0xffffffffULL;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            *w++ = digits[--n];
    }
    return QString::fromLatin1(buffer, static_cast<int>(w - buffer));
}

// ---------------------------------------------------------------------------------------
// Bindings between the neutral form and net-snmp's

SnmpVarBind fromNetsnmp(const netsnmp_variable_list* v, const QString* knownOid)
{
    SnmpVarBind vb;
    vb.oid = knownOid ? *knownOid : oidText(v->name, v->name_length);
    switch (v->type) {
    case ASN_INTEGER:
        vb.type = SnmpVarBind::Integer;
        vb.integer = *v->val.integer;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
    case ASN_UINTEGER:
        vb.type = static_cast<SnmpVarBind::Type>(v->type);
        vb.integer = static_cast<qint64>(static_cast<quint32>(*v->val.integer));
        break;
    case ASN_OCTET_STR:
    case ASN_OPAQUE:
    case ASN_IPADDRESS:
        vb.type = static_cast<SnmpVarBind::Type>(v->type);
        vb.octets =
            QByteArray(reinterpret_cast<const char*>(v->val.string), static_cast<int>(v->val_len));
        break;
    case ASN_OBJECT_ID: {
        vb.type = SnmpVarBind::ObjectId;
        const size_t n = v->val_len / sizeof(oid);
        vb.objectId.reserve(static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            vb.objectId.push_back(static_cast<quint32>(v->val.objid[i]));
        break;
    }
    case ASN_COUNTER64:
        vb.type = SnmpVarBind::Counter64;
        vb.counter64 = (static_cast<quint64>(v->val.counter64->high & 0xffffffffUL) << 32) |
                       (v->val.counter64->low & 0xffffffffUL);
        break;
    case SNMP_NOSUCHOBJECT:
    case SNMP_NOSUCHINSTANCE:
    case SNMP_ENDOFMIBVIEW:
        vb.type = static_cast<SnmpVarBind::Type>(v->type);
        break;
    default:
        vb.type = SnmpVarBind::Null;
        break;
    }
    return vb;
}

// Adds one binding to a PDU; false when its value cannot be encoded.
bool addBinding(netsnmp_pdu* pdu, const oid* nameData, size_t nameLength, const SnmpVarBind& vb,
                bool withValue)
{
    struct Name
    {
        const oid* p;
        size_t n;
        const oid* data() const { return p; }
        size_t size() const { return n; }
    } name{nameData, nameLength};
    if (!withValue || vb.type == SnmpVarBind::Null)
        return snmp_add_null_var(pdu, name.data(), name.size()) != nullptr;
    switch (vb.type) {
    case SnmpVarBind::Integer: {
        long value = static_cast<long>(vb.integer);
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_INTEGER, &value,
                                     sizeof value) != nullptr;
    }
    case SnmpVarBind::Counter32:
    case SnmpVarBind::Gauge32:
    case SnmpVarBind::TimeTicks:
    case SnmpVarBind::UInteger32: {
        u_long value = static_cast<u_long>(static_cast<quint32>(vb.integer));
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(vb.type),
                                     &value, sizeof value) != nullptr;
    }
    case SnmpVarBind::IpAddress:
        if (vb.octets.size() != 4)
            return false;
        [[fallthrough]];
    case SnmpVarBind::OctetString:
    case SnmpVarBind::Opaque:
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(vb.type),
                                     vb.octets.constData(),
                                     static_cast<size_t>(vb.octets.size())) != nullptr;
    case SnmpVarBind::ObjectId: {
        std::vector<oid> value(vb.objectId.begin(), vb.objectId.end());
        if (value.size() > MAX_OID_LEN)
            return false;
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_OBJECT_ID, value.data(),
                                     value.size() * sizeof(oid)) != nullptr;
    }
    case SnmpVarBind::Counter64: {
        struct counter64 value;
        value.high = static_cast<u_long>(vb.counter64 >> 32);
        value.low = static_cast<u_long>(vb.counter64 & 0xffffffffULL);
        return snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_COUNTER64, &value,
                                     sizeof value) != nullptr;
    }
    default:
        return snmp_add_null_var(pdu, name.data(), name.size()) != nullptr;
    }
}

// ---------------------------------------------------------------------------------------

// How long a synchronous caller polls for its answer before it sleeps.
constexpr int kSpinMicros = 200;
// How long the worker polls for the next command after delivering a completion (its caller
// usually sends the next one at once).
constexpr int kWorkerSpinMicros = 40;

// Short waits by polling, which save a thread wake-up per operation (and, on a virtual
// machine, a halted processor's slow return). Each round yields, so that a thread waited
// for on the same core runs at once. When a yield loses the core for a whole time slice,
// other programs want the processor: the next waits sleep at once, twice as many after
// each such loss, and each poll that pays shortens that stretch by one.
class SpinBudget
{
public:
    template <typename Ready> bool wait(int micros, Ready ready)
    {
        using Clock = std::chrono::steady_clock;
        if (m_skip > 0) {
            --m_skip;
            return ready();
        }
        const Clock::time_point start = Clock::now();
        const Clock::time_point until = start + std::chrono::microseconds(micros);
        Clock::time_point last = start;
        for (;;) {
            if (ready()) {
                m_backoff = std::max(kMinSkip, m_backoff - 1);
                return true;
            }
            const Clock::time_point now = Clock::now();
            if (now - last > std::chrono::microseconds(kLostSliceMicros)) {
                m_skip = m_backoff;
                m_backoff = std::min(kMaxSkip, m_backoff * 2);
                return ready();
            }
            if (now >= until)
                return ready();
            last = now;
            std::this_thread::yield();
        }
    }

private:
    static constexpr int kLostSliceMicros = 1000;
    static constexpr int kMinSkip = 16;
    static constexpr int kMaxSkip = 4096;
    int m_skip = 0;
    int m_backoff = kMinSkip;
};

// Whether two targets can share one library session (the same agent and credentials).
bool sameSession(const SnmpTarget& a, const SnmpTarget& b)
{
    if (a.port != b.port || a.version != b.version || a.address != b.address)
        return false;
    if (a.version != 3)
        return true;
    return a.securityLevel == b.securityLevel && a.authProtocol == b.authProtocol &&
           a.privProtocol == b.privProtocol && a.securityName == b.securityName &&
           a.authPassword == b.authPassword && a.privPassword == b.privPassword;
}

struct Command
{
    enum Kind
    {
        Send,
        SetLocalEngine,
        Stop
    } kind = Send;
    SnmpTarget target;
    SnmpCommand command = SnmpCommand::Get;
    QVector<SnmpVarBind> bindings;
    std::function<void(SnmpReply&&)> done;
    bool synchronous = false; // a caller thread is blocked on this one
    QByteArray engineId;
    int boots = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------

class SnmpEngine::Worker
{
public:
    Worker() = default;
    ~Worker() { stop(); }

    bool start();
    void post(Command&& command);
    void stop();
    bool running() const { return m_running.load(); }

private:
    struct Session
    {
        netsnmp_session* handle = nullptr;
        std::string key;
        std::string userName; // SNMPv3 only
        quint64 lastUse = 0;
        SnmpTarget target; // what the session was opened for
    };
    struct Pending
    {
        netsnmp_session* session = nullptr;
        SnmpTarget target;
        QVector<SnmpVarBind> sent;
        std::vector<oid> sentNames; // the sent OIDs, one after the other
        std::vector<size_t> sentLengths;
        std::function<void(SnmpReply&&)> done;
        bool synchronous = false;
    };

    void run(std::promise<bool> started);
    bool initLibrary();
    void releaseLibrary();
    void drainCommands();
    void send(Command& command);
    Session* sessionFor(const SnmpTarget& target, int& failure);
    void closeSession(size_t index);
    void purgeUser(const std::string& name);
    bool localizedKu(const oid* hash, u_int hashLength, const QByteArray& pass, u_char* out,
                     size_t* outLength);
    void finish(Pending* pending, int code, netsnmp_pdu* answer);
    bool isPending(const Pending* pending) const;
    Pending* acquirePending();
    static int callback(int operation, netsnmp_session* session, int requestId, netsnmp_pdu* pdu,
                        void* magic);

    static inline Worker* s_worker = nullptr; // the one worker, for library callbacks

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    int m_wakeFd = -1;
    std::mutex m_mutex;
    std::deque<Command> m_queue;
    std::atomic<int> m_queued{0};
    std::atomic<bool> m_sleeping{false}; // waiting in select: posting must wake it
    bool m_completed = false;            // a completion was delivered since the last wait
    SpinBudget m_spin;
    std::vector<Session> m_sessions;
    size_t m_lastSession = SIZE_MAX;
    std::vector<Pending*> m_pending; // sent, not yet completed (owned)
    std::map<std::string, std::vector<u_char>> m_kuCache;
    QStringList m_parsedTexts;      // the OID texts of the last get or walk step sent ...
    std::vector<oid> m_parsedNames; // ... their parsed names, one after the other
    std::vector<size_t> m_parsedLengths;
    quint64 m_useCounter = 0;
};

bool SnmpEngine::Worker::start()
{
    if (m_running)
        return true;
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        return false;
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    m_stopping = false;
    s_worker = this;
    m_thread = std::thread(&Worker::run, this, std::move(started));
    const bool ok = result.get();
    if (!ok) {
        m_thread.join();
        ::close(m_wakeFd);
        m_wakeFd = -1;
        return false;
    }
    m_running = true;
    return true;
}

void SnmpEngine::Worker::post(Command&& command)
{
    if (!m_running) {
        if (command.done) {
            SnmpReply reply;
            reply.code = -408;
            reply.bindings = command.bindings;
            command.done(std::move(reply));
        }
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(command));
        m_queued.fetch_add(1);
    }
    // A worker that is polling finds the command by itself.
    if (m_sleeping.load()) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void SnmpEngine::Worker::stop()
{
    if (!m_running)
        return;
    Command command;
    command.kind = Command::Stop;
    post(std::move(command));
    m_thread.join();
    m_running = false;
    ::close(m_wakeFd);
    m_wakeFd = -1;
}

bool SnmpEngine::Worker::initLibrary()
{
    // No MIB files, no configuration files, no persistent state of the library's own.
    ::setenv("MIBS", "", 1);
    ::setenv("MIBDIRS", "", 1);
    ::setenv("SNMPCONFPATH", "", 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_NO_TOKEN_WARNINGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_QUICK_PRINT, 1);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
    // The library makes a certificate index folder under its persistent directory at start
    // (/var/lib/snmp by default); a file as that directory makes it create nothing.
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, "/dev/null");
    // Without any log handler the library writes its messages to standard error.
    snmp_disable_log();
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
    init_snmp("tarvo600");
    return true;
}

void SnmpEngine::Worker::releaseLibrary()
{
    // The library's tables, then the cryptography state that its start made on this thread
    // (error queue, random generators), which would otherwise outlive the thread.
    snmp_shutdown("tarvo600");
    OPENSSL_thread_stop();
}

void SnmpEngine::Worker::run(std::promise<bool> started)
{
    pthread_setname_np(pthread_self(), "snmp-engine");
    started.set_value(initLibrary());
    using Clock = std::chrono::steady_clock;
    while (!m_stopping) {
        if (m_completed) {
            m_completed = false;
            if (m_spin.wait(kWorkerSpinMicros, [this] { return m_queued.load() > 0; })) {
                drainCommands();
                continue;
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        int maxFd = 0;
        int block = 1;
        struct timeval timeout = {0, 0};
        snmp_select_info(&maxFd, &readable, &timeout, &block);
        FD_SET(m_wakeFd, &readable);
        maxFd = std::max(maxFd, m_wakeFd + 1);
        const bool hasDeadline = !block;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout.tv_sec) +
                                           std::chrono::microseconds(timeout.tv_usec);
        // Announce the sleep before the last look at the queue (paired with post()).
        m_sleeping.store(true);
        if (m_queued.load() > 0) {
            m_sleeping.store(false);
            drainCommands();
            continue;
        }
        const int count = ::select(maxFd, &readable, nullptr, nullptr, block ? nullptr : &timeout);
        m_sleeping.store(false);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            // A closed socket in the set: retry after the library rebuilt its list.
            snmp_timeout();
            continue;
        }
        if (count > 0) {
            if (FD_ISSET(m_wakeFd, &readable)) {
                uint64_t value = 0;
                [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &value, sizeof value);
                FD_CLR(m_wakeFd, &readable);
                if (count > 1)
                    snmp_read(&readable);
                drainCommands();
            } else {
                snmp_read(&readable);
            }
        }
        if (hasDeadline && Clock::now() >= deadline)
            snmp_timeout();
    }
    // Shut down: every outstanding operation completes.
    while (!m_sessions.empty())
        closeSession(m_sessions.size() - 1);
    releaseLibrary();
    std::deque<Command> left;
    {
        std::lock_guard lock(m_mutex);
        left.swap(m_queue);
    }
    for (Command& command : left) {
        if (command.done) {
            SnmpReply reply;
            reply.code = -408;
            reply.bindings = command.bindings;
            command.done(std::move(reply));
        }
    }
}

void SnmpEngine::Worker::drainCommands()
{
    for (;;) {
        Command command;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            command = std::move(m_queue.front());
            m_queue.pop_front();
            m_queued.fetch_sub(1);
        }
        switch (command.kind) {
        case Command::Stop:
            m_stopping = true;
            return;
        case Command::SetLocalEngine:
            setup_engineID(nullptr, command.engineId.constData());
            {
                // The library's own configuration hook stores the value plus one.
                QByteArray previous = QByteArray::number(std::max(0, command.boots - 1));
                engineBoots_conf("engineBoots", previous.data());
            }
            break;
        case Command::Send:
            send(command);
            break;
        }
    }
}

bool SnmpEngine::Worker::localizedKu(const oid* hash, u_int hashLength, const QByteArray& pass,
                                     u_char* out, size_t* outLength)
{
    // Pass-phrase hashing is costly: done once per protocol and pass phrase.
    std::string key = std::to_string(hashLength) + ':' + std::to_string(hash[hashLength - 1]) +
                      ':' + std::string(pass.constData(), static_cast<size_t>(pass.size()));
    auto found = m_kuCache.find(key);
    if (found == m_kuCache.end()) {
        u_char ku[USM_AUTH_KU_LEN];
        size_t kuLength = sizeof ku;
        if (generate_Ku(hash, hashLength, reinterpret_cast<const u_char*>(pass.constData()),
                        static_cast<size_t>(pass.size()), ku, &kuLength) != SNMPERR_SUCCESS)
            return false;
        found = m_kuCache.emplace(std::move(key), std::vector<u_char>(ku, ku + kuLength)).first;
    }
    if (found->second.size() > *outLength)
        return false;
    std::memcpy(out, found->second.data(), found->second.size());
    *outLength = found->second.size();
    return true;
}

void SnmpEngine::Worker::purgeUser(const std::string& name)
{
    // net-snmp keeps localized keys per (engine, user) and would reuse stale ones for a user
    // registered again with other pass phrases.
    struct usmUser* user = usm_get_userList();
    while (user) {
        struct usmUser* next = user->next;
        if (user->name && name == user->name) {
            usm_remove_user(user);
            usm_free_user(user);
        }
        user = next;
    }
}

SnmpEngine::Worker::Session* SnmpEngine::Worker::sessionFor(const SnmpTarget& target, int& failure)
{
    failure = 0;
    // Fast path: the same target as the session used last.
    if (m_lastSession < m_sessions.size() &&
        sameSession(m_sessions[m_lastSession].target, target)) {
        Session& session = m_sessions[m_lastSession];
        session.lastUse = ++m_useCounter;
        return &session;
    }
    const bool v3 = target.version == 3;
    std::string key = target.address.toStdString() + ':' + std::to_string(target.port) + '/' +
                      std::to_string(target.version);
    std::string userName;
    if (v3) {
        userName = target.securityName.toStdString();
        key += '/' + userName + '/' + std::to_string(target.securityLevel) + '/' +
               std::to_string(target.authProtocol) + '/' + std::to_string(target.privProtocol) +
               '/' + target.authPassword.toStdString() + '\x01' + target.privPassword.toStdString();
    }
    for (size_t i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions[i].key == key) {
            m_sessions[i].lastUse = ++m_useCounter;
            m_sessions[i].target = target;
            m_lastSession = i;
            return &m_sessions[i];
        }
    }
    if (v3) {
        // Another session of the same user with other credentials must go first.
        bool purge = false;
        for (size_t i = m_sessions.size(); i-- > 0;) {
            if (!m_sessions[i].userName.empty() && m_sessions[i].userName == userName) {
                closeSession(i);
                purge = true;
            }
        }
        if (purge)
            purgeUser(userName);
    }
    // Keep a handful of sessions; drop the least recently used one.
    if (m_sessions.size() >= 8) {
        size_t oldest = 0;
        for (size_t i = 1; i < m_sessions.size(); ++i) {
            if (m_sessions[i].lastUse < m_sessions[oldest].lastUse)
                oldest = i;
        }
        closeSession(oldest);
    }

    netsnmp_session settings;
    snmp_sess_init(&settings);
    const std::string peer =
        "udp:" + target.address.toStdString() + ':' + std::to_string(target.port);
    settings.peername = const_cast<char*>(peer.c_str());
    settings.timeout = static_cast<long>(std::max(1, target.timeoutCs)) * 10000L;
    settings.retries = std::max(0, target.retries);
    settings.version =
        v3 ? SNMP_VERSION_3 : (target.version == 0 ? SNMP_VERSION_1 : SNMP_VERSION_2c);
    if (v3) {
        settings.securityModel = USM_SEC_MODEL_NUMBER;
        settings.securityName = const_cast<char*>(userName.c_str());
        settings.securityNameLen = userName.size();
        settings.securityLevel = target.securityLevel == 3   ? SNMP_SEC_LEVEL_AUTHPRIV
                                 : target.securityLevel == 2 ? SNMP_SEC_LEVEL_AUTHNOPRIV
                                                             : SNMP_SEC_LEVEL_NOAUTH;
        if (settings.securityLevel >= SNMP_SEC_LEVEL_AUTHNOPRIV) {
            if (target.authProtocol == 3) {
                settings.securityAuthProto = usmHMACSHA1AuthProtocol;
                settings.securityAuthProtoLen = OID_LENGTH(usmHMACSHA1AuthProtocol);
            } else if (target.authProtocol == 2) {
                settings.securityAuthProto = usmHMACMD5AuthProtocol;
                settings.securityAuthProtoLen = OID_LENGTH(usmHMACMD5AuthProtocol);
            } else {
                failure = -312;
                return nullptr;
            }
            settings.securityAuthKeyLen = USM_AUTH_KU_LEN;
            if (!localizedKu(settings.securityAuthProto,
                             static_cast<u_int>(settings.securityAuthProtoLen), target.authPassword,
                             settings.securityAuthKey, &settings.securityAuthKeyLen)) {
                failure = -307;
                return nullptr;
            }
        }
        if (settings.securityLevel == SNMP_SEC_LEVEL_AUTHPRIV) {
            if (target.privProtocol == 2) {
                settings.securityPrivProto = usmDESPrivProtocol;
                settings.securityPrivProtoLen = OID_LENGTH(usmDESPrivProtocol);
            } else if (target.privProtocol == 19) {
                settings.securityPrivProto = usmAESPrivProtocol;
                settings.securityPrivProtoLen = OID_LENGTH(usmAESPrivProtocol);
            } else {
                failure = -313;
                return nullptr;
            }
            settings.securityPrivKeyLen = USM_PRIV_KU_LEN;
            if (!localizedKu(settings.securityAuthProto,
                             static_cast<u_int>(settings.securityAuthProtoLen), target.privPassword,
                             settings.securityPrivKey, &settings.securityPrivKeyLen)) {
                failure = -305;
                return nullptr;
            }
        }
    }
    // For SNMPv3 this discovers the agent's engine (blocking this worker only).
    netsnmp_session* handle = snmp_open(&settings);
    if (!handle) {
        const int error = settings.s_snmp_errno ? settings.s_snmp_errno
                          : snmp_errno          ? snmp_errno
                                                : SNMPERR_GENERR;
        failure = codeOfLibraryError(error);
        if (v3)
            purgeUser(userName);
        return nullptr;
    }
    Session session;
    session.handle = handle;
    session.key = std::move(key);
    session.userName = std::move(userName);
    session.lastUse = ++m_useCounter;
    session.target = target;
    m_sessions.push_back(std::move(session));
    m_lastSession = m_sessions.size() - 1;
    return &m_sessions.back();
}

void SnmpEngine::Worker::closeSession(size_t index)
{
    netsnmp_session* handle = m_sessions[index].handle;
    m_sessions.erase(m_sessions.begin() + static_cast<std::ptrdiff_t>(index));
    m_lastSession = SIZE_MAX;
    snmp_close(handle);
    // Operations the library dropped with the session still complete.
    std::vector<Pending*> orphans;
    for (Pending* pending : m_pending) {
        if (pending->session == handle)
            orphans.push_back(pending);
    }
    for (Pending* pending : orphans)
        finish(pending, -408, nullptr);
}

SnmpEngine::Worker::Pending* SnmpEngine::Worker::acquirePending()
{
    auto* pending = new Pending;
    m_pending.push_back(pending);
    return pending;
}

bool SnmpEngine::Worker::isPending(const Pending* pending) const
{
    return std::find(m_pending.begin(), m_pending.end(), pending) != m_pending.end();
}

void SnmpEngine::Worker::send(Command& command)
{
    Pending* pending = acquirePending();
    pending->target = std::move(command.target);
    pending->done = std::move(command.done);
    pending->synchronous = command.synchronous;
    pending->sent = std::move(command.bindings);
    pending->session = nullptr;
    const SnmpTarget& target = pending->target;

    int failure = 0;
    Session* session = sessionFor(target, failure);
    if (!session) {
        finish(pending, failure ? failure : -401, nullptr);
        return;
    }
    netsnmp_session* handle = session->handle;
    pending->session = handle;
    handle->timeout = static_cast<long>(std::max(1, target.timeoutCs)) * 10000L;
    handle->retries = std::max(0, target.retries);

    const int pduType = command.command == SnmpCommand::Set       ? SNMP_MSG_SET
                        : command.command == SnmpCommand::GetNext ? SNMP_MSG_GETNEXT
                                                                  : SNMP_MSG_GET;
    netsnmp_pdu* pdu = snmp_pdu_create(pduType);
    bool built = pdu != nullptr;
    if (built && target.version != 3) {
        const QByteArray& community = target.community;
        pdu->community = static_cast<u_char*>(std::malloc(std::max<size_t>(1, community.size())));
        std::memcpy(pdu->community, community.constData(), static_cast<size_t>(community.size()));
        pdu->community_len = static_cast<size_t>(community.size());
    }
    if (built && target.version == 3) {
        if (!target.contextName.isEmpty()) {
            pdu->contextName = static_cast<char*>(
                netsnmp_memdup(target.contextName.constData(), target.contextName.size()));
            pdu->contextNameLen = static_cast<size_t>(target.contextName.size());
        }
        if (!target.contextEngineId.isEmpty()) {
            pdu->contextEngineID = static_cast<u_char*>(
                netsnmp_memdup(target.contextEngineId.constData(), target.contextEngineId.size()));
            pdu->contextEngineIDLen = static_cast<size_t>(target.contextEngineId.size());
        }
    }
    // The sent OIDs are kept: an answer naming the same OID reuses the text sent.
    const bool withValues = command.command == SnmpCommand::Set;
    // A repeated get sends the texts of the one before: their parsed names are reused.
    const QVector<SnmpVarBind>& sent = pending->sent;
    bool reuse = built && !withValues && sent.size() == m_parsedTexts.size();
    for (int i = 0; reuse && i < sent.size(); ++i)
        reuse = sent[i].oid == m_parsedTexts[i];
    if (reuse) {
        pending->sentNames = m_parsedNames;
        pending->sentLengths = m_parsedLengths;
        size_t offset = 0;
        for (int i = 0; built && i < sent.size(); ++i) {
            const size_t length = m_parsedLengths[static_cast<size_t>(i)];
            built = addBinding(pdu, m_parsedNames.data() + offset, length, sent[i], false);
            offset += length;
        }
    } else {
        pending->sentNames.clear();
        pending->sentLengths.clear();
        for (int i = 0; built && i < sent.size(); ++i) {
            oid name[MAX_OID_LEN];
            size_t length = 0;
            built = parseOid(sent[i].oid, name, length) &&
                    addBinding(pdu, name, length, sent[i], withValues);
            pending->sentNames.insert(pending->sentNames.end(), name, name + length);
            pending->sentLengths.push_back(length);
        }
        m_parsedTexts.clear();
        if (built && !withValues) {
            for (const SnmpVarBind& vb : sent)
                m_parsedTexts.push_back(vb.oid);
            m_parsedNames = pending->sentNames;
            m_parsedLengths = pending->sentLengths;
        }
    }
    if (!built) {
        if (pdu)
            snmp_free_pdu(pdu);
        finish(pending, -411, nullptr);
        return;
    }
    if (snmp_async_send(handle, pdu, &Worker::callback, pending) == 0) {
        const int error = handle->s_snmp_errno ? handle->s_snmp_errno : SNMPERR_GENERR;
        snmp_free_pdu(pdu);
        if (isPending(pending))
            finish(pending, codeOfLibraryError(error), nullptr);
    }
}

void SnmpEngine::Worker::finish(Pending* pending, int code, netsnmp_pdu* answer)
{
    m_pending.erase(std::find(m_pending.begin(), m_pending.end(), pending));
    m_completed = true;
    SnmpReply reply;
    reply.code = code;
    reply.agentAddress = pending->target.address;
    reply.agentPort = pending->target.port;
    if (answer) {
        reply.errorIndex = static_cast<int>(answer->errindex);
        int count = 0;
        for (const netsnmp_variable_list* v = answer->variables; v; v = v->next_variable)
            ++count;
        reply.bindings.reserve(count);
        int k = 0;
        size_t offset = 0;
        for (const netsnmp_variable_list* v = answer->variables; v; v = v->next_variable, ++k) {
            // A get answers with the OIDs asked: their texts are at hand.
            const QString* known = nullptr;
            if (k < pending->sent.size() && static_cast<size_t>(k) < pending->sentLengths.size()) {
                const size_t length = pending->sentLengths[static_cast<size_t>(k)];
                if (length == v->name_length &&
                    std::equal(v->name, v->name + length,
                               pending->sentNames.begin() + static_cast<std::ptrdiff_t>(offset)))
                    known = &pending->sent[k].oid;
                offset += length;
            }
            reply.bindings.push_back(fromNetsnmp(v, known));
        }
    } else {
        reply.bindings = std::move(pending->sent);
        for (SnmpVarBind& vb : reply.bindings) {
            vb.type = SnmpVarBind::Null;
            vb.octets.clear();
            vb.objectId.clear();
        }
    }
    std::function<void(SnmpReply &&)> done = std::move(pending->done);
    delete pending;
    if (done)
        done(std::move(reply));
}

int SnmpEngine::Worker::callback(int operation, netsnmp_session* session, int, netsnmp_pdu* pdu,
                                 void* magic)
{
    // The library may call more than once for one request (a security error, then the
    // report itself): only the first call completes it, later ones find it gone.
    Worker* worker = s_worker;
    auto* pending = static_cast<Pending*>(magic);
    if (!worker || !worker->isPending(pending))
        return 1;
    switch (operation) {
    case NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE:
        if (pdu->command == SNMP_MSG_REPORT) {
            worker->finish(pending, codeOfLibraryError(snmpv3_get_report_type(pdu)), nullptr);
        } else {
            worker->finish(pending, codeOfErrorStatus(pdu->errstat), pdu);
        }
        return 1;
    case NETSNMP_CALLBACK_OP_TIMED_OUT:
        worker->finish(pending, -405, nullptr);
        return 1;
    case NETSNMP_CALLBACK_OP_SEC_ERROR:
        if (pdu && pdu->command == SNMP_MSG_REPORT) {
            worker->finish(pending, codeOfLibraryError(snmpv3_get_report_type(pdu)), nullptr);
            return 1;
        }
        [[fallthrough]];
    case NETSNMP_CALLBACK_OP_SEND_FAILED:
    case NETSNMP_CALLBACK_OP_DISCONNECT: {
        const int error = session && session->s_snmp_errno             ? session->s_snmp_errno
                          : operation == NETSNMP_CALLBACK_OP_SEC_ERROR ? SNMPERR_USM_GENERICERROR
                                                                       : SNMPERR_BAD_SENDTO;
        worker->finish(pending, codeOfLibraryError(error), nullptr);
        return 1;
    }
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------------------

SnmpEngine::SnmpEngine() : m_worker(std::make_unique<Worker>())
{
    // The cryptography library frees its shared state when the process exits. Starting it
    // here (as the library's start would, configuration included), before this engine is
    // complete, puts that cleanup after the engine's own shutdown: the worker never runs on
    // freed state, and can release what it holds on its thread.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
}

SnmpEngine::~SnmpEngine()
{
    shutdown();
}

SnmpEngine& SnmpEngine::instance()
{
    static SnmpEngine engine;
    return engine;
}

bool SnmpEngine::start()
{
    return m_worker->start();
}

bool SnmpEngine::isRunning() const
{
    return m_worker->running();
}

void SnmpEngine::setLocalEngine(const QByteArray& engineId, int boots)
{
    Command command;
    command.kind = Command::SetLocalEngine;
    command.engineId = engineId;
    command.boots = boots;
    m_worker->post(std::move(command));
}

SnmpReply SnmpEngine::execute(const SnmpTarget& target, SnmpCommand command,
                              const QVector<SnmpVarBind>& bindings)
{
    // Wait on this operation alone: no other completion runs meanwhile. Each calling thread
    // keeps one slot (its synchronous operations never overlap); the worker holds a reference
    // while it signals, and makes the wake-up call only when the caller sleeps.
    struct Slot
    {
        std::atomic<quint32> completed{0}; // ticket of the last completed operation
        std::atomic<bool> sleeping{false};
        SnmpReply reply;
    };
    static_assert(sizeof(std::atomic<quint32>) == sizeof(quint32));
    thread_local const std::shared_ptr<Slot> slot = std::make_shared<Slot>();
    const quint32 ticket = slot->completed.load(std::memory_order_relaxed) + 1;
    post(target, command, bindings, true, [slot = slot, ticket](SnmpReply&& reply) {
        slot->reply = std::move(reply);
        slot->completed.store(ticket);
        if (slot->sleeping.load())
            ::syscall(SYS_futex, &slot->completed, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    });
    // Local answers take a few tens of microseconds: poll briefly before sleeping, which
    // saves a thread wake-up per operation.
    thread_local SpinBudget spin;
    spin.wait(kSpinMicros,
              [&] { return slot->completed.load(std::memory_order_acquire) == ticket; });
    if (slot->completed.load() != ticket) {
        slot->sleeping.store(true);
        for (quint32 seen = slot->completed.load(); seen != ticket; seen = slot->completed.load())
            ::syscall(SYS_futex, &slot->completed, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
        slot->sleeping.store(false);
    }
    return std::move(slot->reply);
}

void SnmpEngine::submit(const SnmpTarget& target, SnmpCommand command,
                        const QVector<SnmpVarBind>& bindings, std::function<void(SnmpReply&&)> done)
{
    post(target, command, bindings, false, std::move(done));
}

void SnmpEngine::post(const SnmpTarget& target, SnmpCommand command,
                      const QVector<SnmpVarBind>& bindings, bool synchronous,
                      std::function<void(SnmpReply&&)> done)
{
    Command c;
    c.synchronous = synchronous;
    c.kind = Command::Send;
    c.target = target;
    c.command = command;
    c.bindings = bindings;
    c.done = std::move(done);
    m_worker->post(std::move(c));
}

void SnmpEngine::shutdown()
{
    m_worker->stop();
}
