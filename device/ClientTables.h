#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The associated stations: the collect command and the client table, with and without SSIDs.
namespace ClientTables {

extern const CvOptionDesc kTriggerValues[];
extern const CvOptionDesc kAuthentications[];
CvOptionList& triggerOptions();
CvOptionList& authenticationOptions();
extern const SnmpVarDesc kTrigger[];
enum TriggerItem
{
    kAcquire = 1
};
extern const SnmpVarDesc kClientTable[];
extern const SnmpVarDesc kClientTableWithSsid[];
enum ClientColumn
{
    kIndexVar = 0,
    kMacVar = 1,
    kBandVar = 2,
    kAuthenticationVar = 3,
    kSignalVar = 4,
    kPowerSavingVar = 5,
    kSsidVar = 6
};

} // namespace ClientTables
