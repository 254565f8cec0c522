// The adapter to net-snmp: with its conversions (NetsnmpConversions), the only file of the
// module that includes its headers. One lock guards the library: a synchronous caller takes
// it and runs its operation on its own thread, waiting for the answer itself (one thread
// wake-up per operation, as a plain blocking loop has). An asynchronous operation is sent by
// its caller when the agent's session is open and received by it while the answer is due
// (attend); everything else (opening sessions, later answers, timeouts) is done by the
// worker thread owned by SnmpEngine.
#include "snmp/SnmpEngine.h"

#include "snmp/ErrorCode.h"
#include "snmp/NetsnmpConversions.h"
#include "snmp/SpinBudget.h"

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
#include <map>
#include <mutex>
#include <openssl/crypto.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace NetsnmpConversions;

namespace {

// How long the worker polls for the next command after delivering a completion (its caller
// usually sends the next one at once).
constexpr int kWorkerSpinMicros = 40;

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

// Names the library session of a target: agent, version and, for SNMPv3, the credentials.
std::string sessionKey(const SnmpTarget& target)
{
    std::string key = target.address.toStdString() + ':' + std::to_string(target.port) + '/' +
                      std::to_string(target.version);
    if (target.version == 3) {
        key += '/' + target.securityName.toStdString() + '/' +
               std::to_string(target.securityLevel) + '/' + std::to_string(target.authProtocol) +
               '/' + std::to_string(target.privProtocol) + '/' + target.authPassword.toStdString() +
               '\x01' + target.privPassword.toStdString();
    }
    return key;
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
    bool attended = false;    // its caller receives the answer (SnmpEngine::attend)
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
    // Runs one operation on the calling thread and returns its reply.
    SnmpReply runHere(Command&& command);
    // Sends an attended operation from the calling thread; false when the worker must.
    bool sendAttended(Command& command);
    bool attend(int micros, bool handOverLate);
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
        OidNames sentOids; // the OIDs of `sent`, parsed
        std::function<void(SnmpReply&&)> done;
        bool synchronous = false;
        bool attended = false;
    };

    void run(std::promise<bool> started);
    bool initLibrary();
    void releaseLibrary();
    void drainCommands();
    void send(Command& command);
    Session* findSession(const SnmpTarget& target);
    Session* sessionFor(const SnmpTarget& target, int& failure);
    void closeSession(size_t index);
    void purgeUser(const std::string& name);
    bool localizedKu(const oid* hash, u_int hashLength, const QByteArray& pass, u_char* out,
                     size_t* outLength);
    void finish(Pending* pending, int code, netsnmp_pdu* answer);
    // Gives the attended operations to the worker and makes sure it listens.
    void handOver();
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
    SpinBudget m_spin;                   // the worker's polling for commands

