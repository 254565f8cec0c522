#include "device/GroupTables.h"

#include "device/OptionTables.h"
#include "device/PageChecks.h"

namespace GroupTables {

const SnmpVarDesc kGrouping[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.6.1", "LoadBalance", 2, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {"1.3.6.1.4.1.32473.11.37.4.2.6.2", "UserLimit(0-64)", 2, SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.6.4", "LinkIntegrate", 2, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {"1.3.6.1.4.1.32473.11.37.4.2.6.5", "EthernetLinkStatus", 76, SnmpAccess::Read},
    {nullptr},
};

const SnmpVarDesc kMode[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.1.1.1.1", "adAPMode", 2, SnmpAccess::ReadWrite,
     &OptionTables::ApModes()},
    {"1.3.6.1.4.1.32473.11.37.4.2.3.1.11.1", "adSuperMode", 2, SnmpAccess::ReadWrite},
    {nullptr},
};

} // namespace GroupTables
