/*
 * Parses tarvoctl's command line into the option fields and supplies its help and version texts.
 * parse walks the arguments once. Words become the command and then its arguments, flags set
 * booleans, and the options listed as taking a value read it from "--name=value" or from the next
 * argument. Each value is checked and stored as it is met, so the first bad one ends parsing with
 * an error text. Credentials are checked with the same functions the per-device resolution uses,
 * while the command name is checked only after every argument has been read.
 */
#include "fleet/FleetOptions.h"

#include "device/ModuleConstants.h"

#include <QHash>
#include <QMap>
#include <cmath>

namespace {

// The commands parse accepts; a first word not in this list is reported as an unknown command.
const QStringList kCommands{
    QStringLiteral("status"), QStringLiteral("backup"),  QStringLiteral("history"),
    QStringLiteral("diff"),   QStringLiteral("restore"), QStringLiteral("upgrade"),
    QStringLiteral("log"),    QStringLiteral("get"),     QStringLiteral("set"),
};

// Shared by Usage and by CommandHelp for every command that addresses devices.
const QString kDeviceOptions = QStringLiteral(
    "Devices: ADDRESS[:PORT] arguments, or --inventory FILE (one device a line:\n"
    "  ADDRESS[:PORT] [version=1|2c|3] [community=NAME] [write-community=NAME]\n"
    "  [v3-user=NAME,AUTH,AUTHPASS[,PRIV,PRIVPASS]]; \"#\" starts a comment). A file that\n"
    "  holds communities or pass phrases must not be readable by other users.\n"
    "Credentials (for every device; an inventory line's own win; what neither gives comes\n"
    "from the module's settings store and device profile, then the module's defaults):\n"
    "  --snmp-version 1|2c|3   --community NAME   --write-community NAME\n"
    "  --v3-user NAME,MD5|SHA,AUTHPASS[,DES|AES,PRIVPASS]\n"
    "SNMP: --timeout SECONDS per try (default 1), --retries N (default 1),\n"
    "  --parallel N devices at once (default 64)\n"
    "Settings store: --settings FILE (default $TARVO_SETTINGS or /etc/tarvo600/settings.ini)\n");

// Appended only to the help of the commands that move files over TFTP.
const QString kTftpOptions = QStringLiteral(
    "TFTP: --tftp-port N (default: TftpPort of the settings store, else 69), --station ADDRESS\n"
    "  (the address the devices reach this station at; default: the route's own address)\n");

} // namespace

