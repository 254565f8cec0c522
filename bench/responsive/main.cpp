// Works every page that a menu command opens, as a user does, against a simulated device that
// answers every request 300 ms late and against one that stops answering, and measures what
// the user feels:
//   stall  the longest time the user-interface thread did not return to its event loop
//          (a 1-ms timer's largest gap, less the time the system kept the thread waiting for
//          a processor; goal: at most 100 ms),
//   close  the time from a close request (the page's Close or Cancel button, else the
//          window's close button) until the window is hidden and destroyed (goal: at most
//          1 s), asked once with the page at rest and once while its opening waits for the
//          device,
//   open   against a device that is silent before the page opens: the time from the click on
//          the menu item until the opening has ended (goal: one time-out of the first read,
//          not their sum). Printed next to it: "1st t/o", the time from the same click until
//          the page's requests first timed out, that is the first read's time-out (its
//          timeout x tries) as it ran.
// Each page runs in a main window of its own against a simulated device of its own, with the
// profile that the page needs. Late device: open, Refresh, Apply, close; open and close while
// it opens. Silent device: open, the device stops answering, Refresh, Apply, close; open
// (silent from the start) and close; open and close while it opens. Refresh and Apply are
// found by caption; message boxes, questions, file choosers and the page's modal windows are
// answered at once through the message seam, the Please-wait window included. Every step is
// bounded in time; a page that does not finish a step is reported as a fault.
//
// Prints one block of details per page and run (for every stall over 100 ms, where the
// user-interface thread was: the events it was dispatching and, with --gdb, its call stack
// taken by gdb attached to the process, which stops that thread for a moment the stall figure
// leaves out), then the table and last "worst stall: N ms" and "worst close: N ms".
//   tarvo_bench_responsive [--pages NAME,...] [--delay MS] [--late-only | --silent-only] [--gdb]
#include "AnsweringSeam.h"
#include "BenchApplication.h"
#include "GdbSampler.h"
#include "PageUser.h"
#include "StallMeter.h"
#include "StepRunner.h"
#include "app/PageList.h"
#include "common/DeviceModuleFolder.h"
#include "common/SimDevice.h"
#include "device/ModuleConstants.h"
#include "shell/PageRegistry.h"
#include "shell/TMainForm.h"
#include "snmp/SnmpSession.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Step = StepRunner::Step;

constexpr double kStallGoalMs = 100;
constexpr double kCloseGoalMs = 1000;
// What an opening on a silent device may take beyond its first time-out (showing what
// could not be read, the status bar's note).
constexpr double kOpenSlackMs = 500;
constexpr int kDefaultDelayMs = 300;
// How long the opening has run when the close request comes that interrupts it.
constexpr auto kCloseIntoOpening = 500ms;

// Bounds of the steps; a step over its bound is a fault of the page.
constexpr auto kMenuBound = 5s;
constexpr auto kShowBound = 15s;
constexpr auto kWorkBound = 120s;   // an opening, a Refresh or an Apply
constexpr auto kSilentBound = 240s; // the same on a silent device (the longest time-outs)
constexpr auto kCloseAgain = 1s;
constexpr auto kCloseBound = 60s;
constexpr auto kRunDeadline = 15min; // one page and mode in all

// The page a menu command opens, and the simulated device it needs to show what it can.
struct PageCase
{
    QString page; // window class name, as registered
    QString item; // menu item's name
    QStringList simArgs;
    QStringList refresh{QStringLiteral("Refresh")};
    QStringList prepare; // pressed before Apply (a file chooser, "Check All")
    QStringList apply{QStringLiteral("Apply"), QStringLiteral("OK"), QStringLiteral("Set")};
    // The tab of the page's tab control shown before Refresh and before Apply (-1: as it is).
    int refreshTab = -1;
    int applyTab = -1;
};

