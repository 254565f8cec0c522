/*
 * Turns nineteen capability rows into bound DeRAVARequest2Edits requests, where each row is an
 * SNMP variable table plus the edit cells its values are formatted into. Start builds one request
 * per row in table order, keeps it in m_rows and sends it at once. RefreshPeriodic resends the
 * first PeriodicRows of them, and ReadClientInfoSupport keeps its own synchronous request for the
 * client-info row. A send failure arrives as DeRAVAException and is swallowed, so the cell keeps
 * its old text. The destructor abandons every pending answer before any request is freed.
 */
#include "shell/CapabilityProbe.h"

#include "binding/DeRAVARequest2Edits.h"
#include "snmp/DeRAVAException.h"

#include <QLineEdit>

namespace {
constexpr quint32 DisplayString = 76;
constexpr quint32 Integer = 2;
constexpr quint32 IpAddress = 64;
// Every support row is read-only; only the LanAddress entries below carry ReadWrite.
constexpr quint32 Read = SnmpAccess::Read;

// Stringizes the row argument and pastes it onto the prefix, so TARVO_SUPPORT_OID(6) becomes one
// literal ending in ".6".
#define TARVO_SUPPORT_OID(n) "1.3.6.1.4.1.32473.11.37.4.99.1.1." #n

// Each table holds its entries followed by a {nullptr} entry that closes the list handed to
// DeRAVAVarList.
const SnmpVarDesc FwVersion[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.1", "stFirmwareVersion", DisplayString, Read}, {nullptr}};
const SnmpVarDesc CountryCode[] = {{TARVO_SUPPORT_OID(6), "countrycode", DisplayString, Read},
                                   {nullptr}};
const SnmpVarDesc TurboModes[] = {{TARVO_SUPPORT_OID(2), "turbomodes", Integer, Read}, {nullptr}};
const SnmpVarDesc ApModes[] = {{TARVO_SUPPORT_OID(1), "apmodes", Integer, Read}, {nullptr}};
const SnmpVarDesc MssidSupported[] = {{TARVO_SUPPORT_OID(9), "mssidsupported", Integer, Read},
                                      {nullptr}};
const SnmpVarDesc RogueAp[] = {{TARVO_SUPPORT_OID(10), "rogueapsupported", Integer, Read},
                               {nullptr}};
// Shared with the LAN page: all five LAN objects are read, two of them are shown.
const SnmpVarDesc LanAddress[] = {
    {"1.3.6.1.4.1.32473.11.37.4.1.2.1", "hGetIPFrom", Integer, SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.1.2.2", "hIPAddress", IpAddress, SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.1.2.3", "hSubnetMask", IpAddress, SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.1.2.4", "hDefaultGateway", IpAddress, SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.2.1", "sysRestart", Integer, SnmpAccess::ReadWrite},
    {nullptr}};
const SnmpVarDesc MssidIsolatedSecurity[] = {
    {TARVO_SUPPORT_OID(13), "mssidisolatedsecurity", Integer, Read}, {nullptr}};
const SnmpVarDesc SyslogSupported[] = {{TARVO_SUPPORT_OID(11), "syslogsupported", Integer, Read},
                                       {nullptr}};
const SnmpVarDesc MssidIndication[] = {{TARVO_SUPPORT_OID(14), "mssidindication", Integer, Read},
                                       {nullptr}};
const SnmpVarDesc KeyTypeSelection[] = {{TARVO_SUPPORT_OID(15), "keytypeselection", Integer, Read},
                                        {nullptr}};
const SnmpVarDesc ClusterSupported[] = {{TARVO_SUPPORT_OID(16), "clustersupported", Integer, Read},
                                        {nullptr}};
const SnmpVarDesc GreenPacket[] = {{TARVO_SUPPORT_OID(17), "greenpacketsupported", Integer, Read},
                                   {nullptr}};
const SnmpVarDesc FunctionVersion[] = {{TARVO_SUPPORT_OID(28), "functionversion", Integer, Read},
                                       {nullptr}};
const SnmpVarDesc SsidBroadcast[] = {
    {TARVO_SUPPORT_OID(29), "ssidbroadcast80211gsupport", Integer, Read}, {nullptr}};
const SnmpVarDesc RepeaterTurbo[] = {
    {TARVO_SUPPORT_OID(30), "repeaterturbomodessupport", Integer, Read}, {nullptr}};
const SnmpVarDesc ApModeString[] = {
    {TARVO_SUPPORT_OID(51), "apmodestringchangeSupported", Integer, Read}, {nullptr}};
const SnmpVarDesc RepeaterWpa[] = {{TARVO_SUPPORT_OID(50), "repeaterWpasupport", Integer, Read},
                                   {nullptr}};
const SnmpVarDesc MssidAndWds[] = {{TARVO_SUPPORT_OID(49), "mssidAndWdssupport", Integer, Read},
                                   {nullptr}};
const SnmpVarDesc ClientInfo[] = {{TARVO_SUPPORT_OID(7), "clientinfosupported", Integer, Read},
                                  {nullptr}};

// variable indexes into the row's table. In the LanAddress row, 1 picks hIPAddress and 2 picks
// hSubnetMask, so hGetIPFrom, hDefaultGateway and sysRestart are read but bound to no cell. cell
// is a key of m_cells, and format is the pattern given to BindFormat.
struct Binding
{
    int variable;
    const char* cell;
    const char* format;
};

struct RowDesc
{
    const SnmpVarDesc* table;
    std::initializer_list<Binding> bindings;
};

// Rows 1 to 19, in the order they are created and sent.
const RowDesc Rows[] = {
    {FwVersion, {{0, "Ed_FwVer", "%s"}}},
    {CountryCode, {{0, "Ed_Countrycode", "%s"}}},
    {TurboModes, {{0, "ED_Turbomode", "%s"}}},
    {ApModes, {{0, "APModeSupport", "%u"}}},
    {MssidSupported, {{0, "ifMultiSSID_Edit", "%u"}}},
    {RogueAp, {{0, "Ed_Rogue", "%s"}}},
    {LanAddress, {{1, "IPAddressEdit", "%s"}, {2, "SubMaskEdit", "%s"}}},
    {MssidIsolatedSecurity, {{0, "NewMultiSupport", "%s"}}},
    {SyslogSupported, {{0, "SyslogSupport", "%s"}}},
    {MssidIndication, {{0, "Ed_ClientAddSSID", "%s"}}},
    {KeyTypeSelection, {{0, "Ed_KeyTypeSup", "%s"}}},
    {ClusterSupported, {{0, "Ed_IfCluster", "%s"}}},
    {GreenPacket, {{0, "Ed_Green", "%s"}}},
    {FunctionVersion, {{0, "Ed_DelFunction", "%s"}}},
    {SsidBroadcast, {{0, "Ed_SSIDBroadDisable", "%s"}}},
    {RepeaterTurbo, {{0, "Ed_RptModeToSuper", "%s"}}},
    {ApModeString, {{0, "ApmodeStringChangeSupport", "%s"}}},
    {RepeaterWpa, {{0, "repeaterWpasupport", "%s"}}},
    {MssidAndWds, {{0, "mssidAndWdssupport", "%s"}}},
};
} // namespace

CapabilityProbe::CapabilityProbe(QWidget& owner, QHash<QString, QLineEdit*> cells)
    : m_owner(owner), m_cells(std::move(cells))
{
}

QLineEdit* CapabilityProbe::cell(const QString& name) const
{
    // A name missing from the hash yields a null pointer, which is passed to BindFormat as it is.
    return m_cells.value(name);
}

CapabilityProbe::~CapabilityProbe()
{
    // The probe ends with the module: its reads stop, and answers still on their way are
    // not waited for.
    for (const auto& row : m_rows)
        row->Request.AbandonPending();
    if (m_clientInfoRead)
        m_clientInfoRead->Request.AbandonPending();
    // The requests, including the client-info one, are destroyed only after all of them have been
    // told to abandon their pending answers.
    m_rows.clear();
    m_clientInfoRead.reset();
}

void CapabilityProbe::Start()
{
    // Row order is send order: each request goes out as soon as it is built, before the next row's
    // request exists.
    for (const RowDesc& desc : Rows) {
        auto request = std::make_unique<DeRAVARequest2Edits>(&m_owner);
        request->Request.VarList.Assign(DeRAVAVarList(desc.table, SnmpListKind::Scalars, 0));
        for (const Binding& b : desc.bindings)
            request->BindFormat(b.variable, QString::fromLatin1(b.format),
                                cell(QString::fromLatin1(b.cell)));
        // Compared by address, so only the firmware row gets the completion hook. Its signal fires
        // whatever the error argument holds.
        if (desc.table == FwVersion) {
            request->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError*) {
                emit firmwareReadEnded();
            };
        }
        // Stored before its first send, so the request is owned and reachable by the destructor's
        // abandon loop even if the send fails.
        m_rows.push_back(std::move(request));
        refresh(*m_rows.back());
    }
}

