#include "Agent.h"

#include "ReadyWatcher.h"

// net-snmp needs its configuration header first.
// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/agent/net-snmp-agent-includes.h>
// clang-format on

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unordered_map>
#include <utility>

extern "C" {
// startLibrary calls it after init_agent so that the access lines (rocommunity, rwcommunity,
// rwuser) have handlers when init_snmp processes the remembered lines.
void init_vacm_conf(void);

// net-snmp's agent, when built with TCP wrappers, asks them about every datagram, reading
// the host's hosts.allow and hosts.deny each time. Those rules are the host's, for its own
// snmpd; a simulated device answers whoever reaches it on 127.0.0.1. This definition takes
// the library's place (the program's own symbols come first); in a run of 200 devices the
// files took about 7 % of the simulator's processor time.
int hosts_ctl(char*, char*, char*, char*)
{
    // A non-zero answer grants access for every daemon, client name and address.
    return 1;
}
}

namespace {

// Signals only set flags; the loop acts on them.
std::atomic<bool> g_stop{false};
// Each SIGUSR1 adds one, and the loop flips silence once per count, so two signals that arrive
// before the same pass cancel out.
std::atomic<int> g_silenceToggles{0};
// Any count above zero gives one report at the next pass, however many SIGUSR2 arrived.
std::atomic<int> g_countReports{0};
// net-snmp's transport callbacks carry no user pointer: the agents of the process, each
// found by its transport.
std::vector<Agent*> g_agents;
// Filled lazily by handlerEntry; an agent's destructor removes its own entries.
std::unordered_map<const netsnmp_session*, Agent*> g_sessionAgents; // the agent of each session
// Set once startLibrary has completed; the last agent's destructor shuts the library down and
// clears it, so a later start initialises the library again.
bool g_libraryStarted = false;
// The mkdtemp folder that all net-snmp paths point to; removed with the last agent.
std::string g_scratchDir;

// Key under which the ACTION phase attaches a cell's previous value to the request, for UNDO to
// read back.
constexpr const char* kOldValue = "tarvo-apsim-old";
constexpr int kTransferFailedStatus = 19; // the device's "cannot download" error-status

// The arcs of a raw net-snmp name of length arcs.
OidArcs toArcs(const oid* name, size_t length)
{
    return OidArcs(name, name + length);
}

std::vector<oid> toOids(const OidArcs& arcs)
{
    return std::vector<oid>(arcs.begin(), arcs.end());
}

// True when root is a prefix of oidArcs; an equal OID counts as starting with it, and an empty
// root matches every OID.
bool startsWith(const OidArcs& oidArcs, const OidArcs& root)
{
    return oidArcs.size() >= root.size() && std::equal(root.begin(), root.end(), oidArcs.begin());
}

// DisplayString and MacAddress both go out as OCTET STRING, so an answer does not tell them apart;
// the syntax is taken from the model's value, not from the request.
void setVarbind(netsnmp_variable_list* vb, const Value& value)
{
    switch (value.syntax) {
    case Syntax::DisplayString:
    case Syntax::MacAddress:
        snmp_set_var_typed_value(vb, ASN_OCTET_STR, value.octets.data(), value.octets.size());
        break;
    case Syntax::Integer: {
        // net-snmp reads an INTEGER as a long, so the number is copied into one and its size
        // passed.
        const long n = value.number;
        snmp_set_var_typed_value(vb, ASN_INTEGER, &n, sizeof n);
        break;
    }
    case Syntax::IpAddress:
        snmp_set_var_typed_value(vb, ASN_IPADDRESS, value.octets.data(), value.octets.size());
        break;
    case Syntax::TimeTicks: {
        const u_long n = static_cast<u_long>(value.number);
        snmp_set_var_typed_value(vb, ASN_TIMETICKS, &n, sizeof n);
        break;
    }
    case Syntax::ObjectId: {
        // The length is passed in bytes: three arcs give 3 * sizeof(oid).
        const auto oids = toOids(value.arcs);
        snmp_set_var_typed_value(vb, ASN_OBJECT_ID, oids.data(), oids.size() * sizeof(oid));
        break;
    }
    }
}

// The varbind as a value of the syntax the object expects; nullopt on a type mismatch.
std::optional<Value> fromVarbind(const netsnmp_variable_list* vb, Syntax expected)
{
    // The syntax is the object's, not the varbind's: an OCTET STRING is accepted for either a
    // DisplayString or a MacAddress object and takes that object's syntax.
    Value v;
    v.syntax = expected;
    switch (vb->type) {
    case ASN_OCTET_STR:
        if (expected != Syntax::DisplayString && expected != Syntax::MacAddress)
            return std::nullopt;
        v.octets.assign(reinterpret_cast<const char*>(vb->val.string), vb->val_len);
        return v;
    case ASN_INTEGER:
        if (expected != Syntax::Integer)
            return std::nullopt;
        v.number = *vb->val.integer;
        return v;
    case ASN_IPADDRESS:
        if (expected != Syntax::IpAddress)
            return std::nullopt;
        v.octets.assign(reinterpret_cast<const char*>(vb->val.string), vb->val_len);
        return v;
    case ASN_TIMETICKS:
        if (expected != Syntax::TimeTicks)
            return std::nullopt;
        v.number = static_cast<long>(*vb->val.integer);
        return v;
    case ASN_OBJECT_ID:
        if (expected != Syntax::ObjectId)
            return std::nullopt;
        // val_len counts bytes, so dividing by sizeof(oid) gives the number of arcs.
        v.arcs = toArcs(vb->val.objid, vb->val_len / sizeof(oid));
        return v;
    default:
        return std::nullopt;
    }
}

long pduVersion(netsnmp_agent_request_info* reqinfo)
{
    // With no PDU to ask, the version is taken as SNMPv2c, so refusals use their v2 names.
    return reqinfo && reqinfo->asp && reqinfo->asp->pdu ? reqinfo->asp->pdu->version
                                                        : SNMP_VERSION_2c;
}

// The error-status for a refused set, as each protocol version names it.
int errorStatus(SetError error, long version)
{
    // Under SNMPv1 the finer v2 errors fall back on the v1 codes: a WrongLength refusal goes out
    // as badValue under v1 and as wrongLength under v2c or v3.
    const bool v1 = version == SNMP_VERSION_1;
    switch (error) {
    case SetError::None:
        return SNMP_ERR_NOERROR;
    case SetError::WrongType:
        return v1 ? SNMP_ERR_BADVALUE : SNMP_ERR_WRONGTYPE;
    case SetError::WrongLength:
        return v1 ? SNMP_ERR_BADVALUE : SNMP_ERR_WRONGLENGTH;
    case SetError::WrongValue:
        return v1 ? SNMP_ERR_BADVALUE : SNMP_ERR_WRONGVALUE;
    case SetError::Inconsistent:
        return v1 ? SNMP_ERR_BADVALUE : SNMP_ERR_INCONSISTENTVALUE;
    case SetError::NotWritable:
        return v1 ? SNMP_ERR_READONLY : SNMP_ERR_NOTWRITABLE;
    case SetError::NoCreation:
        return v1 ? SNMP_ERR_NOSUCHNAME : SNMP_ERR_NOCREATION;
    case SetError::CommitFailed:
        return v1 ? SNMP_ERR_GENERR : SNMP_ERR_COMMITFAILED;
    case SetError::ResourceUnavailable:
        return v1 ? SNMP_ERR_GENERR : SNMP_ERR_RESOURCEUNAVAILABLE;
    case SetError::General:
        return SNMP_ERR_GENERR;
    }
    // Reached only with a value outside the enumeration, since every SetError case returns above.
    return SNMP_ERR_GENERR;
}

void freeValue(void* data)
{
    // Deleter handed to net-snmp's data list with the old value saved in the ACTION phase; it runs
    // when the request's list data is freed.
    delete static_cast<Value*>(data);
}

std::string quoteConfig(const std::string& s)
{
    // Wraps the text in double quotes for a net-snmp configuration line, with a backslash before
    // each quote and backslash inside: a"b becomes "a\"b".
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

Agent::Agent(DeviceModel& model, Options options) : m_model(model), m_options(std::move(options))
{
    // Being in g_agents lets agentFor find this agent by its transport in the library callbacks.
    g_agents.push_back(this);
}

Agent::~Agent()
{
    // Written once more so that the state file holds the last state even when no afterPass follows
    // the last change.
    saveState();
    // Transfer commands still waiting for their transfer are never answered now: the device
    // goes down with them.
    for (auto& [id, pending] : m_transfers)
        for (HeldAnswer& held : pending.held)
            freeHeld(held);
    m_transfers.clear();
    // Removing the agent from both lookups keeps handlerEntry and sendEntry from reaching it after
    // destruction.
    g_agents.erase(std::remove(g_agents.begin(), g_agents.end(), this), g_agents.end());
    std::erase_if(g_sessionAgents, [this](const auto& entry) { return entry.second == this; });
    // Only the last agent to go shuts net-snmp down and removes the scratch folder; while any
    // agent runs, the library stays up.
    if (!g_agents.empty() || !g_libraryStarted)
        return;
    snmp_shutdown("tarvo-apsim");
    g_libraryStarted = false;
    if (!g_scratchDir.empty()) {
        std::error_code ignored;
        // Removal errors are ignored: the folder is left behind and the destructor carries on.
        std::filesystem::remove_all(g_scratchDir, ignored);
        g_scratchDir.clear();
    }
}

Agent* Agent::agentFor(const netsnmp_transport_s* transport)
{
    // A linear search over all agents; sendEntry runs it for every answer, handlerEntry only once
    // per session because of g_sessionAgents.
    for (Agent* agent : g_agents)
        if (agent->m_transport == transport)
            return agent;
    return nullptr;
}

bool Agent::startLibrary(const Options& options, std::string* error)
{
    // Process-wide: the options of the first agent to start set the communities and users for
    // every agent; later calls return at once.
    if (g_libraryStarted)
        return true;
    // No configuration, persistent or MIB files of net-snmp: everything this agent knows
    // is set up here. net-snmp still insists on a folder of its own (it creates
    // sub-folders there), so all its paths point to a private, empty temporary folder
    // that is removed at exit.
    char scratch[] = "/tmp/tarvo-apsim-XXXXXX";
    // mkdtemp replaces the Xs in place, so scratch then holds the real folder name.
    if (!mkdtemp(scratch)) {
        *error = "cannot create a temporary folder";
        return false;
    }
    g_scratchDir = scratch;
    // An empty MIBS loads no MIB modules; the other variables point net-snmp's search and storage
    // paths at the scratch folder.
    setenv("MIBS", "", 1);
    setenv("MIBDIRS", scratch, 1);
    setenv("SNMPCONFPATH", scratch, 1);
    setenv("SNMP_PERSISTENT_DIR", scratch, 1);
    // No persistent state is loaded or saved and no configuration file is read, so the lines
    // remembered below are the only configuration.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CONFIGURATION_DIR, scratch);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, scratch);
    // The process acts as master agent but without AgentX master support, and asks for no root
    // access.
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_ROLE, 0);
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_NO_ROOT_ACCESS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_AGENTX_MASTER, 0);
    // Warnings and errors only: no per-connection chatter on stderr.
    snmp_disable_log();
    // Only messages of warning priority or higher reach stderr.
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_STDERR, LOG_WARNING);
    // A list of net-snmp debug tokens in TARVO_APSIM_DEBUG turns on the library's debug output for
    // them.
    if (const char* tokens = std::getenv("TARVO_APSIM_DEBUG")) {
        debug_register_tokens(tokens);
        snmp_set_do_debugging(1);
    }

    // init_agent runs before init_vacm_conf and init_snmp, so the agent exists before its access
    // handlers and configuration.
    if (init_agent("tarvo-apsim") != 0) {
        *error = "cannot initialise the SNMP agent";
        return false;
    }
    init_vacm_conf();

    // Access: communities and users as configuration lines processed during init_snmp.
    std::vector<std::string> lines;
    // Both communities are accepted from any source ("default"); the read-write one also permits
    // sets.
    lines.push_back("rocommunity " + quoteConfig(options.readCommunity) + " default");
    lines.push_back("rwcommunity " + quoteConfig(options.writeCommunity) + " default");
    for (const auto& user : options.users) {
        // Each user gets a createUser line with its authentication protocol and passphrase, plus
        // privacy protocol and passphrase when one is given, and an rwuser line that requires at
        // least authentication.
        std::string line = "createUser " + quoteConfig(user.name) + " " + user.authProtocol + " " +
                           quoteConfig(user.authPass);
        if (!user.privProtocol.empty())
            line += " " + user.privProtocol + " " + quoteConfig(user.privPass);
        lines.push_back(line);
        lines.push_back("rwuser " + quoteConfig(user.name) + " auth");
    }
    // Each line is queued for init_snmp, which processes it with the handlers registered above;
    // the vector outlives init_snmp.
    for (auto& line : lines)
        netsnmp_config_remember(line.data());
    init_snmp("tarvo-apsim");

    // Our objects: the system group and the private MIB.
    for (const auto rootText : {kSystemRoot, kPrivateRoot}) {
        const auto root = toOids(*parseOid(rootText));
        netsnmp_handler_registration* reg = netsnmp_create_handler_registration(
            rootText == kSystemRoot ? "tarvo-system" : "tarvo-private",
            reinterpret_cast<Netsnmp_Node_Handler*>(&Agent::handlerEntry), root.data(), root.size(),
            HANDLER_CAN_RWRITE);
        if (!reg) {
            *error = "cannot register the MIB handler";
            return false;
        }
        if (netsnmp_register_handler(reg) != MIB_REGISTERED_OK) {
            *error = "cannot register the MIB handler";
            return false;
        }
    }
    // Reached only when both registrations succeeded; an early return above leaves the flag false.
    g_libraryStarted = true;
    return true;
}

