#include "device/LogTables.h"

#include "device/PathUtil.h"

namespace LogTables {

const CvOptionDesc kNothingGetDesc[] = {{0, "nothing"}, {1, "get"}, {0, nullptr}};
const CvOptionDesc kDisableEnableDesc[] = {{0, "disable"}, {1, "enable"}, {0, nullptr}};
const CvOptionDesc kNothingClearDesc[] = {{0, "nothing"}, {1, "clear"}, {0, nullptr}};
CvOptionList kNothingGet(kNothingGetDesc);
CvOptionList kDisableEnable(kDisableEnableDesc);
CvOptionList kNothingClear(kNothingClearDesc);

// Where to send the log, under which name, and the command (instances: OIDs end in ".0").
const SnmpVarDesc kFetch[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.11.4.0", "adTFTPServerIP", kIpAddress, kRW},
    {"1.3.6.1.4.1.32473.11.37.4.2.11.5.0", "adLogFileName", kDisplayString, kRW},
    {"1.3.6.1.4.1.32473.11.37.4.2.11.6.0", "adGetLog", kInteger, kRW, &kNothingGet},
    {nullptr},
};

// What is logged, and the remote log server (instances).
const SnmpVarDesc kSettings[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.11.1.0", "adSystemLevel", kInteger, kRW, &kDisableEnable},
    {"1.3.6.1.4.1.32473.11.37.4.2.11.2.0", "adWirelessLevel", kInteger, kRW, &kDisableEnable},
    {"1.3.6.1.4.1.32473.11.37.4.2.11.3.0", "adNoticeLevel", kInteger, kRW, &kDisableEnable},
    {"1.3.6.1.4.1.32473.11.37.4.2.11.8.0", "adRemoteLogState", kInteger, kRW, &kDisableEnable},
    {"1.3.6.1.4.1.32473.11.37.4.2.11.9.0", "adLogServerIP", kIpAddress, kRW},
    {nullptr},
};

// Empties the device's own log (scalar: ".0" is appended).
const SnmpVarDesc kClear[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.11.10", "adClearLocalLog", kInteger, kRW, &kNothingClear},
    {nullptr},
};

// Items of the command combo boxes, in option order.

} // namespace LogTables
