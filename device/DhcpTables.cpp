/*
 * Defines the DHCP server tables: the on/off switch, the dynamic pool settings, the static pool
 * table and the read-only lists of current leases. Each table ends at a {nullptr} row, and option
 * lists turn integer states into words.
 */
#include "device/DhcpTables.h"

#include "device/OptionTables.h"
#include "snmp/CvOptionList.h"
#include "snmp/ValueText.h"

namespace {

using namespace SnmpAccess;

// Item values 0 and 1; the {0, nullptr} row only ends the list.
const CvOptionDesc kOffOn[] = {{0, "OFF"}, {1, "ON"}, {0, nullptr}};

// A reference to the shared Disable/Enable list, so kSwitch points at the same object the other
// pages use.
CvOptionList& DisableEnableOptions = OptionTables::DisableEnable();
// Constructed before the tables below that take its address, because objects in one file are
// initialised in their order of definition.
CvOptionList OffOnOptions(kOffOn);

} // namespace

namespace DhcpTables {

const SnmpVarDesc kSwitch[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.7.1", "Dynamic IP Function", ValueText::Integer, ReadWrite,
     &DisableEnableOptions},
    {nullptr},
};

// DeviceCatalog lists these nine rows as scalars, each read and written with ".0" appended. All
// are read-write and none is a command, so all are snapshot settings.
const SnmpVarDesc kDynamicPool[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.1", "Dynamic IP Start", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.2", "Dynamic Range", ValueText::Integer, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.3", "Dynamic Mask", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.4", "Dynamic Gateway", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.5", "Dynamic Wins", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.6", "Dynamic Dns", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.7", "Dynamic Domain", ValueText::DisplayString, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.8", "Dynamic Lease", ValueText::Integer, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.2.9", "Dynamic Status", ValueText::Integer, ReadWrite,
     &OffOnOptions},
    {nullptr},
};

// The " " index row is not a device object: the catalog trims its OID to empty and skips it, and
// the loops stop only at the nullptr row. The catalog lists this table as a table row with one
// key.
const SnmpVarDesc kStaticPool[] = {
    {" ", "Index", ValueText::Integer, IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.1", "IP", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.2", "MAC", ValueText::MacAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.3", "Mask", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.4", "Gateway", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.5", "DNS", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.6", "Wins", ValueText::IpAddress, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.7", "Domain", ValueText::DisplayString, ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.3.1.8", "Status", ValueText::Integer, ReadWrite, &OffOnOptions},
    {nullptr},
};

// A read-only lease list; DeviceCatalog::Tables lists neither this table nor kCurrentStatic.
const SnmpVarDesc kCurrentDynamic[] = {
    {" ", "Index", ValueText::Integer, IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.1.1.1", "Current Dynamic MAC", ValueText::MacAddress, Read},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.1.1.2", "Current Dynamic Assigned IP", ValueText::IpAddress,
     Read},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.1.1.3", "Current Dynamic Lease", ValueText::Integer, Read},
    {nullptr},
};

const SnmpVarDesc kCurrentStatic[] = {
    {" ", "Index", ValueText::Integer, IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.2.1.1", "Current Static MAC", ValueText::MacAddress, Read},
    {"1.3.6.1.4.1.32473.11.37.4.2.7.4.2.1.2", "Current Static Assigned IP", ValueText::IpAddress,
     Read},
    {nullptr},
};

// DeviceCatalog::Tables does not list this table either, so the tools cannot find it by name.
const SnmpVarDesc kSystemAddress[] = {
    {"1.3.6.1.4.1.32473.11.37.4.1.2.2", "hIPAddress", ValueText::IpAddress, ReadWrite},
    {nullptr},
};

} // namespace DhcpTables
