/*
 * Runs a single tarvoctl command. run() handles --version and help, then dispatches on the command
 * name to a run* method. Most commands resolve all their devices up front (all or nothing) and may
 * start the shared FleetTftp server. They fill a JobRunner with one job per device and, on
 * allDone, write the report and call finish. get and set use a single DeviceQuery instead; history
 * and diff only read the configuration store and finish at once. finish records the exit code,
 * stops TFTP and emits done from the event loop.
 */
#include "fleet/Tarvoctl.h"

#include "device/DeviceCatalog.h"
#include "device/SettingsStore.h"
#include "device/ValueCheck.h"
#include "fleet/BackupJob.h"
#include "fleet/ConfigStore.h"
#include "fleet/DeviceQuery.h"
#include "fleet/FleetTftp.h"
#include "fleet/Inventory.h"
#include "fleet/JobRunner.h"
#include "fleet/LogJob.h"
#include "fleet/RestoreJob.h"
#include "fleet/StatusJob.h"
#include "fleet/StatusReport.h"
#include "fleet/UpgradeJob.h"
#include "tftp/TransferServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <set>

namespace {

// Each device's share of the run's TFTP server (one transfer at a time per device).
constexpr int kSessionsPerDevice = 1;
// Changed devices a backup names on its report line; more are counted.
constexpr qsizetype kListedDevices = 10;

// "1 device", "3 devices"; zero takes the plural: "0 devices".
QString plural(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

Tarvoctl::Tarvoctl(FleetOptions options, Writer out, Writer err, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_out(std::move(out)), m_err(std::move(err))
{
}

Tarvoctl::~Tarvoctl() = default;

QString Tarvoctl::settingsPath() const
{
    // An empty --settings falls back to the default path, which credential profiles and the TFTP
    // port are read from.
    return m_options.settings.isEmpty() ? SettingsStore::DefaultPath() : m_options.settings;
}

void Tarvoctl::finish(int code)
{
    // Only the first call counts: a later one cannot change the exit code or emit done twice.
    if (m_finished)
        return;
    m_finished = true;
    m_exit = code;
    // m_tftp exists only for commands that started the server.
    if (m_tftp)
        m_tftp->stop();
    // Delivered from the event loop, so that the receiver may end it.
    QTimer::singleShot(0, this, [this] { emit done(m_exit); });
}

void Tarvoctl::run()
{
    // --version wins over every other option.
    if (m_options.version) {
        m_out(FleetOptions::VersionText());
        return finish(kSuccess);
    }
    // With no command, the usage goes to the error writer with kUsage; with --help, the command's
    // help goes to the output writer with success.
    if (m_options.help || m_options.command.isEmpty()) {
        const QString help = m_options.command.isEmpty()
                                 ? FleetOptions::Usage()
                                 : FleetOptions::CommandHelp(m_options.command);
        // "get --help names" lists every catalog variable: its key, ".ROW" for table columns, and
        // its table's group.
        if (m_options.command == QLatin1String("get") &&
            m_options.arguments.contains(QLatin1String("names"))) {
            QString names;
            for (const DeviceCatalog::Variable& v : DeviceCatalog::Variables())
                names += QStringLiteral("%1%2  %3\n")
                             .arg(v.key(), v.column ? QStringLiteral(".ROW") : QString(),
                                  QLatin1String(v.table->group));
            m_out(names);
            return finish(kSuccess);
        }
        (m_options.help ? m_out : m_err)(help);
        return finish(m_options.help ? kSuccess : kUsage);
    }
    const QString& c = m_options.command;
    if (c == QLatin1String("status"))
        runStatus();
    else if (c == QLatin1String("backup"))
        runBackup();
    else if (c == QLatin1String("history"))
        runHistory();
    else if (c == QLatin1String("diff"))
        runDiff();
    else if (c == QLatin1String("restore"))
        runRestore();
    else if (c == QLatin1String("upgrade"))
        runUpgrade();
    else if (c == QLatin1String("log"))
        runLog();
    else if (c == QLatin1String("get"))
        runGet();
    else if (c == QLatin1String("set"))
        runSet();
}

// Command-line targets come first, then inventory entries. Every error is collected, and on any
// error all of them are written and false is returned.
bool Tarvoctl::resolveDevices(const QStringList& targets, std::vector<FleetDevice>* devices)
{
    std::vector<Inventory::Entry> entries;
    QStringList errors;
    for (const QString& target : targets) {
        Inventory::Entry entry;
        entry.label = target;
        // A target that does not parse is recorded and skipped, so the remaining targets are still
        // checked.
        if (!Inventory::ParseTarget(target, &entry.address, &entry.port)) {
            errors << QStringLiteral("\"%1\" is not ADDRESS[:PORT]").arg(target);
            continue;
        }
        entries.push_back(entry);
    }
    if (!m_options.inventory.isEmpty()) {
        const Inventory inventory = Inventory::Load(m_options.inventory);
        errors << inventory.errors();
        // Inventory errors are always reported, but its entries are used only when it loaded as a
        // whole.
        if (inventory.ok())
            entries.insert(entries.end(), inventory.entries().begin(), inventory.entries().end());
    }
    // An empty device list with no other error is an error in itself.
    if (entries.empty() && errors.isEmpty())
        errors << QStringLiteral("no device given (ADDRESS[:PORT] or --inventory FILE)");
    std::set<QString> seen;
    const QString profileFolder = Credentials::ProfileFolder(settingsPath());
    for (const Inventory::Entry& entry : entries) {
        FleetDevice device;
        device.label = entry.label;
        device.address = entry.address;
        device.line = entry.line;
        // Labels must be unique across the command line and the inventory; a repeat is an error,
        // not a second device.
        if (!seen.insert(entry.label).second) {
            errors << QStringLiteral("%1 is listed twice").arg(entry.label);
            continue;
        }
        // A port of 0 means none was given; 161 is passed to resolve, which may change
        // target.Port.
        DeRAVADevice target{entry.address, entry.port ? entry.port : quint16(161)};
        const Credentials credentials = entry.credentials.over(m_options.credentials);
        const QString error = credentials.resolve(entry.address, profileFolder, target,
                                                  device.scope, device.security);
        if (!error.isEmpty()) {
            errors << QStringLiteral("%1: %2").arg(entry.label, error);
            continue;
        }
        // An explicit port wins; otherwise the port that resolve left in the target is used.
        device.port = entry.port ? entry.port : target.Port;
        devices->push_back(device);
    }
    if (!errors.isEmpty()) {
        // Nothing is sent when any device is wrong.
        for (const QString& error : std::as_const(errors))
            m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
        m_err(QStringLiteral("tarvoctl: nothing was sent\n"));
        return false;
    }
    return true;
}

bool Tarvoctl::startTftp(int sessions)
{
    m_tftp = std::make_unique<FleetTftp>();
    quint16 port = TransferServer::DefaultPort;
    // An explicit --tftp-port wins; otherwise the port comes from the settings, and an unusable
    // setting stops the command before anything is sent.
    if (m_options.tftpPort) {
        port = *m_options.tftpPort;
    } else {
        const std::optional<quint16> configured = TransferServer::ConfiguredPort(settingsPath());
        if (!configured) {
            m_err(QStringLiteral("tarvoctl: %1The TFTP port setting (%2 under [%3] in %4) is not "
                                 "a port number from 1 to 65535.\ntarvoctl: nothing was sent\n")
                      .arg(TransferServer::InitErrorText, TransferServer::PortValueName,
                           TransferServer::SettingsKey.mid(1), settingsPath()));
            return false;
        }
        port = *configured;
    }
    // sessions bounds the transfers the server runs at once.
    if (!m_tftp->start(port, sessions, settingsPath())) {
        m_err(
            QStringLiteral("tarvoctl: %1\ntarvoctl: nothing was sent\n").arg(m_tftp->errorText()));
        return false;
    }
    return true;
}

void Tarvoctl::reportFailures()
{
    // Only finished jobs that failed are listed; jobs never started are left out.
    for (const auto& job : m_runner->jobs()) {
        if (job->isDone() && !job->succeeded())
            m_err(QStringLiteral("%1: failed: %2\n").arg(job->device().label, job->reason()));
    }
}

// ----- status ---------------------------------------------------------------------------

void Tarvoctl::runStatus()
{
    StatusReport::Format format;
    // The format is checked before any device is resolved, so a bad value contacts nothing.
    if (!StatusReport::ParseFormat(m_options.format, &format)) {
        m_err(QStringLiteral("tarvoctl: --format is table, json, csv or openmetrics\n"));
        return finish(kUsage);
    }
    std::vector<FleetDevice> devices;
    if (!resolveDevices(m_options.arguments, &devices))
        return finish(kUsage);
    m_runner = std::make_unique<JobRunner>(m_options.parallel);
    for (const FleetDevice& device : devices)
        m_runner->add(std::make_unique<StatusJob>(device, m_options.timeout, m_options.retries));
    connect(m_runner.get(), &JobRunner::allDone, this, [this, format] {
        std::vector<DeviceStatus> rows;
        for (const auto& job : m_runner->jobs())
            rows.push_back(static_cast<StatusJob*>(job.get())->status());
        m_out(StatusReport::Render(rows, format));
        // A failed device still gets its row with the reason, but the exit code becomes
        // kDeviceFailed.
        finish(m_runner->failures() ? kDeviceFailed : kSuccess);
    });
    m_runner->start();
}

// ----- backup, history, diff ------------------------------------------------------------

void Tarvoctl::runBackup()
{
    if (m_options.store.isEmpty()) {
        m_err(QStringLiteral("tarvoctl: backup needs --store DIR\n"));
        return finish(kUsage);
    }
    std::vector<FleetDevice> devices;
    if (!resolveDevices(m_options.arguments, &devices))
        return finish(kUsage);
    // Shared, because both lambdas capture it and run after this method returns.
    auto store = std::make_shared<ConfigStore>(m_options.store);
    QString error;
    // The store and its name key are checked before the TFTP server starts, so a bad store stops
    // the run before anything is sent.
    if (!store->open(true, &error)) {
        m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
        return finish(kUsage);
    }
    QByteArray nameKey;
    if (!store->nameKey(&nameKey, &error)) {
        m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
        return finish(kUsage);
    }
    if (!startTftp(m_options.parallel * kSessionsPerDevice))
        return finish(kUsage);
    m_runner = std::make_unique<JobRunner>(m_options.parallel);
    for (const FleetDevice& device : devices)
        m_runner->add(std::make_unique<BackupJob>(device, *m_tftp, m_options.station,
                                                  m_options.timeout, m_options.retries,
                                                  m_options.withSecrets, nameKey));
    // Each successful backup is staged as soon as its job finishes; the commit comes after the
    // last one.
    connect(m_runner.get(), &JobRunner::jobFinished, this, [store](DeviceJob* job) {
        if (!job->succeeded())
            return;
        const auto* backup = static_cast<BackupJob*>(job);
        store->stage({backup->configuration(), backup->settings()});
    });
    connect(m_runner.get(), &JobRunner::allDone, this, [this, store] {
        QMap<QString, QByteArray> files;
        QStringList backedUp;
        for (const auto& job : m_runner->jobs()) {
            if (!job->succeeded())
                continue;
            auto* backup = static_cast<BackupJob*>(job.get());
            // Each successful device contributes a .dcf and a .settings file, named by its
            // fileName().
            const QString name = job->device().fileName();
            files.insert(name + QStringLiteral(".dcf"), backup->configuration());
            files.insert(name + QStringLiteral(".settings"), backup->settings());
            backedUp << job->device().label;
        }
        // Which devices changed: their files against the last commit.
        QStringList changed;
        // The device's file names are matched against the paths that changedPaths reports.
        const QStringList changedList = store->changedPaths(files);
        const QSet<QString> paths(changedList.begin(), changedList.end());
        for (const auto& job : m_runner->jobs()) {
            const QString name = job->device().fileName();
            if (job->succeeded() && (paths.contains(name + QStringLiteral(".dcf")) ||
                                     paths.contains(name + QStringLiteral(".settings"))))
                changed << job->device().label;
        }
        // One changed device is named in the title, otherwise it gives a count: "backup: 3 devices
        // changed".
        QString message = changed.size() == 1
                              ? QStringLiteral("backup: %1 changed\n\n").arg(changed.first())
                              : QStringLiteral("backup: %1 changed\n\n")
                                    .arg(plural(int(changed.size()), "device", "devices"));
        // The commit message lists every changed device, then every failure with its reason.
        for (const QString& label : std::as_const(changed))
            message += QStringLiteral("changed: %1\n").arg(label);
        for (const auto& job : m_runner->jobs()) {
            if (!job->succeeded())
                message +=
                    QStringLiteral("failed: %1: %2\n").arg(job->device().label, job->reason());
        }
        bool committed = false;
        QString error;
        // A store that cannot commit fails the run with kDeviceFailed; committed stays false when
        // nothing changed.
        if (!store->commit(files, message, &committed, &error)) {
            m_err(QStringLiteral("tarvoctl: the store %1: %2\n").arg(m_options.store, error));
            return finish(kDeviceFailed);
        }
        // Beyond kListedDevices (10), only a count is printed: 12 changed devices give "committed:
        // 12 devices changed (the commit names them)".
        m_out(QStringLiteral("backed up %1 of %2; %3\n")
                  .arg(backedUp.size())
                  .arg(m_runner->jobs().size())
                  .arg(!committed ? QStringLiteral("nothing changed, no commit")
                       : changed.size() <= kListedDevices
                           ? QStringLiteral("committed: ") + changed.join(QStringLiteral(", "))
                           : QStringLiteral("committed: %1 changed (the commit names them)")
                                 .arg(plural(int(changed.size()), "device", "devices"))));
        reportFailures();
        // A push happens only after a new commit; its failure fails the run.
        if (committed && !m_options.push.isEmpty()) {
            if (!store->push(m_options.push, &error)) {
                m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
                return finish(kDeviceFailed);
            }
            m_out(QStringLiteral("pushed to %1\n").arg(m_options.push));
        }
        finish(m_runner->failures() ? kDeviceFailed : kSuccess);
    });
    m_runner->start();
}

void Tarvoctl::runHistory()
{
    // Exactly STORE and DEVICE are expected.
    if (m_options.arguments.size() != 2) {
        m_err(FleetOptions::CommandHelp(m_options.command));
        return finish(kUsage);
    }
    ConfigStore store(m_options.arguments[0]);
    QString error;
    FleetDevice device;
    // A FleetDevice is built only for fileName(), so the file names match the ones that backup
    // writes.
    device.label = m_options.arguments[1];
    const QString name = device.fileName();
    QStringList lines;
    if (!store.open(false, &error) ||
        !store.history({name + QStringLiteral(".dcf"), name + QStringLiteral(".settings")}, &lines,
                       &error)) {
        m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
        return finish(kUsage);
    }
    // An empty history means the store has no backup of this device, which is a device failure
    // rather than a usage error.
    if (lines.isEmpty()) {
        m_err(QStringLiteral("tarvoctl: the store has no backup of %1\n").arg(device.label));
        return finish(kDeviceFailed);
    }
    m_out(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    finish(kSuccess);
}

void Tarvoctl::runDiff()
{
    // An optional third argument is passed on as given; value(2) gives an empty string when it is
    // absent.
    if (m_options.arguments.size() != 2 && m_options.arguments.size() != 3) {
        m_err(FleetOptions::CommandHelp(m_options.command));
        return finish(kUsage);
    }
    ConfigStore store(m_options.arguments[0]);
    FleetDevice device;
    device.label = m_options.arguments[1];
    const QString name = device.fileName();
    QString error;
    QString patch;
    if (!store.open(false, &error) ||
        !store.diff({name + QStringLiteral(".dcf"), name + QStringLiteral(".settings")},
                    m_options.arguments.value(2), &patch, &error)) {
        m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
        return finish(kUsage);
    }
    m_out(patch);
    finish(kSuccess);
}

// ----- restore, upgrade, log ------------------------------------------------------------

void Tarvoctl::runRestore()
{
    if (m_options.arguments.size() != 2) {
        m_err(FleetOptions::CommandHelp(m_options.command));
        return finish(kUsage);
    }
    const QString file = m_options.arguments[1];
    // The file must exist, and its name must contain ".DCF" in any case.
    if (!QFileInfo(file).isFile() || !file.toUpper().contains(QLatin1String(".DCF"))) {
        m_err(QStringLiteral("tarvoctl: %1 is no configuration file (.dcf)\n").arg(file));
        return finish(kUsage);
    }
    std::vector<FleetDevice> devices;
    // Only the first argument is a target; a restore goes to one device.
    if (!resolveDevices({m_options.arguments[0]}, &devices))
        return finish(kUsage);
    if (!m_options.yes) {
        const QString question =
            QStringLiteral("Load %1 into %2? The device takes the file and restarts. [y/N] ")
                .arg(file, devices.front().label);
        // Without a confirm callback, the restore counts as not confirmed.
        if (!m_confirm || !m_confirm(question)) {
            m_err(QStringLiteral("tarvoctl: not confirmed; nothing was sent\n"));
            return finish(kDeviceFailed);
        }
    }
    // A single TFTP session and a runner with one job at a time.
    if (!startTftp(1))
        return finish(kUsage);
    m_runner = std::make_unique<JobRunner>(1);
    m_runner->add(std::make_unique<RestoreJob>(devices.front(), *m_tftp, m_options.station,
                                               m_options.timeout, m_options.retries, file,
                                               m_options.restartWait * 1000));
    connect(m_runner.get(), &JobRunner::allDone, this, [this] {
        const auto& job = m_runner->jobs().front();
        if (job->succeeded())
            m_out(QStringLiteral("%1: configuration loaded; the device restarted and answers "
                                 "again\n")
                      .arg(job->device().label));
        reportFailures();
        finish(m_runner->failures() ? kDeviceFailed : kSuccess);
    });
    m_runner->start();
}

void Tarvoctl::runUpgrade()
{
    if (m_options.arguments.isEmpty()) {
        m_err(FleetOptions::CommandHelp(m_options.command));
        return finish(kUsage);
    }
    const QString image = m_options.arguments.first();
    // The ".tfp" check is case-sensitive, unlike restore's ".DCF" check.
    if (!QFileInfo(image).isFile() || !image.contains(QLatin1String(".tfp"))) {
        m_err(QStringLiteral("tarvoctl: %1 is no firmware image (.tfp)\n").arg(image));
        return finish(kUsage);
    }
    std::vector<FleetDevice> devices;
    if (!resolveDevices(m_options.arguments.mid(1), &devices))
        return finish(kUsage);
    // --expect-version comes first, then the version named in the image; with neither, only the
    // device answering again counts.
    QString expected = m_options.expectVersion;
    if (expected.isEmpty())
        expected = UpgradeJob::ImageVersion(image);
    if (expected.isEmpty())
        m_err(QStringLiteral("tarvoctl: %1 names no version (first line \"Tarvo-600 firmware "
                             "VERSION\"); a device counts as upgraded when it answers again\n")
                  .arg(image));
    // Sized for the larger of --parallel and --canary, since the canary wave may be the wider one.
    if (!startTftp(std::max(m_options.parallel, m_options.canary) * kSessionsPerDevice))
        return finish(kUsage);
    // Canaries first, one wave on their own; then the rest, --parallel at a time.
    const int canaries = std::min<int>(m_options.canary, int(devices.size()));
    m_runner = std::make_unique<JobRunner>(std::max(1, canaries));
    for (const FleetDevice& device : devices)
        m_runner->add(std::make_unique<UpgradeJob>(device, *m_tftp, m_options.station,
                                                   m_options.timeout, m_options.retries, image,
                                                   expected, m_options.restartWait * 1000));
    // The counters are shared by the start rule and the jobFinished handler.
    auto started = std::make_shared<int>(0);
    auto finished = std::make_shared<int>(0);
    const int total = int(devices.size());
    // With 2 canaries and --parallel 5, two jobs start, and a third start is refused until both
    // canaries finish. The runner is then restarted: the rule widens it to 5 and counts on. With 0
    // canaries, the widening happens at the first start.
    m_runner->setStartRule([this, started, canaries, finished] {
        // The rest waits until every canary is done, and nothing new starts once too many
        // failed.
        if (m_runner->failures() >= m_options.maxFailures)
            return false;
        if (*started == canaries && *finished < canaries && canaries > 0)
            return false;
        // Reached once, at the first job after the canaries.
        if (*started == canaries)
            m_runner->setParallel(m_options.parallel);
        ++*started;
        return true;
    });
    const auto line = [this, total, finished] {
        m_err(QStringLiteral("progress: %1 of %2 done, %3 failed, %4 running\n")
                  .arg(*finished)
                  .arg(total)
                  .arg(m_runner->failures())
                  .arg(m_runner->running()));
    };
    for (const auto& job : m_runner->jobs()) {
        connect(job.get(), &DeviceJob::stateChanged, this,
                [this](DeviceJob* job, const QString& state) {
                    m_err(QStringLiteral("%1: %2\n").arg(job->device().label, state));
                });
    }
    connect(
        m_runner.get(), &JobRunner::jobFinished, this,
        [this, finished, canaries, line](DeviceJob* job) {
            ++*finished;
            m_err(job->succeeded()
                      ? QStringLiteral("%1: upgraded\n").arg(job->device().label)
                      : QStringLiteral("%1: failed: %2\n").arg(job->device().label, job->reason()));
            // The progress line counts done, failed and running jobs out of the total.
            line();
            // The canaries are through: the start rule lets the rest go.
            if (*finished == canaries)
                QTimer::singleShot(0, m_runner.get(), &JobRunner::start);
        });
    connect(m_runner.get(), &JobRunner::allDone, this, [this] {
        QString table = QStringLiteral("DEVICE  RESULT  FIRMWARE  REASON\n");
        QStringList rows;
        // The label column is at least 6 wide, the width of "DEVICE".
        int width = 6;
        for (const auto& job : m_runner->jobs())
            width = std::max(width, int(job->device().label.size()));
        table = QStringLiteral("%1  %2  %3  %4\n")
                    .arg(QStringLiteral("DEVICE").leftJustified(width),
                         QStringLiteral("RESULT").leftJustified(10),
                         QStringLiteral("FIRMWARE").leftJustified(10), QStringLiteral("REASON"));
        for (const auto& job : m_runner->jobs()) {
            const auto* upgrade = static_cast<UpgradeJob*>(job.get());
            // "not tried" marks the jobs the start rule held back.
            const QString result = !job->isDone()     ? QStringLiteral("not tried")
                                   : job->succeeded() ? QStringLiteral("upgraded")
                                                      : QStringLiteral("failed");
            // The trim drops the trailing padding when the reason is empty.
            table += QStringLiteral("%1  %2  %3  %4")
                         .arg(job->device().label.leftJustified(width), result.leftJustified(10),
                              upgrade->firmware().leftJustified(10), job->reason())
                         .trimmed() +
                     QLatin1Char('\n');
        }
        m_out(table);
        const auto untried = m_runner->untried();
        if (!untried.empty()) {
            QStringList labels;
            for (DeviceJob* job : untried)
                labels << job->device().label;
            m_err(QStringLiteral("tarvoctl: stopped after %1; not tried: %2\n")
                      .arg(plural(m_runner->failures(), "failure", "failures"),
                           labels.join(QStringLiteral(", "))));
        }
        // Untried devices also make the exit code kDeviceFailed.
        finish(m_runner->failures() || !untried.empty() ? kDeviceFailed : kSuccess);
    });
    m_runner->start();
}

void Tarvoctl::runLog()
{
    if (m_options.out.isEmpty()) {
        m_err(QStringLiteral("tarvoctl: log needs --out DIR\n"));
        return finish(kUsage);
    }
    std::vector<FleetDevice> devices;
    if (!resolveDevices(m_options.arguments, &devices))
        return finish(kUsage);
    // The output folder is created before the TFTP server starts, so a bad path stops the run
    // first.
    if (!QDir().mkpath(m_options.out)) {
        m_err(QStringLiteral("tarvoctl: cannot create %1\n").arg(m_options.out));
        return finish(kUsage);
    }
    if (!startTftp(m_options.parallel * kSessionsPerDevice))
        return finish(kUsage);
    m_runner = std::make_unique<JobRunner>(m_options.parallel);
    for (const FleetDevice& device : devices)
        m_runner->add(std::make_unique<LogJob>(device, *m_tftp, m_options.station,
                                               m_options.timeout, m_options.retries,
                                               m_options.out));
    connect(m_runner.get(), &JobRunner::allDone, this, [this] {
        for (const auto& job : m_runner->jobs()) {
            if (job->succeeded())
                m_out(QStringLiteral("%1: %2\n")
                          .arg(job->device().label, static_cast<LogJob*>(job.get())->logPath()));
        }
        reportFailures();
        finish(m_runner->failures() ? kDeviceFailed : kSuccess);
    });
    m_runner->start();
}

// ----- get, set -------------------------------------------------------------------------

namespace {

// The variable (or the row of a column) one NAME[.INSTANCE] word names, as an item of an
// instance list; an error text when it names none or several.
QString pick(const QString& word, bool single, std::vector<const DeviceCatalog::Variable*>* vars,
             std::vector<std::pair<const SnmpVarDesc*, QString>>* items)
{
    // For "ssid.2", the name is "ssid" and the instance is "2".
    const qsizetype dot = word.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? word : word.left(dot);
    const QString instance = dot < 0 ? QString() : word.mid(dot + 1);
    // The whole word is looked up first, then only the part before the first dot.
    std::vector<const DeviceCatalog::Variable*> found = DeviceCatalog::Find(word);
    if (found.empty())
        found = DeviceCatalog::Find(name);
    if (found.empty())
        return QStringLiteral("no variable is named %1 (tarvoctl get --help names lists them)")
            .arg(name);
    std::vector<const DeviceCatalog::Variable*> chosen;
    for (const DeviceCatalog::Variable* v : found) {
        if (v->column) {
            if (instance.isEmpty())
                return QStringLiteral("%1 is a table column: give %1.ROW").arg(v->name);
            chosen.push_back(v);
            // A column's row is appended to its OID as the instance.
            items->emplace_back(v->desc, v->oid + QLatin1Char('.') + instance);
            vars->push_back(v);
        } else if (instance.isEmpty() || v->instance == instance) {
            chosen.push_back(v);
            items->emplace_back(v->desc, v->oid);
            vars->push_back(v);
        }
    }
    if (chosen.empty())
        return QStringLiteral("%1 has no instance %2").arg(name, instance);
    if (single && chosen.size() > 1) {
        QStringList keys;
        for (const auto* v : chosen)
            keys << v->key();
        // Only the entries this call appended are removed; vars and items may already hold earlier
        // words' entries.
        vars->resize(vars->size() - chosen.size());
        items->resize(items->size() - chosen.size());
        return QStringLiteral("%1 has several instances: %2")
            .arg(name, keys.join(QStringLiteral(", ")));
    }
    return {};
}

QString keyOf(const DeviceCatalog::Variable* v, const QString& oid)
{
    if (!v->column)
        return v->key();
    // A column's key is rebuilt from the OID's tail after the variable's OID and the dot: the row
    // "3" gives name.3.
    return v->name + QLatin1Char('.') + oid.mid(v->oid.size() + 1);
}

} // namespace

void Tarvoctl::runGet()
{
    if (m_options.arguments.size() < 2) {
        m_err(FleetOptions::CommandHelp(m_options.command));
        return finish(kUsage);
    }
    std::vector<const DeviceCatalog::Variable*> vars;
    std::vector<std::pair<const SnmpVarDesc*, QString>> items;
    for (const QString& word : m_options.arguments.mid(1)) {
        // A single bad name stops the command before any device is resolved.
        if (const QString error = pick(word, false, &vars, &items); !error.isEmpty()) {
            m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
            return finish(kUsage);
        }
    }
    std::vector<FleetDevice> devices;
    if (!resolveDevices({m_options.arguments[0]}, &devices))
        return finish(kUsage);
    auto* query = new DeviceQuery(devices.front(), m_options.timeout, m_options.retries, this);
    query->get(DeviceQuery::InstanceList(items), [this, vars, items,
                                                  query](const DeviceQuery::Outcome& outcome,
                                                         const DeRAVAVarList& answer) {
        // deleteLater, because the callback still runs inside the query.
        query->deleteLater();
        if (!outcome.ok()) {
            m_err(QStringLiteral("%1: failed: %2\n")
                      .arg(query->device().label,
                           StatusJob::ReasonOf(outcome.code, outcome.message)));
            return finish(kDeviceFailed);
        }
        QString text;
        // The answers pair with vars and items by position.
        for (int i = 0; i < answer.Count() && size_t(i) < vars.size(); ++i)
            text += QStringLiteral("%1 = %2\n")
                        .arg(keyOf(vars[size_t(i)], items[size_t(i)].second), answer.Item(i).Value);
        m_out(text);
        finish(kSuccess);
    });
}

void Tarvoctl::runSet()
{
    if (m_options.arguments.size() < 2) {
        m_err(FleetOptions::CommandHelp(m_options.command));
        return finish(kUsage);
    }
    std::vector<const DeviceCatalog::Variable*> vars;
    std::vector<std::pair<const SnmpVarDesc*, QString>> items;
    QStringList values;
    QStringList errors;
    for (const QString& word : m_options.arguments.mid(1)) {
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        // Words without "=" and words like "=5", with an empty name, are rejected.
        if (eq <= 0) {
            errors << QStringLiteral("\"%1\" is not NAME=VALUE").arg(word);
            continue;
        }
        // Marks where this word's entries start, so a failed value check can drop them.
        const size_t before = vars.size();
        if (const QString error = pick(word.left(eq), true, &vars, &items); !error.isEmpty()) {
            errors << error;
            continue;
        }
        QString value = word.mid(eq + 1);
        if (const QString error = ValueCheck::Check(*vars[before], value); !error.isEmpty()) {
            errors << error;
            vars.resize(before);
            items.resize(before);
            continue;
        }
        // pick with single set adds exactly one entry, so values, vars and items stay aligned by
        // index.
        values << value;
    }
    // Every word is checked first, and any error means nothing is sent.
    if (!errors.isEmpty()) {
        for (const QString& error : std::as_const(errors))
            m_err(QStringLiteral("tarvoctl: %1\n").arg(error));
        m_err(QStringLiteral("tarvoctl: nothing was sent\n"));
        return finish(kUsage);
    }
    std::vector<FleetDevice> devices;
    if (!resolveDevices({m_options.arguments[0]}, &devices))
        return finish(kUsage);
    DeRAVAVarList list = DeviceQuery::InstanceList(items);
    for (int i = 0; i < list.Count(); ++i) {
        // Value i goes with item i, in the order the words were given.
        list.Item(i).Value = values[i];
        list.Item(i).Access = SnmpAccess::ReadWrite;
    }
    auto* query = new DeviceQuery(devices.front(), m_options.timeout, m_options.retries, this);
    query->set(list, [this, query, count = list.Count()](const DeviceQuery::Outcome& outcome,
                                                         const DeRAVAVarList&) {
        query->deleteLater();
        if (!outcome.ok()) {
            m_err(QStringLiteral("%1: failed: nothing was written: %2\n")
                      .arg(query->device().label,
                           StatusJob::ReasonOf(outcome.code, outcome.message)));
            return finish(kDeviceFailed);
        }
        m_out(QStringLiteral("%1: %2 written\n")
                  .arg(query->device().label, plural(count, "variable", "variables")));
        finish(kSuccess);
    });
}
