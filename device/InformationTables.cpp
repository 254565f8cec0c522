#include "device/InformationTables.h"

#include "snmp/ValueText.h"

namespace InformationTables {

// MIB-II system group (scalars: ".0" is appended).
const SnmpVarDesc kInformation[] = {
    {"1.3.6.1.2.1.1.1", "System Description", ValueText::DisplayString, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.2", "System Object ID", ValueText::ObjectId, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.3", "System Uptime", ValueText::TimeTicks, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.4", "System Contact", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {"1.3.6.1.2.1.1.5", "System Name", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {"1.3.6.1.2.1.1.6", "System Location", ValueText::DisplayString, SnmpAccess::ReadWrite},
    {nullptr},
};

} // namespace InformationTables