bool Agent::start(std::string* error)
{
    // The library start is shared; each agent only adds its own transport.
    if (!startLibrary(m_options, error))
        return false;

    // Listen on 127.0.0.1 only; port 0 lets the system choose.
    const std::string address = "udp:127.0.0.1:" + std::to_string(m_options.port);
    // The 1 asks for a local transport that listens on the address rather than one that sends to
    // it.
    m_transport = netsnmp_tdomain_transport(address.c_str(), 1, "udp");
    if (!m_transport) {
        *error = "cannot listen on " + address.substr(4);
        return false;
    }
    m_socket = m_transport->sock;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // With port 0 the system picked the port, and getsockname reads which one it was.
    if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        *error = "cannot read the bound port";
        return false;
    }
    m_boundPort = ntohs(bound.sin_port);
    // The transport's own send is saved and replaced by sendEntry, so every answer of this device
    // passes through the drop, hold and delay logic before the saved function sends it.
    m_originalSend = m_transport->f_send;
    m_transport->f_send = &Agent::sendEntry;
    // A zero result means the transport could not be attached as a listening session of the agent.
    if (netsnmp_register_agent_nsap(m_transport) == 0) {
        *error = "cannot attach the agent to its socket";
        return false;
    }
    saveState(); // the state file exists from the start
    return true;
}

