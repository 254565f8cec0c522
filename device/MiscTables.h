#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The Misc page's console objects (Telnet and its idle time-out).
namespace MiscTables {

extern const SnmpVarDesc kConsole[];
enum ConsoleRow
{
    kTelnetRow = 0,
    kTimeoutRow = 1
};

} // namespace MiscTables
