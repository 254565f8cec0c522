/*
 * Declares the Performance page's option lists and descriptor tables, so pages can bind them and
 * address them by row.
 */
#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The Performance page's objects: radio mode, rates, beacon, DTIM, fragment and RTS lengths,
// transmit power, super mode and the per-rate table.
namespace PerformanceTables {

extern const CvOptionDesc kApModes[];
extern const CvOptionDesc kOnOff[];
extern const CvOptionDesc kPreambles[];
extern const CvOptionDesc kSuperModes[];
extern const CvOptionDesc kSuperModesNoStatic[];
extern const CvOptionDesc kTransmitPowers[];
extern const CvOptionDesc kRateStates[];
extern CvOptionList ApModeOptions;
extern CvOptionList OnOffOptions;
extern CvOptionList PreambleOptions;
// Declared as a reference: it names the same list object as OptionTables::OffOn().
extern CvOptionList& RadioOptions;
extern CvOptionList SuperModeOptions;
extern CvOptionList SuperModeNoStaticOptions;
extern CvOptionList TransmitPowerOptions;
extern CvOptionList RateStateOptions;
extern const SnmpVarDesc kMode[];
extern const SnmpVarDesc kGonly[];
extern const SnmpVarDesc kXr[];
extern const SnmpVarDesc kChannelScan[];
extern const SnmpVarDesc kWmm[];
extern const SnmpVarDesc kPreamble[];
extern const SnmpVarDesc kRadioWave[];
extern const SnmpVarDesc kSecondMode[];
// Three alternatives for one super-mode object; they differ only in the option list bound to it.
extern const SnmpVarDesc kSuperModeOnOff[];
extern const SnmpVarDesc kSuperModeNoStatic[];
extern const SnmpVarDesc kSuperModeAll[];
extern const SnmpVarDesc kSupport[];
// Positions of the rows in kMain; changing either side alone makes pages address the wrong object.
enum MainRow
{
    RowFrequency = 0,
    RowDataRate = 1,
    RowDataRateList = 2,
    RowBeacon = 3,
    RowDtim = 4,
    RowFragment = 5,
    RowRts = 6,
    RowTransmitPower = 7,
};
extern const SnmpVarDesc kMain[];
extern const SnmpVarDesc kRateControl[];
// Column of adDataRateStatus in kDataRates, after the key column at 0.
inline constexpr int kRateStatusVar = 1;
extern const SnmpVarDesc kDataRates[];

} // namespace PerformanceTables
