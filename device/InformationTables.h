#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The MIB-II system group the Information page shows.
namespace InformationTables {

extern const SnmpVarDesc kInformation[];

} // namespace InformationTables
