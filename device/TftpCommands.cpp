/*
 * Defines the file-transfer objects as descriptor tables ending in a null entry; the command and
 * upgrade objects point at option lists that label the device's command numbers.
 */
#include "device/TftpCommands.h"

#include "snmp/CvOptionList.h"
#include "snmp/ValueText.h"

namespace {

constexpr quint32 kInteger = ValueText::Integer;
constexpr quint32 kText = ValueText::DisplayString;
constexpr quint32 kIpAddress = ValueText::IpAddress;

// {0, nullptr} ends each option array.
const CvOptionDesc kTftpCommands[] = {
    {1, "Connect"}, {2, "Get"}, {3, "Put"}, {4, "Nothing"}, {0, nullptr}};
const CvOptionDesc kUpgradeCommands[] = {
    {1, "Firmwareupdate"}, {2, "Configsetting"}, {3, "Configsave"}, {4, "Reboot"},
    {5, "Factoryreset"},   {6, "Nothing"},       {0, nullptr}};

CvOptionList& tftpCommands()
{
    // A function-local static is built on first use, so the tables below can take its address
    // during their own static initialization.
    static CvOptionList options(kTftpCommands);
    return options;
}

CvOptionList& upgradeCommands()
{
    static CvOptionList options(kUpgradeCommands);
    return options;
}

} // namespace

namespace TftpCommands {

using SnmpAccess::ReadWrite;

const SnmpVarDesc Address[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.3.1", "remotesrvip", kIpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.3.2", "remotefilename", kText, ReadWrite},
    {nullptr},
};

const SnmpVarDesc Command[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.3.4", "tftpcommand", kInteger, ReadWrite, &tftpCommands()},
    {nullptr},
};

const SnmpVarDesc Upgrade[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.3.5", "upgradesettingcommand", kInteger, ReadWrite,
     &upgradeCommands()},
    {nullptr},
};

} // namespace TftpCommands
