/*
 * Defines the Device Info page's tables: read-only radio status and device details, plus two mode
 * tables. Option lists turn integer values into the words a page shows.
 */
#include "device/DevInfoTables.h"

#include "device/OptionTables.h"
#include "snmp/ValueText.h"

namespace DevInfoTables {

// Values start at 1; the {0, nullptr} row only ends the list.
const CvOptionDesc kSuperModes[] = {{1, "Super G without Turbo"},
                                    {2, "Super G with Static Turbo"},
                                    {3, "Super G with Dynamic Turbo"},
                                    {4, "Disabled"},
                                    {0, nullptr}};
const CvOptionDesc kGetIpFrom[] = {{1, "Manual"}, {2, "Dynamic"}, {0, nullptr}};

CvOptionList& superModeOptions()
{
    // Built on the first call, which happens while kRadioStatus or kDevice is being initialised,
    // so the list exists before its address is stored there.
    static CvOptionList options(kSuperModes);
    return options;
}

CvOptionList& getIpFromOptions()
{
    static CvOptionList options(kGetIpFrom);
    return options;
}

// Rows follow RadioRow in the header; kRadioRows counts the six rows and must grow with any row
// added.
const SnmpVarDesc kRadioStatus[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.1.1", "stSSID", ValueText::DisplayString, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.2.1", "stChannel", ValueText::Integer, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.3.1", "stSuperMode", ValueText::Integer, SnmpAccess::Read,
     &superModeOptions()},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.4.1", "stDataRate", ValueText::DisplayString,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.5.1", "stSecLevelAuth", ValueText::DisplayString,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.6.1", "stSecLevelPriv", ValueText::DisplayString,
     SnmpAccess::Read},
    {nullptr},
};

// This super mode object uses the shared Disable/Enable list, while the status row above uses the
// four super-mode words.
const SnmpVarDesc kSuperMode[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.3.1.11", "adSuperMode", ValueText::Integer, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {nullptr},
};

// Rows follow ModeRow; the second row carries no option list.
const SnmpVarDesc kMode[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.1.1.1.1", "adAPMode", ValueText::Integer, SnmpAccess::ReadWrite,
     &OptionTables::ApModes()},
    {"1.3.6.1.4.1.32473.11.37.4.2.3.1.11.1", "adSuperMode", ValueText::Integer,
     SnmpAccess::ReadWrite},
    {nullptr},
};

// DeviceCatalog lists this as a scalar table, so each OID here gets ".0" appended there.
const SnmpVarDesc kDevice[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.1", "Firmware Version", ValueText::DisplayString,
     SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.2", "MAC Address", ValueText::MacAddress, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.3", "Get IP From", ValueText::Integer, SnmpAccess::Read,
     &getIpFromOptions()},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.4", "IP Address", ValueText::IpAddress, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.5", "Subnet Mask", ValueText::IpAddress, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.6", "Default Gateway", ValueText::IpAddress,
     SnmpAccess::Read},
    {nullptr},
};

} // namespace DevInfoTables
