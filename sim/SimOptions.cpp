/*
 * Turns the command line into the agent and device settings of SimOptions and returns the first
 * error as text, empty on success; helpText holds the usage text. Each argument may carry its
 * value after "=" or in the next argument. A lambda fetches that value, and a second one parses
 * and range-checks integers. Single-valued settings take the last value given, while users,
 * overrides, absent objects and refusals accumulate. Checks that involve two options run only
 * after the whole line is read, so their order on the line does not matter.
 */
#include "SimOptions.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Each device holds a socket and a wake-up pipe, and the loop waits with select().
constexpr long kMaxCount = 300;

// The whole text must be an integer: empty text, "+5", "12x" and values beyond long give nullopt,
// while "-5" parses as -5.
std::optional<long> toNumber(const std::string& text)
{
    long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

// stod throws on text without a number or out of range, which becomes nullopt; "used" must cover
// the whole text, so "2.5s" is refused while "2.5" and "1e1" pass, and negative values are
// refused.
std::optional<double> toSeconds(const std::string& text)
{
    try {
        size_t used = 0;
        const double d = std::stod(text, &used);
        if (used != text.size() || d < 0)
            return std::nullopt;
        return d;
    } catch (...) {
        return std::nullopt;
    }
}

// getline drops an empty last field, so one is added back: "a,b," gives three parts, "a,,b" three,
// and empty text none, so "NAME,MD5,PASS," counts four fields and is refused.
std::vector<std::string> splitComma(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ','))
        parts.push_back(part);
    if (!text.empty() && text.back() == ',')
        parts.emplace_back();
    return parts;
}

// The cast to unsigned char keeps toupper defined for bytes above 127.
std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// NAME,MD5|SHA,AUTHPASS[,DES,PRIVPASS]
std::string parseUser(const std::string& text, V3User* user)
{
    // Fields are stored before they are checked, so on error the user is partly filled and the
    // callers drop it. Three fields give an authNoPriv user whose privacy fields keep their
    // defaults; protocol names are matched case-insensitively ("sha" passes), pass phrases as
    // given.
    const auto parts = splitComma(text);
    if (parts.size() != 3 && parts.size() != 5)
        return "--v3-user expects NAME,MD5|SHA,AUTHPASS,DES,PRIVPASS: " + text;
    user->name = parts[0];
    user->authProtocol = upper(parts[1]);
    user->authPass = parts[2];
    if (user->name.empty())
        return "--v3-user: empty user name";
    if (user->authProtocol != "MD5" && user->authProtocol != "SHA")
        return "--v3-user: authentication must be MD5 or SHA: " + parts[1];
    if (user->authPass.size() < 8)
        return "--v3-user: pass phrases need at least 8 characters";
    if (parts.size() == 5) {
        user->privProtocol = upper(parts[3]);
        user->privPass = parts[4];
        if (user->privProtocol != "DES")
            return "--v3-user: privacy must be DES: " + parts[3];
        if (user->privPass.size() < 8)
            return "--v3-user: pass phrases need at least 8 characters";
    }
    return {};
}

} // namespace