int Agent::handlerEntry(netsnmp_mib_handler_s* /*handler*/, netsnmp_handler_registration_s* reg,
                        netsnmp_agent_request_info_s* reqinfo, netsnmp_request_info_s* requests)
{
    // Each device's socket has its own session; its transport names the device. The library
    // finds a session's transport by a search of all sessions: the answer is kept.
    Agent* agent = nullptr;
    if (reqinfo && reqinfo->asp && reqinfo->asp->session) {
        const netsnmp_session* session = reqinfo->asp->session;
        const auto known = g_sessionAgents.find(session);
        if (known != g_sessionAgents.end()) {
            agent = known->second;
        } else {
            agent = agentFor(snmp_sess_transport(snmp_sess_pointer(reqinfo->asp->session)));
            if (agent)
                g_sessionAgents.emplace(session, agent);
        }
    }
    // With no session match, the first agent answers; with a single device that is the only agent.
    if (!agent && !g_agents.empty())
        agent = g_agents.front();
    // With no agent at all, the request fails with genErr.
    if (!agent)
        return SNMP_ERR_GENERR;
    return agent->handle(reg, reqinfo, requests);
}

int Agent::handle(netsnmp_handler_registration* reg, netsnmp_agent_request_info* reqinfo,
                  netsnmp_request_info* requests)
{
    // The registration's root bounds GETNEXT, so a walk never leaves the subtree it was routed to.
    const OidArcs root = toArcs(reg->rootoid, reg->rootoid_len);
    const long version = pduVersion(reqinfo);

    // net-snmp calls once per mode (and once per set phase) with the chain of varbinds of one PDU;
    // each case does one phase for all of them.
    for (netsnmp_request_info* r = requests; r; r = r->next) {
        if (r->processed)
            continue;
        netsnmp_variable_list* vb = r->requestvb;
        const OidArcs name = toArcs(vb->name, vb->name_length);

        switch (reqinfo->mode) {
        case MODE_GET: {
            // A missing object gets noSuchName when absentError asks for the v1-style error,
            // otherwise noSuchInstance when the name lies under a known object and noSuchObject
            // when it does not.
            if (const Cell* cell = m_model.find(name)) {
                setVarbind(vb, m_model.read(*cell));
            } else if (m_options.absentError) {
                netsnmp_set_request_error(reqinfo, r, SNMP_ERR_NOSUCHNAME);
            } else {
                netsnmp_set_request_error(reqinfo, r,
                                          m_model.isObjectPrefix(name) ? SNMP_NOSUCHINSTANCE
                                                                       : SNMP_NOSUCHOBJECT);
            }
            break;
        }
        case MODE_GETNEXT: {
            // A name that sorts before the root is replaced by the root, so the model is asked
            // from the subtree's start; a result outside the subtree leaves the varbind untouched.
            const Cell* cell = m_model.next(name < root ? root : name);
            if (cell && startsWith(cell->oid, root)) {
                const auto oids = toOids(cell->oid);
                snmp_set_var_objid(vb, oids.data(), oids.size());
                setVarbind(vb, m_model.read(*cell));
            }
            // else: nothing more in this subtree; the agent moves on to the next one.
            break;
        }
        // Checks run in this order, first refusal wins: missing cell (noCreation), read-only
        // (notWritable), a refusal configured for the object name, a wrong ASN type (wrongType),
        // the model's own check, then the upgradesettingcommand rules.
        case MODE_SET_RESERVE1: {
            const Cell* cell = m_model.find(name);
            SetError result = SetError::None;
            if (!cell) {
                // Nothing can be created on this device.
                result = SetError::NoCreation;
            } else if (cell->def->access == Access::ReadOnly) {
                result = SetError::NotWritable;
            } else if (const auto refused = m_options.refusedSets.find(cell->def->name);
                       refused != m_options.refusedSets.end()) {
                result = refused->second;
            } else if (auto value = fromVarbind(vb, cell->def->syntax); !value) {
                result = SetError::WrongType;
            } else {
                result = m_model.check(*cell, *value);
                // Value 1 (flash) needs a fetched file (size below 0 means none), value 3 (apply)
                // needs one holding at least one configuration entry, and values 4 and 1 can be
                // refused by the configured faults.
                if (result == SetError::None && cell->def->name == "upgradesettingcommand") {
                    // Flash and configuration commands need a file fetched before.
                    const auto& fetched = m_model.fetchedFile();
                    if (value->number == 1 && fetched.size < 0)
                        result = SetError::Inconsistent;
                    if (value->number == 4 && result == SetError::None &&
                        m_options.rebootFault == Options::RebootFault::Refuse) {
                        m_model.addLog("SYSACT", "Restart refused");
                        // Injected refusals answer genErr directly under every version, and the
                        // break leaves the mode switch before errorStatus is reached.
                        netsnmp_set_request_error(reqinfo, r, SNMP_ERR_GENERR);
                        break;
                    }
                    if (value->number == 1 && result == SetError::None && m_options.refuseFlash) {
                        m_model.addLog("SYSACT", "Firmware flash refused");
                        netsnmp_set_request_error(reqinfo, r, SNMP_ERR_GENERR);
                        break;
                    }
                    if (value->number == 3 &&
                        (fetched.size < 0 || m_model.countConfigurationEntries(fetched.data) == 0))
                        result = SetError::Inconsistent;
                }
            }
            if (result != SetError::None)
                netsnmp_set_request_error(reqinfo, r, errorStatus(result, version));
            break;
        }
        // Nothing is reserved in the second phase: all checks happened in RESERVE1.
        case MODE_SET_RESERVE2:
            break;
        // The previous stored value is attached to the request before the write, so UNDO can put
        // it back when another varbind of the same set fails; net-snmp frees it through freeValue.
        case MODE_SET_ACTION: {
            const Cell* cell = m_model.find(name);
            if (!cell)
                break;
            const auto value = fromVarbind(vb, cell->def->syntax);
            if (!value)
                break;
            netsnmp_request_add_list_data(
                r, netsnmp_create_data_list(kOldValue, new Value(m_model.stored(cell->key)),
                                            &freeValue));
            m_model.write(*cell, *value);
            break;
        }
        case MODE_SET_UNDO: {
            const Cell* cell = m_model.find(name);
            // The value saved in ACTION; a varbind that never reached ACTION has none and is left
            // as it is.
            auto* old = static_cast<Value*>(netsnmp_request_get_list_data(r, kOldValue));
            if (cell && old)
                m_model.restore(cell->key, *old);
            break;
        }
        // Commands act only here, once every varbind has passed RESERVE1 and ACTION, so a refused
        // varbind elsewhere in the PDU keeps a command from running.
        case MODE_SET_COMMIT: {
            const Cell* cell = m_model.find(name);
            if (!cell)
                break;
            m_dirty = true;
            if (cell->def->access == Access::Command && vb->type == ASN_INTEGER)
                commitCommand(*cell, *vb->val.integer, reqinfo, r);
            break;
        }
        case MODE_SET_FREE:
            break;
        default:
            break;
        }
    }
    // A device keeps its word: the state file holds a committed set before the answer leaves.
    if (reqinfo->mode == MODE_SET_COMMIT && m_dirty) {
        m_dirty = false;
        saveState();
    }
    // Errors travel on each request through netsnmp_set_request_error; the handler's own return
    // stays noError.
    return SNMP_ERR_NOERROR;
}

