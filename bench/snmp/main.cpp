// Measures the SNMP access layer against the floor: a plain synchronous loop over
// net-snmp's single-session API, run in a forked child so that the two never share the
// library's global state. Both talk to one simulated device started here. Each workload
// runs in alternating rounds; the ratio is that of the medians, the best runs beside it.
// Options: --rounds N; --profile <g|a|w|v>... [repeat] [--floor] runs the last workload only,
// after one run of each letter before it.
#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpSession.h"
#include "snmp/ValueText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Operation counts for one run of each workload. perOperation and the Entry table divide by them,
// and kTableRows is also written into the simulator's state file and checked against the rows each
// walk counts.
constexpr int kSyncGets = 2000;
constexpr int kAsyncGets = 2000;
constexpr int kTableRows = 500;
constexpr int kV3Gets = 500;
// Used when --rounds is absent. A --rounds value that does not parse as a number reads as 0 and is
// raised to 1.
constexpr int kRounds = 15;

// The same user and passphrases go to the floor session, the layer's request and the simulator's
// --v3-user argument, so all three must agree.
const char* const kUser = "benchuser";
const char* const kAuthPass = "bench-auth-pass";
const char* const kPrivPass = "bench-priv-pass";

// A macro rather than a constant, so that adjacent string literals join it to each column suffix
// at compile time.
#define CLIENTS "1.3.6.1.4.1.32473.11.37.4.4.5.2.1"

// Textual OIDs for the floor, parsed once per run by parseOids. They name the five objects of
// kScalars with the instance suffix .0 added.
const char* const kScalarOids[] = {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.3.0",
                                   "1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.6.0"};
// Six column OIDs, in the same order as kClients. floorRequest treats the first one as the table's
// base when it decides whether a walk has ended.
const char* const kColumnOids[] = {CLIENTS ".1", CLIENTS ".2", CLIENTS ".3",
                                   CLIENTS ".4", CLIENTS ".5", CLIENTS ".6"};