QString FleetOptions::parse(const QStringList& args)
{
    // Options that take a value; anything else starting with "-" that is not one of the flags
    // below is reported as unknown.
    static const QStringList withValue{
        QStringLiteral("--snmp-version"),
        QStringLiteral("--community"),
        QStringLiteral("--write-community"),
        QStringLiteral("--v3-user"),
        QStringLiteral("--inventory"),
        QStringLiteral("--parallel"),
        QStringLiteral("--timeout"),
        QStringLiteral("--retries"),
        QStringLiteral("--format"),
        QStringLiteral("--store"),
        QStringLiteral("--push"),
        QStringLiteral("--out"),
        QStringLiteral("--canary"),
        QStringLiteral("--max-failures"),
        QStringLiteral("--tftp-port"),
        QStringLiteral("--station"),
        QStringLiteral("--settings"),
        QStringLiteral("--expect-version"),
        QStringLiteral("--restart-wait"),
    };
    // Set by "--": every later argument is a word, even one starting with "-".
    bool onlyWords = false;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        // A lone "-" counts as a word. The first word is the command and all later ones are its
        // arguments, so options may come before, between or after them: "--parallel 8 status a b"
        // and "status a --parallel 8 b" parse alike.
        if (onlyWords || !arg.startsWith(QLatin1String("-")) || arg == QLatin1String("-")) {
            if (command.isEmpty())
                command = arg;
            else
                arguments << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            onlyWords = true;
            continue;
        }
        // Flags are matched whole before any "=" is split off, so "--yes=1" is then reported as
        // the unknown option "--yes".
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            version = true;
            continue;
        }
        if (arg == QLatin1String("--with-secrets")) {
            withSecrets = true;
            continue;
        }
        if (arg == QLatin1String("--yes") || arg == QLatin1String("-y")) {
            yes = true;
            continue;
        }
        QString value;
        // Splits at the first "=": "--community=a=b" gives option "--community" with value "a=b".
        // An empty value after "=" is taken as given, and no further argument is read.
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        if (!withValue.contains(arg))
            return QStringLiteral("unknown option %1 (see tarvoctl --help)").arg(arg);
        // Without "=" the value is the next argument whatever it looks like, so "--community -x"
        // takes "-x"; a value option as the last argument is an error.
        if (eq <= 0) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(arg);
            value = args[++i];
        }
        // Parses the value as a base-10 integer within low..high inclusive. Example: "--parallel
        // 0" fails with "--parallel must be a number from 1 to 1024, not "0"", while "--retries
        // 20" is accepted.
        const auto count = [&](int low, int high, int* out) -> QString {
            bool ok = false;
            const int n = value.toInt(&ok, 10);
            if (!ok || n < low || n > high)
                return QStringLiteral("%1 must be a number from %2 to %3, not \"%4\"")
                    .arg(arg)
                    .arg(low)
                    .arg(high)
                    .arg(value);
            *out = n;
            return {};
        };
        // A repeated option overwrites its earlier value.
        QString error;
        if (arg == QLatin1String("--snmp-version")) {
            quint8 version = 0;
            // Checked and converted here: "2c" stores 1; on an error parsing stops after this
            // option.
            error = Credentials::ParseVersion(value, &version);
            credentials.version = version;
        } else if (arg == QLatin1String("--community")) {
            credentials.readCommunity = value;
        } else if (arg == QLatin1String("--write-community")) {
            credentials.writeCommunity = value;
        } else if (arg == QLatin1String("--v3-user")) {
            DeRAVASecurity check;
            // Checked against a throwaway security, so a malformed user fails now; only the text
            // is kept, and it is applied per device in resolve.
            error = Credentials::ApplyV3User(value, check);
            credentials.v3User = value;
        } else if (arg == QLatin1String("--inventory")) {
            inventory = value;
        } else if (arg == QLatin1String("--parallel")) {
            error = count(1, 1024, &parallel);
        } else if (arg == QLatin1String("--timeout")) {
            bool ok = false;
            // Seconds are stored in hundredths, rounded: 2.5 gives 250 and 0.014 gives 1; values
            // below 0.01 or above 3600 are rejected.
            const double seconds = value.toDouble(&ok);
            if (!ok || seconds < 0.01 || seconds > 3600)
                error = QStringLiteral("--timeout is seconds per try, 0.01 to 3600");
            else
                timeout = int(std::lround(seconds * 100));
        } else if (arg == QLatin1String("--retries")) {
            error = count(0, 20, &retries);
        } else if (arg == QLatin1String("--format")) {
            format = value;
        } else if (arg == QLatin1String("--store")) {
            store = value;
        } else if (arg == QLatin1String("--push")) {
            push = value;
        } else if (arg == QLatin1String("--out")) {
            out = value;
        } else if (arg == QLatin1String("--canary")) {
            error = count(0, 100000, &canary);
        } else if (arg == QLatin1String("--max-failures")) {
            error = count(1, 100000, &maxFailures);
        } else if (arg == QLatin1String("--tftp-port")) {
            int port = 0;
            error = count(1, 65535, &port);
            tftpPort = quint16(port);
        } else if (arg == QLatin1String("--station")) {
            station = value;
        } else if (arg == QLatin1String("--settings")) {
            settings = value;
        } else if (arg == QLatin1String("--expect-version")) {
            expectVersion = value;
        } else if (arg == QLatin1String("--restart-wait")) {
            error = count(1, 3600, &restartWait);
        }
        if (!error.isEmpty())
            return error;
    }
    // Checked only after all arguments, so an empty command passes here, as with --help or
    // --version alone.
    if (!command.isEmpty() && !kCommands.contains(command))
        return QStringLiteral("unknown command \"%1\" (see tarvoctl --help)").arg(command);
    return {};
}

QString FleetOptions::Usage()
{
    // The general help: the commands, then the device, credential and SNMP paragraph; the TFTP
    // options appear only in CommandHelp.
    return QStringLiteral(
               "Usage: tarvoctl COMMAND [OPTION]... [ARGUMENT]...\n"
               "       tarvoctl --help | --version\n"
               "Manages many Tarvo-600 access points at once, without a window.\n\n"
               "Commands:\n"
               "  status [DEVICE]...                  whether each device answers, and what it "
               "runs\n"
               "  backup --store DIR [DEVICE]...      configuration file and settings of each "
               "device\n"
               "                                      into a git repository, one commit per "
               "change\n"
               "  history DIR DEVICE                  the commits that changed a device\n"
               "  diff DIR DEVICE [REVISION]          what changed (since REVISION, default the "
               "one\n"
               "                                      before the last)\n"
               "  restore DEVICE FILE.dcf             load a configuration file; the device "
               "restarts\n"
               "  upgrade FIRMWARE.tfp [DEVICE]...    firmware rollout: canaries first, then the "
               "rest\n"
               "  log --out DIR [DEVICE]...           each device's log into DIR/DEVICE.log\n"
               "  get DEVICE NAME...                  variables by the names of the module's "
               "tables\n"
               "  set DEVICE NAME=VALUE...            one all-or-nothing write per device\n\n") +
           kDeviceOptions +
           QStringLiteral("\ntarvoctl COMMAND --help tells more about one command. The exit status "
                          "is 0 only when every\ndevice succeeded.\n");
}

