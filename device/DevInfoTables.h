#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The status objects the Device Info page shows and the mode objects it reads.
namespace DevInfoTables {

extern const CvOptionDesc kSuperModes[];
extern const CvOptionDesc kGetIpFrom[];
CvOptionList& superModeOptions();
CvOptionList& getIpFromOptions();
extern const SnmpVarDesc kRadioStatus[];
enum RadioRow
{
    kSsidRow = 0,
    kChannelRow = 1,
    kSuperModeRow = 2,
    kDataRateRow = 3,
    kAuthenticationRow = 4,
    kPrivacyRow = 5,
    kRadioRows = 6
};
extern const SnmpVarDesc kSuperMode[];
extern const SnmpVarDesc kMode[];
enum ModeRow
{
    kApModeRow = 0,
    kModeSuperModeRow = 1
};
enum ApModeItem
{
    kUniversalRepeater = 3
};
extern const SnmpVarDesc kDevice[];

} // namespace DevInfoTables