void Agent::commitCommand(const Cell& cell, long value, netsnmp_agent_request_info* reqinfo,
                          netsnmp_request_info* request)
{
    // Each command acts only on its trigger value; restarts and factory resets are just flagged
    // here and carried out by afterRequests after the answers of the pass have been made.
    const std::string_view name = cell.def->name;
    if (name == "adRefresh" && value == 1) {
        m_model.runSiteSurvey();
    } else if (name == "adGetClient" && value == 1) {
        m_model.collectClients();
    } else if (name == "adClearLocalLog" && value == 1) {
        m_model.clearLog();
    } else if (name == "adGetLog" && value == 1) {
        // Answered at once; the upload runs on its own.
        TftpJob job;
        job.direction = TftpJob::Direction::Upload;
        job.host = valueToText(m_model.stored("adTFTPServerIP.0"));
        job.port = m_options.stationPort;
        job.file = m_model.text("adLogFileName.0");
        job.upload = m_model.logFileText();
        job.timeoutSeconds = m_options.tftpTimeoutSeconds;
        PendingTransfer pending;
        pending.download = false;
        pending.log = true;
        pending.file = job.file;
        // The log job has no request key and no held answer, so finishTransfers only reports its
        // failure.
        m_transfers[m_tftp.start(std::move(job))] = pending;
    } else if (name == "sysRestart" && value == 1) {
        m_restartPending = true;
    } else if (name == "factoryDefault" && value == 1) {
        m_factoryResetPending = true;
        m_restartPending = true;
    } else if (name == "upgradesettingcommand") {
        auto& fetched = m_model.fetchedFile();
        // 1 records the fetched image's name, size, checksum and version in the firmware slot
        // without its data; 3 applies the fetched configuration; 4 restarts; 5 resets to factory
        // settings and restarts; other values do nothing.
        switch (value) {
        case 1:
            m_model.firmware() =
                StoredFile{fetched.name, {}, fetched.size, fetched.md5, fetched.version};
            // Marks that the next completed restart runs the flashed image (see afterRequests).
            m_flashed = true;
            m_model.addLog("SYSACT", "Firmware " + fetched.name + " written to flash");
            break;
        case 3:
            m_model.applyConfiguration(fetched.data);
            break;
        case 4:
            m_restartPending = true;
            // With the Drop fault, sendEntry swallows the answer to this set, as if the device
            // went down before answering.
            if (m_options.rebootFault == Options::RebootFault::Drop)
                m_dropNextAnswer = true;
            break;
        case 5:
            m_factoryResetPending = true;
            m_restartPending = true;
            break;
        default:
            break;
        }
    } else if (name == "tftpcommand" && (value == 2 || value == 3)) {
        // A retransmission carries the same request-id from the same sender.
        const netsnmp_pdu* pdu = reqinfo->asp->pdu;
        // The key is the request-id, "@", then the sender's address bytes: request-id 42 gives
        // "42@" followed by that sender's address, so the same id from another station is a
        // different request.
        std::string requestKey = std::to_string(pdu->reqid) + "@";
        if (pdu->transport_data && pdu->transport_data_length > 0)
            requestKey.append(static_cast<const char*>(pdu->transport_data),
                              static_cast<size_t>(pdu->transport_data_length));
        for (auto& [id, pending] : m_transfers) {
            if (!pending.log && pending.requestKey == requestKey) {
                // A retransmission while the transfer runs: answered with the first.
                holdAnswer(id, reqinfo, request);
                return;
            }
        }
        // Only the last finished transfer is remembered, so a retransmission of an earlier one
        // starts a new transfer.
        if (requestKey == m_lastTransferRequestKey) {
            // A retransmission of a finished transfer command: same answer, no new transfer.
            if (m_lastTransferStatus != SNMP_ERR_NOERROR)
                netsnmp_set_request_error(reqinfo, request, m_lastTransferStatus);
            return;
        }
        if (value == 2) {
            // A new fetch replaces the image: until it has arrived whole there is nothing to
            // flash or apply.
            m_model.fetchedFile() = StoredFile{};
        }
        TftpJob job;
        // 2 fetches the file named by remotefilename from remotesrvip; 3 uploads the device's
        // configuration text under that name.
        job.direction = value == 2 ? TftpJob::Direction::Download : TftpJob::Direction::Upload;
        job.host = valueToText(m_model.stored("remotesrvip.0"));
        job.port = m_options.stationPort;
        job.file = m_model.text("remotefilename.0");
        if (value == 3)
            job.upload = m_model.configurationText();
        job.timeoutSeconds = m_options.tftpTimeoutSeconds;
        PendingTransfer pending;
        pending.requestKey = requestKey;
        pending.download = value == 2;
        pending.file = job.file;
        const uint64_t id = m_tftp.start(std::move(job));
        m_transfers[id] = std::move(pending);
        // The set is answered when the transfer has ended.
        holdAnswer(id, reqinfo, request);
    }
}

