#include "device/AdminTables.h"

#include "device/AdminLogin.h"
#include "device/OptionTables.h"

namespace AdminTables {

CvOptionList& kDisableEnable = OptionTables::DisableEnable();
CvOptionList& kTimeout = OptionTables::IdleTimeouts();

const SnmpVarDesc kConsoleTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.4.1", "telnet", 2, SnmpAccess::ReadWrite, &kDisableEnable},
    {"1.3.6.1.4.1.32473.11.37.4.3.4.2", "timeout", 2, SnmpAccess::ReadWrite, &kTimeout},
    {nullptr},
};
const SnmpVarDesc kSshTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.4.3", "ssh", 2, SnmpAccess::ReadWrite, &kDisableEnable},
    {nullptr},
};
const SnmpVarDesc kManagerTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.1.3.2.1.1.1", "managerIP", 64, SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.1.3.2.1.1.2", "managerIP", 64, SnmpAccess::ReadWrite},
    {nullptr},
};
const SnmpVarDesc kManagerStateTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.1.3.1", "admManagerIPStatus", 2, SnmpAccess::ReadWrite,
     &kDisableEnable},
    {nullptr},
};
const SnmpVarDesc kTrapSupportTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.99.1.1.44", "trapSupported", 2, SnmpAccess::Read},
    {nullptr},
};
const SnmpVarDesc kTrapTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.1.4.1", "admTrapServerIP", 64, SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.1.4.2", "admUserStaNotify", 2, SnmpAccess::ReadWrite,
     &kDisableEnable},
    {nullptr},
};

// Items of the Disable/Enable combo boxes.

} // namespace AdminTables