// Starts at argv[1] and returns at the first bad argument; fields not named on the line keep the
// values SimOptions starts with.
std::string SimOptions::parse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Only arguments starting with "--" are split at their first "=": "--port=161" gives arg
        // "--port" and value "161", while "-h=x" stays whole and is unknown. An empty value after
        // "=" still counts as given.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // A value after "=" wins; otherwise the next argument is consumed, whatever it looks like
        // ("--state --silent" takes "--silent" as the file), and i moves past it so the loop skips
        // it. Options that take no value ignore one given after "=".
        const auto next = [&](std::string* out) -> bool {
            if (hasValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            *out = argv[++i];
            return true;
        };
        // Bounds are inclusive, and out is written only on success, so a refused number leaves the
        // setting unchanged.
        const auto number = [&](long lo, long hi, long* out) -> std::string {
            std::string text;
            if (!next(&text))
                return arg + " needs a value";
            const auto n = toNumber(text);
            if (!n || *n < lo || *n > hi)
                return arg + ": bad number " + text;
            *out = *n;
            return {};
        };
        long n = 0;
        std::string text, error;

        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--port") {
            // Port 0 is allowed and leaves the choice of port to the system.
            if (!(error = number(0, 65535, &n)).empty())
                return error;
            agent.port = static_cast<int>(n);
        } else if (arg == "--state") {
            if (!next(&agent.statePath))
                return "--state needs a file";
        } else if (arg == "--profile") {
            if (!next(&text))
                return "--profile needs A, B, C or D";
            // Upper-casing first lets "b" select profile B.
            text = upper(text);
            if (text.size() != 1 || text[0] < 'A' || text[0] > 'D')
                return "--profile must be A, B, C or D";
            device.profile = text[0];
        } else if (arg == "--v3-user") {
            if (!next(&text))
                return "--v3-user needs a value";
            V3User user;
            if (!(error = parseUser(text, &user)).empty())
                return error;
            agent.users.push_back(user);
        } else if (arg == "--v3-users-file") {
            if (!next(&text))
                return "--v3-users-file needs a file";
            // One user per line; a trailing CR is removed so CRLF files read the same, "#" marks a
            // comment only as the first character, and the first bad line ends parsing with the
            // file name in front of the error.
            std::ifstream in(text);
            if (!in)
                return "cannot read " + text;
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (line.empty() || line[0] == '#')
                    continue;
                V3User user;
                if (!(error = parseUser(line, &user)).empty())
                    return text + ": " + error;
                agent.users.push_back(user);
            }
        } else if (arg == "--read-community") {
            // The empty check refuses "--read-community=" as well as a missing value.
            if (!next(&agent.readCommunity) || agent.readCommunity.empty())
                return "--read-community needs a value";
        } else if (arg == "--write-community") {
            if (!next(&agent.writeCommunity) || agent.writeCommunity.empty())
                return "--write-community needs a value";
        } else if (arg == "--set" || arg == "--cap") {
            if (!next(&text))
                return arg + " needs NAME=VALUE";
            // Split at the first "=", so the value may itself contain "=" and may be empty, but
            // "=5" without a name is refused. --set and --cap share one list in command-line
            // order, and the name is not checked against the objects here.
            const auto eq = text.find('=');
            if (eq == std::string::npos || eq == 0)
                return arg + " needs NAME=VALUE: " + text;
            device.overrides.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        } else if (arg == "--refuse-set") {
            if (!next(&text))
                return "--refuse-set needs NAME[:REFUSAL]";
            // Without a colon, substr(0, npos) keeps the whole text as the name and the refusal
            // defaults to wrongValue; e.g. "hSSID:genErr" maps hSSID to SetError::General.
            const auto colon = text.find(':');
            const std::string name = text.substr(0, colon);
            const std::string refusal =
                colon == std::string::npos ? "wrongValue" : text.substr(colon + 1);
            // Built on first use and kept; refusal names are matched case-sensitively.
            static const std::map<std::string, SetError> kRefusals = {
                {"wrongValue", SetError::WrongValue},
                {"notWritable", SetError::NotWritable},
                {"inconsistentValue", SetError::Inconsistent},
                {"commitFailed", SetError::CommitFailed},
                {"resourceUnavailable", SetError::ResourceUnavailable},
                {"genErr", SetError::General}};
            const auto found = kRefusals.find(refusal);
            if (name.empty() || found == kRefusals.end())
                return "--refuse-set needs NAME[:REFUSAL], REFUSAL one of wrongValue, "
                       "notWritable, inconsistentValue, commitFailed, resourceUnavailable, "
                       "genErr: " +
                       text;
            // A later --refuse-set for the same name replaces the earlier refusal.
            agent.refusedSets[name] = found->second;
        } else if (arg == "--absent") {
            if (!next(&text))
                return "--absent needs an object name";
            // Naming the same object twice leaves a single entry.
            device.absent.insert(text);
        } else if (arg == "--station-port") {
            // Unlike --port, 0 is refused here.
            if (!(error = number(1, 65535, &n)).empty())
                return error;
            agent.stationPort = static_cast<int>(n);
        } else if (arg == "--tftp-timeout") {
            if (!(error = number(1, 3600, &n)).empty())
                return error;
            agent.tftpTimeoutSeconds = static_cast<int>(n);
        } else if (arg == "--restart-time") {
            if (!next(&text))
                return "--restart-time needs seconds";
            // Fractions are allowed, e.g. "0.5" gives half a second.
            const auto s = toSeconds(text);
            if (!s)
                return "--restart-time: bad number of seconds " + text;
            agent.restartSeconds = *s;
        } else if (arg == "--delay") {
            if (!(error = number(0, 600000, &n)).empty())
                return error;
            agent.delayMs = static_cast<int>(n);
        } else if (arg == "--drop-every") {
            if (!(error = number(0, 1000000, &n)).empty())
                return error;
            agent.dropEvery = static_cast<int>(n);
        } else if (arg == "--silent") {
            agent.silent = true;
        } else if (arg == "--refuse-flash") {
            agent.refuseFlash = true;
        } else if (arg == "--reboot-fault") {
            if (!next(&text))
                return "--reboot-fault needs drop or refuse";
            // Only the lower-case words are accepted.
            if (text == "drop")
                agent.rebootFault = Agent::Options::RebootFault::Drop;
            else if (text == "refuse")
                agent.rebootFault = Agent::Options::RebootFault::Refuse;
            else
                return "--reboot-fault: unknown mode " + text + " (drop or refuse)";
        } else if (arg == "--keep-version") {
            agent.keepOldVersion = true;
        } else if (arg == "--count") {
            // Capped at kMaxCount, the limit the help text gives as 1 to 300; both must change
            // together.
            if (!(error = number(1, kMaxCount, &n)).empty())
                return error;
            count = static_cast<int>(n);
        } else if (arg == "--state-dir") {
            if (!next(&stateDir))
                return "--state-dir needs a folder";
        } else if (arg == "--absent-error") {
            agent.absentError = true;
        } else if (arg == "--fixed-traffic") {
            // Empties the traffic settings; --traffic-rate, --traffic-variation and --seed given
            // after it are refused, while those given before it pass and are then discarded.
            device.traffic.reset();
        } else if (arg == "--traffic-rate") {
            if (!(error = number(0, 1000000, &n)).empty())
                return error;
            if (!device.traffic)
                return "--traffic-rate goes with moving traffic, not --fixed-traffic";
            device.traffic->frameRate = double(n);
        } else if (arg == "--traffic-variation") {
            if (!next(&text))
                return "--traffic-variation needs a value";
            const auto v = toSeconds(text);
            // toSeconds is reused to parse the fraction, so text such as "0.5" or "5e-1" passes
            // and anything above 0.95 is refused.
            if (!v || *v < 0 || *v > 0.95)
                return "--traffic-variation: a fraction from 0 to 0.95, not " + text;
            if (!device.traffic)
                return "--traffic-variation goes with moving traffic, not --fixed-traffic";
            device.traffic->variation = *v;
        } else if (arg == "--seed") {
            // The upper bound is the largest 32-bit unsigned value, so the cast below keeps the
            // number unchanged.
            if (!(error = number(0, 4294967295L, &n)).empty())
                return error;
            if (!device.traffic)
                return "--seed goes with moving traffic, not --fixed-traffic";
            device.traffic->seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--strict-supermode") {
            device.strictSuperMode = true;
        } else if (arg == "--list-objects") {
            // --list-objects, --dump-state and --dump-config only record what to do; the caller
            // acts on them.
            listObjects = true;
        } else if (arg == "--dump-state") {
            if (!next(&dumpStatePath))
                return "--dump-state needs a file";
        } else if (arg == "--dump-config") {
            if (!next(&dumpConfigPath))
                return "--dump-config needs a file";
        } else {
            return "unknown option: " + arg + " (see --help)";
        }
    }
    // A single state file cannot serve several devices; with --count each device gets its own file
    // under --state-dir.
    if (count > 1 && !agent.statePath.empty())
        return "--state names one device's file; with --count use --state-dir";
    // The state files are named after ports, so the port the system would pick for --port 0 is not
    // accepted here.
    if (!stateDir.empty() && agent.port == 0)
        return "--state-dir names the files by port: give --port";
    return {};
}

