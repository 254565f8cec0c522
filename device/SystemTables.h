#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The restart and factory-reset commands of the System page.
namespace SystemTables {

extern const CvOptionDesc kTrueFalse[];
CvOptionList& trueFalseOptions();
extern const SnmpVarDesc kSystem[];
enum SystemRow
{
    kRestartRow = 0,
    kFactoryDefaultRow = 1
};
enum TrueFalseItem
{
    kTrue = 0,
    kFalse = 1
};

} // namespace SystemTables
