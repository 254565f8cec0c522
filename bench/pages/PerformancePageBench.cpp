// Opens the Performance page against a simulated device until every value is shown (the
// synchronous reads, the asynchronous radio and mode reads and the walk of the twelve rate
// rows have ended), and measures the floor of the same work: the bare synchronous gets of
// the same variables, PDU for PDU, with net-snmp's single-session API in a forked child (so
// that the two never share the library's global state). Rounds alternate; prints the best
// and the median of both and their ratios (goal: at most 1.3). The best times are the ones
// to compare on a shared machine: other processes only ever add to a round.
// `--device-delay MS` makes the simulated device answer every request MS milliseconds late,
// as a device on a real network does; by default it answers at once over loopback.
#include "app/PageList.h"
#include "common/DeviceModuleFolder.h"
#include "common/SimDevice.h"
#include "pages/TFM_Performace.h"
#include "shell/TMainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 15;
constexpr char kRun = 'r';
constexpr char kQuit = 'q';

#define AD "1.3.6.1.4.1.32473.11.37.4"
// The page's reads in its order, one PDU per line.
const std::vector<std::vector<const char*>> kPagePdus = {
    {AD ".2.1.1.1.1"},                   // mode
    {AD ".2.3.1.13.1"},                  // 802.11g only
    {AD ".2.3.1.99.1"},                  // XR
    {AD ".2.3.1.17.0"},                  // WMM
    {AD ".2.3.1.19.0"},                  // preamble
    {AD ".2.3.1.12.1"},                  // radio
    {AD ".2.1.1.1.1", AD ".2.3.1.11.1"}, // mode and super mode
    {AD ".2.3.1.11.0"},                  // super mode
    {AD ".2.3.1.1.1", AD ".2.3.1.4.1", AD ".2.3.1.5.1", AD ".2.3.1.6.1", AD ".2.3.1.7.1",
     AD ".2.3.1.8.1", AD ".2.3.1.9.1", AD ".2.3.1.10.1"}, // the main settings
    {AD ".99.1.1.40.0"},                                  // rate control support
    {AD ".2.14.1.2.1.1"},                                 // rate control
};
// The rate rows, walked.
const char* const kRateColumn = AD ".2.13.1.2.1";
#undef AD
constexpr int kRateRows = 12;

using Oid = std::vector<oid>;

