// The Debian packages as an administrator gets them: built from this tree by cpack, each
// unpacked with dpkg-deb -x into a root of its own, and the programs run from there.
#include "common/SimDevice.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end (at most timeoutMs).
ProgramRun run(const QString& program, const QStringList& args, int timeoutMs = 60000,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
               const QString& folder = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, args);
    ProgramRun result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

std::string describe(const ProgramRun& r)
{
    return QStringLiteral("finished %1, exit %2\nstdout:\n%3\nstderr:\n%4")
        .arg(r.finished)
        .arg(r.exitCode)
        .arg(r.out, r.err)
        .toStdString();
}

// The packages, built and unpacked once for all tests of this program.
struct Packages
{
    QTemporaryDir dir;
    QString error;
    std::map<QString, QString> debs; // package name -> .deb file

    QString root(const QString& package) const { return dir.filePath("root-" + package); }
    QString program(const QString& package, const QString& name) const
    {
        return root(package) + "/usr/bin/" + name;
    }
    QString field(const QString& package, const QString& name) const
    {
        return run("dpkg-deb", {"-f", debs.at(package), name}).out.trimmed();
    }

    Packages()
    {
        const QString build = qEnvironmentVariable("TARVO_BUILD_DIR");
        const QString out = dir.filePath("out");
        const ProgramRun cpack = run("cpack", {"--config", build + "/CPackConfig.cmake", "-B", out},
                                     300000, QProcessEnvironment::systemEnvironment(), build);
        if (cpack.exitCode != 0) {
            error = "cpack failed: " + QString::fromStdString(describe(cpack));
            return;
        }
        for (const QFileInfo& deb : QDir(out).entryInfoList({"*.deb"}, QDir::Files)) {
            const QString name = run("dpkg-deb", {"-f", deb.filePath(), "Package"}).out.trimmed();
            debs[name] = deb.filePath();
            const ProgramRun unpack = run("dpkg-deb", {"-x", deb.filePath(), root(name)});
            if (unpack.exitCode != 0)
                error += "cannot unpack " + deb.fileName() + ": " + unpack.err;
        }
    }
};

const Packages& packages()
{
    static const Packages built;
    return built;
}

