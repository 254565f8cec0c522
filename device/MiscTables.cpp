/*
 * Console descriptors of the Misc page; row order follows ConsoleRow, and both rows bind shared
 * option lists from OptionTables that are created on first call.
 */
#include "device/MiscTables.h"

#include "device/OptionTables.h"
#include "snmp/ValueText.h"

namespace MiscTables {

const SnmpVarDesc kConsole[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.4.1", "telnet", ValueText::Integer, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {"1.3.6.1.4.1.32473.11.37.4.3.4.2", "timeout", ValueText::Integer, SnmpAccess::ReadWrite,
     &OptionTables::IdleTimeouts()},
    {nullptr},
};

} // namespace MiscTables
