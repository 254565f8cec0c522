/*
 * Declares the Wireless page's SNMP variable tables (SnmpVarDesc arrays), the option lists their
 * values are shown with, and enums that name positions in some of those tables. Every table and
 * list is only declared here and defined elsewhere.
 */
#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

// The Wireless page's objects: SSID and channel, super mode, AP mode and WDS addresses, site
// survey, security and keys, RADIUS, pass phrase and the multi-SSID rows it shows.
namespace WirelessTables {

// Short names for ValueText's type codes, so table definitions can use them without the ValueText
// prefix.
inline constexpr quint32 kInteger = ValueText::Integer;
inline constexpr quint32 kMac = ValueText::MacAddress;
inline constexpr quint32 kText = ValueText::DisplayString;
extern const CvOptionDesc kSuperTurbo2Desc[];
extern const CvOptionDesc kRefreshDesc[];
// The lists declared as references are bound to some CvOptionList object where they are defined;
// SuperTurbo2 and RefreshOptions are objects of their own.
extern CvOptionList& DisableEnable;
extern CvOptionList& OffOn;
extern CvOptionList SuperTurbo2;
extern CvOptionList& SuperTurbo;
extern CvOptionList& ApModes;
extern CvOptionList RefreshOptions;
extern CvOptionList& AuthOptions;
extern CvOptionList& ValidKeyOptions;
extern CvOptionList& KeyTypeOptions;
extern CvOptionList& CipherOptions;
extern CvOptionList& LowerOnOff;
extern CvOptionList& GuestKeyOptions;
extern CvOptionList& StateOptions;
extern const SnmpVarDesc kBasic[];
// No explicit values: BasicSsid is 0 and each following enumerator is one more, up to
// BasicFrequency at 4.
enum BasicRow
{
    BasicSsid,
    BasicBroadcast,
    BasicChannel,
    BasicChannelList,
    BasicFrequency
};
extern const SnmpVarDesc kSuperModeTurbo2[];
extern const SnmpVarDesc kSuperModeTurbo[];
extern const SnmpVarDesc kSuperModeNoTurbo[];
extern const SnmpVarDesc kDynChannels[];
extern const SnmpVarDesc kStatChannels[];
extern const SnmpVarDesc kRadio[];
extern const SnmpVarDesc kAutoScan[];
extern const SnmpVarDesc kApMode[];
extern const SnmpVarDesc kRepeater[];
extern const SnmpVarDesc kSiteScan[];
extern const SnmpVarDesc kSurvey[];
// Explicit values with gaps: positions 0, 1 and 5 have no name here.
enum SurveyColumn
{
    SurveyChannel = 2,
    SurveySignal = 3,
    SurveyBssid = 4,
    SurveySsid = 6
};
extern const SnmpVarDesc kSecurity[];
// SecKey1 jumps to 6, so positions 3 to 5 have no name here.
enum SecurityRow
{
    SecAuth = 0,
    SecEncryption = 1,
    SecValidKey = 2,
    SecKey1 = 6
};
extern const SnmpVarDesc kKeyType[];
extern const SnmpVarDesc kRadius[];
extern const SnmpVarDesc kPassPhrase[];
extern const SnmpVarDesc kGuestState[];
extern const SnmpVarDesc kGuestKeyIndex[];
extern const SnmpVarDesc kMultiState[];
extern const SnmpVarDesc kMultiTable[];
// Positions 2 to 6 are contiguous; 0 and 1 have no name here.
enum MultiColumn
{
    MultiState = 2,
    MultiSsid = 3,
    MultiAuth = 4,
    MultiEncryption = 5,
    MultiKeyIndex = 6
};
extern const SnmpVarDesc kMultiSecurity[];
// Being inline constexpr, it is one shared constant in every translation unit.
inline constexpr int kSecondarySsids = 7;

} // namespace WirelessTables