// The package names a Depends field names (alternatives included, versions left out).
QSet<QString> dependencyNames(const QString& depends)
{
    QSet<QString> names;
    for (const QString& item : depends.split(QRegularExpression("[,|]"), Qt::SkipEmptyParts)) {
        QString name = item.trimmed().section(' ', 0, 0).section(':', 0, 0);
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

// What the system says of its installed packages: what each depends on and provides, and
// which are essential (on every Debian system).
struct InstalledPackages
{
    QHash<QString, QSet<QString>> depends;
    QHash<QString, QSet<QString>> providers; // virtual package -> real packages
    QSet<QString> essential;

    InstalledPackages()
    {
        const ProgramRun query =
            run("dpkg-query", {"-W", "-f=${db:Status-Abbrev}\t${Package}\t${Essential}\t"
                                     "${Provides}\t${Depends}, ${Pre-Depends}\n"});
        for (const QString& line : query.out.split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields.size() < 5 || !fields[0].startsWith("ii"))
                continue;
            if (fields[2] == "yes")
                essential.insert(fields[1]);
            depends[fields[1]] = dependencyNames(fields[4]);
            for (const QString& provided : dependencyNames(fields[3]))
                providers[provided].insert(fields[1]);
        }
    }

    // The packages that the given ones and the essential ones need, directly or not,
    // themselves included.
    QSet<QString> closure(const QSet<QString>& start) const
    {
        QSet<QString> seen;
        QStringList todo(start.begin(), start.end());
        todo += QStringList(essential.begin(), essential.end());
        while (!todo.isEmpty()) {
            const QString name = todo.takeLast();
            if (seen.contains(name))
                continue;
            seen.insert(name);
            for (const QString& real : providers.value(name))
                todo.append(real);
            for (const QString& next : depends.value(name))
                todo.append(next);
        }
        return seen;
    }
};

// The installed packages that own files, by any of the names the file goes by (the
// merged /usr makes /lib and /usr/lib the same folder).
QHash<QString, QString> owners(const QStringList& paths)
{
    QHash<QString, QString> aliasOf;
    for (const QString& path : paths) {
        for (const QString& name : {path, QFileInfo(path).canonicalFilePath()}) {
            if (name.isEmpty())
                continue;
            aliasOf.insert(name, path);
            if (name.startsWith("/usr/"))
                aliasOf.insert(name.mid(4), path);
            else
                aliasOf.insert("/usr" + name, path);
        }
    }
    const ProgramRun query = run("dpkg-query", QStringList{"-S"} + aliasOf.keys());
    QHash<QString, QString> owner;
    for (const QString& line : query.out.split('\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(": /");
        if (colon < 0)
            continue;
        const QString alias = line.mid(colon + 2);
        if (aliasOf.contains(alias))
            owner.insert(aliasOf.value(alias),
                         line.left(colon).section(':', 0, 0).section(',', 0, 0));
    }
    return owner;
}

// The files a traced program touched: every path of a file system call; and those it
// needed: the files it opened, but of shared objects only those it mapped to run (Qt opens
// every plug-in of a folder to read its description, and loads only the one it uses).
struct Trace
{
    QSet<QString> touched;
    QSet<QString> needed;

    explicit Trace(const QString& log, const QString& folder)
    {
        static const QRegularExpression call(
            R"re(^\d+\s+(\w+)\((?:AT_FDCWD(?:<[^>]*>)?, )?"([^"]*)"[^=]*= (-?\d+))re");
        static const QRegularExpression map(R"re(^\d+\s+mmap\(.*PROT_EXEC.*, \d+<([^>]*)>)re");
        static const QRegularExpression sharedObject(R"(\.so(\.[\d.]+)?$)");
        for (const QString& line : QString::fromUtf8(readFile(log)).split('\n')) {
            if (const auto mapped = map.match(line); mapped.hasMatch()) {
                needed.insert(mapped.captured(1));
                continue;
            }
            const auto match = call.match(line);
            if (!match.hasMatch())
                continue;
            QString path = match.captured(2);
            if (!path.startsWith('/'))
                path = folder + '/' + path;
            path = QDir::cleanPath(path);
            touched.insert(path);
            const QString name = match.captured(1);
            if ((name == "openat" || name == "open" || name == "execve") &&
                match.captured(3).toInt() >= 0 && QFileInfo(path).isFile() &&
                !sharedObject.match(path).hasMatch())
                needed.insert(path);
        }
    }
};

class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(packages().error.isEmpty()) << packages().error.toStdString();
        ASSERT_TRUE(m_dir.isValid());
    }

    // A plain environment: no display, no settings from the developer's session.
    QProcessEnvironment plainEnvironment() const
    {
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("LANG", "C.UTF-8");
        env.insert("HOME", m_dir.path());
        return env;
    }

    // Everything that a program traced with `log` read or looked for lies in the
    // package's root, in the test's folder, or in a package that `package` depends on; it
    // never looks into this source tree or its build, nor for files of its own elsewhere.
    void expectFilesFromThePackage(const QString& package, const QString& log)
    {
        const Trace trace(log, m_dir.path());
        ASSERT_FALSE(trace.needed.isEmpty()) << "nothing traced in " << log.toStdString();
        const QStringList own{packages().root(package), m_dir.path()};
        const QStringList forbidden{qEnvironmentVariable("TARVO_SOURCE_DIR"),
                                    qEnvironmentVariable("TARVO_BUILD_DIR")};
        const auto under = [](const QString& path, const QStringList& folders) {
            for (const QString& folder : folders)
                if (path == folder || path.startsWith(folder + '/'))
                    return true;
            return false;
        };
        QStringList system;
        for (const QString& path : trace.touched) {
            EXPECT_FALSE(under(path, forbidden)) << path.toStdString();
            // Scratch folders that the programs make for themselves may carry their names.
            if (!under(path, own + QStringList{"/tmp"})) {
                EXPECT_FALSE(path.contains("tarvo", Qt::CaseInsensitive)) << path.toStdString();
            }
        }
        // Files that libraries read when the system has them and do without otherwise: the
        // time zone, OpenSSL's configuration and locale data; and the fonts that fontconfig
        // chooses among (the dependencies bring at least one).
        const QStringList optional{"/etc/localtime", "/usr/lib/ssl/openssl.cnf", "/usr/lib/locale",
                                   "/usr/share/locale", "/usr/share/fonts"};
        for (const QString& path : trace.needed)
            if (!under(path, own + optional + QStringList{"/proc", "/sys", "/dev", "/run"}))
                system.append(path);

        const InstalledPackages installed;
        const QSet<QString> needed =
            installed.closure(dependencyNames(packages().field(package, "Depends")));
        const QHash<QString, QString> owner = owners(system);
        for (const QString& path : system) {
            if (!owner.contains(path)) {
                // Caches that the system generates (the loader's, fontconfig's) belong to no
                // package; a file of its own that a program needs must.
                EXPECT_FALSE(path.startsWith("/usr/"))
                    << path.toStdString() << " belongs to no package";
                continue;
            }
            EXPECT_TRUE(needed.contains(owner.value(path)))
                << path.toStdString() << " comes from " << owner.value(path).toStdString()
                << ", which " << package.toStdString() << " does not depend on";
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(PackageTest, BuildsTheModuleAndTheSimulatorPackages)
{
    std::vector<QString> names;
    for (const auto& [name, deb] : packages().debs)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<QString>{"tarvo600", "tarvo600-sim"}));
    const QString architecture = run("dpkg", {"--print-architecture"}).out.trimmed();
    for (const auto& [name, deb] : packages().debs) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(packages().field(name, "Version"), QStringLiteral(TARVO_VERSION));
        EXPECT_EQ(packages().field(name, "Architecture"), architecture);
        EXPECT_TRUE(QFileInfo(deb).fileName().startsWith(name + "_" + TARVO_VERSION + "_"));
    }
}

// Each package holds its programs, their manual pages and the files Debian asks for.
TEST_F(PackageTest, EachPackageHoldsItsFiles)
{
    const struct
    {
        const char* package;
        const char* path;
    } files[] = {
        {"tarvo600", "usr/bin/tarvo600"},
        {"tarvo600", "usr/share/man/man1/tarvo600.1.gz"},
        {"tarvo600", "usr/share/doc/tarvo600/copyright"},
        {"tarvo600", "usr/share/doc/tarvo600/changelog.gz"},
        {"tarvo600", "usr/share/doc/tarvo600/examples/settings.ini"},
        {"tarvo600", "usr/bin/tarvoctl"},
        {"tarvo600", "usr/share/man/man1/tarvoctl.1.gz"},
        {"tarvo600", "usr/share/doc/tarvo600/examples/inventory"},
        {"tarvo600", "lib/systemd/system/tarvoctl-backup.service"},
        {"tarvo600", "lib/systemd/system/tarvoctl-backup.timer"},
        {"tarvo600", "usr/share/bash-completion/completions/tarvoctl"},
        {"tarvo600-sim", "usr/bin/tarvo-apsim"},
        {"tarvo600-sim", "usr/share/man/man1/tarvo-apsim.1.gz"},
        {"tarvo600-sim", "usr/share/doc/tarvo600-sim/copyright"},
        {"tarvo600-sim", "usr/share/doc/tarvo600-sim/changelog.gz"},
    };
    for (const auto& f : files) {
        const QFileInfo file(packages().root(f.package) + '/' + f.path);
        EXPECT_TRUE(file.isFile()) << f.package << ": " << f.path;
        if (file.filePath().contains("/usr/bin/")) {
            EXPECT_TRUE(file.isExecutable()) << f.path;
        }
    }
}

// Depends names the package of every shared library a program links (dpkg-shlibdeps).
TEST_F(PackageTest, DependsNamesThePackageOfEveryLinkedLibrary)
{
    for (const auto& [package, program] :
         {std::pair{"tarvo600", "tarvo600"}, std::pair{"tarvo600", "tarvoctl"},
          std::pair{"tarvo600-sim", "tarvo-apsim"}}) {
        SCOPED_TRACE(program);
        const QSet<QString> depends = dependencyNames(packages().field(package, "Depends"));
        const ProgramRun dump = run("objdump", {"-p", packages().program(package, program)});
        ASSERT_EQ(dump.exitCode, 0) << describe(dump);
        static const QRegularExpression needed(R"(^\s+NEEDED\s+(\S+)$)",
                                               QRegularExpression::MultilineOption);
        int libraries = 0;
        for (auto it = needed.globalMatch(dump.out); it.hasNext(); ++libraries) {
            const QString library = it.next().captured(1);
            const ProgramRun owner = run("dpkg-query", {"-S", "*/" + library});
            QSet<QString> owners;
            for (const QString& line : owner.out.split('\n', Qt::SkipEmptyParts))
                owners.insert(line.section(':', 0, 0));
            EXPECT_TRUE(owners.intersects(depends))
                << library.toStdString() << " is in " << owner.out.toStdString() << "; Depends: "
                << QStringList(depends.begin(), depends.end()).join(", ").toStdString();
        }
        EXPECT_GT(libraries, 3);
    }
}

// The commands a program's --help lists in its "Commands:" block ("  NAME ..." lines).
QStringList commandsOf(const QString& help)
{
    QStringList commands;
    const qsizetype start = help.indexOf(QLatin1String("\nCommands:\n"));
    if (start < 0)
        return commands;
    const QString block = help.mid(start + 11).section(QLatin1String("\n\n"), 0, 0);
    static const QRegularExpression command(R"(^  ([a-z]+) )", QRegularExpression::MultilineOption);
    for (auto it = command.globalMatch(block); it.hasNext();)
        commands.append(it.next().captured(1));
    return commands;
}

// --help and --version answer on standard output with status 0, without a display; so does
// the help of each command. Every option and command the help texts name is explained in the
// manual page, which renders without a warning.
TEST_F(PackageTest, ProgramsExplainThemselvesInHelpAndManualPage)
{
    const struct
    {
        const char* package;
        const char* program;
        QStringList sections; // the page's sections beyond NAME and SYNOPSIS
    } programs[] = {
        {"tarvo600", "tarvo600", {"SWITCHES", "FILES", "EXIT STATUS", "EXAMPLES"}},
        {"tarvo600",
         "tarvoctl",
         {"COMMANDS", "OPTIONS", "INVENTORY", "BACKUP STORE", "FILES", "EXIT STATUS", "EXAMPLES"}},
        {"tarvo600-sim", "tarvo-apsim", {"EXIT STATUS", "EXAMPLES"}},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const QString program = packages().program(p.package, p.program);
        const ProgramRun help = run(program, {"--help"}, 30000, plainEnvironment());
        EXPECT_EQ(help.exitCode, 0) << describe(help);
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: %1 ").arg(p.program)))
            << describe(help);
        EXPECT_TRUE(help.err.isEmpty()) << describe(help);
        const ProgramRun version = run(program, {"--version"}, 30000, plainEnvironment());
        EXPECT_EQ(version.exitCode, 0) << describe(version);
        EXPECT_TRUE(version.out.startsWith(QStringLiteral("%1 %2").arg(p.program, TARVO_VERSION)))
            << describe(version);
        EXPECT_TRUE(version.err.isEmpty()) << describe(version);

        QProcessEnvironment env = plainEnvironment();
        env.insert("MANWIDTH", "80");
        const QString page = QStringLiteral("%1/usr/share/man/man1/%2.1.gz")
                                 .arg(packages().root(p.package), p.program);
        const ProgramRun man = run("man", {"--warnings=w", "-l", page}, 30000, env);
        EXPECT_EQ(man.exitCode, 0) << describe(man);
        EXPECT_TRUE(man.err.isEmpty()) << describe(man);
        EXPECT_TRUE(man.out.contains(QStringLiteral("%1 - ").arg(p.program))) << describe(man);
        for (const QString& section : p.sections) {
            EXPECT_TRUE(man.out.contains('\n' + section + '\n'))
                << section.toStdString() << " is not in the page";
        }
        const auto expectInPage = [&man](const QString& text, const QRegularExpression& option) {
            int options = 0;
            for (auto it = option.globalMatch(text); it.hasNext(); ++options) {
                const QString name = it.next().captured(1);
                EXPECT_TRUE(man.out.contains(name)) << name.toStdString() << " is not in the page";
            }
            return options;
        };
        // Options as --help lists them: "--name" or a platform switch "/X" at a line's start;
        // for a program with commands, "--name" anywhere in its help and in each command's.
        static const QRegularExpression optionAtStart(R"(^\s+(--[a-z0-9-]+|/[A-Za-z])\S*)",
                                                      QRegularExpression::MultilineOption);
        static const QRegularExpression anyOption(R"((?<![\w-])(--[a-z0-9][a-z0-9-]*))");
        const QStringList commands = commandsOf(help.out);
        EXPECT_GT(expectInPage(help.out, commands.isEmpty() ? optionAtStart : anyOption), 10);
        // Each command's help, and the command's own entry in the page (a line that starts
        // with its name).
        for (const QString& command : commands) {
            SCOPED_TRACE(command.toStdString());
            const ProgramRun commandHelp =
                run(program, {command, "--help"}, 30000, plainEnvironment());
            EXPECT_EQ(commandHelp.exitCode, 0) << describe(commandHelp);
            EXPECT_TRUE(
                commandHelp.out.startsWith(QStringLiteral("Usage: %1 %2").arg(p.program, command)))
                << describe(commandHelp);
            EXPECT_TRUE(commandHelp.err.isEmpty()) << describe(commandHelp);
            EXPECT_TRUE(
                man.out.contains(QRegularExpression(QStringLiteral("\n {7}%1 ").arg(command))))
                << command.toStdString() << " has no entry in the page";
            expectInPage(commandHelp.out, anyOption);
        }
    }
}

// The installed module, started the way the platform starts it, reaches the installed
// simulated device; neither program loads a file that its package and its dependencies do
// not bring.
TEST_F(PackageTest, InstalledModuleWorksWithTheInstalledSimulator)
{
    const QString simLog = m_dir.filePath("apsim.trace");
    const QString moduleLog = m_dir.filePath("tarvo600.trace");
    const QStringList strace{"strace", "-f", "-q", "-y", "-e", "trace=%file,mmap", "-o"};
    // The simulator runs as the tracer's parent (-D), so that stopping it stops it.
    SimDevice device;
    device.setCommand(strace +
                      QStringList{simLog, "-D", packages().program("tarvo600-sim", "tarvo-apsim")});
    ASSERT_TRUE(device.start()) << device.error().toStdString();
    QDir(m_dir.path()).mkpath("profiles");
    ASSERT_TRUE(
        writeFile(m_dir.filePath("settings.ini"), "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=" +
                                                      m_dir.filePath("profiles/").toUtf8() + "\n"));
    ASSERT_TRUE(writeFile(m_dir.filePath("profiles/127.0.0.1.cfg"),
                          "[Program Information]\nAgentPort=" + QByteArray::number(device.port()) +
                              "\nVersion=0\nSecurityModel=1\n"));
    QProcessEnvironment env = plainEnvironment();
    env.insert("TARVO_SETTINGS", m_dir.filePath("settings.ini"));
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString shot = m_dir.filePath("window.png");
    env.insert("TARVO_SCREENSHOT", shot);
    env.insert("TARVO_SCREENSHOT_QUIT", "1");
    env.insert("TARVO_TIMING", "1");
    const ProgramRun module =
        run("strace",
            strace.mid(1) + QStringList{moduleLog, packages().program("tarvo600", "tarvo600"),
                                        "/I127.0.0.1", "/Rkestra", "/Wmorelle"},
            90000, env, m_dir.path());
    device.stop();
    // The tracer writes its last lines once the simulator has ended.
    EXPECT_TRUE(QTest::qWaitFor(
        [&simLog] {
            return readFile(simLog).contains("+++ exited with") ||
                   readFile(simLog).contains("+++ killed by");
        },
        10000));
    ASSERT_EQ(module.exitCode, 0) << describe(module);
    EXPECT_TRUE(module.out.contains("start-up to first answered poll")) << describe(module);
    EXPECT_FALSE(QImage(shot).isNull());
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("DeRAVA_PP_BootCounter")));

    {
        SCOPED_TRACE("tarvo600");
        expectFilesFromThePackage("tarvo600", moduleLog);
    }
    {
        SCOPED_TRACE("tarvo-apsim");
        expectFilesFromThePackage("tarvo600-sim", simLog);
    }
}