void Agent::finishTransfers()
{
    // Each ended job is handed over once; ids with no pending entry here are skipped.
    for (auto& [id, result] : m_tftp.takeFinished()) {
        const auto it = m_transfers.find(id);
        if (it == m_transfers.end())
            continue;
        // Copied before erase, since the iterator's element is gone afterwards.
        PendingTransfer pending = it->second;
        m_transfers.erase(it);
        if (pending.log) {
            // Log upload: nobody waits for it.
            if (!result.ok)
                std::cerr << "tarvo-apsim: log upload failed: " << result.error << std::endl;
            continue;
        }
        int status = SNMP_ERR_NOERROR;
        if (result.ok && pending.download) {
            auto& fetched = m_model.fetchedFile();
            fetched.name = pending.file;
            fetched.size = static_cast<long>(result.data.size());
            fetched.md5 = DeviceModel::md5Hex(result.data);
            fetched.version = firmwareVersionLine(result.data);
            // Only files up to kKeptFileBytes keep their contents; a larger one keeps name, size,
            // checksum and version with empty data.
            fetched.data =
                result.data.size() <= DeviceModel::kKeptFileBytes ? result.data : std::string{};
            m_model.addLog("SYSACT", "File " + pending.file + " fetched (" +
                                         std::to_string(fetched.size) + " bytes)");
        } else if (result.ok) {
            m_model.addLog("SYSACT", "Configuration saved as " + pending.file);
        } else {
            // A failed fetch answers with error-status 19, a failed upload with genErr.
            status = pending.download ? kTransferFailedStatus : SNMP_ERR_GENERR;
            m_model.addLog("SYSACT", "Transfer of " + pending.file + " failed: " + result.error);
            std::cerr << "tarvo-apsim: transfer of " << pending.file << " failed: " << result.error
                      << std::endl;
        }
        // Kept so that a retransmission of this command gets the same answer without a new
        // transfer.
        m_lastTransferRequestKey = pending.requestKey;
        m_lastTransferStatus = status;
        m_dirty = true;
        // On success the answer net-snmp already made, captured by sendEntry, goes out; on failure
        // that answer is discarded and the clone of the request becomes the response.
        for (HeldAnswer& held : pending.held) {
            if (status == SNMP_ERR_NOERROR && held.answer) {
                sendAnswer(std::move(*held.answer));
                held.answer.reset();
            } else if (status != SNMP_ERR_NOERROR && held.request && held.session) {
                // The answer the agent made said yes: the device answers with the error
                // instead, naming the command, with the variables of the request.
                netsnmp_pdu* answer = held.request;
                held.request = nullptr;
                answer->command = SNMP_MSG_RESPONSE;
                answer->errstat = status;
                answer->errindex = held.index;
                answer->flags &= ~UCD_MSG_FLAG_EXPECT_RESPONSE;
                // snmp_send frees the PDU only when it succeeds; a zero result leaves it to be
                // freed here.
                if (snmp_send(held.session, answer) == 0)
                    snmp_free_pdu(answer);
            }
            // Releases whatever the branch above did not hand on.
            freeHeld(held);
        }
    }
}

