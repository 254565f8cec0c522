#include "shell/CapabilityProbe.h"

#include "shell/TMainForm.h"
#include "snmp/DeRAVAException.h"
#include "snmp/DeRAVARequest.h"

#include <QLineEdit>

namespace {
constexpr quint32 DisplayString = 76;
constexpr quint32 Integer = 2;
constexpr quint32 IpAddress = 64;
constexpr quint32 Read = SnmpAccess::Read;

#define TARVO_SUPPORT_OID(n) "1.3.6.1.4.1.32473.11.37.4.99.1.1." #n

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

struct Binding
{
    int variable;
    const char* cell;
};

struct RowDesc
{
    const SnmpVarDesc* table;
    std::initializer_list<Binding> bindings;
};

// Rows 1 to 19, in the order they are created and sent.
const RowDesc Rows[] = {
    {FwVersion, {{0, "Ed_FwVer"}}},
    {CountryCode, {{0, "Ed_Countrycode"}}},
    {TurboModes, {{0, "ED_Turbomode"}}},
    {ApModes, {{0, "APModeSupport"}}},
    {MssidSupported, {{0, "ifMultiSSID_Edit"}}},
    {RogueAp, {{0, "Ed_Rogue"}}},
    {LanAddress, {{1, "IPAddressEdit"}, {2, "SubMaskEdit"}}},
    {MssidIsolatedSecurity, {{0, "NewMultiSupport"}}},
    {SyslogSupported, {{0, "SyslogSupport"}}},
    {MssidIndication, {{0, "Ed_ClientAddSSID"}}},
    {KeyTypeSelection, {{0, "Ed_KeyTypeSup"}}},
    {ClusterSupported, {{0, "Ed_IfCluster"}}},
    {GreenPacket, {{0, "Ed_Green"}}},
    {FunctionVersion, {{0, "Ed_DelFunction"}}},
    {SsidBroadcast, {{0, "Ed_SSIDBroadDisable"}}},
    {RepeaterTurbo, {{0, "Ed_RptModeToSuper"}}},
    {ApModeString, {{0, "ApmodeStringChangeSupport"}}},
    {RepeaterWpa, {{0, "repeaterWpasupport"}}},
    {MssidAndWds, {{0, "mssidAndWdssupport"}}},
};
} // namespace

struct CapabilityProbe::Row
{
    std::unique_ptr<DeRAVARequest> request;
    std::vector<std::pair<int, QLineEdit*>> bindings;
    bool firmware = false;
    // Shared with outstanding completions so that none touches the window after the probe.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

CapabilityProbe::CapabilityProbe(TMainForm& form) : m_form(form) {}

CapabilityProbe::~CapabilityProbe()
{
    for (auto& row : m_rows) {
        *row->alive = false;
        row->request->Enabled = 0;
    }
    // Requests wait for their outstanding answers when destroyed.
    m_rows.clear();
    m_clientInfoReads.clear();
}

void CapabilityProbe::Start()
{
    for (const RowDesc& desc : Rows) {
        auto row = std::make_unique<Row>();
        row->request = std::make_unique<DeRAVARequest>();
        row->request->VarList.Assign(DeRAVAVarList(desc.table, SnmpListKind::Scalars, 0));
        for (const Binding& b : desc.bindings)
            row->bindings.emplace_back(b.variable, m_form.cellEdit(QString::fromLatin1(b.cell)));
        row->firmware = desc.table == FwVersion;
        m_rows.push_back(std::move(row));
        refresh(*m_rows.back());
    }
}

void CapabilityProbe::RefreshPeriodic()
{
    for (int i = 0; i < PeriodicRows && i < static_cast<int>(m_rows.size()); ++i)
        refresh(*m_rows[static_cast<size_t>(i)]);
}

void CapabilityProbe::refresh(Row& row)
{
    const std::shared_ptr<bool> alive = row.alive;
    Row* target = &row;
    TMainForm* form = &m_form;
    const auto finish = [form, target, alive](DeRAVAError* error, DeRAVAVarList* list) {
        if (!*alive)
            return;
        if (error && error->Code == 0 && list) {
            for (const auto& [variable, edit] : target->bindings) {
                if (variable < list->Count())
                    edit->setText(list->Item(variable).Value);
            }
        }
        if (target->firmware)
            form->normalizeFirmwareCell();
    };
    try {
        row.request->GetAsync(
            [finish](void*, DeRAVAError* error, DeRAVAVarList* list) { finish(error, list); },
            nullptr, true);
    } catch (const DeRAVAException&) {
        // A read that cannot be sent changes nothing; it still ends like a failed read.
        finish(nullptr, nullptr);
    }
}

bool CapabilityProbe::ReadClientInfoSupport()
{
    auto request = std::make_unique<DeRAVARequest>();
    request->VarList.Assign(DeRAVAVarList(ClientInfo, SnmpListKind::Scalars, 0));
    bool ok = true;
    try {
        request->Get(ok, true);
    } catch (const DeRAVAException&) {
        ok = false;
    }
    // The cell shows what the read left, as after any synchronous refresh.
    m_form.cellEdit(QStringLiteral("Ifclientinfosupported"))
        ->setText(request->VarList.Item(0).Value);
    m_clientInfoReads.push_back(std::move(request));
    return ok;
}
