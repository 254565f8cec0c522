#pragma once

#include "snmp/SnmpVarDesc.h"

// The device's file-transfer objects that the firmware and configuration-file pages share
// (scalar lists: ".0" is appended).
namespace TftpCommands {

// remotesrvip (IpAddress), remotefilename (DisplayString): where the device fetches from or
// stores to.
extern const SnmpVarDesc Address[];
enum AddressRow
{
    ServerRow = 0,
    FileRow = 1
};

// tftpcommand: 1 "Connect", 2 "Get", 3 "Put", 4 "Nothing".
extern const SnmpVarDesc Command[];
// Combo box items, in option order.
enum CommandItem
{
    ConnectItem = 0,
    GetItem = 1,
    PutItem = 2,
    NothingItem = 3
};

// upgradesettingcommand: 1 "Firmwareupdate", 2 "Configsetting", 3 "Configsave", 4 "Reboot",
// 5 "Factoryreset", 6 "Nothing".
extern const SnmpVarDesc Upgrade[];
enum UpgradeItem
{
    FirmwareUpdateItem = 0,
    ConfigSettingItem = 1,
    ConfigSaveItem = 2,
    RebootItem = 3,
    FactoryResetItem = 4,
    UpgradeNothingItem = 5
};

} // namespace TftpCommands
