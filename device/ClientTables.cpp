/*
 * Describes the associated stations: a trigger object with its collect command, and two client
 * tables read row by row. The second table adds an SSID column and shows authentication as words.
 */
#include "device/ClientTables.h"

#include "snmp/ValueText.h"

namespace ClientTables {

// Both option arrays end with a {0, nullptr} row; value 1 is kAcquire in the header.
const CvOptionDesc kTriggerValues[] = {{0, "Nothing"}, {1, "acquire"}, {0, nullptr}};
const CvOptionDesc kAuthentications[] = {
    {0, "Open System"}, {1, "Shared Key"}, {2, "WPA-EAP"},      {3, "WPA-PSK"},      {4, "Auto"},
    {5, "WPA2-EAP"},    {6, "WPA2-PSK"},   {7, "WPA-Auto-EAP"}, {8, "WPA-Auto-PSK"}, {0, nullptr}};

CvOptionList& triggerOptions()
{
    // A function-local static is built on the first call, and that call comes while kTrigger or
    // kClientTableWithSsid is being initialised. So the list exists before its address is stored,
    // whatever order the namespace objects start in.
    static CvOptionList options(kTriggerValues);
    return options;
}

CvOptionList& authenticationOptions()
{
    static CvOptionList options(kAuthentications);
    return options;
}

const SnmpVarDesc kTrigger[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.5.1.1.1.1", "adGetClient", ValueText::Integer,
     SnmpAccess::ReadWrite, &triggerOptions()},
    {nullptr},
};

// Index is an IndexColumn row. Column order must match ClientColumn in the header; this table has
// no SSID column, so kSsidVar applies only to kClientTableWithSsid.
const SnmpVarDesc kClientTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.1", "Index", ValueText::Integer, SnmpAccess::IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.2", "Client MAC Address", ValueText::MacAddress,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.3", "Band", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.4", "Authentication", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.5", "Signal", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.6", "Power Saving Mode", ValueText::Integer,
     SnmpAccess::Read},
    {nullptr},
};

// The same table on devices that say which SSID each station uses: authentication comes
// as words.
const SnmpVarDesc kClientTableWithSsid[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.1", "Index", ValueText::Integer, SnmpAccess::IndexColumn},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.2", "Client MAC Address", ValueText::MacAddress,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.3", "Band", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.4", "Authentication", ValueText::Integer, SnmpAccess::Read,
     &authenticationOptions()},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.5", "Signal", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.6", "Power Saving Mode", ValueText::Integer,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.5.2.1.7", "SSID", ValueText::DisplayString, SnmpAccess::Read},
    {nullptr},
};

} // namespace ClientTables
