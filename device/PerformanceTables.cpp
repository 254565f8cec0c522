/*
 * Defines the Performance page's option lists and descriptor tables. Most tables hold one object,
 * so a page can read or write it alone. kSecondMode reads the mode together with the super mode,
 * and three tables carry the same super-mode object with different option lists. Each table ends
 * with a {nullptr} row.
 */
#include "device/PerformanceTables.h"

#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "snmp/ValueText.h"

namespace PerformanceTables {

// ------------------------------------------------------------------ option lists

const CvOptionDesc kApModes[] = {
    {1, "Access Point"},    {2, "PtP Bridge"},  {3, "PtMP Bridge"},  {4, "Universal Repeater"},
    {5, "Wireless Client"}, {6, "PtP Without"}, {7, "P2MP Without"}, {0, nullptr},
};
// Same values and labels as OptionTables::DisableEnable, but a separate list object.
const CvOptionDesc kOnOff[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
const CvOptionDesc kPreambles[] = {{0, "Long Only"}, {1, "Short and Long"}, {0, nullptr}};
const CvOptionDesc kSuperModes[] = {
    {1, "Super G without Turbo"},
    {2, "Super G with Static Turbo"},
    {3, "Super G with Dynamic Turbo"},
    {4, "Disable"},
    {0, nullptr},
};
// The full super-mode list without value 2, the static-turbo mode.
const CvOptionDesc kSuperModesNoStatic[] = {
    {1, "Super G without Turbo"},
    {3, "Super G with Dynamic Turbo"},
    {4, "Disable"},
    {0, nullptr},
};
const CvOptionDesc kTransmitPowers[] = {
    {1, "Full"},         {2, "Half(-3dB)"}, {3, "Quarter(-6dB)"},
    {4, "Eighth(-9dB)"}, {5, "Min"},        {0, nullptr},
};
// Unlike the on/off lists, this list also lets a rate be set to 2, labelled basic.
const CvOptionDesc kRateStates[] = {{0, "Disable"}, {1, "Enable"}, {2, "Basic"}, {0, nullptr}};

CvOptionList ApModeOptions(kApModes);
CvOptionList OnOffOptions(kOnOff);
CvOptionList PreambleOptions(kPreambles);
// A reference bound during static initialization to the shared Off/On list; because the accessor
// builds the list on its first call, this works whatever order the files' initializers run in.
CvOptionList& RadioOptions = OptionTables::OffOn();
CvOptionList SuperModeOptions(kSuperModes);
CvOptionList SuperModeNoStaticOptions(kSuperModesNoStatic);
CvOptionList TransmitPowerOptions(kTransmitPowers);
CvOptionList RateStateOptions(kRateStates);

// ------------------------------------------------------------------ descriptor tables

#define AD "1.3.6.1.4.1.32473.11.37.4"

// AD is a string-literal prefix, so each OID is joined at compile time; AD ".2.1.1.1.1" gives
// "1.3.6.1.4.1.32473.11.37.4.2.1.1.1.1".
const SnmpVarDesc kMode[] = {
    {AD ".2.1.1.1.1", "adAPMode", ValueText::Integer, 0x06, &ApModeOptions},
    {nullptr},
};
const SnmpVarDesc kGonly[] = {
    {AD ".2.3.1.13.1", "ad80211gonly", ValueText::Integer, 0x06, &OnOffOptions},
    {nullptr},
};
const SnmpVarDesc kXr[] = {
    {AD ".2.3.1.99.1", "adXR", ValueText::Integer, 0x06, &OnOffOptions},
    {nullptr},
};
const SnmpVarDesc kChannelScan[] = {
    {AD ".2.3.1.14.1", "adAutoChannelScan", ValueText::Integer, 0x06, &OnOffOptions},
    {nullptr},
};
const SnmpVarDesc kWmm[] = {
    // scalar
    {AD ".2.3.1.17", "adWMM", ValueText::Integer, 0x06, &OnOffOptions},
    {nullptr},
};
const SnmpVarDesc kPreamble[] = {
    // scalar
    {AD ".2.3.1.19", "adPreamble", ValueText::Integer, 0x06, &PreambleOptions},
    {nullptr},
};
const SnmpVarDesc kRadioWave[] = {
    {AD ".2.3.1.12.1", "adRadioWave", ValueText::Integer, 0x06, &RadioOptions},
    {nullptr},
};
// The same mode object as in kMode, paired with the super mode in one table.
const SnmpVarDesc kSecondMode[] = {
    {AD ".2.1.1.1.1", "adAPMode", ValueText::Integer, 0x06, &ApModeOptions},
    {AD ".2.3.1.11.1", "adSuperMode", ValueText::Integer, 0x06, &SuperModeOptions},
    {nullptr},
};
// The super mode (scalar) with the options the device's turbo capability allows.
const SnmpVarDesc kSuperModeOnOff[] = {
    {AD ".2.3.1.11", "adSuperMode", ValueText::Integer, 0x06, &OnOffOptions},
    {nullptr},
};
// Same OID as kSuperModeOnOff and kSuperModeAll; only the option list differs, and this one lacks
// static turbo.
const SnmpVarDesc kSuperModeNoStatic[] = {
    {AD ".2.3.1.11", "adSuperMode", ValueText::Integer, 0x06, &SuperModeNoStaticOptions},
    {nullptr},
};
const SnmpVarDesc kSuperModeAll[] = {
    {AD ".2.3.1.11", "adSuperMode", ValueText::Integer, 0x06, &SuperModeOptions},
    {nullptr},
};
const SnmpVarDesc kSupport[] = {
    // scalar
    {AD ".99.1.1.40", "dataratecontrolsupport", ValueText::Integer, 0x02},
    {nullptr},
};
// Row order must match MainRow in the header; only the transmit power is bound to an option list,
// and the other rows are shown as text or numbers.
const SnmpVarDesc kMain[] = {
    {AD ".2.3.1.1.1", "adFrequency", ValueText::DisplayString, 0x02},
    {AD ".2.3.1.4.1", "adDataRate", ValueText::DisplayString, 0x06},
    {AD ".2.3.1.5.1", "adDataRateList", ValueText::DisplayString, 0x02},
    {AD ".2.3.1.6.1", "adBeaconInterval", ValueText::Integer, 0x06},
    {AD ".2.3.1.7.1", "adDTIM", ValueText::Integer, 0x06},
    {AD ".2.3.1.8.1", "adFragmentLength", ValueText::Integer, 0x06},
    {AD ".2.3.1.9.1", "adRTSLength", ValueText::Integer, 0x06},
    {AD ".2.3.1.10.1", "adTransmitPower", ValueText::Integer, 0x06, &TransmitPowerOptions},
    {nullptr},
};
// The per-rate table follows; its status column sits at position kRateStatusVar and is bound to
// the three-state rate list.
const SnmpVarDesc kRateControl[] = {
    {AD ".2.14.1.2.1", "adDatarateControlstatus", ValueText::Integer, 0x06, &OnOffOptions},
    {nullptr},
};
// One row per data rate, keyed by its index.
const SnmpVarDesc kDataRates[] = {
    {AD ".2.13.1.1.1", "adDataRateControlIndex", ValueText::Integer, 0x01},
    {AD ".2.13.1.2.1", "adDataRateStatus", ValueText::Integer, 0x06, &RateStateOptions},
    {nullptr},
};

#undef AD

} // namespace PerformanceTables
