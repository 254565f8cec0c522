#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"
#include "snmp/ValueText.h"

// The log objects: where the device writes its log and under which name, what it logs and
// the remote log server, and the command that empties its log.
namespace LogTables {

extern const CvOptionDesc kNothingGetDesc[];
extern const CvOptionDesc kDisableEnableDesc[];
extern const CvOptionDesc kNothingClearDesc[];
extern CvOptionList kNothingGet;
extern CvOptionList kDisableEnable;
extern CvOptionList kNothingClear;
inline constexpr quint32 kInteger = ValueText::Integer;
inline constexpr quint32 kIpAddress = ValueText::IpAddress;
inline constexpr quint32 kDisplayString = ValueText::DisplayString;
inline constexpr quint32 kRW = SnmpAccess::ReadWrite;
extern const SnmpVarDesc kFetch[];
enum FetchRow
{
    kServerRow = 0,
    kFileNameRow = 1,
    kGetLogRow = 2
};
extern const SnmpVarDesc kSettings[];
enum SettingsRow
{
    kSystemRow = 0,
    kWirelessRow = 1,
    kNoticeRow = 2,
    kRemoteStateRow = 3,
    kLogServerRow = 4
};
extern const SnmpVarDesc kClear[];
inline constexpr int kGetItem = 1;
inline constexpr int kClearItem = 1;

} // namespace LogTables