// Descriptor table handed to DeRAVAVarList. It ends with an entry whose first field is null.
const SnmpVarDesc kScalars[] = {
    {"1.3.6.1.2.1.1.1", "sysDescr", ValueText::DisplayString, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.2", "sysObjectID", ValueText::ObjectId, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.3", "sysUpTime", ValueText::TimeTicks, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.5", "sysName", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {"1.3.6.1.2.1.1.6", "sysLocation", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {nullptr},
};

const SnmpVarDesc kClients[] = {
    {CLIENTS ".1", "Index", ValueText::Integer, SnmpAccess::Read},
    {CLIENTS ".2", "MAC", ValueText::MacAddress, SnmpAccess::Read},
    {CLIENTS ".3", "Band", ValueText::Integer, SnmpAccess::Read},
    {CLIENTS ".4", "Authentication", ValueText::Integer, SnmpAccess::Read},
    {CLIENTS ".5", "Signal", ValueText::Integer, SnmpAccess::Read},
    {CLIENTS ".6", "PowerSaving", ValueText::Integer, SnmpAccess::Read},
    {nullptr},
};

// The letters are chars so that a workload crosses the pipe as a single byte and matches the
// letters given after --profile. Quit ends the floor process.
enum Workload : char
{
    SyncGet = 'g',
    AsyncGet = 'a',
    Walk = 'w',
    V3Get = 'v',
    Quit = 'q'
};

// Processor time of the whole process (every thread), in seconds.
double processCpu()
{
    // Zero-initialised, so if clock_gettime fails the function returns 0 rather than garbage.
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, tv_sec 2 and tv_nsec 500000000 give 2.5 seconds.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time in user and system mode and voluntary context switches of the whole
// process (every thread), to see where a run's processor time goes.
struct Usage
{
    double user = 0;   // seconds
    double system = 0; // seconds
    double switches = 0;
};

// getrusage reports times as timeval, hence the microsecond factor. ru_nvcsw counts voluntary
// context switches only.
Usage processUsage()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    const auto secs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {secs(u.ru_utime), secs(u.ru_stime), static_cast<double>(u.ru_nvcsw)};
}

// A run's usage is the difference of two snapshots, the one after minus the one before.
Usage operator-(const Usage& a, const Usage& b)
{
    return {a.user - b.user, a.system - b.system, a.switches - b.switches};
}

// Processor time the last run took in this process, and its usage.
double g_runCpu = 0;
// Set at the end of each floorRun and layerRun. After the fork each process has its own copy, so
// the child sends its values over the pipe and the parent reads layer values from here.
Usage g_runUsage;

// Wall-clock seconds since start, on the monotonic clock, so system clock changes do not disturb a
// run.
double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- the floor: plain net-snmp ---------------------------------------------------------

void* openFloorSession(int port, bool v3)
{
    // snmp_sess_init fills in library defaults. Only the fields set below differ from them.
    netsnmp_session settings;
    snmp_sess_init(&settings);
    // peername points into this local string, which stays alive until after snmp_sess_open has
    // been called.
    const std::string peer = "udp:127.0.0.1:" + std::to_string(port);
    settings.peername = const_cast<char*>(peer.c_str());
    // net-snmp counts the timeout in microseconds, so each request waits one second and is retried
    // once.
    settings.timeout = 1000000;
    settings.retries = 1;
    if (v3) {
        settings.version = SNMP_VERSION_3;
        settings.securityName = const_cast<char*>(kUser);
        settings.securityNameLen = std::strlen(kUser);
        settings.securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
        settings.securityAuthProto = usmHMACSHA1AuthProtocol;
        settings.securityAuthProtoLen = OID_LENGTH(usmHMACSHA1AuthProtocol);
        settings.securityAuthKeyLen = USM_AUTH_KU_LEN;
        // generate_Ku hashes the passphrase into the key buffer. The key length is passed in as
        // the buffer's size and comes back as the key's actual length.
        generate_Ku(settings.securityAuthProto, settings.securityAuthProtoLen,
                    reinterpret_cast<const u_char*>(kAuthPass), std::strlen(kAuthPass),
                    settings.securityAuthKey, &settings.securityAuthKeyLen);
        // The privacy key is hashed with the authentication protocol as well, since generate_Ku
        // derives a key from a passphrase with a hash function.
        settings.securityPrivProto = usmDESPrivProtocol;
        settings.securityPrivProtoLen = OID_LENGTH(usmDESPrivProtocol);
        settings.securityPrivKeyLen = USM_PRIV_KU_LEN;
        generate_Ku(settings.securityAuthProto, settings.securityAuthProtoLen,
                    reinterpret_cast<const u_char*>(kPrivPass), std::strlen(kPrivPass),
                    settings.securityPrivKey, &settings.securityPrivKeyLen);
    } else {
        settings.version = SNMP_VERSION_2c;
        settings.community = reinterpret_cast<u_char*>(const_cast<char*>("kestra"));
        settings.community_len = 6;
    }
    // Opens a session of net-snmp's single-session API. The returned handle works only with the
    // snmp_sess_* calls below, and it is null if opening fails.
    return snmp_sess_open(&settings);
}

using Oid = std::vector<oid>;

// Each text is parsed into numeric sub-identifiers. length is the buffer's capacity on input and
// the parsed length on output.
std::vector<Oid> parseOids(const char* const* texts, int count)
{
    std::vector<Oid> oids;
    for (int i = 0; i < count; ++i) {
        oid name[MAX_OID_LEN];
        size_t length = MAX_OID_LEN;
        read_objid(texts[i], name, &length);
        oids.emplace_back(name, name + length);
    }
    return oids;
}

// One request with OIDs parsed beforehand; for a walk step, next holds the positions.
bool floorRequest(void* session, int command, const std::vector<Oid>& oids, std::vector<Oid>* next)
{
    netsnmp_pdu* pdu = snmp_pdu_create(command);
    const int count = static_cast<int>(oids.size());
    for (int i = 0; i < count; ++i) {
        // On the first walk step every entry of next is empty, so the column bases themselves are
        // sent. After that, the names from the previous response are sent.
        const Oid& name = next && !(*next)[i].empty() ? (*next)[i] : oids[i];
        snmp_add_null_var(pdu, name.data(), name.size());
    }
    netsnmp_pdu* response = nullptr;
    const int status = snmp_sess_synch_response(session, pdu, &response);
    // A request succeeds only if the exchange itself succeeded, a response arrived and that
    // response carries no error status.
    bool ok = status == STAT_SUCCESS && response && response->errstat == SNMP_ERR_NOERROR;
    if (ok && next) {
        // Positions for the next row; the walk ends when the first column leaves its table.
        int i = 0;
        for (netsnmp_variable_list* v = response->variables; v && i < count; v = v->next_variable)
            (*next)[i++].assign(v->name, v->name + v->name_length);
        // The walk ends when the first column leaves its table. Take a base of N sub-identifiers:
        // a returned name of CLIENTS.1.7 is longer and starts with the base, so the walk
        // continues; once the next object is CLIENTS.2.x, the prefix no longer matches and ok
        // turns false.
        const Oid& base = oids[0];
        ok = (*next)[0].size() > base.size() &&
             std::equal(base.begin(), base.end(), (*next)[0].begin());
    }
    // The response is freed whether or not the request counted as a success.
    if (response)
        snmp_free_pdu(response);
    return ok;
}

// Opening the session and parsing the OIDs stay outside the timed span. AsyncGet runs the same
// synchronous loop as SyncGet here, because this floor has only the synchronous call.
double floorRun(Workload workload, int port)
{
    void* session = openFloorSession(port, workload == V3Get);
    const std::vector<Oid> scalars = parseOids(kScalarOids, 5);
    const std::vector<Oid> columns = parseOids(kColumnOids, 6);
    const double cpuStart = processCpu();
    const Usage usageStart = processUsage();
    const auto start = std::chrono::steady_clock::now();
    int failures = 0;
    if (workload == SyncGet || workload == AsyncGet || workload == V3Get) {
        const int count = workload == V3Get ? kV3Gets : kSyncGets;
        for (int i = 0; i < count; ++i)
            failures += floorRequest(session, SNMP_MSG_GET, scalars, nullptr) ? 0 : 1;
    } else {
        // Six empty positions, so that the first GETNEXT asks for the column bases.
        std::vector<Oid> next(6);
        int rows = 0;
        // rows counts the steps that stay inside the table, but the step that leaves it is sent
        // too. A 500-row walk therefore issues 501 requests, matching the kTableRows + 1 used per
        // operation. The 10000 cap stops a walk whose table never ends.
        while (floorRequest(session, SNMP_MSG_GETNEXT, columns, &next) && rows < 10000)
            ++rows;
        if (rows != kTableRows)
            std::fprintf(stderr, "floor walk: %d rows\n", rows);
    }
    const double elapsed = seconds(start);
    // These measurements cover whichever process runs floorRun, which is the forked child.
    g_runCpu = processCpu() - cpuStart;
    g_runUsage = processUsage() - usageStart;
    if (failures)
        std::fprintf(stderr, "floor: %d failures\n", failures);
    // Closing the session comes after the timing, so it is not counted in the run.
    snmp_sess_close(session);
    return elapsed;
}

// The floor's process: reads a workload letter, answers with the elapsed seconds.
[[noreturn]] void floorProcess(int commands, int results, int port)
{
    ::prctl(PR_SET_NAME, "snmp_floor");
    // No configuration files are read and no persistent state is written. With MIBS and MIBDIRS
    // empty no MIBs are loaded, which is enough because every OID here is numeric.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    ::setenv("MIBS", "", 1);
    ::setenv("MIBDIRS", "", 1);
    // Nothing created under the library's persistent directory, nothing on standard error.
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, "/dev/null");
    snmp_disable_log();
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
    // init_snmp comes after the settings above so that it starts with them already in place.
    init_snmp("snmp_bench_floor");
    char workload = 0;
    // The protocol is one command byte in and five doubles out. End of file on the pipe, or the
    // Quit letter, ends the loop. _exit leaves without running the destructors of objects
    // inherited from the parent, such as its temporary directory.
    while (::read(commands, &workload, 1) == 1 && workload != Quit) {
        // The order must match what floorTime unpacks: elapsed seconds, processor seconds, user,
        // system, then switches.
        const double answer[5] = {floorRun(static_cast<Workload>(workload), port), g_runCpu,
                                  g_runUsage.user, g_runUsage.system, g_runUsage.switches};
        // If this write comes up short, the parent's read gets fewer bytes than expected and
        // floorTime reports -1.
        [[maybe_unused]] ssize_t n = ::write(results, answer, sizeof answer);
    }
    ::_exit(0);
}