void Agent::holdAnswer(uint64_t transfer, netsnmp_agent_request_info* reqinfo,
                       netsnmp_request_info* request)
{
    // Each device answers by itself. net-snmp's own way to answer a set later (delegating
    // it) keeps every other set of the process queued until all delegated requests have
    // ended: one device's transfer held up the requests of all the others.
    const auto it = m_transfers.find(transfer);
    // Without a pending transfer or a PDU context nothing is held and the answer goes out
    // normally.
    if (it == m_transfers.end() || !reqinfo || !reqinfo->asp)
        return;
    HeldAnswer held;
    netsnmp_pdu* original = reqinfo->asp->orig_pdu ? reqinfo->asp->orig_pdu : reqinfo->asp->pdu;
    // The clone gives the held answer its own copy of the request, from which an error answer can
    // later be built.
    held.request = original ? snmp_clone_pdu(original) : nullptr;
    held.index = request ? request->index : 0;
    held.session = reqinfo->asp->session;
    it->second.held.push_back(std::move(held));
    // Tells the next sendEntry of this agent that the answer about to leave belongs to this
    // transfer; afterPass clears it if no answer came.
    m_holdingFor = transfer;
}

void Agent::freeHeld(HeldAnswer& held)
{
    if (held.request)
        snmp_free_pdu(held.request);
    // Both pointers end up cleared, so a second call does nothing.
    held.request = nullptr;
    if (held.answer)
        std::free(held.answer->opaque);
    held.answer.reset();
}