// The installed tarvoctl, with the settings store and a device profile as an administrator
// keeps them, asks the installed simulated device for its status and backs it up into a new
// store; it loads no file that its package and its dependencies do not bring.
TEST_F(PackageTest, InstalledTarvoctlWorksWithTheInstalledSimulator)
{
    const quint16 tftpPort = SimDevice::freeUdpPort();
    ASSERT_NE(tftpPort, 0);
    SimDevice device;
    device.setCommand({packages().program("tarvo600-sim", "tarvo-apsim")});
    ASSERT_TRUE(device.start({"--station-port", QString::number(tftpPort)}))
        << device.error().toStdString();
    // The profile gives the device's SNMP port and the settings store the TFTP port: the
    // device is named by its address alone.
    QDir(m_dir.path()).mkpath("profiles");
    ASSERT_TRUE(writeFile(
        m_dir.filePath("settings.ini"),
        "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=" + m_dir.filePath("profiles/").toUtf8() +
            "\n[SOFTWARE\\Corvane\\Modules\\Tarvo600]\nTftpPort=" + QByteArray::number(tftpPort) +
            "\n"));
    ASSERT_TRUE(writeFile(m_dir.filePath("profiles/127.0.0.1.cfg"),
                          "[Program Information]\nAgentPort=" + QByteArray::number(device.port()) +
                              "\nVersion=0\nSecurityModel=1\n"));
    QProcessEnvironment env = plainEnvironment();
    env.insert("TARVO_SETTINGS", m_dir.filePath("settings.ini"));
    const QString tarvoctl = packages().program("tarvo600", "tarvoctl");
    const auto traced = [&](const QString& log, const QStringList& args) {
        return run("strace",
                   QStringList{"-f", "-q", "-y", "-e", "trace=%file,mmap", "-o", log, tarvoctl} +
                       args,
                   120000, env, m_dir.path());
    };

    const QString statusLog = m_dir.filePath("status.trace");
    const ProgramRun status = traced(statusLog, {"status", "--format", "json", "127.0.0.1"});
    ASSERT_EQ(status.exitCode, 0) << describe(status);
    const QJsonArray rows = QJsonDocument::fromJson(status.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 1) << describe(status);
    const QJsonObject row = rows.first().toObject();
    EXPECT_EQ(row.value("device").toString(), "127.0.0.1");
    EXPECT_TRUE(row.value("answers").toBool()) << describe(status);
    EXPECT_EQ(row.value("name").toString(), "Tarvo-600");
    EXPECT_EQ(row.value("firmware").toString(), "2.40");

    const QString backupLog = m_dir.filePath("backup.trace");
    const ProgramRun backup = traced(backupLog, {"backup", "--store", "store", "127.0.0.1"});
    ASSERT_EQ(backup.exitCode, 0) << describe(backup);
    EXPECT_TRUE(backup.out.contains("committed: 127.0.0.1")) << describe(backup);
    EXPECT_EQ(readFile(m_dir.filePath("store/127.0.0.1.dcf")), device.dumpConfiguration());
    EXPECT_TRUE(readFile(m_dir.filePath("store/127.0.0.1.settings")).contains("\nhSSID.1 = "));
    device.stop();

    {
        SCOPED_TRACE("status");
        expectFilesFromThePackage("tarvo600", statusLog);
    }
    {
        SCOPED_TRACE("backup");
        expectFilesFromThePackage("tarvo600", backupLog);
    }
}

