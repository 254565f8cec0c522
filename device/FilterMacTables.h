#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The MAC access list of radio 1.
namespace FilterMacTables {

extern const SnmpVarDesc kMacList[];
enum MacListColumn
{
    kEntryColumn = 0,
    kMacColumn = 1,
};

} // namespace FilterMacTables
