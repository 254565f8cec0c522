#pragma once

#include "device/DevInfoTables.h"
#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The Grouping page's objects: load balancing, user limit, link integration, and the mode it
// reads.
namespace GroupTables {

extern const SnmpVarDesc kGrouping[];
enum GroupingRow
{
    kLoadBalanceRow = 0,
    kUserLimitRow = 1,
    kLinkIntegrateRow = 2,
    kLinkStatusRow = 3
};
// The mode the page reads is the Device Info page's.
using DevInfoTables::kMode;
enum ModeRow
{
    kApModeRow = 0
};
enum DisableEnableItem
{
    kDisable = 0,
    kEnable = 1
};
enum ApModeItem
{
    kAccessPoint = 0
};

} // namespace GroupTables