    // Held by whichever thread calls into the library; the worker leaves it while it sleeps
    // or polls. It guards everything below.
    std::mutex m_library;
    bool m_completed = false; // an asynchronous completion was delivered since the last wait
    bool m_watching = false;  // the worker's sleep watches the library's sockets
    quint64 m_callerRuns = 0; // times callers used the library on their own threads
    size_t m_attended = 0;    // outstanding operations whose callers receive the answers
    quint64 m_finished = 0;   // operations completed so far
    std::vector<Session> m_sessions;
    size_t m_lastSession = SIZE_MAX;
    std::vector<Pending*> m_pending; // sent, not yet completed (owned)
    std::map<std::string, std::vector<u_char>> m_kuCache;
    OidNames m_lastSent;     // the OIDs of the last get or walk step sent
    OidNames m_lastAnswered; // the OIDs of the last answer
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
            reply.code = ErrorCode::SessionClosed;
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
    std::unique_lock library(m_library);
    started.set_value(initLibrary());
    using Clock = std::chrono::steady_clock;
    while (!m_stopping) {
        if (m_completed) {
            m_completed = false;
            library.unlock();
            const bool more =
                m_spin.wait(kWorkerSpinMicros, [this] { return m_queued.load() > 0; });
            library.lock();
            if (more) {
                drainCommands();
                continue;
            }
        }
        fd_set watched;
        FD_ZERO(&watched);
        int maxFd = 0;
        int block = 1;
        struct timeval timeout = {0, 0};
        // Only operations of its own keep the worker listening: a caller that runs an
        // operation itself receives it itself.
        m_watching = m_pending.size() > m_attended;
        if (m_watching)
            snmp_select_info(&maxFd, &watched, &timeout, &block);
        FD_SET(m_wakeFd, &watched);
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
        const quint64 callerRuns = m_callerRuns;
        fd_set readable = watched;
        library.unlock();
        int count = ::select(maxFd, &readable, nullptr, nullptr, block ? nullptr : &timeout);
        library.lock();
        m_sleeping.store(false);
        m_watching = false;
        if (count > 0 && m_callerRuns != callerRuns) {
            // A caller used the library meanwhile and may have read what woke us: look again.
            struct timeval now = {0, 0};
            readable = watched;
            count = ::select(maxFd, &readable, nullptr, nullptr, &now);
        }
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
            reply.code = ErrorCode::SessionClosed;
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

SnmpReply SnmpEngine::Worker::runHere(Command&& command)
{
    std::unique_lock library(m_library);
    // Commands queued before this one go first, as they would through the queue.
    if (m_running && !m_stopping)
        drainCommands();
    if (!m_running || m_stopping) {
        SnmpReply reply;
        reply.code = ErrorCode::SessionClosed;
        reply.bindings = std::move(command.bindings);
        return reply;
    }
    ++m_callerRuns;
    SnmpReply reply;
    bool finished = false;
    command.synchronous = true;
    command.done = [&reply, &finished](SnmpReply&& outcome) {
        reply = std::move(outcome);
        finished = true;
    };
    send(command);
    // Everything the library waits for is served here meanwhile, the worker's operations too.
    while (!finished) {
        fd_set readable;
        FD_ZERO(&readable);
        int maxFd = 0;
        int block = 1;
        struct timeval timeout = {0, 0};
        snmp_select_info(&maxFd, &readable, &timeout, &block);
        if (block)
            timeout = {0, 100000}; // an operation outstanding always has a deadline
        const int count = ::select(maxFd, &readable, nullptr, nullptr, &timeout);
        if (count > 0)
            snmp_read(&readable);
        else if (count == 0 || errno != EINTR)
            snmp_timeout();
    }
    // Operations of the worker still outstanding need it listening.
    if (m_pending.size() > m_attended && !m_watching) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
    return reply;
}

bool SnmpEngine::Worker::sendAttended(Command& command)
{
    std::unique_lock library(m_library);
    // Commands queued before go first; opening a session may wait for the agent (SNMPv3
    // discovery): both are the worker's.
    if (!m_running || m_stopping || m_queued.load() > 0 || !findSession(command.target))
        return false;
    command.attended = true;
    send(command);
    return true;
}

bool SnmpEngine::Worker::attend(int micros, bool handOverLate)
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock library(m_library, std::try_to_lock);
    if (!library.owns_lock())
        return true; // in use: its user serves everything, or the worker is busy for a moment
    if (m_attended == 0)
        return false;
    ++m_callerRuns;
    const quint64 finishedBefore = m_finished;
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(std::max(0, micros));
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        int maxFd = 0;
        int block = 1;
        struct timeval timeout = {0, 0};
        snmp_select_info(&maxFd, &readable, &timeout, &block);
        const auto left = std::max<qint64>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count());
        const qint64 libraryMicros =
            block ? left + 1 : qint64(timeout.tv_sec) * 1000000 + timeout.tv_usec;
        const bool libraryFirst = libraryMicros <= left;
        const qint64 wait = std::min(left, libraryMicros);
        struct timeval waitTime = {static_cast<time_t>(wait / 1000000),
                                   static_cast<suseconds_t>(wait % 1000000)};
        const int count = ::select(maxFd, &readable, nullptr, nullptr, &waitTime);
        if (count > 0)
            snmp_read(&readable);
        else if ((count == 0 && libraryFirst) || (count < 0 && errno != EINTR))
            snmp_timeout();
        if (m_attended == 0)
            return false;
        if (m_finished != finishedBefore)
            return true;
        if (Clock::now() >= until)
            break;
    }
    if (!handOverLate)
        return true;
    handOver();
    return false;
}

