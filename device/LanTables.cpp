/*
 * LAN address descriptors and their two option lists; the kLan rows follow LanRow, and the restart
 * row sits in the same table as the address rows.
 */
#include "device/LanTables.h"

#include "device/DhcpTables.h"
#include "snmp/ValueText.h"

namespace LanTables {

using namespace SnmpAccess;

// Each option array ends with a {0, nullptr} entry; in kIpFrom, value 1 is static and 2 is DHCP,
// so 0 has no label there.
const CvOptionDesc kIpFrom[] = {{1, "Static (Manual)"}, {2, "Dynamic (DHCP)"}, {0, nullptr}};
const CvOptionDesc kRestart[] = {{0, "nothing"}, {1, "reboot"}, {0, nullptr}};
CvOptionList IpFromOptions(kIpFrom);
CvOptionList RestartOptions(kRestart);

const SnmpVarDesc kLan[] = {
    {"1.3.6.1.4.1.32473.11.37.4.1.2.1", "hGetIPFrom", ValueText::Integer, ReadWrite,
     &IpFromOptions},
    {"1.3.6.1.4.1.32473.11.37.4.1.2.2", "hIPAddress", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.1.2.3", "hSubnetMask", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.1.2.4", "hDefaultGateway", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.2.1", "sysRestart", ValueText::Integer, ReadWrite,
     &RestartOptions},
    {nullptr},
};

} // namespace LanTables