QStringList args(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every page of the menus, with the simulated device's options (profile and settings) that
// let its command and its controls show.
std::vector<PageCase> pageCases()
{
    std::vector<PageCase> cases;
    auto add = [&cases](const char* page, const char* item, const char* simArgs) {
        PageCase c;
        c.page = QString::fromLatin1(page);
        c.item = QString::fromLatin1(item);
        c.simArgs = args(simArgs);
        cases.push_back(c);
    };
    // Every writable value filled in, so that Set Checked writes.
    add("Information", "Information1",
        "--profile A --set sysContact.0=noc --set sysLocation.0=lab");
    add("TFM_Wirless", "hWirelessBand1", "--profile A");
    add("TFM_LanCfg", "hLan1", "--profile B");
    add("TFM_ModeCFG", "adMode1",
        "--profile C --set adAPMode.1=3 --set adPtPRemoteAPMACAddress.1=00A0C5000001");
    add("TFM_Performace", "adPerformance1", "--profile A --set adDatarateControlstatus.1=1");
    add("TFM_Filter", "adFilters2", "--profile B --set adAccSettingWirelessAccessControl.1=1");
    add("TFM_Encrypt", "adEncryption2",
        "--profile C --set adSecAuthentication-a.1=5 --set adSecRADIUSServer.0=10.0.0.9");
    add("TFM_Group", "adGrouping2", "--profile A");
    add("TFM_DHCP", "adDHCPServer2", "--profile B --set adDynamicIPFunction.0=1");
    // A guest with its own key index, so that Apply passes the page's checks and writes.
    add("TFM_MultiSSIDForm", "Ad_MultiSSID",
        "--profile B --set adMSSIDIdvState.1.2=1 --set adMSSIDEncryption.1.2=1 "
        "--set adMSSIDKeyIndex.1.2=2");
    add("TFM_MultiSSIDNewForm", "Ad_MultiSSID",
        "--profile A --set adMSSIDState=1 --set adMSSIDIdvState.1.3=1");
    add("TFM_AdminNew", "tAdmin2", "--profile A");
    add("TFM_Admin", "tAdmin2", "--profile C");
    add("TFM_Sytem", "tSystem2", "--profile A");
    add("TFM_Firmware", "Firmware1", "--profile A");
    add("TFM_CfgFile", "tUpdate2", "--profile A");
    add("TFM_Misc", "tMisc1", "--profile C");
    add("TFM_DevInfo", "stDeviceInfo2", "--profile A");
    add("TFM_Static", "stStats1", "--profile A");
    add("TClientInformation", "Client1", "--profile A");
    add("TLogForm", "SystemLog", "--profile A");
    for (PageCase& c : cases) {
        if (c.page == QLatin1String("Information")) {
            c.prepare = QStringList{QStringLiteral("Check All")};
            c.apply = QStringList{QStringLiteral("Set Checked")};
        } else if (c.page == QLatin1String("TFM_Sytem")) {
            c.apply = QStringList{QStringLiteral("Restart")};
        } else if (c.page == QLatin1String("TFM_Firmware") ||
                   c.page == QLatin1String("TFM_CfgFile")) {
            c.prepare = QStringList{QStringLiteral("Browse")};
        } else if (c.page == QLatin1String("TFM_DHCP")) {
            c.refreshTab = 2; // the current mappings
            c.applyTab = 0;   // the dynamic pool
        } else if (c.page == QLatin1String("TLogForm")) {
            c.refresh = QStringList{QStringLiteral("Get Log")};
            c.apply = QStringList{QStringLiteral("Clear")};
        }
    }
    return cases;
}

enum class Mode
{
    Late,  // the device answers every request late
    Silent // the device stops answering
};

// What one page gave in one mode; negative: not measured.
struct Figures
{
    double stallMs = -1;
    double closeMs = -1;
    double openMs = -1;
    double firstTimeoutMs = -1;
    QStringList faults;
};

struct Row
{
    QString page;
    Figures late;
    Figures silent;
};

// The rows so far, shared with the watchdog's thread for a run that has to give up.
std::mutex g_rowsMutex;
std::vector<Row> g_rows;

double ms(Clock::duration d)
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) / 1000.0;
}