std::string SimOptions::helpText()
{
    // The option list, defaults and ranges here are plain text and must be kept in step with parse
    // and kMaxCount by hand.
    return R"(Usage: tarvo-apsim [OPTION]...
A simulated Tarvo-600 wireless access point: an SNMP v1/v2c/v3 agent on 127.0.0.1 that
answers the MIB-II system group and the private MIB 1.3.6.1.4.1.32473.11.37.4, and a TFTP
client for the transfers the device starts itself.

The first line on standard output is "listening on 127.0.0.1:PORT" (one such line per
device with --count).

Network and access:
  --port N                 UDP port on 127.0.0.1 (default 0: a free port chosen by the system)
  --count N                run N devices (1 to 300) in this process, on N consecutive ports
                           from --port on (with --port 0, from a free port the system
                           chooses); every other option applies to each of them
  --read-community NAME    read community (default "kestra")
  --write-community NAME   read-write community (default "morelle")
  --v3-user NAME,AUTH,AUTHPASS,DES,PRIVPASS
                           SNMPv3 user (repeatable); AUTH is MD5 or SHA, privacy DES; the
                           form NAME,AUTH,AUTHPASS gives an authNoPriv user. Pass phrases
                           need at least 8 characters. Users may read and write.
  --v3-users-file FILE     more users, one NAME,AUTH,AUTHPASS,DES,PRIVPASS per line
                           ("#" starts a comment line)
A wrong community gets no answer; a wrong SNMPv3 key gets the report the protocol
prescribes (or no answer), never data.

Device:
  --state FILE             state file: every writable value, the tables the device fills,
                           the fetched and flashed files (size, MD5) and the log. Read at
                           start when it exists, rewritten after every change.
  --state-dir DIR          with --count: each device keeps its state in DIR/PORT.state
  --profile A|B|C|D        firmware generation (default A):
                             A  "2.40", mssidsupported 1, mssidisolatedsecurity 1,
                                greenpacketsupported 1 (new multi-SSID page, Grouping)
                             B  "2.40", mssidsupported 1, mssidisolatedsecurity 0 (old
                                multi-SSID page)
                             C  "2.30", mssidsupported 0, greenpacketsupported 0 (Mode,
                                Encryption, Misc, old Admin)
                             D  "1.5", no multi-SSID, few capabilities, codebase 3.3.0.156
  --set NAME[.INSTANCE]=VALUE
  --cap NAME=VALUE         give an object a value on top of the profile and the state
                           (repeatable), e.g. --cap mssidsupported=0 --set hSSID.1=Lab.
                           Names as --list-objects prints them; values as --dump-state
                           prints them (texts may be unquoted, MAC addresses as 12 hex
                           digits, or "0x" and their octets in hex for an address of
                           another length); without an instance every instance is set.
  --absent NAME            the object does not exist (repeatable), e.g. --absent adWMM
  --strict-supermode       accept for adSuperMode only the values that turbomodes allows
                           (0 -> 0,1; 2 -> 1,3,4; other -> 1..4); default: any of 0..4
  --fixed-traffic          keep the statistics and the associated stations at the fixed
                           values of the object table (by default they move, see below)
  --traffic-rate N         mean transmitted frames per second (default 200)
  --traffic-variation V    how far the frame rate swings around its mean, 0 to 0.95
                           (default 0.5; 0 keeps it constant)
  --seed N                 seed of the traffic's waves, of the stations and of the site
                           survey's networks (default 1)
  --absent-error           answer gets of absent objects with error-status noSuchName
                           also under v2c/v3 (instead of noSuchObject/noSuchInstance)
The device's own address and mask (hIPAddress, hSubnetMask) are by default those it answers
on, 127.0.0.1 and 255.0.0.0, so that a station on this machine is in its subnet.
Row 1 of the multi-SSID table is the radio's primary SSID: adMSSIDSSID.1.1 and
adMSSIDAuth.1.1 are the same settings as hSSID.1 and adSecAuthentication-a.1 (a set or
--set of either side changes both, and the row refuses what hSSID refuses).

Transfers (the device is a TFTP client; octet mode, 512-byte blocks):
  --station-port N         TFTP port of the station (default 69)
  --tftp-timeout S         give up a transfer after S seconds (default 60)
  tftpcommand = 2 (Get) reads remotefilename from remotesrvip, = 3 (Put) writes the
  configuration there; the set is answered when the transfer has ended (error-status 19
  when a Get failed, genErr when a Put failed); gets are answered meanwhile, other sets
  wait. A retransmitted set (same request-id) starts no second transfer. A Get drops the
  image fetched before: after a failed Get there is nothing to flash or apply.
  adGetLog = 1 writes the log to adTFTPServerIP under the (absolute) name adLogFileName
  and is answered at once; adClearLocalLog = 1 empties the log.
  upgradesettingcommand: 1 writes the fetched image to flash, 3 applies a fetched
  configuration file, 4 restarts, 5 resets to factory values and restarts.
  Firmware version line: an image whose first line is
      Tarvo-600 firmware VERSION
  (ended by a line feed; VERSION is 1 to 32 printable characters without blanks) makes
  the device report VERSION as stFirmwareVersion once it was flashed and the device has
  restarted. An image without that line leaves the version as it was.
  Traffic: the statistics objects (TrFrameCount, ...) grow from 0 at every (re)start with a
  frame rate that swings around --traffic-rate with two slow waves taken from --seed;
  received frames are 1.2 times the transmitted ones, errors and retries fixed shares of
  them (retries swing between 2 and 6 %), and the per-cent rates follow those shares.
  Collecting the associated stations (adGetClient = 1) lists the stations present at that
  moment: six come and go, each with a signal strength that varies.
  Other actions: adRefresh = 1 runs a site survey (new site-survey table rows: four to six
  networks, three of them on channels 1, 6 and 11 and the others on any channel from 1 to
  11, signals from strong to weak; taken from --seed, 1 with --fixed-traffic, and the
  number of surveys so far), adGetClient = 1 collects the associated stations (client table).

Restart and fault modes:
  --restart-time S         after sysRestart = 1, FactoryDefault = 1 or the Reboot command
                           the agent answers the set, then answers nothing for S seconds
                           (default 20; fractions allowed), then comes back with its values
  --delay MS               send every answer MS milliseconds late
  --drop-every N           ignore every N-th request datagram
  --refuse-set NAME[:REFUSAL]
                           refuse every write to object NAME (as --list-objects names it)
                           with REFUSAL: wrongValue (the default), notWritable,
                           inconsistentValue, commitFailed, resourceUnavailable or genErr
                           (SNMPv1 gets badValue, readOnly or genErr); repeatable
  --silent                 start silent (answer nothing); SIGUSR1 toggles silence
                           (SIGUSR2 prints the number of SNMP requests received so far,
                           answered or not, on standard error)
  --refuse-flash           answer upgradesettingcommand = 1 (flash) with genErr; nothing
                           is written
  --reboot-fault drop|refuse
                           the reboot command (upgradesettingcommand = 4): drop = the
                           device restarts before its answer goes out (the command is
                           never answered); refuse = answered with genErr, no restart
  --keep-version           come back from the restart after a flash with the old firmware
                           version (the new image did not take)

Other:
  --dump-state FILE        print a state file as "name.instance = value" lines and exit
  --dump-config FILE       print the configuration file the device of a state file would
                           write for tftpcommand = 3 (Put), and exit
  --list-objects           print every object (name, OID, syntax, access, instances,
                           checks, factory value) and exit
  --help                   print this text and exit
  --version                print the version and exit

SIGTERM or SIGINT saves the state and ends the program.
)";
}
