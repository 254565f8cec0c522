#include "device/DhcpTables.h"

#include "device/OptionTables.h"
#include "snmp/CvOptionList.h"

namespace {

using namespace SnmpAccess;

const CvOptionDesc kOffOn[] = {{0, "OFF"}, {1, "ON"}, {0, nullptr}};

CvOptionList& DisableEnableOptions = OptionTables::DisableEnable();
CvOptionList OffOnOptions(kOffOn);

} // namespace

namespace DhcpTables {

const SnmpVarDesc kSwitch[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.7.1", "Dynamic IP Function", 2, ReadWrite, &DisableEnableOptions},
    {nullptr},
};

const SnmpVarDesc kDynamicPool[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.1", "Dynamic IP Start", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.2", "Dynamic Range", 2, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.3", "Dynamic Mask", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.4", "Dynamic Gateway", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.5", "Dynamic Wins", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.6", "Dynamic Dns", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.7", "Dynamic Domain", 76, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.8", "Dynamic Lease", 2, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.9", "Dynamic Status", 2, ReadWrite, &OffOnOptions},
    {nullptr},
};

const SnmpVarDesc kStaticPool[] = {
    {" ", "Index", 2, IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.1", "IP", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.2", "MAC", 73, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.3", "Mask", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.4", "Gateway", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.5", "DNS", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.6", "Wins", 64, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.7", "Domain", 76, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.8", "Status", 2, ReadWrite, &OffOnOptions},
    {nullptr},
};

const SnmpVarDesc kCurrentDynamic[] = {
    {" ", "Index", 2, IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.1.1.1", "Current Dynamic MAC", 73, Read},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.1.1.2", "Current Dynamic Assigned IP", 64, Read},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.1.1.3", "Current Dynamic Lease", 2, Read},
    {nullptr},
};

const SnmpVarDesc kCurrentStatic[] = {
    {" ", "Index", 2, IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.2.1.1", "Current Static MAC", 73, Read},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.2.1.2", "Current Static Assigned IP", 64, Read},
    {nullptr},
};

const SnmpVarDesc kSystemAddress[] = {
    {"1.3.6.1.4.1.32473.11.37.4.1.2.2", "hIPAddress", 64, ReadWrite},
    {nullptr},
};

} // namespace DhcpTables