void Agent::sendAnswer(DelayedPacket packet)
{
    if (m_options.delayMs <= 0) {
        m_originalSend(m_transport, packet.packet.data(), static_cast<int>(packet.packet.size()),
                       &packet.opaque, &packet.opaqueLength);
        std::free(packet.opaque);
        return;
    }
    // Every packet waits the same delayMs, so the queue stays in due order and flushDelayed only
    // looks at its front.
    packet.due = Clock::now() + std::chrono::milliseconds(m_options.delayMs);
    m_delayed.push_back(std::move(packet));
}

bool Agent::isSilent() const
{
    // Silent while the option is set (at start or toggled by SIGUSR1) or during a restart window.
    return m_options.silent || Clock::now() < m_silentUntil;
}

void Agent::discardDatagram()
{
    // One read with a 64 KiB buffer takes the whole datagram, since a UDP payload never exceeds
    // that; MSG_DONTWAIT keeps it from blocking when nothing is queued.
    char buffer[65536];
    [[maybe_unused]] auto n = recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
}

int Agent::sendEntry(netsnmp_transport_s* t, const void* buf, int size, void** opaque, int* olength)
{
    Agent* self = agentFor(t);
    if (!self || !self->m_originalSend)
        return -1;
    // The drop is checked first, so a dropped answer is neither held nor delayed.
    if (self->m_dropNextAnswer) {
        // Gone down before the answer left.
        self->m_dropNextAnswer = false;
        return size;
    }
    // std::exchange reads and clears m_holdingFor, so only the first answer after holdAnswer is
    // captured.
    const uint64_t holding = std::exchange(self->m_holdingFor, 0);
    // With no delay and nothing held, the answer goes straight out through the saved send.
    if (self->m_options.delayMs <= 0 && holding == 0)
        return self->m_originalSend(t, buf, size, opaque, olength);
    DelayedPacket packet;
    packet.packet.assign(static_cast<const char*>(buf), static_cast<size_t>(size));
    // The addressing data is copied so the packet carries its own until it is sent and freed.
    if (opaque && *opaque && olength && *olength > 0) {
        packet.opaque = std::malloc(static_cast<size_t>(*olength));
        std::memcpy(packet.opaque, *opaque, static_cast<size_t>(*olength));
        packet.opaqueLength = *olength;
    }
    if (holding != 0) {
        // The answer to a transfer command: it leaves when the transfer has ended.
        const auto it = self->m_transfers.find(holding);
        // Only a held entry still without an answer takes the packet; otherwise it goes out
        // through sendAnswer.
        if (it != self->m_transfers.end() && !it->second.held.empty() &&
            !it->second.held.back().answer) {
            it->second.held.back().answer = std::move(packet);
            return size;
        }
    }
    self->sendAnswer(std::move(packet));
    return size;
}

void Agent::flushDelayed(bool all)
{
    const auto now = Clock::now();
    // With all set, used when the loop stops, the queue is emptied whatever the due times.
    while (!m_delayed.empty() && (all || m_delayed.front().due <= now)) {
        DelayedPacket packet = std::move(m_delayed.front());
        m_delayed.pop_front();
        m_originalSend(m_transport, packet.packet.data(), static_cast<int>(packet.packet.size()),
                       &packet.opaque, &packet.opaqueLength);
        std::free(packet.opaque);
    }
}

void Agent::saveState()
{
    // An empty statePath means the device keeps no state file.
    if (m_options.statePath.empty())
        return;
    std::string error;
    if (!m_model.save(m_options.statePath, &error))
        std::cerr << "tarvo-apsim: " << error << std::endl;
}

// Runs after each pass, once that pass's answers are made: a factory reset applies first, then a
// restart opens a silent window of restartSeconds (2.5 gives 2500 ms).
void Agent::afterRequests()
{
    if (m_factoryResetPending) {
        m_factoryResetPending = false;
        m_model.factoryReset();
        m_dirty = true;
    }
    if (m_restartPending) {
        m_restartPending = false;
        m_restarting = true;
        m_silentUntil = Clock::now() + std::chrono::milliseconds(
                                           static_cast<long>(m_options.restartSeconds * 1000.0));
        m_model.addLog("SYSACT", "System restarting");
        m_dirty = true;
    }
    // Checked on every pass; with restartSeconds 0 the window ends at once and the device comes
    // back in the same call.
    if (m_restarting && Clock::now() >= m_silentUntil) {
        m_restarting = false;
        // The flashed image runs from now on, and says which version it is.
        if (m_flashed && !m_options.keepOldVersion && !m_model.firmware().version.empty())
            m_model.setRunningVersion(m_model.firmware().version);
        m_flashed = false;
        m_model.restartUptime();
        m_model.addLog("SYSACT", "System started");
        m_dirty = true;
    }
    if (m_dirty) {
        m_dirty = false;
        saveState();
    }
}