void CapabilityProbe::RefreshPeriodic()
{
    // Also bounded by m_rows.size(), so a call before Start sends nothing. With all 19 rows
    // present, indices 0 to 15 (FwVersion through RepeaterTurbo) are resent, while ApModeString,
    // RepeaterWpa and MssidAndWds are not.
    for (int i = 0; i < PeriodicRows && i < static_cast<int>(m_rows.size()); ++i)
        refresh(*m_rows[static_cast<size_t>(i)]);
}

void CapabilityProbe::refresh(DeRAVARequest2Edits& request)
{
    try {
        // Only DeRAVAException is caught here; any other exception passes on to the caller.
        request.Refresh();
    } catch (const DeRAVAException&) {
        // A read that cannot be sent changes nothing and is not reported.
    }
}

bool CapabilityProbe::ReadClientInfoSupport()
{
    // One synchronous request, made at the first opening of the Status menu and read again
    // at every later one: nothing of it is outstanding between openings, so a new request
    // per opening would only pile up until the main window goes.
    if (!m_clientInfoRead) {
        m_clientInfoRead = std::make_unique<DeRAVARequest2Edits>(&m_owner);
        // Async 0 asks for a synchronous read, so the value Refresh returns can be handed straight
        // back as the answer status.
        m_clientInfoRead->Async = 0;
        m_clientInfoRead->Request.VarList.Assign(
            DeRAVAVarList(ClientInfo, SnmpListKind::Scalars, 0));
        m_clientInfoRead->BindFormat(0, QStringLiteral("%u"),
                                     cell(QStringLiteral("Ifclientinfosupported")));
    }
    try {
        return m_clientInfoRead->Refresh();
    } catch (const DeRAVAException&) {
        // A send failure reads the same as an unanswered read.
        return false;
    }
}
