/*
 * Grouping page descriptors; row order must match GroupingRow, as pages address rows by position.
 */
#include "device/GroupTables.h"

#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "snmp/ValueText.h"

namespace GroupTables {

// Both switches share the common Disable/Enable list, while the user limit has no option list and
// is entered as a plain number.
const SnmpVarDesc kGrouping[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.6.1", "LoadBalance", ValueText::Integer, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {"1.3.6.1.4.1.32473.11.37.4.2.6.2", "UserLimit(0-64)", ValueText::Integer,
     SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.6.4", "LinkIntegrate", ValueText::Integer, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {"1.3.6.1.4.1.32473.11.37.4.2.6.5", "EthernetLinkStatus", ValueText::DisplayString,
     SnmpAccess::Read},
    {nullptr},
};

} // namespace GroupTables