QString figure(double value, double goal)
{
    if (value < 0)
        return QStringLiteral("-");
    QString text = QString::number(qRound(value));
    if (goal >= 0 && value > goal)
        text += QLatin1Char('*');
    return text;
}

double silentOpenGoal(const Figures& f)
{
    const double firstTimeout =
        f.firstTimeoutMs >= 0 ? f.firstTimeoutMs : double(DefaultTimeout) * 10.0 * 2.0;
    return firstTimeout + kOpenSlackMs;
}

void printTable(const std::vector<Row>& rows, int delayMs)
{
    const QString late = QStringLiteral("device %1 ms late").arg(delayMs);
    std::printf("\n%-21s | %-24s | %-46s |\n", "", qPrintable(late), "device silent");
    std::printf("%-21s | %10s %13s | %8s %12s %10s %13s | %s\n", "page", "stall ms", "close ms",
                "open ms", "(1st t/o ms)", "stall ms", "close ms", "faults");
    double worstStall = 0;
    double worstClose = 0;
    for (const Row& row : rows) {
        const Figures& l = row.late;
        const Figures& s = row.silent;
        const QString firstTimeout = s.firstTimeoutMs >= 0
                                         ? QStringLiteral("(%1)").arg(qRound(s.firstTimeoutMs))
                                         : QStringLiteral("(-)");
        QStringList faults = l.faults;
        for (const QString& fault : s.faults)
            faults.append(QStringLiteral("silent: ") + fault);
        std::printf(
            "%-21s | %10s %13s | %8s %12s %10s %13s | %s\n", qPrintable(row.page),
            qPrintable(figure(l.stallMs, kStallGoalMs)),
            qPrintable(figure(l.closeMs, kCloseGoalMs)),
            qPrintable(figure(s.openMs, s.openMs >= 0 ? silentOpenGoal(s) : -1)),
            qPrintable(firstTimeout), qPrintable(figure(s.stallMs, kStallGoalMs)),
            qPrintable(figure(s.closeMs, kCloseGoalMs)),
            qPrintable(faults.isEmpty() ? QStringLiteral("-") : faults.join(QStringLiteral("; "))));
        worstStall = std::max({worstStall, l.stallMs, s.stallMs});
        worstClose = std::max({worstClose, l.closeMs, s.closeMs});
    }
    std::printf("(* misses its goal: stall <= %.0f ms, close <= %.0f ms, silent opening <= its "
                "first time-out + %.0f ms)\n",
                kStallGoalMs, kCloseGoalMs, kOpenSlackMs);
    std::printf("worst stall: %d ms\n", qRound(worstStall));
    std::printf("worst close: %d ms\n", qRound(worstClose));
    std::fflush(stdout);
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress))
        return 0;
    return probe.localPort();
}