Oid parseOid(const char* text)
{
    oid name[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    read_objid(text, name, &length);
    return Oid(name, name + length);
}

bool floorGet(void* session, int command, const std::vector<Oid>& names, Oid* next)
{
    netsnmp_pdu* pdu = snmp_pdu_create(command);
    for (const Oid& name : names)
        snmp_add_null_var(pdu, name.data(), name.size());
    netsnmp_pdu* response = nullptr;
    const int status = snmp_sess_synch_response(session, pdu, &response);
    bool ok = status == STAT_SUCCESS && response && response->errstat == SNMP_ERR_NOERROR;
    if (ok && next && response->variables) {
        const netsnmp_variable_list* v = response->variables;
        next->assign(v->name, v->name + v->name_length);
    }
    if (response)
        snmp_free_pdu(response);
    return ok;
}

// One opening's worth of reads; the seconds it took, negative when a read failed.
double floorRun(void* session, const std::vector<std::vector<Oid>>& pdus, const Oid& column)
{
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (const auto& pdu : pdus)
        ok = floorGet(session, SNMP_MSG_GET, pdu, nullptr) && ok;
    Oid position = column;
    int rows = 0;
    while (rows <= kRateRows && floorGet(session, SNMP_MSG_GETNEXT, {position}, &position) &&
           position.size() > column.size() &&
           std::equal(column.begin(), column.end(), position.begin()))
        ++rows;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return ok && rows == kRateRows ? elapsed.count() : -1;
}

[[noreturn]] void floorProcess(int commands, int results, int port)
{
    ::prctl(PR_SET_NAME, "page_floor");
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, "/dev/null");
    ::setenv("MIBS", "", 1);
    ::setenv("MIBDIRS", "", 1);
    snmp_disable_log();
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
    init_snmp("page_bench_floor");

    netsnmp_session settings;
    snmp_sess_init(&settings);
    const std::string peer = "udp:127.0.0.1:" + std::to_string(port);
    settings.peername = const_cast<char*>(peer.c_str());
    settings.timeout = 1000000;
    settings.retries = 1;
    settings.version = SNMP_VERSION_2c;
    settings.community = reinterpret_cast<u_char*>(const_cast<char*>("kestra"));
    settings.community_len = 6;
    void* session = snmp_sess_open(&settings);

    std::vector<std::vector<Oid>> pdus;
    for (const auto& texts : kPagePdus) {
        std::vector<Oid> names;
        for (const char* text : texts)
            names.push_back(parseOid(text));
        pdus.push_back(names);
    }
    const Oid column = parseOid(kRateColumn);
    char command = 0;
    while (::read(commands, &command, 1) == 1 && command != kQuit) {
        const double seconds = session ? floorRun(session, pdus, column) : -1;
        [[maybe_unused]] ssize_t n = ::write(results, &seconds, sizeof seconds);
    }
    if (session)
        snmp_sess_close(session);
    ::_exit(0);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TARVO_APSIM"))
        qputenv("TARVO_APSIM", TARVO_APSIM_PATH);

    int deviceDelayMs = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--device-delay")
            deviceDelayMs = std::max(0, std::atoi(argv[i + 1]));

    // Data rate control on: the page reads and shows every row it has.
    SimDevice sim;
    QStringList simArgs = {QStringLiteral("--profile"), QStringLiteral("A"),
                           QStringLiteral("--set"), QStringLiteral("adDatarateControlstatus.1=1")};
    if (deviceDelayMs > 0)
        simArgs << QStringLiteral("--delay") << QString::number(deviceDelayMs);
    if (!sim.start(simArgs)) {
        std::fprintf(stderr, "cannot start the simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }

    // The floor's process, forked before the module starts its SNMP engine.
    int commands[2];
    int results[2];
    if (::pipe(commands) != 0 || ::pipe(results) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(commands[1]);
        ::close(results[0]);
        floorProcess(commands[0], results[1], sim.port());
    }
    ::close(commands[0]);
    ::close(results[1]);
    auto floorTime = [&] {
        double seconds = -1;
        if (::write(commands[1], &kRun, 1) != 1 ||
            ::read(results[0], &seconds, sizeof seconds) != sizeof seconds)
            return -1.0;
        return seconds;
    };
    auto stopFloor = [&] {
        [[maybe_unused]] ssize_t n = ::write(commands[1], &kQuit, 1);
        ::waitpid(child, nullptr, 0);
    };

    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !DeviceModuleFolder::Write(dir.path(), sim.port())) {
        stopFloor();
        return 1;
    }
    const TMainForm::Environment env = DeviceModuleFolder::Environment(dir.path());
    TMainForm form(env);
    RegisterPages();
    QDeadlineTimer cellsRead(10000);
    while (!form.cell(QStringLiteral("Ed_FwVer")).startsWith(QLatin1Char('v')) &&
           !cellsRead.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (form.moduleEnded() || cellsRead.hasExpired()) {
        std::fprintf(stderr, "the module did not start against the simulator\n");
        stopFloor();
        return 1;
    }

    // One opening: created, shown, and every value arrived.
    auto pageTime = [&form] {
        QElapsedTimer timer;
        timer.start();
        TFM_Performace page(form);
        page.show();
        QDeadlineTimer deadline(10000);
        while (!page.IsIdle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const auto* rate = page.findChild<QComboBox*>(QStringLiteral("CB_DRate12"));
        const bool complete = page.IsIdle() && rate && !rate->currentText().isEmpty() &&
                              page.statusBar()->currentMessage() == QLatin1String("Get OK!");
        return complete ? seconds : -1.0;
    };

    pageTime(); // first use of every code path and widget style
    floorTime();
    std::vector<double> pageTimes;
    std::vector<double> floorTimes;
    for (int round = 0; round < kRounds; ++round) {
        const double floor = floorTime();
        const double page = pageTime();
        if (floor < 0 || page < 0) {
            std::fprintf(stderr, "round %d failed: floor %s, page %s\n", round,
                         floor < 0 ? "failed" : "ok", page < 0 ? "incomplete" : "ok");
            stopFloor();
            return 1;
        }
        floorTimes.push_back(floor);
        pageTimes.push_back(page);
    }
    stopFloor();

    const double floorBest = best(floorTimes) * 1e3;
    const double pageBest = best(pageTimes) * 1e3;
    const double floorMedian = median(floorTimes) * 1e3;
    const double pageMedian = median(pageTimes) * 1e3;
    std::printf("Performance page opening, %d rounds, device answers after %d ms\n", kRounds,
                deviceDelayMs);
    std::printf("                                           best     median\n");
    std::printf("  bare synchronous gets (net-snmp):   %8.2f ms %8.2f ms\n", floorBest,
                floorMedian);
    std::printf("  page opened, all values shown:      %8.2f ms %8.2f ms\n", pageBest, pageMedian);
    std::printf("  ratio (goal <= 1.3):                %8.2f    %8.2f\n", pageBest / floorBest,
                pageMedian / floorMedian);
    std::printf("worst ratio: %.2f\n", std::max(pageBest / floorBest, pageMedian / floorMedian));
    return 0;
}
