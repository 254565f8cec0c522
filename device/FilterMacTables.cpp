#include "device/FilterMacTables.h"

#include "device/PageChecks.h"

namespace FilterMacTables {

// The MAC list of radio 1: the entry number (from the row index) and the entry's MAC.
const SnmpVarDesc kMacList[] = {
    {" ", "No.", 2, SnmpAccess::IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.4.2.1.2.1", "MAC Address", 73, SnmpAccess::ReadWrite},
    {nullptr},
};

} // namespace FilterMacTables
