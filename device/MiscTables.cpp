#include "device/MiscTables.h"

#include "device/OptionTables.h"

namespace MiscTables {

const SnmpVarDesc kConsole[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.4.1", "telnet", 2, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {"1.3.6.1.4.1.32473.11.37.4.3.4.2", "timeout", 2, SnmpAccess::ReadWrite,
     &OptionTables::IdleTimeouts()},
    {nullptr},
};

} // namespace MiscTables