// The nightly backup's service and timer pass systemd's own check, with the package's
// program and manual page in place, and the package does not enable them.
TEST_F(PackageTest, BackupServiceAndTimerPassSystemdsCheck)
{
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed (package systemd)";
    // The units that the service and the timer refer to (sysinit.target, timers.target, ...)
    // come from this machine's systemd, next to the package's files in a root of their own.
    const QString systemUnits = "/usr/lib/systemd/system";
    if (!QFileInfo::exists(systemUnits + "/sysinit.target"))
        GTEST_SKIP() << "this machine has no systemd units in " << systemUnits.toStdString();
    const QString root = m_dir.filePath("root");
    const ProgramRun unpack = run("dpkg-deb", {"-x", packages().debs.at("tarvo600"), root});
    ASSERT_EQ(unpack.exitCode, 0) << describe(unpack);
    ASSERT_TRUE(QDir(root).mkpath("usr/lib/systemd"));
    const ProgramRun copy = run("cp", {"-a", systemUnits, root + "/usr/lib/systemd/"});
    ASSERT_EQ(copy.exitCode, 0) << describe(copy);

    QProcessEnvironment env = plainEnvironment();
    // The units' Documentation= names the package's manual page.
    env.insert("MANPATH", root + "/usr/share/man");
    const ProgramRun verify =
        run(analyze,
            {"verify", "--root=" + root, "/lib/systemd/system/tarvoctl-backup.service",
             "/lib/systemd/system/tarvoctl-backup.timer"},
            60000, env);
    EXPECT_EQ(verify.exitCode, 0) << describe(verify);
    // A key that systemd ignores is reported without failing the check.
    EXPECT_TRUE(verify.err.isEmpty() && verify.out.isEmpty()) << describe(verify);

    // Shipped, not enabled: no links in /etc and no maintainer script that would make them.
    EXPECT_FALSE(QFileInfo::exists(root + "/etc/systemd"));
    const ProgramRun control = run("dpkg-deb", {"-I", packages().debs.at("tarvo600")});
    EXPECT_FALSE(control.out.contains("postinst")) << control.out.toStdString();
}

