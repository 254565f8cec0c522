#pragma once

#include "snmp/SnmpVarDesc.h"

// Descriptor tables of the device's DHCP server, read by the DHCP server page, the LAN page
// and the static pool dialog. Row numbers are the positions in each table.
namespace DhcpTables {

// Server switch, scalars: row 0 "Dynamic IP Function" ("Disable", "Enable").
extern const SnmpVarDesc kSwitch[];

// Dynamic pool, scalars.
enum PoolRow
{
    PoolStart,
    PoolRange,
    PoolMask,
    PoolGateway,
    PoolWins,
    PoolDns,
    PoolDomain,
    PoolLease,
    PoolStatus,
};
extern const SnmpVarDesc kDynamicPool[];

// Static pool, a fixed-size table with one key column; a free entry holds IP "0.0.0.0" and
// MAC "000000000000".
enum StaticRow
{
    StaticIndex,
    StaticIp,
    StaticMac,
    StaticMask,
    StaticGateway,
    StaticDns,
    StaticWins,
    StaticDomain,
    StaticStatus,
};
extern const SnmpVarDesc kStaticPool[];
// List-view columns of the static pool (the key column first).
enum StaticColumn
{
    ColumnIndex = 0,
    ColumnIp = 1,
    ColumnMac = 2,
};

// Addresses handed out now: dynamic (MAC, IP, lease) and static (MAC, IP).
extern const SnmpVarDesc kCurrentDynamic[];
extern const SnmpVarDesc kCurrentStatic[];

// The device's own address, scalar.
extern const SnmpVarDesc kSystemAddress[];

inline constexpr const char* kFreeIp = "0.0.0.0";
inline constexpr const char* kFreeMac = "000000000000";

} // namespace DhcpTables
