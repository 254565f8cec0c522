/*
 * Defines the administrator page's variable tables, each ending at a {nullptr} row. The on/off
 * rows share one Disable/Enable option list, and the idle timeout row uses the timeout list.
 */
#include "device/AdminTables.h"

#include "device/AdminLogin.h"
#include "device/OptionTables.h"
#include "snmp/ValueText.h"

namespace AdminTables {

// These are references, not copies, so every table below points at the one list OptionTables
// returns.
CvOptionList& kDisableEnable = OptionTables::DisableEnable();
CvOptionList& kTimeout = OptionTables::IdleTimeouts();

const SnmpVarDesc kConsoleTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.4.1", "telnet", ValueText::Integer, SnmpAccess::ReadWrite,
     &kDisableEnable},
    {"1.3.6.1.4.1.32473.11.37.4.3.4.2", "timeout", ValueText::Integer, SnmpAccess::ReadWrite,
     &kTimeout},
    {nullptr},
};
const SnmpVarDesc kSshTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.4.3", "ssh", ValueText::Integer, SnmpAccess::ReadWrite,
     &kDisableEnable},
    {nullptr},
};
// Both rows carry the same name, so a catalog look-up by that name returns both; their OIDs differ
// in the last number, which gives them different instances.
const SnmpVarDesc kManagerTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.1.3.2.1.1.1", "managerIP", ValueText::IpAddress,
     SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.1.3.2.1.1.2", "managerIP", ValueText::IpAddress,
     SnmpAccess::ReadWrite},
    {nullptr},
};
const SnmpVarDesc kManagerStateTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.1.3.1", "admManagerIPStatus", ValueText::Integer,
     SnmpAccess::ReadWrite, &kDisableEnable},
    {nullptr},
};
const SnmpVarDesc kTrapSupportTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.99.1.1.44", "trapSupported", ValueText::Integer, SnmpAccess::Read},
    {nullptr},
};
// The rows follow TrapRow in the header: the server address first, then the notify switch.
const SnmpVarDesc kTrapTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.1.4.1", "admTrapServerIP", ValueText::IpAddress,
     SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.1.4.2", "admUserStaNotify", ValueText::Integer,
     SnmpAccess::ReadWrite, &kDisableEnable},
    {nullptr},
};

// Items of the Disable/Enable combo boxes.

} // namespace AdminTables
