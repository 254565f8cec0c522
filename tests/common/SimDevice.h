#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// Starts the simulated access point (tarvo-apsim) on a free UDP port of 127.0.0.1
// for one test and stops it again. The state file lives in a private temporary folder.
class SimDevice
{
public:
    SimDevice();
    ~SimDevice();

    // Runs this command (a program and its first arguments, such as an installed simulator
    // under a tracer) instead of the TARVO_APSIM program; the options follow it.
    void setCommand(const QStringList& command) { m_command = command; }
    // Starts the simulator with extra command-line arguments (profile, users, faults).
    // Returns false (and fills error()) when it did not report its port in time. With
    // "--count N" among them one process runs N devices (without a state file), on ports().
    bool start(const QStringList& extraArgs = {});
    void stop();

    quint16 port() const { return m_port; }
    const QList<quint16>& ports() const { return m_ports; }

    // A UDP port of 127.0.0.1 that is free now (for a station's TFTP server); 0 when none.
    static quint16 freeUdpPort();
    QString address() const { return QStringLiteral("127.0.0.1"); }
    QString statePath() const;
    QString workDir() const { return m_dir.path(); }
    QString error() const { return m_error; }
    QString output() const;

    // Reads the state file back through `tarvo-apsim --dump-state`.
    QString dumpState() const;
    // The configuration file the device would write now (`tarvo-apsim --dump-config`).
    QByteArray dumpConfiguration() const;
    // Makes the simulator stop answering (true) or answer again (false) and waits until it
    // says so; false when it did not.
    bool setSilent(bool silent);
    // Stops the whole simulator (its agent and its TFTP client), as a device that hangs, or
    // lets it run on; false when the signal could not be sent.
    bool freeze(bool frozen);
    // The number of SNMP requests the simulator received so far, answered or not; -1 when
    // it did not say.
    int receivedRequests();

    // Path of the simulator program, from the TARVO_APSIM environment variable.
    static QString program();

    // Receives what a simulator that checks itself as it ends (a sanitized build) reported
    // at exit. The test main makes it a test failure; without a receiver it is a warning.
    using ExitReportHandler = std::function<void(const QString& report)>;
    static void setExitReportHandler(ExitReportHandler handler);

private:
    QTemporaryDir m_dir;
    QStringList m_command;
    std::unique_ptr<QProcess> m_process;
    bool m_frozen = false;
    quint16 m_port = 0;
    QList<quint16> m_ports;
    QString m_error;
    QString m_firstLine;
};
