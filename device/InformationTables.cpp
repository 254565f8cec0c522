#include "device/InformationTables.h"

namespace InformationTables {

// MIB-II system group (scalars: ".0" is appended).
const SnmpVarDesc kInformation[] = {
    {"1.3.6.1.2.1.1.1", "System Description", 76, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.2", "System Object ID", 6, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.3", "System Uptime", 67, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.4", "System Contact", 76, SnmpAccess::ReadWrite},
    {"1.3.6.1.2.1.1.5", "System Name", 76, SnmpAccess::ReadWrite},
    {"1.3.6.1.2.1.1.6", "System Location", 76, SnmpAccess::ReadWrite},
    {nullptr},
};

} // namespace InformationTables
