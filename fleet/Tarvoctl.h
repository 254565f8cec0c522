#pragma once

#include "fleet/FleetDevice.h"
#include "fleet/FleetOptions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FleetTftp;
class JobRunner;

// tarvoctl's commands, without a window: the program's main and the tests run them alike.
// Text for people goes to `out` and `err`; run() ends with done(exit status).
class Tarvoctl : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<void(const QString& text)>;
    // Asks the user a yes/no question; true for yes.
    using Confirm = std::function<bool(const QString& question)>;

    enum Exit
    {
        kSuccess = 0,
        kDeviceFailed = 1,
        kUsage = 2,
    };

    Tarvoctl(FleetOptions options, Writer out, Writer err, QObject* parent = nullptr);
    ~Tarvoctl() override;

    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    // Starts the command; done() follows (also for a command that ends at once).
    void run();
    int exitCode() const { return m_exit; }

    // The devices of the command line and the inventory, with their credentials resolved;
    // false (after the errors were written) when any of them is wrong.
    bool resolveDevices(const QStringList& targets, std::vector<FleetDevice>* devices);

signals:
    void done(int exitCode);

private:
    void finish(int code);
    void runStatus();
    void runBackup();
    void runHistory();
    void runDiff();
    void runRestore();
    void runUpgrade();
    void runLog();
    void runGet();
    void runSet();
    // The run's TFTP server, listening before anything is sent to a device.
    bool startTftp(int sessions);
    QString settingsPath() const;
    // Reports the failed devices of a run in one block: "DEVICE: reason".
    void reportFailures();

    FleetOptions m_options;
    Writer m_out;
    Writer m_err;
    Confirm m_confirm;
    int m_exit = kSuccess;
    bool m_finished = false;
    std::unique_ptr<JobRunner> m_runner;
    std::unique_ptr<FleetTftp> m_tftp;
    std::function<void()> m_afterRun;
};
