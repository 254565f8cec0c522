/*
 * Defines the shared option lists: each label array stays private to this file and is reached only
 * through an accessor that builds its CvOptionList on first call.
 */
#include "device/OptionTables.h"

#include "snmp/CvOptionList.h"

namespace {

// Every array is made of value-label pairs and ends with a {0, nullptr} entry; the same label can
// appear in several lists with different capitals.
const CvOptionDesc kDisableEnable[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
const CvOptionDesc kLowerDisabledEnabled[] = {{0, "disabled"}, {1, "enabled"}, {0, nullptr}};
const CvOptionDesc kDisabledEnabled[] = {{0, "Disabled"}, {1, "Enabled"}, {0, nullptr}};
const CvOptionDesc kOffOn[] = {{0, "Off"}, {1, "On"}, {0, nullptr}};
const CvOptionDesc kApModes[] = {
    {1, "Access Point"},    {2, "PtP Bridge"},  {3, "PtMP Bridge"},  {4, "Universal Repeater"},
    {5, "Wireless Client"}, {6, "PtP Without"}, {7, "P2MP Without"}, {0, nullptr}};
const CvOptionDesc kSuperModes[] = {{1, "Super G without Turbo"},
                                    {2, "Super G with Static Turbo"},
                                    {3, "Super G with Dynamic Turbo"},
                                    {4, "Disable"},
                                    {0, nullptr}};
const CvOptionDesc kAuthentications[] = {
    {1, "Open System"}, {2, "Shared Key"},   {3, "Open System / Shared Key"},
    {4, "WPA-PSK"},     {5, "WPA-EAP"},      {6, "WPA2-PSK"},
    {7, "WPA2-EAP"},    {8, "WPA-Auto-PSK"}, {9, "WPA-Auto-EAP"},
    {0, nullptr}};
const CvOptionDesc kKeyIndexes[] = {
    {1, "First"}, {2, "Second"}, {3, "Third"}, {4, "Fourth"}, {0, nullptr}};
const CvOptionDesc kLowerKeyIndexes[] = {
    {1, "first"}, {2, "second"}, {3, "third"}, {4, "fourth"}, {0, nullptr}};
// Entries are in display order, not value order: HEX comes first with value 2.
const CvOptionDesc kKeyTypes[] = {{2, "HEX"}, {1, "ASCII"}, {0, nullptr}};
const CvOptionDesc kCiphers[] = {{1, "Auto"}, {2, "AES"}, {3, "TKIP"}, {0, nullptr}};
const CvOptionDesc kIdleTimeouts[] = {{0, "Never"},   {1, "1 Min"},   {2, "3 Mins"}, {3, "5 Mins"},
                                      {4, "10 Mins"}, {5, "15 Mins"}, {0, nullptr}};

} // namespace

namespace OptionTables {

// A function-local static is built on its first call, so a list used from another file's static
// initializer, such as a namespace-scope reference bound to OffOn(), is never reached before it is
// built.
#define OPTION_LIST(Name)                                                                          \
    CvOptionList& Name()                                                                           \
    {                                                                                              \
        static CvOptionList list(k##Name);                                                         \
        return list;                                                                               \
    }

// Each accessor name must match an array above without its k prefix, because the macro pastes k
// onto the name.
OPTION_LIST(DisableEnable)
OPTION_LIST(LowerDisabledEnabled)
OPTION_LIST(DisabledEnabled)
OPTION_LIST(OffOn)
OPTION_LIST(ApModes)
OPTION_LIST(SuperModes)
OPTION_LIST(Authentications)
OPTION_LIST(KeyIndexes)
OPTION_LIST(LowerKeyIndexes)
OPTION_LIST(KeyTypes)
OPTION_LIST(Ciphers)
OPTION_LIST(IdleTimeouts)

#undef OPTION_LIST

} // namespace OptionTables