// Waits, handling events, until the capability cells of the start-up are read.
bool waitForCells(TMainForm& form, std::chrono::milliseconds bound)
{
    QDeadlineTimer deadline(bound);
    const QStringList& names = TMainForm::CellNames();
    auto read = [&] {
        if (!form.cell(QStringLiteral("Ed_FwVer")).startsWith(QLatin1Char('v')))
            return false;
        // Every cell of the start-up reads (all but the Status menu's own).
        for (qsizetype i = 0; i + 1 < names.size(); ++i)
            if (form.cell(names[i]).isEmpty())
                return false;
        return true;
    };
    while (!read() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return read();
}

// The steps of one user's session with a page, from the menu click on.
class Script
{
public:
    Script(StepRunner& runner, PageUser& user, const PageCase& page)
        : m_runner(runner), m_user(user), m_case(page)
    {
    }

    // Opens the page with its menu command and, unless only shown, waits until the opening's
    // work has ended (bounded by workBound).
    enum class Until
    {
        Opened,
        Shown
    };
    void open(std::chrono::milliseconds workBound, Until until = Until::Opened)
    {
        const QString item = m_case.item;
        m_runner.add({QStringLiteral("open the menu of %1").arg(item),
                      [this, item] {
                          if (!m_user.openMenu(item))
                              m_user.note(QStringLiteral("no menu holds %1").arg(item));
                      },
                      [this, item] { return m_user.menuShown(item); }, kMenuBound,
                      StepRunner::OnTimeout::Continue});
        m_runner.add({QStringLiteral("click %1").arg(item),
                      [this, item] { m_user.clickMenuItem(item); },
                      [this] { return m_user.pageShown() || m_user.pageGone(); }, kShowBound});
        if (until == Until::Shown)
            return;
        m_runner.add({QStringLiteral("the opening of %1").arg(m_case.page), nullptr,
                      [this] { return m_user.pageGone() || m_user.settled(); }, workBound});
    }

    // Presses the first button with one of the captions (on the tab given), and waits until
    // its work ended.
    void press(const QStringList& captions, std::chrono::milliseconds workBound, int tab = -1)
    {
        if (captions.isEmpty())
            return;
        if (tab >= 0)
            m_runner.add({QStringLiteral("show tab %1").arg(tab),
                          [this, tab] {
                              if (!m_user.pageGone())
                                  m_user.showTab(tab);
                          },
                          [this] { return m_user.pageGone() || m_user.settled(); }, workBound});
        const QString name = captions.join(QLatin1Char('/'));
        m_runner.add({QStringLiteral("press %1").arg(name),
                      [this, captions, name] {
                          if (m_user.pageGone())
                              return;
                          QAbstractButton* button = m_user.button(captions);
                          if (!button)
                              m_user.note(QStringLiteral("no button %1").arg(name));
                          else if (!button->isEnabled())
                              m_user.note(QStringLiteral("%1 is disabled").arg(name));
                          else
                              m_user.click(button);
                      },
                      [this] { return m_user.pageGone() || m_user.settled(); }, workBound});
    }

    // The user's Refresh, then Apply (with what has to come before it).
    void refreshAndApply(std::chrono::milliseconds workBound)
    {
        press(m_case.refresh, workBound, m_case.refreshTab);
        if (m_case.prepare.isEmpty()) {
            press(m_case.apply, workBound, m_case.applyTab);
        } else {
            press(m_case.prepare, workBound, m_case.applyTab);
            press(m_case.apply, workBound);
        }
    }

    // Waits until the opening has run for a moment (or has ended), so that the close comes
    // while the page waits for the device.
    void intoTheOpening()
    {
        m_runner.add({QStringLiteral("into the opening"), nullptr,
                      [this] {
                          if (m_user.pageGone())
                              return true;
                          const auto& s = m_user.session();
                          if (!s.shown || Clock::now() - *s.shown < kCloseIntoOpening)
                              return false;
                          if (m_user.settled())
                              m_user.note(QStringLiteral("the opening had ended: closed at rest"));
                          return true;
                      },
                      kShowBound});
    }

    // Closes the page: its Close or Cancel button, else the window's close button, asked again
    // every second while the window is on screen; at last the benchmark's forced end (a fault).
    void close()
    {
        auto asked = std::make_shared<Clock::time_point>();
        auto ask = [this, asked] {
            m_user.requestClose();
            *asked = Clock::now();
        };
        m_runner.add({QStringLiteral("close %1").arg(m_case.page), ask,
                      [this, asked, ask] {
                          if (m_user.pageGone())
                              return true;
                          if (Clock::now() - *asked >= kCloseAgain)
                              ask();
                          return false;
                      },
                      kCloseBound});
        m_runner.add({QStringLiteral("end %1").arg(m_case.page),
                      [this] {
                          if (!m_user.pageGone())
                              m_user.forceClose();
                      },
                      [this] { return m_user.pageGone(); }, kCloseBound,
                      StepRunner::OnTimeout::Fail, true});
    }

    void act(const QString& name, std::function<void()> action)
    {
        m_runner.add({name, std::move(action), nullptr});
    }

private:
    StepRunner& m_runner;
    PageUser& m_user;
    const PageCase& m_case;
};

// Files the file choosers are answered with.
struct ChooserFiles
{
    QString image;
    QString configuration;
    QString save;
};

class Bench
{
public:
    Bench(StallMeter& meter, const ChooserFiles& files, int delayMs)
        : m_meter(meter), m_files(files), m_delayMs(delayMs)
    {
    }

    Figures run(const PageCase& page, Mode mode)
    {
        Figures figures;
        QTemporaryDir dir;
        const quint16 tftpPort = freeUdpPort();
        QStringList simArgs = page.simArgs;
        simArgs << QStringLiteral("--station-port") << QString::number(tftpPort)
                << QStringLiteral("--restart-time") << QStringLiteral("0.5");
        if (mode == Mode::Late)
            simArgs << QStringLiteral("--delay") << QString::number(m_delayMs);
        SimDevice sim;
        // The device ends with the benchmark, also when the benchmark gives up or is killed.
        sim.setCommand({QStringLiteral("setpriv"), QStringLiteral("--pdeathsig"),
                        QStringLiteral("TERM"), SimDevice::program()});
        if (!dir.isValid() || tftpPort == 0 || !sim.start(simArgs)) {
            figures.faults.append(
                QStringLiteral("the simulated device did not start: %1").arg(sim.error()));
            return figures;
        }
        // A configuration file the device accepts: the one it would write itself.
        if (page.prepare.contains(QStringLiteral("Browse")))
            writeText(m_files.configuration, sim.dumpConfiguration());
        if (!DeviceModuleFolder::Write(dir.path(), sim.port(), tftpPort)) {
            figures.faults.append(QStringLiteral("cannot write the settings"));
            return figures;
        }

        auto seam = std::make_unique<AnsweringSeam>();
        AnsweringSeam& answering = *seam;
        answering.imageFile = m_files.image;
        answering.configurationFile = m_files.configuration;
        answering.saveFile = m_files.save;
        std::unique_ptr<MessageSeam> previousSeam = MessageSeam::install(std::move(seam));

        const TMainForm::Environment env = DeviceModuleFolder::Environment(dir.path());
        {
            TMainForm form(env);
            if (form.moduleEnded()) {
                figures.faults.append(QStringLiteral("the module did not start"));
            } else {
                form.show();
                if (!waitForCells(form, 60s))
                    figures.faults.append(QStringLiteral("the capability cells were not read"));
                else if (form.pageNameFor(page.item) != page.page)
                    figures.faults.append(QStringLiteral("%1 opens %2 with this device")
                                              .arg(page.item, form.pageNameFor(page.item)));
                else
                    work(form, answering, sim, page, mode, figures);
            }
            // The module ends against a device that answers.
            if (mode == Mode::Silent && m_silent)
                sim.setSilent(false);
            m_silent = false;
        }
        MessageSeam::install(std::move(previousSeam));
        sim.stop();
        return figures;
    }

private:
    void work(TMainForm& form, AnsweringSeam& seam, SimDevice& sim, const PageCase& page, Mode mode,
              Figures& figures)
    {
        PageUser user(form, seam);
        StepRunner runner;
        Script script(runner, user, page);
        auto silence = [this, &sim, &user] {
            StallMeter::Pause pause(m_meter);
            m_silent = sim.setSilent(true);
            if (!m_silent)
                user.note(QStringLiteral("the simulated device did not go silent"));
        };
        if (mode == Mode::Late) {
            script.open(kWorkBound);
            script.refreshAndApply(kWorkBound);
            script.close();
            script.open(kWorkBound, Script::Until::Shown);
            script.intoTheOpening();
            script.close();
        } else {
            script.open(kWorkBound);
            script.act(QStringLiteral("the device stops answering"), silence);
            script.refreshAndApply(kSilentBound);
            script.close();
            script.open(kSilentBound); // the figure of the opening on a silent device
            script.close();
            script.open(kSilentBound, Script::Until::Shown);
            script.intoTheOpening();
            script.close();
        }

        m_meter.begin(kRunDeadline);
        figures.faults += runner.run();
        const StallMeter::Result stall = m_meter.end();
        figures.stallMs = stall.worstMs;

        const char* modeName = mode == Mode::Late ? "late" : "silent";
        std::printf("%s, device %s:\n", qPrintable(page.page),
                    mode == Mode::Late ? qPrintable(QStringLiteral("%1 ms late").arg(m_delayMs))
                                       : "silent");
        const auto& sessions = user.sessions();
        for (size_t i = 0; i < sessions.size(); ++i) {
            const PageUser::Session& s = sessions[i];
            QStringList parts;
            if (s.idle)
                parts.append(
                    QStringLiteral("opened in %1 ms").arg(qRound(ms(*s.idle - s.clicked))));
            if (s.firstSilent)
                parts.append(QStringLiteral("first time-out after %1 ms")
                                 .arg(qRound(ms(*s.firstSilent - s.clicked))));
            for (const PageUser::Action& a : s.actions)
                parts.append(a.settled ? QStringLiteral("%1 took %2 ms")
                                             .arg(a.caption)
                                             .arg(qRound(ms(*a.settled - a.clicked)))
                                       : QStringLiteral("%1 did not end").arg(a.caption));
            if (s.closeRequested && s.gone) {
                const double closeMs = ms(*s.gone - *s.closeRequested);
                figures.closeMs = std::max(figures.closeMs, closeMs);
                parts.append(QStringLiteral("closed with %1%2: hidden after %3 ms, destroyed after "
                                            "%4 ms")
                                 .arg(s.closedWith,
                                      s.closeRequests > 1
                                          ? QStringLiteral(" (asked %1 times)").arg(s.closeRequests)
                                          : QString())
                                 .arg(s.hidden ? qRound(ms(*s.hidden - *s.closeRequested)) : -1)
                                 .arg(qRound(closeMs)));
            }
            parts += s.notes;
            std::printf("  %s %zu: %s\n", modeName, i + 1,
                        qPrintable(parts.join(QStringLiteral("; "))));
        }
        if (mode == Mode::Silent && sessions.size() >= 2) {
            const PageUser::Session& s = sessions[1];
            if (s.idle)
                figures.openMs = ms(*s.idle - s.clicked);
            if (s.firstSilent)
                figures.firstTimeoutMs = ms(*s.firstSilent - s.clicked);
        }
        std::printf("  stall %d ms; %lld messages and %d modal windows answered\n",
                    qRound(stall.worstMs), static_cast<long long>(seam.messages.size()),
                    seam.modalCount);
        QStringList texts;
        for (const RecordingSeam::Message& message : seam.messages)
            if (!texts.contains(message.text))
                texts.append(message.text);
        for (const QString& text : texts)
            std::printf("    message: %s\n", qPrintable(text.simplified()));
        constexpr size_t kShownStalls = 5;
        for (size_t i = 0; i < std::min(stall.overEvidence.size(), kShownStalls); ++i) {
            const StallMeter::Stall& over = stall.overEvidence[i];
            std::printf("  stall of %d ms (gap %d ms: running %d, waiting for a processor %d, "
                        "blocked or stopped %d); the user-interface thread was in:\n",
                        qRound(over.ms), qRound(over.gapMs), qRound(over.runningMs),
                        qRound(over.waitingMs),
                        qRound(over.gapMs - over.runningMs - over.waitingMs));
            if (over.where.isEmpty())
                std::printf("    (not caught)\n");
            for (const QString& line : over.where)
                std::printf("    %s\n", qPrintable(line));
        }
        for (const QString& fault : figures.faults)
            std::printf("  fault: %s\n", qPrintable(fault));
        std::fflush(stdout);
    }

    StallMeter& m_meter;
    const ChooserFiles& m_files;
    int m_delayMs;
    bool m_silent = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TARVO_APSIM"))
        qputenv("TARVO_APSIM", TARVO_APSIM_PATH);

    QStringList only;
    int delayMs = kDefaultDelayMs;
    bool useGdb = false;
    bool lateRuns = true;
    bool silentRuns = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--pages") && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (arg == QLatin1String("--delay") && i + 1 < argc)
            delayMs = std::max(1, std::atoi(argv[++i]));
        else if (arg == QLatin1String("--gdb"))
            useGdb = true;
        else if (arg == QLatin1String("--late-only"))
            silentRuns = false;
        else if (arg == QLatin1String("--silent-only"))
            lateRuns = false;
        else {
            std::fprintf(stderr, "usage: tarvo_bench_responsive [--pages NAME,...] [--delay MS] "
                                 "[--late-only | --silent-only] [--gdb]\n");
            return 2;
        }
    }

    BenchApplication app(argc, argv);
    QApplication::setApplicationName(ModuleConstants::ModelName);
    RegisterPages();

    QTemporaryDir files;
    ChooserFiles chooser{files.filePath(QStringLiteral("bench.tfp")),
                         files.filePath(QStringLiteral("bench.dcf")),
                         files.filePath(QStringLiteral("saved.dcf"))};
    QByteArray image(64 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 7919) >> 3);
    if (!files.isValid() || !writeText(chooser.image, image) ||
        !writeText(chooser.configuration, "[Tarvo-600]\n")) {
        std::fprintf(stderr, "cannot write the files for the file choosers\n");
        return 1;
    }

    StallMeter meter(&BenchApplication::dispatchStack);
    std::unique_ptr<GdbSampler> sampler;
    if (useGdb) {
        sampler = std::make_unique<GdbSampler>();
        if (!sampler->attached()) {
            std::fprintf(stderr, "%s\n", qPrintable(sampler->error()));
            return 1;
        }
        meter.setSampler(sampler.get());
    }
    meter.setAbortHandler([delayMs](const QString& reason) {
        std::printf("\ngiving up: %s\n", qPrintable(reason));
        std::lock_guard lock(g_rowsMutex);
        printTable(g_rows, delayMs);
    });
    Bench bench(meter, chooser, delayMs);

    std::printf("tarvo_bench_responsive: every page against a device %d ms late and a silent "
                "one\n\n",
                delayMs);
    std::fflush(stdout);
    const QStringList& registered = MenuPageNames();
    for (const PageCase& page : pageCases()) {
        if (!only.isEmpty() && !only.contains(page.page))
            continue;
        Row row;
        row.page = page.page;
        if (!registered.contains(page.page) || !PageRegistry::instance().contains(page.page)) {
            row.late.faults.append(QStringLiteral("not registered"));
        } else {
            if (lateRuns)
                row.late = bench.run(page, Mode::Late);
            if (silentRuns)
                row.silent = bench.run(page, Mode::Silent);
        }
        std::lock_guard lock(g_rowsMutex);
        g_rows.push_back(row);
    }
    // A page of the menus that this benchmark does not know is a fault of the benchmark.
    for (const QString& name : registered) {
        const auto cases = pageCases();
        if (std::none_of(cases.begin(), cases.end(),
                         [&name](const PageCase& c) { return c.page == name; })) {
            Row row;
            row.page = name;
            row.late.faults.append(QStringLiteral("no case in this benchmark"));
            g_rows.push_back(row);
        }
    }
    std::lock_guard lock(g_rowsMutex);
    printTable(g_rows, delayMs);
    return 0;
}