// ---- this layer ------------------------------------------------------------------------

void configure(DeRAVARequest& request, int port, bool v3)
{
    // The layer-side counterpart of openFloorSession, aimed at the same simulator and using the
    // same credentials.
    request.Device.Address = QStringLiteral("127.0.0.1");
    request.Device.Port = static_cast<quint16>(port);
    request.Timeout = 100;
    request.Retries = 1;
    if (v3) {
        request.Security.Version = 3;
        request.Security.SecurityModel = 3;
        request.Security.SecurityLevel = 3;
        request.Security.SecurityName = QString::fromLatin1(kUser);
        request.Security.AuthProtocol = 3;
        request.Security.PrivProtocol = 2;
        request.Security.AuthPassword = QString::fromLatin1(kAuthPass);
        request.Security.PrivPassword = QString::fromLatin1(kPrivPass);
    } else {
        request.Security.Version = 1;
    }
}

// A fresh request per run, so each run includes the layer's setup of that request. Failures are
// counted both through OnStatus and through the asynchronous completion.
double layerRun(Workload workload, int port)
{
    DeRAVARequest request;
    configure(request, port, workload == V3Get);
    int failures = 0;
    // The callback captures the local failures by reference, so it must not outlive this function.
    request.OnStatus = [&](DeRAVAError*) { ++failures; };
    // Walk gets the client-table descriptors; every other workload gets the five scalars.
    request.VarList.Assign(workload == Walk ? DeRAVAVarList(kClients, 2, 1)
                                            : DeRAVAVarList(kScalars, 0, 0));
    const double cpuStart = processCpu();
    const Usage usageStart = processUsage();
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    if (workload == SyncGet || workload == V3Get) {
        const int count = workload == V3Get ? kV3Gets : kSyncGets;
        for (int i = 0; i < count; ++i)
            request.Get(ok, true);
    } else if (workload == AsyncGet) {
        int done = 0;
        QEventLoop loop;
        // Each completion issues the next GetAsync, so exactly one request is outstanding at any
        // time. With kAsyncGets at 2000, the 2000th completion brings done to 2000 and quits the
        // loop instead. The lambda reaches itself through next, which is captured by reference.
        DeRAVACompletion next = [&](void*, DeRAVAError* error, DeRAVAVarList*) {
            failures += error->Code ? 1 : 0;
            if (++done < kAsyncGets)
                request.GetAsync(next);
            else
                loop.quit();
        };
        request.GetAsync(next);
        // exec returns only once the last completion has called quit.
        loop.exec();
    } else {
        int rows = 0;
        // The first call starts the walk and later calls pass false. As on the floor side, rows
        // counts the calls that report more rows, so 500 rows take 501 calls.
        bool more = request.Get(ok, true);
        while (more && rows < 10000) {
            ++rows;
            more = request.Get(ok, false);
        }
        if (rows != kTableRows)
            std::fprintf(stderr, "layer walk: %d rows\n", rows);
    }
    const double elapsed = seconds(start);
    g_runCpu = processCpu() - cpuStart;
    g_runUsage = processUsage() - usageStart;
    // A run is also reported when ok is false, even if no callback counted a failure.
    if (failures || !ok)
        std::fprintf(stderr, "layer: %d failures\n", failures);
    return elapsed;
}