// The bash completion offers tarvoctl's commands, each command's options as its help names
// them, and the devices of the inventory on the command line.
TEST_F(PackageTest, BashCompletionOffersCommandsOptionsAndDevices)
{
    const QString bashCompletion = "/usr/share/bash-completion/bash_completion";
    if (!QFileInfo::exists(bashCompletion))
        GTEST_SKIP() << "bash-completion is not installed";
    const QString script =
        packages().root("tarvo600") + "/usr/share/bash-completion/completions/tarvoctl";
    // What completing the last word offers.
    const auto complete = [&](const QStringList& words) {
        const QString driver =
            "source \"$1\"; source \"$2\"; shift 2\n"
            "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; "
            "COMP_POINT=${#COMP_LINE}\n"
            "_tarvoctl tarvoctl \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
            "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        const ProgramRun bash =
            run("bash", QStringList{"-c", driver, "bash", bashCompletion, script} + words, 30000,
                plainEnvironment(), m_dir.path());
        EXPECT_EQ(bash.exitCode, 0) << describe(bash);
        EXPECT_TRUE(bash.err.isEmpty()) << describe(bash);
        const QStringList offered = bash.out.split('\n', Qt::SkipEmptyParts);
        return QSet<QString>(offered.begin(), offered.end());
    };
    const QString tarvoctl = packages().program("tarvo600", "tarvoctl");
    static const QRegularExpression option(R"((?<![\w-])(--[a-z0-9][a-z0-9-]*))");
    const auto optionsOf = [](const QString& help) {
        QSet<QString> options;
        for (auto it = option.globalMatch(help); it.hasNext();)
            options.insert(it.next().captured(1));
        return options;
    };

    const ProgramRun help = run(tarvoctl, {"--help"}, 30000, plainEnvironment());
    const QStringList commands = commandsOf(help.out);
    ASSERT_GE(commands.size(), 9) << describe(help);
    EXPECT_EQ(complete({"tarvoctl", ""}), QSet<QString>(commands.begin(), commands.end()));
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        const ProgramRun commandHelp =
            run(tarvoctl, {command, "--help"}, 30000, plainEnvironment());
        const QSet<QString> offered = complete({"tarvoctl", command, "--"});
        for (const QString& name : optionsOf(commandHelp.out)) {
            EXPECT_TRUE(offered.contains(name)) << name.toStdString() << " is not offered";
        }
    }

    ASSERT_TRUE(writeFile(m_dir.filePath("aps"), "# lab\n127.0.0.1:16100 community=lab\n"
                                                 "ap-lobby.example.org\n"));
    EXPECT_EQ(complete({"tarvoctl", "status", "--inventory", "aps", ""}),
              (QSet<QString>{"127.0.0.1:16100", "ap-lobby.example.org"}));
    EXPECT_EQ(complete({"tarvoctl", "--inventory", "aps", "--format", "j"}),
              (QSet<QString>{"json"}));
}

// Lintian finds no error and no warning in either package.
TEST_F(PackageTest, LintianFindsNothingToComplainAbout)
{
    QStringList debs;
    for (const auto& [name, deb] : packages().debs)
        debs.append(deb);
    const ProgramRun lintian = run("lintian", QStringList{"--pedantic"} + debs, 300000);
    ASSERT_TRUE(lintian.finished) << describe(lintian);
    static const QRegularExpression finding(R"(^[EW]: .*$)", QRegularExpression::MultilineOption);
    QStringList findings;
    for (auto it = finding.globalMatch(lintian.out + lintian.err); it.hasNext();)
        findings.append(it.next().captured(0));
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

} // namespace