void Agent::installSignalHandlers()
{
    // SIGTERM and SIGINT only end the loop; the agents stop after the current pass.
    std::signal(SIGTERM, [](int) { g_stop = true; });
    std::signal(SIGINT, [](int) { g_stop = true; });
    std::signal(SIGUSR1, [](int) { ++g_silenceToggles; });
    std::signal(SIGUSR2, [](int) { ++g_countReports; });
    // Ignoring SIGPIPE turns a write to a closed connection into an error return instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void Agent::run()
{
    runAll({this});
}

void Agent::afterPass()
{
    m_holdingFor = 0; // an answer that was not made (dropped) holds nothing back later
    flushDelayed(false);
    afterRequests();
}

void Agent::runAll(const std::vector<Agent*>& agents)
{
    // owners maps each descriptor number to its agent, grown as large as the highest descriptor.
    ReadyWatcher watcher;
    std::vector<Agent*> owners; // the agent of each descriptor it reads
    for (Agent* agent : agents) {
        // Two descriptors per agent: its SNMP socket and its TFTP worker's wake descriptor.
        for (const int fd : {agent->m_socket, agent->m_tftp.wakeFd()}) {
            watcher.add(fd);
            if (static_cast<size_t>(fd) >= owners.size())
                owners.resize(static_cast<size_t>(fd) + 1, nullptr);
            owners[static_cast<size_t>(fd)] = agent;
        }
    }
    while (!g_stop) {
        // Each pending toggle flips every agent, and each flip is reported.
        for (int toggles = g_silenceToggles.exchange(0); toggles > 0; --toggles) {
            for (Agent* agent : agents) {
                agent->m_options.silent = !agent->m_options.silent;
                std::cerr << "tarvo-apsim: " << (agent->m_options.silent ? "silent" : "answering")
                          << std::endl;
            }
        }
        if (g_countReports.exchange(0) > 0) {
            unsigned long datagrams = 0;
            for (const Agent* agent : agents)
                datagrams += agent->m_datagrams;
            std::cerr << "tarvo-apsim: received " << datagrams << " requests" << std::endl;
        }

        int numfds = 0;
        fd_set fds;
        FD_ZERO(&fds);
        timeval timeout{};
        int block = 0;
        // net-snmp fills in its own descriptors and timeout; block set means it asks for no
        // timeout.
        snmp_select_info(&numfds, &fds, &timeout, &block);
        watcher.watchAll(fds, numfds);
        timeval cap{0, 50000};
        for (Agent* agent : agents) {
            if (agent->m_delayed.empty())
                continue;
            // Wake in time for the next delayed answer (they are due in the order queued).
            const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(
                agent->m_delayed.front().due - Clock::now());
            // The cap starts at 50 ms and each agent with queued answers can only lower it, never
            // below zero: an oldest packet due in 12 ms makes it 12000 µs.
            const long micros = std::max<long>(0, std::min<long>(wait.count(), cap.tv_usec));
            cap = timeval{0, static_cast<suseconds_t>(micros)};
        }
        if (block || timercmp(&timeout, &cap, >))
            timeout = cap;

        // Only the descriptors that are ready come back, so that a wake-up costs the same
        // with one device as with three hundred.
        const int count = watcher.wait(&fds, timeout);
        if (count < 0) {
            // A signal interrupted the wait; the loop goes round to act on its flag.
            if (errno == EINTR)
                continue;
            std::cerr << "tarvo-apsim: waiting failed: " << std::strerror(errno) << std::endl;
            break;
        }
        for (const int fd : watcher.readyFds()) {
            Agent* agent = static_cast<size_t>(fd) < owners.size() ? owners[size_t(fd)] : nullptr;
            if (!agent)
                continue;
            if (fd == agent->m_tftp.wakeFd()) {
                // The wake descriptor is removed from the set so that snmp_read does not see it.
                FD_CLR(fd, &fds);
                agent->finishTransfers();
            } else {
                ++agent->m_datagrams;
                // Silence drops everything; otherwise dropEvery 3 drops the 3rd, 6th, ... datagram
                // counted while answering.
                bool drop = agent->isSilent();
                if (!drop && agent->m_options.dropEvery > 0)
                    drop = ++agent->m_received %
                               static_cast<unsigned long>(agent->m_options.dropEvery) ==
                           0;
                if (drop) {
                    // The datagram is read and discarded, and its socket is cleared from the set
                    // so snmp_read does not see it.
                    agent->discardDatagram();
                    FD_CLR(agent->m_socket, &fds);
                }
            }
        }
        // With ready descriptors net-snmp reads and answers; with none, its timeout work runs
        // instead.
        if (count > 0)
            snmp_read(&fds);
        else
            snmp_timeout();
        run_alarms();
        netsnmp_check_outstanding_agent_requests();
        // Each agent clears its hold, sends due answers and applies pending restarts and saves.
        for (Agent* agent : agents)
            agent->afterPass();
    }
    // Queued answers still waiting when the loop stops are sent at once.
    for (Agent* agent : agents)
        agent->flushDelayed(true);
}
