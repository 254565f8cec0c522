/*
 * Describes the wireless pages' SNMP objects as descriptor tables, each a list of OID, name,
 * syntax, access and optional option list ending in a null entry. Every OID is built by pasting a
 * suffix onto the prefix P. Option lists come from OptionTables or from the two local lists, and
 * several tables reuse one object with a different list or access, so the table used decides how a
 * value is labelled and whether it may be written.
 */
#include "device/WirelessTables.h"

#include "device/KeyText.h"
#include "device/OptionTables.h"
#include "device/PageChecks.h"

namespace WirelessTables {

using namespace SnmpAccess;

// --- option lists ---
const CvOptionDesc kSuperTurbo2Desc[] = {
    {1, "Super G without Turbo"}, {3, "Super G with Dynamic Turbo"}, {4, "Disable"}, {0, nullptr}};
// Value 0 is a real option here, "nothing"; the terminator shares that value and differs only in
// its null label.
const CvOptionDesc kRefreshDesc[] = {{0, "nothing"}, {1, "refresh"}, {0, nullptr}};

// References bind to OptionTables' shared lists; only SuperTurbo2 and RefreshOptions are built in
// this file, from the arrays above.
CvOptionList& DisableEnable = OptionTables::DisableEnable();
CvOptionList& OffOn = OptionTables::OffOn();
CvOptionList SuperTurbo2(kSuperTurbo2Desc);
CvOptionList& SuperTurbo = OptionTables::SuperModes();
CvOptionList& ApModes = OptionTables::ApModes();
CvOptionList RefreshOptions(kRefreshDesc);
CvOptionList& AuthOptions = OptionTables::Authentications();
CvOptionList& ValidKeyOptions = OptionTables::KeyIndexes();
CvOptionList& KeyTypeOptions = OptionTables::KeyTypes();
CvOptionList& CipherOptions = OptionTables::Ciphers();
CvOptionList& LowerOnOff = OptionTables::LowerDisabledEnabled();
CvOptionList& GuestKeyOptions = OptionTables::LowerKeyIndexes();
CvOptionList& StateOptions = OptionTables::DisabledEnabled();

// Adjacent string literals concatenate, so P ".1.1.1.1.1" forms one OID literal at compile time.
#define P "1.3.6.1.4.1.32473.11.37.4"

// --- descriptor tables ---
const SnmpVarDesc kBasic[] = {
    {P ".1.1.1.1.1", "hSSID", kText, ReadWrite},
    {P ".1.1.1.2.1", "hSSIDBroadcast", kInteger, ReadWrite, &DisableEnable},
    {P ".1.1.1.3.1", "hChannel", kInteger, ReadWrite},
    {P ".1.1.1.4.1", "hChannelList", kText, Read},
    {P ".1.1.1.5.1", "hRadioFrequency", kText, Read},
    // The second radio's tab is never shown: its rows are never read or written.
    {P ".1.1.1.1.2", "hSSID", kText, Off},
    {P ".1.1.1.2.2", "hSSIDBroadcast", kInteger, Off, &DisableEnable},
    {P ".1.1.1.3.2", "hChannel", kInteger, Off},
    {P ".1.1.1.4.2", "hChannelList", kText, Off},
    {P ".1.1.1.5.2", "hRadioFrequency", kText, Off},
    {nullptr},
};

// The three super-mode tables name the same object and differ only in the option list that labels
// its values.
const SnmpVarDesc kSuperModeTurbo2[] = {
    {P ".2.3.1.11", "adSuperMode", kInteger, ReadWrite, &SuperTurbo2}, {nullptr}};
const SnmpVarDesc kSuperModeTurbo[] = {
    {P ".2.3.1.11", "adSuperMode", kInteger, ReadWrite, &SuperTurbo}, {nullptr}};
const SnmpVarDesc kSuperModeNoTurbo[] = {
    {P ".2.3.1.11", "adSuperMode", kInteger, ReadWrite, &DisableEnable}, {nullptr}};
const SnmpVarDesc kDynChannels[] = {{P ".2.3.1.15", "adDynamicChannelList", kText, Read},
                                    {nullptr}};
const SnmpVarDesc kStatChannels[] = {{P ".2.3.1.16", "adStaticChannelList", kText, Read},
                                     {nullptr}};
// Radio and auto-scan address instance 1 only.
const SnmpVarDesc kRadio[] = {{P ".2.3.1.12.1", "adRadioWave", kInteger, ReadWrite, &OffOn},
                              {nullptr}};
const SnmpVarDesc kAutoScan[] = {
    {P ".2.3.1.14.1", "adAutoChannelScan", kInteger, ReadWrite, &DisableEnable}, {nullptr}};

// Eight rows share the name adPtPRemoteAPMACAddress and differ only in the last OID arc, 1 to 8,
// so a lookup by name alone cannot tell them apart.
const SnmpVarDesc kApMode[] = {
    {P ".2.1.1.1.1", "adAPMode", kInteger, ReadWrite, &ApModes},
    {P ".2.2.1.2.1.1", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {P ".2.2.1.2.1.2", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {P ".2.2.1.2.1.3", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {P ".2.2.1.2.1.4", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {P ".2.2.1.2.1.5", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {P ".2.2.1.2.1.6", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {P ".2.2.1.2.1.7", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {P ".2.2.1.2.1.8", "adPtPRemoteAPMACAddress", kMac, ReadWrite},
    {nullptr},
};
// hSSID here has the same OID as kBasic's first row, so a write through either table changes one
// object.
const SnmpVarDesc kRepeater[] = {
    {P ".2.1.1.4.1", "adAPCRootAPMACAddress", kMac, ReadWrite},
    {P ".1.1.1.1.1", "hSSID", kText, ReadWrite},
    {nullptr},
};
const SnmpVarDesc kSiteScan[] = {
    {P ".2.8.1.1.1", "adRefresh", kInteger, ReadWrite, &RefreshOptions}, {nullptr}};
// The index column has a blank OID, and the names keep their leading and trailing spaces, so any
// match on these names must include them.
const SnmpVarDesc kSurvey[] = {
    {" ", "Index", kInteger, IndexColumn},        {P ".2.8.2.1.2", " Type", kText, Read},
    {P ".2.8.2.1.3", " Channel", kInteger, Read}, {P ".2.8.2.1.4", " Signal (%)", kInteger, Read},
    {P ".2.8.2.1.5", " BSSID", kMac, Read},       {P ".2.8.2.1.6", " Security ", kText, Read},
    {P ".2.8.2.1.7", " SSID", kText, Read},       {nullptr},
};

// The -a and 80211a rows are ReadWrite, the -g and 80211g rows Off; the key names start with
// "adSecKey", so ValueCheck applies its WEP key rules to them.
const SnmpVarDesc kSecurity[] = {
    {P ".2.5.1.1.1.1", "adSecAuthentication-a", kInteger, ReadWrite, &AuthOptions},
    {P ".2.5.1.1.2.1", "adSecEncryption-a", kInteger, ReadWrite, &DisableEnable},
    {P ".2.5.1.1.3.1", "adSecValidKey-a", kInteger, ReadWrite, &ValidKeyOptions},
    {P ".2.5.1.1.1.2", "adSecAuthentication-g", kInteger, Off, &AuthOptions},
    {P ".2.5.1.1.2.2", "adSecEncryption-g", kInteger, Off, &DisableEnable},
    {P ".2.5.1.1.3.2", "adSecValidKey-g", kInteger, Off, &ValidKeyOptions},
    {P ".2.5.3.1.1.1.1", "adSecKey-80211a-1", kText, ReadWrite},
    {P ".2.5.3.1.1.1.2", "adSecKey-80211a-2", kText, ReadWrite},
    {P ".2.5.3.1.1.1.3", "adSecKey-80211a-3", kText, ReadWrite},
    {P ".2.5.3.1.1.1.4", "adSecKey-80211a-4", kText, ReadWrite},
    {P ".2.5.3.1.1.2.1", "adSecKey-80211g-1", kText, Off},
    {P ".2.5.3.1.1.2.2", "adSecKey-80211g-2", kText, Off},
    {P ".2.5.3.1.1.2.3", "adSecKey-80211g-3", kText, Off},
    {P ".2.5.3.1.1.2.4", "adSecKey-80211g-4", kText, Off},
    {nullptr},
};
// adSecKeyType also starts with "adSecKey", but its option list makes ValueCheck settle it before
// the key rules.
const SnmpVarDesc kKeyType[] = {
    {P ".2.5.1.1.7", "adSecKeyType", kInteger, ReadWrite, &KeyTypeOptions}, {nullptr}};
// The RADIUS port, server and secret are scalars, with OIDs ending in .0.
const SnmpVarDesc kRadius[] = {
    {P ".2.5.1.1.5.1", "adSecCipherType", kInteger, ReadWrite, &CipherOptions},
    {P ".2.5.2.4.0", "Sec RADIUS Port", kInteger, ReadWrite},
    {P ".2.5.1.1.6.1", "adSecGroupKeyUpdateInterval", kInteger, ReadWrite},
    {P ".2.5.2.3.0", "Sec RADIUS Server", kText, ReadWrite},
    {P ".2.5.2.5.0", "Sec RADIUS Secret", kText, ReadWrite},
    {nullptr},
};
// Shares the cipher and group-key rows with kRadius; ValueCheck holds adSecPassPhrase to 8 to 63
// characters.
const SnmpVarDesc kPassPhrase[] = {
    {P ".2.5.1.1.5.1", "adSecCipherType", kInteger, ReadWrite, &CipherOptions},
    {P ".2.5.1.1.6.1", "adSecGroupKeyUpdateInterval", kInteger, ReadWrite},
    {P ".2.5.1.1.4.1", "adSecPassPhrase", kText, ReadWrite},
    {nullptr},
};
// Instances 2 to 4 use LowerOnOff here, while kMultiSecurity labels the same encryption objects
// with DisableEnable.
const SnmpVarDesc kGuestState[] = {
    {P ".2.9.1.1.1.1", "adVlanState", kInteger, ReadWrite, &LowerOnOff},
    {P ".2.9.2.1.2.1.2", "adMSSIDState", kInteger, ReadWrite, &LowerOnOff},
    {P ".2.9.2.1.2.1.3", "adMSSIDState", kInteger, ReadWrite, &LowerOnOff},
    {P ".2.9.2.1.2.1.4", "adMSSIDState", kInteger, ReadWrite, &LowerOnOff},
    {P ".2.9.2.1.5.1.2", "adMSSIDEncryption", kInteger, ReadWrite, &LowerOnOff},
    {P ".2.9.2.1.5.1.3", "adMSSIDEncryption", kInteger, ReadWrite, &LowerOnOff},
    {P ".2.9.2.1.5.1.4", "adMSSIDEncryption", kInteger, ReadWrite, &LowerOnOff},
    {nullptr},
};
// Key indexes of instances 2 to 4 have Read access here, while kMultiTable's adMSSIDKeyIndex
// column is ReadWrite.
const SnmpVarDesc kGuestKeyIndex[] = {
    {P ".2.9.2.1.6.1.2", "adMSSIDKeyIndex", kInteger, Read, &GuestKeyOptions},
    {P ".2.9.2.1.6.1.3", "adMSSIDKeyIndex", kInteger, Read, &GuestKeyOptions},
    {P ".2.9.2.1.6.1.4", "adMSSIDKeyIndex", kInteger, Read, &GuestKeyOptions},
    {nullptr},
};
// This adMSSIDState is a different object from kGuestState's rows of that name, under a separate
// OID branch.
const SnmpVarDesc kMultiState[] = {
    {P ".2.9.3.1.1", "adMSSIDState", kInteger, ReadWrite, &StateOptions}, {nullptr}};
// Column OIDs end without an instance arc; ifIndex and adMSSIDIndex are IndexColumn entries, the
// first with a blank OID. adMSSIDSSID falls under ValueCheck's SSID rule, adMSSIDKey under its key
// rule and adVlanTagID under its 1 to 4095 range.
const SnmpVarDesc kMultiTable[] = {
    {" ", "ifIndex", kInteger, IndexColumn},
    {P ".2.9.2.1.1", "adMSSIDIndex", kInteger, IndexColumn},
    {P ".2.9.2.1.2", "adMSSIDIdvState", kInteger, ReadWrite, &StateOptions},
    {P ".2.9.2.1.3", "adMSSIDSSID", kText, ReadWrite},
    {P ".2.9.2.1.4", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {P ".2.9.2.1.5", "adMSSIDEncryption", kInteger, ReadWrite, &StateOptions},
    {P ".2.9.2.1.6", "adMSSIDKeyIndex", kInteger, ReadWrite, &ValidKeyOptions},
    {P ".2.9.2.1.7", "adMSSIDKey", kText, ReadWrite},
    {P ".2.9.2.1.8", "adVlanTagID", kInteger, ReadWrite},
    {P ".2.9.2.1.11", "adMSSIDCipherType", kInteger, ReadWrite, &CipherOptions},
    {P ".2.9.2.1.12", "adMSSIDPassPhrase", kText, ReadWrite},
    {P ".2.9.2.1.13", "adMSSIDKeyType", kInteger, ReadWrite, &KeyTypeOptions},
    {nullptr},
};
// Instances 2 to 8, encryption rows then authentication rows, one row per object.
const SnmpVarDesc kMultiSecurity[] = {
    {P ".2.9.2.1.5.1.2", "adMSSIDEncryption", kInteger, ReadWrite, &DisableEnable},
    {P ".2.9.2.1.5.1.3", "adMSSIDEncryption", kInteger, ReadWrite, &DisableEnable},
    {P ".2.9.2.1.5.1.4", "adMSSIDEncryption", kInteger, ReadWrite, &DisableEnable},
    {P ".2.9.2.1.5.1.5", "adMSSIDEncryption", kInteger, ReadWrite, &DisableEnable},
    {P ".2.9.2.1.5.1.6", "adMSSIDEncryption", kInteger, ReadWrite, &DisableEnable},
    {P ".2.9.2.1.5.1.7", "adMSSIDEncryption", kInteger, ReadWrite, &DisableEnable},
    {P ".2.9.2.1.5.1.8", "adMSSIDEncryption", kInteger, ReadWrite, &DisableEnable},
    {P ".2.9.2.1.4.1.2", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {P ".2.9.2.1.4.1.3", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {P ".2.9.2.1.4.1.4", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {P ".2.9.2.1.4.1.5", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {P ".2.9.2.1.4.1.6", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {P ".2.9.2.1.4.1.7", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {P ".2.9.2.1.4.1.8", "adMSSIDAuth", kInteger, ReadWrite, &AuthOptions},
    {nullptr},
};

#undef P

} // namespace WirelessTables
