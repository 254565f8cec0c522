/*
 * Runs the simulator as a child process and talks to it. start launches it on port 0 and reads the
 * ports it reports. stop ends it and passes any sanitizer report to the handler set by
 * setExitReportHandler, or to a warning. While it runs, signals freeze or resume it, toggle its
 * silence and ask for its request count, each answer read from standard error. dumpState and
 * dumpConfiguration run a second simulator process over the same state file, and freeUdpPort
 * probes for a port without any process.
 */
#include "common/SimDevice.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUdpSocket>
#include <algorithm>
#include <csignal>

namespace {

SimDevice::ExitReportHandler& exitReportHandler()
{
    // A function-local static, so the handler exists before first use; an empty handler means
    // reportAtExit warns instead.
    static SimDevice::ExitReportHandler handler;
    return handler;
}

void reportAtExit(const QString& report)
{
    if (exitReportHandler())
        exitReportHandler()(report);
    else
        qWarning("the simulated device reported at exit:\n%s", qPrintable(report));
}

} // namespace

void SimDevice::setExitReportHandler(ExitReportHandler handler)
{
    exitReportHandler() = std::move(handler);
}

SimDevice::SimDevice() = default;

SimDevice::~SimDevice()
{
    stop();
}

QString SimDevice::program()
{
    return qEnvironmentVariable("TARVO_APSIM", QStringLiteral("tarvo-apsim"));
}

QString SimDevice::statePath() const
{
    return m_dir.filePath(QStringLiteral("apsim.state"));
}

bool SimDevice::start(const QStringList& extraArgs)
{
    // Any running simulator is stopped first, so start can be called again on the same object.
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Several devices in one process keep no state file.
    const qsizetype countAt = extraArgs.indexOf(QStringLiteral("--count"));
    // Without --count there is one device with a state file; e.g. --count 3 expects three
    // listening lines and passes no --state.
    const int count = countAt >= 0 ? extraArgs.value(countAt + 1).toInt() : 1;
    QStringList args{QStringLiteral("--port"), QStringLiteral("0")};
    if (countAt < 0)
        args += QStringList{QStringLiteral("--state"), statePath()};
    args += extraArgs;
    // m_command, when set, replaces the program; the simulator arguments follow its own.
    const QStringList command = m_command.isEmpty() ? QStringList{program()} : m_command;
    m_process->start(command.first(), command.mid(1) + args);
    if (!m_process->waitForStarted(5000)) {
        m_error =
            QStringLiteral("cannot start %1: %2").arg(command.first(), m_process->errorString());
        return false;
    }
    // The first lines of standard output are "listening on 127.0.0.1:PORT", one per device.
    m_ports.clear();
    static const QRegularExpression re(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$"));
    const QDeadlineTimer deadline(10000);
    // Reads until every device has reported or 10 s pass; a process that ends with no full line
    // waiting stops the loop early, and a count of 0 or less still waits for one port.
    while (m_ports.size() < std::max(1, count) && !deadline.hasExpired()) {
        if (!m_process->canReadLine()) {
            if (m_process->state() != QProcess::Running)
                break;
            m_process->waitForReadyRead(200);
            continue;
        }
        const QString line = QString::fromLocal8Bit(m_process->readLine()).trimmed();
        // m_ports is empty only until the first line matches, so m_firstLine keeps this start's
        // first line.
        if (m_firstLine.isEmpty() || m_ports.isEmpty())
            m_firstLine = line;
        const auto match = re.match(line);
        // Any other line on standard output fails the start at once.
        if (!match.hasMatch()) {
            m_error = QStringLiteral("unexpected line: %1").arg(line);
            return false;
        }
        m_ports << static_cast<quint16>(match.captured(1).toUInt());
    }
    if (m_ports.size() < std::max(1, count)) {
        m_error = QStringLiteral("simulator did not report its ports: %1")
                      .arg(QString::fromLocal8Bit(m_process->readAllStandardError()));
        return false;
    }
    m_port = m_ports.first();
    // A reported port of 0 also fails the start.
    return m_port != 0;
}

quint16 SimDevice::freeUdpPort()
{
    // Below the system's range of automatic ports: simulators started with port 0 take rows
    // of ports from that range (and so may the other tests' sockets), and a port picked there
    // could be taken by one of them before the station binds it.
    int automaticFrom = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly))
        automaticFrom = std::max(2048, range.readAll().simplified().split(' ').value(0).toInt());
    // E.g. a bound of 32768 gives candidates 20768 to 32767; a bound of 2048 gives 1024 to 2047.
    const int first = std::max(1024, automaticFrom - 12000);
    for (int tries = 0; tries < 200; ++tries) {
        const auto port =
            quint16(first + int(QRandomGenerator::global()->bounded(automaticFrom - first)));
        QUdpSocket probe;
        // The probe closes on return, so the port is free only at the moment of the call.
        if (probe.bind(QHostAddress::AnyIPv4, port, QUdpSocket::DontShareAddress))
            return port;
    }
    // After 200 taken candidates the system picks a port; 0 when even that bind fails.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress))
        return 0;
    return probe.localPort();
}