// Lines look like "VmRSS:    1234 kB". The field name is cut off, the rest is trimmed, and the
// first space-separated token becomes 1234. The result is -1 if the file cannot be opened or the
// field is absent.
long statusField(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<int>(std::strlen(field)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // The simulator, with a 500-row client table and one SNMPv3 user.
    QTemporaryDir dir;
    // The simulator's state file, giving the row count of its client table, for example "rows.T8 =
    // 500".
    const QString state = dir.filePath(QStringLiteral("apsim.state"));
    {
        // The inner scope closes the file, flushing its contents, before the simulator is started.
        QFile file(state);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QByteArray("rows.T8 = ") + QByteArray::number(kTableRows) + "\n");
    }
    // The environment variable, when set, overrides the path fixed at build time.
    const QString simulator = qEnvironmentVariable("TARVO_APSIM", QStringLiteral(TARVO_APSIM_PATH));
    QProcess sim;
    // Port 0 lets the simulator choose a free port. The chosen port is then read from its first
    // line of output.
    sim.start(simulator, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"),
                          state, QStringLiteral("--v3-user"),
                          QStringLiteral("%1,SHA,%2,DES,%3").arg(kUser, kAuthPass, kPrivPass)});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(simulator));
        return 1;
    }
    const QString first = QString::fromLocal8Bit(sim.readLine()).trimmed();
    const auto match =
        QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(first);
    if (!match.hasMatch()) {
        std::fprintf(stderr, "unexpected simulator output: %s\n", qPrintable(first));
        return 1;
    }
    const int port = match.captured(1).toInt();

    // The floor's process, forked before the layer starts its engine thread.
    int commands[2];
    // commands carries bytes from parent to child and results carries bytes back. Each side closes
    // the ends it does not use, so that when one side closes its end the other's read returns end
    // of file.
    int results[2];
    if (::pipe(commands) != 0 || ::pipe(results) != 0)
        return 1;
    // The fork comes before QCoreApplication and InitSnmpSession, so the child holds neither Qt
    // state nor the layer's library state.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(commands[1]);
        ::close(results[0]);
        floorProcess(commands[0], results[1], port);
    }
    ::close(commands[0]);
    ::close(results[1]);
    // Updated by each floorTime call, mirroring g_runCpu and g_runUsage on the layer side.
    double floorCpu = 0; // processor time of the floor's last run
    Usage floorUsage;
    // Returns -1 when the command cannot be written or the full answer cannot be read.
    auto floorTime = [&](Workload workload) {
        const char letter = workload;
        double answer[5] = {-1, 0, 0, 0, 0};
        if (::write(commands[1], &letter, 1) != 1 ||
            ::read(results[0], answer, sizeof answer) != sizeof answer)
            return -1.0;
        floorCpu = answer[1];
        floorUsage = {answer[2], answer[3], answer[4]};
        return answer[0];
    };
    // One run's usage per operation, for the profile's lines.
    const auto perOperation = [](Workload workload, double cpu, const Usage& u) {
        // For example, 0.2 processor seconds over 2000 gets give 100.0 us per operation. A walk
        // divides by 501 requests.
        const double n = workload == V3Get  ? kV3Gets
                         : workload == Walk ? kTableRows + 1
                                            : kSyncGets;
        return QStringLiteral("cpu %1 us (user %2 us, system %3 us), %4 switches per operation")
            .arg(cpu * 1e6 / n, 0, 'f', 1)
            .arg(u.user * 1e6 / n, 0, 'f', 1)
            .arg(u.system * 1e6 / n, 0, 'f', 1)
            .arg(u.switches / n, 0, 'f', 2);
    };

    QCoreApplication app(argc, argv);
    // Called after QCoreApplication exists, with the temporary directory as its argument.
    InitSnmpSession(dir.path());

    // --profile <g|a|w|v> [repeat]: only this layer's side of one workload, for a profiler.
    const QStringList args = app.arguments();
    // Index 0 is the program name, so only a later --profile with an argument after it counts.
    const int profileAt = static_cast<int>(args.indexOf(QStringLiteral("--profile")));
    if (profileAt > 0 && profileAt + 1 < args.size()) {
        // Several letters run the earlier workloads once first; the last one is timed.
        const QString letters = args.at(profileAt + 1);
        // For letters "gw", g runs once untimed and w is the workload profiled.
        for (qsizetype k = 0; k + 1 < letters.size(); ++k)
            layerRun(static_cast<Workload>(letters.at(k).toLatin1()), port);
        const auto workload = static_cast<Workload>(letters.back().toLatin1());
        // Five repeats by default. An argument that does not parse as a number gives 0, which
        // leaves only the untimed run.
        const int repeat = profileAt + 2 < args.size() ? args.at(profileAt + 2).toInt() : 5;
        const bool floorToo = args.contains(QStringLiteral("--floor"));
        // One untimed run of the profiled workload before the repeats.
        layerRun(workload, port);
        for (int i = 0; i < repeat; ++i) {
            const double layerSeconds = layerRun(workload, port);
            std::printf("layer %c: %.1f ms; %s\n", workload, layerSeconds * 1000,
                        qPrintable(perOperation(workload, g_runCpu, g_runUsage)));
            if (floorToo) {
                const double floorSeconds = floorTime(workload);
                std::printf("floor %c: %.1f ms; %s\n", workload, floorSeconds * 1000,
                            qPrintable(perOperation(workload, floorCpu, floorUsage)));
            }
        }
        // The child is told to quit and is reaped, then the simulator is stopped.
        const char quit = Quit;
        [[maybe_unused]] ssize_t n = ::write(commands[1], &quit, 1);
        ::waitpid(child, nullptr, 0);
        sim.terminate();
        sim.waitForFinished(5000);
        return 0;
    }

    // One entry per workload, holding one sample per round of each side's elapsed and processor
    // seconds. operations divides the processor time into a per-operation cost.
    struct Entry
    {
        Workload workload;
        const char* name;
        int operations;
        std::vector<double> floor;
        std::vector<double> layer;
        std::vector<double> floorCpu;
        std::vector<double> layerCpu;
    } entries[] = {
        {SyncGet, "2000 synchronous gets of 5 scalars", kSyncGets, {}, {}, {}, {}},
        {AsyncGet, "2000 asynchronous gets, one outstanding", kAsyncGets, {}, {}, {}, {}},
        {Walk, "walk of a 500-row, 6-column table", kTableRows + 1, {}, {}, {}, {}},
        {V3Get, "500 SNMPv3 authPriv (SHA/DES) gets", kV3Gets, {}, {}, {}, {}},
    };
    const int roundsAt = static_cast<int>(args.indexOf(QStringLiteral("--rounds")));
    // Defaults to kRounds unless a --rounds argument follows the option.
    const int rounds = roundsAt > 0 && roundsAt + 1 < args.size()
                           ? std::max(1, args.at(roundsAt + 1).toInt())
                           : kRounds;
    // Warm-up (SNMPv3 discovery, key hashing, caches) on both sides.
    floorTime(V3Get);
    // Only the floor's SNMPv3 path is warmed; the layer warms both the plain and the SNMPv3 gets.
    layerRun(SyncGet, port);
    layerRun(V3Get, port);
    // Rounds alternate which side goes first, so that a change of the machine's load
    // falls on both alike.
    for (int round = 0; round < rounds; ++round) {
        for (Entry& e : entries) {
            const auto floorSide = [&] {
                e.floor.push_back(floorTime(e.workload));
                e.floorCpu.push_back(floorCpu);
            };
            const auto layerSide = [&] {
                e.layer.push_back(layerRun(e.workload, port));
                e.layerCpu.push_back(g_runCpu);
            };
            // Even rounds run the floor first and odd rounds run the layer first.
            if (round % 2 == 0) {
                floorSide();
                layerSide();
            } else {
                layerSide();
                floorSide();
            }
        }
    }
    const char quit = Quit;
    [[maybe_unused]] ssize_t n = ::write(commands[1], &quit, 1);
    ::waitpid(child, nullptr, 0);

    // Takes its vector by value, so sorting leaves the samples untouched. For {3,1,2,4}, h is 2
    // and the result is (2+3)/2 = 2.5. There is at least one sample, since rounds is at least 1.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t h = v.size() / 2;
        return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
    };
    // The fastest run, the one least disturbed by other load on the machine.
    const auto best = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    std::printf("%d rounds\n", rounds);
    double worst = 0;
    for (const Entry& e : entries) {
        // A ratio above 1 means the layer is slower. worst keeps the largest median ratio,
        // starting from 0.
        const double ratio = median(e.layer) / median(e.floor);
        const double bestRatio = best(e.layer) / best(e.floor);
        worst = std::max(worst, ratio);
        // Processor time per operation of the client side alone (the simulator's is the same
        // for both): what the layer costs when the machine has no core to spare.
        const double perOp = 1e6 / e.operations;
        std::printf("%s: median layer %.1f ms, floor %.1f ms; best layer %.1f ms, floor %.1f ms; "
                    "client cpu per operation layer %.1f us, floor %.1f us (cpu ratio %.3f); "
                    "best-run ratio %.3f; ratio: %.3f\n",
                    e.name, median(e.layer) * 1000, median(e.floor) * 1000, best(e.layer) * 1000,
                    best(e.floor) * 1000, median(e.layerCpu) * perOp, median(e.floorCpu) * perOp,
                    median(e.layerCpu) / median(e.floorCpu), bestRatio, ratio);
    }
    // Current and peak resident memory of this process, which holds the layer but not the forked
    // floor.
    std::printf("resident memory: %ld kB (peak %ld kB)\n", statusField("VmRSS:"),
                statusField("VmHWM:"));
    std::printf("worst ratio: %.3f\n", worst);
    // The simulator is stopped only after every workload has finished.
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
