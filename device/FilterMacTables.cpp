#include "device/FilterMacTables.h"

#include "device/PageChecks.h"
#include "snmp/ValueText.h"

namespace FilterMacTables {

// The MAC list of radio 1: the entry number (from the row index) and the entry's MAC.
const SnmpVarDesc kMacList[] = {
    {" ", "No.", ValueText::Integer, SnmpAccess::IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.2.1.2.1", "MAC Address", ValueText::MacAddress,
     SnmpAccess::ReadWrite},
    {nullptr},
};

} // namespace FilterMacTables
