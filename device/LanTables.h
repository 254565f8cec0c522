#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The LAN address objects and the restart written with them.
namespace LanTables {

extern const CvOptionDesc kIpFrom[];
extern const CvOptionDesc kRestart[];
extern CvOptionList IpFromOptions;
extern CvOptionList RestartOptions;
enum LanRow
{
    GetIpFrom,
    IpAddress,
    SubnetMask,
    DefaultGateway,
    Restart,
};
extern const SnmpVarDesc kLan[];

} // namespace LanTables