void SimDevice::stop()
{
    if (!m_process)
        return;
    // A process stopped with SIGSTOP does not act on the terminate signal until it is continued,
    // so it is resumed first.
    if (m_frozen)
        freeze(false);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // If it has not exited after 5 s, it is killed and waited on for 2 s more.
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    // In a sanitized build the simulator checks itself as it ends: a report fails the test.
    if (m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(m_process->readAllStandardError());
        if (said.contains(QStringLiteral("Sanitizer")) ||
            said.contains(QStringLiteral("runtime error:")))
            reportAtExit(said);
    }
    m_process.reset();
    m_port = 0;
    m_ports.clear();
}

QString SimDevice::output() const
{
    if (!m_process)
        return {};
    return QString::fromLocal8Bit(m_process->readAllStandardOutput()) +
           QString::fromLocal8Bit(m_process->readAllStandardError());
}

QString SimDevice::dumpState() const
{
    QProcess dump;
    dump.start(program(), {QStringLiteral("--dump-state"), statePath()});
    // Empty when the dump does not finish within 10 s.
    if (!dump.waitForFinished(10000))
        return {};
    return QString::fromUtf8(dump.readAllStandardOutput());
}

QByteArray SimDevice::dumpConfiguration() const
{
    QProcess dump;
    dump.start(program(), {QStringLiteral("--dump-config"), statePath()});
    if (!dump.waitForFinished(10000))
        return {};
    return dump.readAllStandardOutput();
}

bool SimDevice::freeze(bool frozen)
{
    if (!m_process || m_process->state() != QProcess::Running)
        return false;
    // SIGSTOP suspends the process as a whole, so while frozen it answers nothing; m_frozen
    // changes only when the signal was sent.
    if (::kill(static_cast<pid_t>(m_process->processId()), frozen ? SIGSTOP : SIGCONT) != 0)
        return false;
    m_frozen = frozen;
    return true;
}

int SimDevice::receivedRequests()
{
    if (!m_process || m_process->state() != QProcess::Running)
        return -1;
    // SIGUSR2 makes the simulator report its count on standard error.
    if (::kill(static_cast<pid_t>(m_process->processId()), SIGUSR2) != 0)
        return -1;
    static const QRegularExpression report(QStringLiteral("tarvo-apsim: received (\\d+) requests"));
    QString said;
    const QDeadlineTimer deadline(5000);
    // Standard error is gathered across reads, since the report line may arrive in pieces; -1
    // after 5 s without it.
    while (!deadline.hasExpired()) {
        m_process->waitForReadyRead(100);
        said += QString::fromLocal8Bit(m_process->readAllStandardError());
        const QRegularExpressionMatch match = report.match(said);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return -1;
}

bool SimDevice::setSilent(bool silent)
{
    if (!m_process || m_process->state() != QProcess::Running)
        return false;
    // SIGUSR1 toggles the simulator's silence; it reports the new state on standard error.
    const QByteArray wanted = silent ? "tarvo-apsim: silent" : "tarvo-apsim: answering";
    if (::kill(static_cast<pid_t>(m_process->processId()), SIGUSR1) != 0)
        return false;
    QByteArray said;
    const QDeadlineTimer deadline(5000);
    // The signal toggles rather than sets, so this returns true only when the report after the
    // toggle names the wanted state.
    while (!said.contains(wanted) && !deadline.hasExpired()) {
        m_process->waitForReadyRead(100);
        said += m_process->readAllStandardError();
    }
    return said.contains(wanted);
}
