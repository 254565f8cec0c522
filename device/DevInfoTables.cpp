#include "device/DevInfoTables.h"

#include "device/OptionTables.h"

namespace DevInfoTables {

const CvOptionDesc kSuperModes[] = {{1, "Super G without Turbo"},
                                    {2, "Super G with Static Turbo"},
                                    {3, "Super G with Dynamic Turbo"},
                                    {4, "Disabled"},
                                    {0, nullptr}};
const CvOptionDesc kGetIpFrom[] = {{1, "Manual"}, {2, "Dynamic"}, {0, nullptr}};

CvOptionList& superModeOptions()
{
    static CvOptionList options(kSuperModes);
    return options;
}

CvOptionList& getIpFromOptions()
{
    static CvOptionList options(kGetIpFrom);
    return options;
}

const SnmpVarDesc kRadioStatus[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.1.1", "stSSID", 76, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.2.1", "stChannel", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.3.1", "stSuperMode", 2, SnmpAccess::Read,
     &superModeOptions()},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.4.1", "stDataRate", 76, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.5.1", "stSecLevelAuth", 76, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.2.1.6.1", "stSecLevelPriv", 76, SnmpAccess::Read},
    {nullptr},
};

const SnmpVarDesc kSuperMode[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.3.1.11", "adSuperMode", 2, SnmpAccess::ReadWrite,
     &OptionTables::DisableEnable()},
    {nullptr},
};

const SnmpVarDesc kMode[] = {
    {"1.3.6.1.4.1.32473.11.37.4.2.1.1.1.1", "adAPMode", 2, SnmpAccess::ReadWrite,
     &OptionTables::ApModes()},
    {"1.3.6.1.4.1.32473.11.37.4.2.3.1.11.1", "adSuperMode", 2, SnmpAccess::ReadWrite},
    {nullptr},
};

const SnmpVarDesc kDevice[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.1", "Firmware Version", 76, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.2", "MAC Address", 73, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.3", "Get IP From", 2, SnmpAccess::Read, &getIpFromOptions()},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.4", "IP Address", 64, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.5", "Subnet Mask", 64, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.1.1.6", "Default Gateway", 64, SnmpAccess::Read},
    {nullptr},
};

} // namespace DevInfoTables