void SnmpEngine::Worker::handOver()
{
    for (Pending* pending : m_pending)
        pending->attended = false;
    m_attended = 0;
    // Woken even when it listens: its sleep does not know these operations' deadlines.
    if (!m_pending.empty()) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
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

SnmpEngine::Worker::Session* SnmpEngine::Worker::findSession(const SnmpTarget& target)
{
    // Fast path: the same target as the session used last.
    if (m_lastSession < m_sessions.size() &&
        sameSession(m_sessions[m_lastSession].target, target)) {
        Session& session = m_sessions[m_lastSession];
        session.lastUse = ++m_useCounter;
        return &session;
    }
    const std::string key = sessionKey(target);
    for (size_t i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions[i].key == key) {
            m_sessions[i].lastUse = ++m_useCounter;
            m_sessions[i].target = target;
            m_lastSession = i;
            return &m_sessions[i];
        }
    }
    return nullptr;
}

SnmpEngine::Worker::Session* SnmpEngine::Worker::sessionFor(const SnmpTarget& target, int& failure)
{
    failure = 0;
    if (Session* open = findSession(target))
        return open;
    const bool v3 = target.version == 3;
    std::string key = sessionKey(target);
    std::string userName = v3 ? target.securityName.toStdString() : std::string();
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
    // Keep a handful of sessions; drop the least recently used one that has nothing on its
    // way (closing a session fails its outstanding operations: with many agents asked at once
    // the sessions grow instead).
    if (m_sessions.size() >= 8) {
        size_t oldest = SIZE_MAX;
        for (size_t i = 0; i < m_sessions.size(); ++i) {
            const netsnmp_session* handle = m_sessions[i].handle;
            const bool busy =
                std::any_of(m_pending.begin(), m_pending.end(),
                            [handle](const Pending* p) { return p->session == handle; });
            if (!busy && (oldest == SIZE_MAX || m_sessions[i].lastUse < m_sessions[oldest].lastUse))
                oldest = i;
        }
        if (oldest != SIZE_MAX)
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
                failure = ErrorCode::UnsupportedAuthProtocol;
                return nullptr;
            }
            settings.securityAuthKeyLen = USM_AUTH_KU_LEN;
            if (!localizedKu(settings.securityAuthProto,
                             static_cast<u_int>(settings.securityAuthProtoLen), target.authPassword,
                             settings.securityAuthKey, &settings.securityAuthKeyLen)) {
                failure = ErrorCode::AuthenticationError;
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
                failure = ErrorCode::UnsupportedPrivProtocol;
                return nullptr;
            }
            settings.securityPrivKeyLen = USM_PRIV_KU_LEN;
            if (!localizedKu(settings.securityAuthProto,
                             static_cast<u_int>(settings.securityAuthProtoLen), target.privPassword,
                             settings.securityPrivKey, &settings.securityPrivKeyLen)) {
                failure = ErrorCode::EncryptionError;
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
        finish(pending, ErrorCode::SessionClosed, nullptr);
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
    pending->attended = command.attended;
    if (pending->attended)
        ++m_attended;
    pending->sent = std::move(command.bindings);
    pending->session = nullptr;
    const SnmpTarget& target = pending->target;

    int failure = 0;
    Session* session = sessionFor(target, failure);
    if (!session) {
        finish(pending, failure ? failure : ErrorCode::OperationFailed, nullptr);
        return;
    }
    netsnmp_session* handle = session->handle;
    pending->session = handle;
    handle->timeout = static_cast<long>(std::max(1, target.timeoutCs)) * 10000L;
    handle->retries = std::max(0, target.retries);

    const int pduType = command.command == SnmpCommand::Set       ? SNMP_MSG_SET
                        : command.command == SnmpCommand::GetNext ? SNMP_MSG_GETNEXT
                        : command.command == SnmpCommand::GetBulk ? SNMP_MSG_GETBULK
                                                                  : SNMP_MSG_GET;
    netsnmp_pdu* pdu = snmp_pdu_create(pduType);
    bool built = pdu != nullptr;
    if (built && pduType == SNMP_MSG_GETBULK) {
        pdu->non_repeaters = 0;
        pdu->max_repetitions = std::max(1, target.maxRepetitions);
    }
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
    // A repeated get sends the texts of the one before, a walk step those of the last
    // answer: their parsed names are reused.
    const QVector<SnmpVarBind>& sent = pending->sent;
    pending->sentOids.clear();
    for (int i = 0; built && i < sent.size(); ++i) {
        oid parsed[MAX_OID_LEN];
        size_t length = 0;
        bool canonical = false;
        const oid* name = withValues ? nullptr : m_lastSent.find(i, sent[i].oid, length, canonical);
        if (!name && !withValues)
            name = m_lastAnswered.find(i, sent[i].oid, length, canonical);
        if (!name) {
            built = parseOid(sent[i].oid, parsed, length, &canonical);
            name = parsed;
        }
        built = built && addBinding(pdu, name, length, sent[i], withValues);
        pending->sentOids.append(sent[i].oid, name, length, canonical);
    }
    if (built && !withValues)
        m_lastSent = pending->sentOids;
    if (!built) {
        if (pdu)
            snmp_free_pdu(pdu);
        finish(pending, ErrorCode::InvalidPdu, nullptr);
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
    ++m_finished;
    if (pending->attended)
        --m_attended;
    // The worker polls for the next command after delivering a completion of its own.
    if (!pending->synchronous && std::this_thread::get_id() == m_thread.get_id())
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
        m_lastAnswered.clear();
        const OidNames& asked = pending->sentOids;
        for (const netsnmp_variable_list* v = answer->variables; v; v = v->next_variable, ++k) {
            // A get answers with the OIDs asked: their texts are at hand. A walk step answers
            // with the OIDs after them: their texts begin as those asked. A bulk answer holds
            // one such row after the other.
            const int a = asked.size() > 0 ? k % asked.size() : k;
            QString text;
            bool canonical = true;
            if (a < asked.size() && std::equal(v->name, v->name + v->name_length, asked.name(a),
                                               asked.name(a) + asked.length(a))) {
                text = asked.text(a);
                canonical = asked.canonical(a);
            } else if (a < asked.size() && asked.canonical(a)) {
                text = oidTextNear(asked.text(a), asked.name(a), asked.length(a), v->name,
                                   v->name_length);
            } else {
                text = oidText(v->name, v->name_length);
            }
            m_lastAnswered.append(text, v->name, v->name_length, canonical);
            reply.bindings.push_back(fromNetsnmp(v, &text));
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
        worker->finish(pending, ErrorCode::RequestTimedOut, nullptr);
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
    Command c;
    c.kind = Command::Send;
    c.target = target;
    c.command = command;
    c.bindings = bindings;
    return m_worker->runHere(std::move(c));
}

void SnmpEngine::submit(const SnmpTarget& target, SnmpCommand command,
                        const QVector<SnmpVarBind>& bindings, std::function<void(SnmpReply&&)> done,
                        bool attended)
{
    if (attended) {
        Command c;
        c.kind = Command::Send;
        c.target = target;
        c.command = command;
        c.bindings = bindings;
        c.done = std::move(done);
        if (m_worker->sendAttended(c))
            return;
        done = std::move(c.done);
    }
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

bool SnmpEngine::attend(int micros, bool handOver)
{
    return m_worker->attend(micros, handOver);
}

void SnmpEngine::shutdown()
{
    m_worker->stop();
}