QString FleetOptions::VersionText()
{
    // TARVO_VERSION must expand to a string literal, as QStringLiteral needs one.
    return QStringLiteral("tarvoctl %1 (fleet operations for the %2)\n")
        .arg(QStringLiteral(TARVO_VERSION), ModuleConstants::ModelName);
}

QString FleetOptions::CommandHelp(const QString& command)
{
    static const QMap<QString, QString> texts{
        {QStringLiteral("status"),
         QStringLiteral("Usage: tarvoctl status [--format table|json|csv|openmetrics] [DEVICE]...\n"
                        "One row per device: whether it answers (and why not: time-out, "
                        "authentication failure,\nwrong community), name, location, firmware, "
                        "uptime, SSID, channel, associated clients and\nLAN address. openmetrics "
                        "prints one gauge per figure labelled by device, for Prometheus's\n"
                        "textfile collector. All devices are asked at once (--parallel).\n")},
        {QStringLiteral("backup"),
         QStringLiteral("Usage: tarvoctl backup --store DIR [--push REMOTE] [--with-secrets] "
                        "[DEVICE]...\nEach device writes its configuration file through this "
                        "station's TFTP server (as the\nconfiguration page's Save has it do) into "
                        "DIR/DEVICE.dcf; DIR/DEVICE.settings holds every\nreadable setting as "
                        "\"name.instance = value\" lines, sorted, keys and pass phrases as a "
                        "digest\nunless --with-secrets. DIR is a git repository (made on first "
                        "use): one commit per run\nthat changed something; a failed device keeps "
                        "its last good files. --push REMOTE pushes\nthe store after a run that "
                        "committed.\n")},
        {QStringLiteral("history"),
         QStringLiteral("Usage: tarvoctl history DIR DEVICE\nThe commits of the store that "
                        "changed the device's files, newest first.\n")},
        {QStringLiteral("diff"),
         QStringLiteral("Usage: tarvoctl diff DIR DEVICE [REVISION]\nWhat changed in the "
                        "device's files between REVISION (default: the commit before the\nlast "
                        "one that changed it) and the last commit.\n")},
        {QStringLiteral("restore"),
         QStringLiteral("Usage: tarvoctl restore [--yes] DEVICE FILE.dcf\nThe configuration "
                        "page's Update: the device fetches the file, stores it and restarts.\n"
                        "Asks for confirmation unless --yes.\n")},
        {QStringLiteral("upgrade"),
         QStringLiteral(
             "Usage: tarvoctl upgrade [--canary K] [--parallel N] [--max-failures F]\n"
             "                        [--expect-version V] FIRMWARE.tfp [DEVICE]...\n"
             "The firmware page's flow (fetch, flash, one restart) rolled out: K devices "
             "first\n(default 1), then the rest N at a time. A device counts as upgraded "
             "once it answers\nafter its restart and reports the version the image names "
             "in its first line\n(\"Tarvo-600 firmware VERSION\") or --expect-version. "
             "No new device starts once F\ndevices failed (default 1). Progress on "
             "standard error, a summary at the end. --restart-wait SECONDS (default "
             "300):\nhow long a restarting device may take to answer again.\n")},
        {QStringLiteral("log"),
         QStringLiteral("Usage: tarvoctl log --out DIR [DEVICE]...\nEach device writes its log "
                        "through this station's TFTP server, as the log page fetches it,\ninto "
                        "DIR/DEVICE.log.\n")},
        {QStringLiteral("get"),
         QStringLiteral(
             "Usage: tarvoctl get DEVICE NAME...\nReads variables by the names of the "
             "module's tables (hSSID, adBeaconInterval, System_Name, ...;\nNAME.INSTANCE "
             "for one instance). \"tarvoctl get --help names\" lists them.\n")},
        {QStringLiteral("set"),
         QStringLiteral(
             "Usage: tarvoctl set DEVICE NAME=VALUE...\nWrites variables with the checks "
             "the pages apply (types, ranges, lengths, option labels),\nall in one "
             "request: the device takes all of them or none.\n")},
    };
    // An unknown or empty command gives an empty text, which the caller can tell apart from any
    // real help.
    const QString text = texts.value(command);
    if (text.isEmpty())
        return {};
    // backup, restore, upgrade and log use this station's TFTP server, so their help also gets the
    // TFTP options.
    const bool files = command == QLatin1String("backup") || command == QLatin1String("restore") ||
                       command == QLatin1String("upgrade") || command == QLatin1String("log");
    // history and diff work on the store DIR, so they alone go without the device options.
    const bool devices = command != QLatin1String("history") && command != QLatin1String("diff");
    return text + (devices ? QLatin1String("\n") + kDeviceOptions : QString()) +
           (files ? kTftpOptions : QString());
}
