/*
 * Defines the simulated access point's fixed data as four tables of text. The first lists every
 * object with its OID, syntax, access, instance text, rule text and default. The next gives some
 * defaults again for each device profile, then factory values for single instances, and last the
 * rows the device starts with in its current DHCP mapping tables. Each table is a function-local
 * static const vector, built once on its first call and returned by reference, so its elements
 * never move or change afterwards. The later tables name objects of the first by name, or by
 * name.instance, the form a Cell key takes. The defaults in the object table are those of profile
 * A.
 */
#include "MibObjects.h"

namespace {

// Short aliases of the Syntax and Access values keep each row of the object table on one or two
// lines; the unnamed namespace gives them internal linkage, so other files may define the same
// short names without a clash.
constexpr Syntax DS = Syntax::DisplayString;
constexpr Syntax MAC = Syntax::MacAddress;
constexpr Syntax INT = Syntax::Integer;
constexpr Syntax IP = Syntax::IpAddress;
// TT and OID each appear in one row only, sysUpTime and sysObjectID.
constexpr Syntax TT = Syntax::TimeTicks;
constexpr Syntax OID = Syntax::ObjectId;
constexpr Access R = Access::ReadOnly;
constexpr Access RW = Access::ReadWrite;
// CMD is given to the objects whose names are commands: adRefresh, adGetLog, adClearLocalLog,
// sysRestart, factoryDefault, tftpcommand, upgradesettingcommand and adGetClient.
constexpr Access CMD = Access::Command;

} // namespace

// Each row holds, in order: name, dotted OID text, syntax, access, instance text, rule text and
// default value text. The instance text takes forms such as "0", "1..8" for single-arc instances 1
// to 8, "1.1..8" for two-arc instances 1.1 to 1.8 (the seeds below use adMSSIDSSID.1.1 to .1.4),
// "1|0" and "0|1", and "T1" or "T8" for the site survey and client tables. Under the DeviceModel's
// m_rows, those last two are the tables the device fills.
const std::vector<ObjectDef>& mibObjects()
{
    // A rule text is a kind, sometimes followed by a colon and an argument, with clauses joined by
    // a semicolon, as in "len:8..63;empty". For example, "mirror:hChannel.1" on stChannel names
    // another object's key in name.instance form. "traffic" marks the statistics whose defaults
    // here, such as TrFrameCount 54321, are what the device shows when the model has no
    // TrafficModel options. adSecAuthentication-a and -g share one OID text but have instances 1
    // and 2. They therefore answer at different wire OIDs, the first writable and the second
    // read-only.
    static const std::vector<ObjectDef> objects{
        // MIB-II system group
        {"sysDescr", "1.3.6.1.2.1.1.1", DS, R, "0", "", "Tarvo-600 Wireless Access Point"},
        {"sysObjectID", "1.3.6.1.2.1.1.2", OID, R, "0", "", "1.3.6.1.4.1.32473.11.37.15"},
        {"sysUpTime", "1.3.6.1.2.1.1.3", TT, R, "0", "uptime", "0"},
        {"sysContact", "1.3.6.1.2.1.1.4", DS, RW, "0", "len:0..255", ""},
        {"sysName", "1.3.6.1.2.1.1.5", DS, RW, "0", "len:0..255", "Tarvo-600"},
        {"sysLocation", "1.3.6.1.2.1.1.6", DS, RW, "0", "len:0..255", ""},

        // Wireless basics
        {"hSSID", "P.1.1.1.1", DS, RW, "1", "len:1..32;ssid", "Tarvo600"},
        {"hSSIDBroadcast", "P.1.1.1.2", INT, RW, "1", "enum:0,1", "1"},
        {"hChannel", "P.1.1.1.3", INT, RW, "1", "channel", "6"},
        {"hChannelList", "P.1.1.1.4", DS, R, "1", "", "1 2 3 4 5 6 7 8 9 10 11"},
        {"hRadioFrequency", "P.1.1.1.5", DS, R, "1", "freq", "2.437"},

        // LAN
        {"hGetIPFrom", "P.1.2.1", INT, RW, "0", "enum:1,2", "1"},
        // The address the simulator answers on, so that a station on the same machine is
        // in the device's subnet without a gateway.
        {"hIPAddress", "P.1.2.2", IP, RW, "0", "", "127.0.0.1"},
        {"hSubnetMask", "P.1.2.3", IP, RW, "0", "", "255.0.0.0"},
        {"hDefaultGateway", "P.1.2.4", IP, RW, "0", "", "192.168.0.1"},

        // AP mode and WDS
        {"adAPMode", "P.2.1.1.1", INT, RW, "1|0", "enum:1,2,3,4,5,6,7", "1"},
        {"adAPRRootAPMACAddress", "P.2.1.1.3", MAC, RW, "1", "", "000000000000"},
        {"adAPCRootAPMACAddress", "P.2.1.1.4", MAC, RW, "1", "", "000000000000"},
        {"adPtPRemoteAPMACAddress", "P.2.2.1.2.1", MAC, RW, "1..8", "", "000000000000"},

        // Performance
        {"adFrequency", "P.2.3.1.1", DS, R, "1", "freq", "2.437"},
        {"adDataRate", "P.2.3.1.4", DS, RW, "1", "oneof:Auto|1|2|5.5|6|9|11|12|18|24|36|48|54",
         "Auto"},
        {"adDataRateList", "P.2.3.1.5", DS, R, "1", "", "Auto 1 2 5.5 6 9 11 12 18 24 36 48 54"},
        {"adBeaconInterval", "P.2.3.1.6", INT, RW, "1", "range:20..1000", "100"},
        {"adDTIM", "P.2.3.1.7", INT, RW, "1", "range:1..255", "1"},
        {"adFragmentLength", "P.2.3.1.8", INT, RW, "1", "range:256..2346", "2346"},
        {"adRTSLength", "P.2.3.1.9", INT, RW, "1", "range:256..2346", "2346"},
        {"adTransmitPower", "P.2.3.1.10", INT, RW, "1", "enum:1,2,3,4,5", "1"},
        {"adSuperMode", "P.2.3.1.11", INT, RW, "0|1", "supermode", "4"},
        {"adRadioWave", "P.2.3.1.12", INT, RW, "1", "enum:0,1", "1"},
        {"ad80211gonly", "P.2.3.1.13", INT, RW, "1", "enum:0,1", "0"},
        {"adAutoChannelScan", "P.2.3.1.14", INT, RW, "1", "enum:0,1", "0"},
        {"adDynamicChannelList", "P.2.3.1.15", DS, R, "0", "", "6"},
        {"adStaticChannelList", "P.2.3.1.16", DS, R, "0", "", "6"},
        {"adWMM", "P.2.3.1.17", INT, RW, "0", "enum:0,1", "0"},
        {"adPreamble", "P.2.3.1.19", INT, RW, "0", "enum:0,1", "1"},
        {"adXR", "P.2.3.1.99", INT, RW, "1", "enum:0,1", "0"},

        // Filters and MAC access list (table T5)
        {"adAccSettingWirelessAccessControl", "P.2.4.1.1.1", INT, RW, "1", "enum:1,2,3", "3"},
        {"adAccMACAddress", "P.2.4.2.1.2.1", MAC, RW, "1..16", "", "000000000000"},
        {"adInternalStationConnection", "P.2.4.3.1.1", INT, RW, "1", "enum:0,1", "1"},
        {"adEthernet2WLANAccess", "P.2.4.3.1.2", INT, RW, "1", "enum:0,1", "1"},

        // Wireless security
        {"adSecAuthentication-a", "P.2.5.1.1.1", INT, RW, "1", "enum:1,2,3,4,5,6,7,8,9", "1"},
        {"adSecAuthentication-g", "P.2.5.1.1.1", INT, R, "2", "", "1"},
        {"adSecEncryption-a", "P.2.5.1.1.2", INT, RW, "1", "enum:0,1", "0"},
        {"adSecValidKey-a", "P.2.5.1.1.3", INT, RW, "1", "enum:1,2,3,4", "1"},
        {"adSecPassPhrase", "P.2.5.1.1.4", DS, RW, "1", "len:8..63;empty", "tarvo600-passphrase"},
        {"adSecCipherType", "P.2.5.1.1.5", INT, RW, "1", "enum:1,2,3", "1"},
        {"adSecGroupKeyUpdateInterval", "P.2.5.1.1.6", INT, RW, "1|0", "range:300..9999999",
         "3600"},
        {"adSecKeyType", "P.2.5.1.1.7", INT, RW, "0", "enum:1,2", "2"},
        {"adSecDNSIPAddress", "P.2.5.2.1", IP, RW, "0", "", "0.0.0.0"},
        {"adSecDNS", "P.2.5.2.2", DS, RW, "0", "len:0..32", ""},
        {"adSecRADIUSServer", "P.2.5.2.3", DS, RW, "0", "len:0..15", "0.0.0.0"},
        {"adSecRADIUSPort", "P.2.5.2.4", INT, RW, "0", "range:1..65535", "1812"},
        {"adSecRADIUSSecret", "P.2.5.2.5", DS, RW, "0", "len:0..64", ""},
        {"adSecKey-80211a", "P.2.5.3.1.1.1", DS, RW, "1..4", "hexkey", "0000000000"},

        // Grouping
        {"adLoadBalance", "P.2.6.1", INT, RW, "0", "enum:0,1", "0"},
        {"adUserLimit", "P.2.6.2", INT, RW, "0", "range:0..64", "32"},
        {"adLinkIntegrate", "P.2.6.4", INT, RW, "0", "enum:0,1", "0"},
        {"adEthernetLinkStatus", "P.2.6.5", DS, R, "0", "", "Up"},

        // DHCP server
        {"adDynamicIPFunction", "P.2.7.1", INT, RW, "0", "enum:0,1", "0"},
        {"adDynamicIPStart", "P.2.7.2.1", IP, RW, "0", "", "192.168.0.110"},
        {"adDynamicRange", "P.2.7.2.2", INT, RW, "0", "range:1..255", "50"},
        {"adDynamicMask", "P.2.7.2.3", IP, RW, "0", "", "255.255.255.0"},
        {"adDynamicGateway", "P.2.7.2.4", IP, RW, "0", "", "192.168.0.1"},
        {"adDynamicWins", "P.2.7.2.5", IP, RW, "0", "", "0.0.0.0"},
        {"adDynamicDns", "P.2.7.2.6", IP, RW, "0", "", "192.168.0.1"},
        {"adDynamicDomain", "P.2.7.2.7", DS, RW, "0", "len:0..63", ""},
        {"adDynamicLease", "P.2.7.2.8", INT, RW, "0", "range:60..31536000", "86400"},
        {"adDynamicStatus", "P.2.7.2.9", INT, RW, "0", "enum:0,1", "0"},

        // DHCP static pool (table T2)
        {"adStaticIP", "P.2.7.3.1.1", IP, RW, "1..16", "", "0.0.0.0"},
        {"adStaticMAC", "P.2.7.3.1.2", MAC, RW, "1..16", "", "000000000000"},
        {"adStaticMask", "P.2.7.3.1.3", IP, RW, "1..16", "", "0.0.0.0"},
        {"adStaticGateway", "P.2.7.3.1.4", IP, RW, "1..16", "", "0.0.0.0"},
        {"adStaticDNS", "P.2.7.3.1.5", IP, RW, "1..16", "", "0.0.0.0"},
        {"adStaticWins", "P.2.7.3.1.6", IP, RW, "1..16", "", "0.0.0.0"},
        {"adStaticDomain", "P.2.7.3.1.7", DS, RW, "1..16", "len:0..63", ""},
        {"adStaticStatus", "P.2.7.3.1.8", INT, RW, "1..16", "enum:0,1", "0"},

        // Current DHCP mappings (tables T3 and T4)
        {"adCurDynMAC", "P.2.7.4.1.1.1", MAC, R, "1..4", "", "000000000000"},
        {"adCurDynIP", "P.2.7.4.1.1.2", IP, R, "1..4", "", "0.0.0.0"},
        {"adCurDynLease", "P.2.7.4.1.1.3", INT, R, "1..4", "", "0"},
        {"adCurStaticMAC", "P.2.7.4.2.1.1", MAC, R, "1..2", "", "000000000000"},
        {"adCurStaticIP", "P.2.7.4.2.1.2", IP, R, "1..2", "", "0.0.0.0"},

        // Site survey (table T1)
        {"adRefresh", "P.2.8.1.1.1", INT, CMD, "0", "enum:0,1", "0"},
        {"adSurveyType", "P.2.8.2.1.2", DS, R, "T1", "", ""},
        {"adSurveyChannel", "P.2.8.2.1.3", INT, R, "T1", "", "0"},
        {"adSurveySignal", "P.2.8.2.1.4", INT, R, "T1", "", "0"},
        {"adSurveyBSSID", "P.2.8.2.1.5", MAC, R, "T1", "", "000000000000"},
        {"adSurveySecurity", "P.2.8.2.1.6", DS, R, "T1", "", ""},
        {"adSurveySSID", "P.2.8.2.1.7", DS, R, "T1", "", ""},

        // VLAN and multi-SSID (table T6)
        {"adVlanState", "P.2.9.1.1.1", INT, RW, "0|1", "enum:0,1", "0"},
        {"adMSSIDIndex", "P.2.9.2.1.1", INT, R, "1.1..8", "key", "0"},
        {"adMSSIDIdvState", "P.2.9.2.1.2", INT, RW, "1.1..8", "enum:0,1", "0"},
        {"adMSSIDSSID", "P.2.9.2.1.3", DS, RW, "1.1..8", "len:0..32", ""},
        {"adMSSIDAuth", "P.2.9.2.1.4", INT, RW, "1.1..8", "enum:1,2,3,4,5,6,7,8,9", "1"},
        {"adMSSIDEncryption", "P.2.9.2.1.5", INT, RW, "1.1..8", "enum:0,1", "0"},
        {"adMSSIDKeyIndex", "P.2.9.2.1.6", INT, RW, "1.1..8", "enum:1,2,3,4", "1"},
        {"adMSSIDKey", "P.2.9.2.1.7", DS, RW, "1.1..8", "hexkey", "0000000000"},
        {"adVlanTagID", "P.2.9.2.1.8", INT, RW, "1.1..8", "range:1..4095", "1"},
        {"adMSSIDCipherType", "P.2.9.2.1.11", INT, RW, "1.1..8", "enum:1,2,3", "1"},
        {"adMSSIDPassPhrase", "P.2.9.2.1.12", DS, RW, "1.1..8", "len:8..63;empty", ""},
        {"adMSSIDKeyType", "P.2.9.2.1.13", INT, RW, "1.1..8", "enum:1,2", "2"},
        {"adMSSIDState", "P.2.9.3.1.1", INT, RW, "0", "enum:0,1", "0"},

        // Log
        {"adSystemLevel", "P.2.11.1", INT, RW, "0", "enum:0,1", "1"},
        {"adWirelessLevel", "P.2.11.2", INT, RW, "0", "enum:0,1", "1"},
        {"adNoticeLevel", "P.2.11.3", INT, RW, "0", "enum:0,1", "1"},
        {"adTFTPServerIP", "P.2.11.4", IP, RW, "0", "", "0.0.0.0"},
        {"adLogFileName", "P.2.11.5", DS, RW, "0", "len:0..1024", "LogFile.RD"},
        {"adGetLog", "P.2.11.6", INT, CMD, "0", "enum:0,1", "0"},
        {"adRemoteLogState", "P.2.11.8", INT, RW, "0", "enum:0,1", "0"},
        {"adLogServerIP", "P.2.11.9", IP, RW, "0", "", "0.0.0.0"},
        {"adClearLocalLog", "P.2.11.10", INT, CMD, "0", "enum:0,1", "0"},

        // Data rates (table T7)
        {"adDataRateControlIndex", "P.2.13.1.1.1", INT, R, "1..12", "key", "0"},
        {"adDataRateStatus", "P.2.13.1.2.1", INT, RW, "1..12", "enum:0,1,2", "1"},
        {"adDatarateControlstatus", "P.2.14.1.2", INT, RW, "1", "enum:0,1", "0"},

        // Administration
        {"admUserName", "P.3.1.1", DS, RW, "0", "len:0..64;username", "admin"},
        {"admPassword", "P.3.1.2", DS, RW, "0", "len:0..12", "admin"},
        {"admManagerIPStatus", "P.3.1.3.1", INT, RW, "0", "enum:0,1", "0"},
        {"managerIP", "P.3.1.3.2.1.1", IP, RW, "1..2", "", "0.0.0.0"},
        {"admTrapServerIP", "P.3.1.4.1", IP, RW, "0", "", "0.0.0.0"},
        {"admUserStaNotify", "P.3.1.4.2", INT, RW, "0", "enum:0,1", "0"},
        {"sysRestart", "P.3.2.1", INT, CMD, "0", "enum:0,1,2", "0"},
        {"factoryDefault", "P.3.2.2", INT, CMD, "0", "enum:1,2", "2"},
        {"remotesrvip", "P.3.3.1", IP, RW, "0", "", "0.0.0.0"},
        {"remotefilename", "P.3.3.2", DS, RW, "0", "len:0..255", ""},
        {"tftpcommand", "P.3.3.4", INT, CMD, "0", "enum:1,2,3,4", "4"},
        {"upgradesettingcommand", "P.3.3.5", INT, CMD, "0", "enum:1,2,3,4,5,6", "6"},
        {"telnet", "P.3.4.1", INT, RW, "0", "enum:0,1", "1"},
        {"timeout", "P.3.4.2", INT, RW, "0", "enum:0,1,2,3,4,5", "3"},
        {"ssh", "P.3.4.3", INT, RW, "0", "enum:0,1", "0"},

        // Status
        {"stFirmwareVersion", "P.4.1.1.1", DS, R, "0", "", "2.40"},
        {"stMACAddress", "P.4.1.1.2", MAC, R, "0", "", "00A0C5600001"},
        {"stGetIPFrom", "P.4.1.1.3", INT, R, "0", "mirror:hGetIPFrom.0", "1"},
        {"stIPAddress", "P.4.1.1.4", IP, R, "0", "mirror:hIPAddress.0", "0.0.0.0"},
        {"stSubnetMask", "P.4.1.1.5", IP, R, "0", "mirror:hSubnetMask.0", "0.0.0.0"},
        {"stDefaultGateway", "P.4.1.1.6", IP, R, "0", "mirror:hDefaultGateway.0", "0.0.0.0"},
        {"stSSID", "P.4.2.1.1", DS, R, "1", "mirror:hSSID.1", ""},
        {"stChannel", "P.4.2.1.2", INT, R, "1", "mirror:hChannel.1", "6"},
        {"stSuperMode", "P.4.2.1.3", INT, R, "1", "mirror:adSuperMode.0", "4"},
        {"stDataRate", "P.4.2.1.4", DS, R, "1", "mirror:adDataRate.1", "Auto"},
        {"stSecLevelAuth", "P.4.2.1.5", DS, R, "1", "authtext", "Open System"},
        {"stSecLevelPriv", "P.4.2.1.6", DS, R, "1", "privtext", "Disable"},

        // Statistics
        {"TrSuccessRate", "P.4.3.1.1.1", INT, R, "1", "traffic", "98"},
        {"TrRetryRate", "P.4.3.1.1.2", INT, R, "1", "traffic", "2"},
        {"RxSuccessRate", "P.4.3.1.1.3", INT, R, "1", "traffic", "97"},
        {"RxDuplicateRate", "P.4.3.1.1.4", INT, R, "1", "traffic", "1"},
        {"RTSSuccessCount", "P.4.3.1.1.5", INT, R, "1", "traffic", "120"},
        {"RTSFailureCount", "P.4.3.1.1.6", INT, R, "1", "traffic", "3"},
        {"TrFrameCount", "P.4.3.1.1.7", INT, R, "1", "traffic", "54321"},
        {"MuticastTrFrameCount", "P.4.3.1.1.8", INT, R, "1", "traffic", "1234"},
        {"TrErrorCount", "P.4.3.1.1.9", INT, R, "1", "traffic", "5"},
        {"TrTotalRetryCount", "P.4.3.1.1.10", INT, R, "1", "traffic", "210"},
        {"TrMutiRetryCount", "P.4.3.1.1.11", INT, R, "1", "traffic", "45"},
        {"RxFrameCount", "P.4.3.1.1.12", INT, R, "1", "traffic", "65432"},
        {"MuticastRxFrameCount", "P.4.3.1.1.13", INT, R, "1", "traffic", "2345"},
        {"RxFrameFCSErrorCount", "P.4.3.1.1.14", INT, R, "1", "traffic", "12"},
        {"RxFrameDulicateCount", "P.4.3.1.1.15", INT, R, "1", "traffic", "34"},
        {"AckRxFailureCount", "P.4.3.1.1.16", INT, R, "1", "traffic", "6"},
        {"WEPExcludedFrameCount", "P.4.3.1.1.17", INT, R, "1", "traffic", "0"},
        {"WEPICVErrorCount", "P.4.3.1.1.18", INT, R, "1", "traffic", "0"},

        // Associated clients (table T8)
        {"adGetClient", "P.4.5.1.1.1", INT, CMD, "1", "enum:0,1", "0"},
        {"clientIndex", "P.4.5.2.1.1", INT, R, "T8", "key", "0"},
        {"clientMACAddress", "P.4.5.2.1.2", MAC, R, "T8", "", "000000000000"},
        {"clientBand", "P.4.5.2.1.3", INT, R, "T8", "", "2"},
        {"clientAuthentication", "P.4.5.2.1.4", INT, R, "T8", "", "0"},
        {"clientSignal", "P.4.5.2.1.5", INT, R, "T8", "", "0"},
        {"clientPowerSaving", "P.4.5.2.1.6", INT, R, "T8", "", "0"},
        {"clientSSID", "P.4.5.2.1.7", DS, R, "T8", "needcap:mssidindication", ""},

        // Capabilities (values per profile below)
        {"apmodes", "P.99.1.1.1", INT, R, "0", "", "91"},
        {"turbomodes", "P.99.1.1.2", INT, R, "0", "", "1"},
        {"codebase", "P.99.1.1.5", DS, R, "0", "", "3.3.0.170"},
        {"countrycode", "P.99.1.1.6", DS, R, "0", "", "US"},
        {"clientinfosupported", "P.99.1.1.7", INT, R, "0", "", "1"},
        {"mssidsupported", "P.99.1.1.9", INT, R, "0", "", "1"},
        {"rogueapsupported", "P.99.1.1.10", INT, R, "0", "", "0"},
        {"syslogsupported", "P.99.1.1.11", INT, R, "0", "", "1"},
        {"mssidisolatedsecurity", "P.99.1.1.13", INT, R, "0", "", "1"},
        {"mssidindication", "P.99.1.1.14", INT, R, "0", "", "1"},
        {"keytypeselection", "P.99.1.1.15", INT, R, "0", "", "1"},
        {"clustersupported", "P.99.1.1.16", INT, R, "0", "", "0"},
        {"greenpacketsupported", "P.99.1.1.17", INT, R, "0", "", "1"},
        {"functionversion", "P.99.1.1.28", INT, R, "0", "", "0"},
        {"ssidbroadcast80211gsupport", "P.99.1.1.29", INT, R, "0", "", "1"},
        {"repeaterturbomodessupport", "P.99.1.1.30", INT, R, "0", "", "1"},
        {"dataratecontrolsupport", "P.99.1.1.40", INT, R, "0", "", "1"},
        {"trapSupported", "P.99.1.1.44", INT, R, "0", "", "1"},
        {"mssidAndWdssupport", "P.99.1.1.49", INT, R, "0", "", "1"},
        {"repeaterWpasupport", "P.99.1.1.50", INT, R, "0", "", "1"},
        {"apmodestringchangeSupported", "P.99.1.1.51", INT, R, "0", "", "1"},
    };
    // The same vector is returned on every call. Because it is never changed after construction,
    // references and pointers to its elements stay valid for the rest of the program.
    return objects;
}

// Each row names an object and then gives its default for profiles A, B, C and D in that order,
// matching the letter in DeviceModel::Options::profile. Column A repeats the object table's
// defaults; profile D, for example, gives stFirmwareVersion 1.5, apmodes 19 and adSuperMode 0. The
// stFirmwareVersion row is the per-profile version that runningVersion() is documented to report
// until a flashed image naming its own version takes over.
const std::vector<ProfileValue>& profileValues()
{
    // A: 2.40 with the new multi-SSID page; B: 2.40 with the old multi-SSID page;
    // C: 2.30 without multi-SSID (Mode, Encryption, Misc, old Admin); D: 1.5.
    static const std::vector<ProfileValue> values{
        {"stFirmwareVersion", "2.40", "2.40", "2.30", "1.5"},
        {"apmodes", "91", "91", "91", "19"},
        {"turbomodes", "1", "1", "2", "0"},
        {"adSuperMode", "4", "4", "4", "0"},
        {"codebase", "3.3.0.170", "3.3.0.170", "3.3.0.170", "3.3.0.156"},
        {"clientinfosupported", "1", "1", "1", "0"},
        {"mssidsupported", "1", "1", "0", "0"},
        {"syslogsupported", "1", "1", "1", "0"},
        {"mssidisolatedsecurity", "1", "0", "0", "0"},
        {"mssidindication", "1", "1", "0", "0"},
        {"keytypeselection", "1", "1", "1", "0"},
        {"greenpacketsupported", "1", "1", "0", "0"},
        {"functionversion", "0", "0", "0", "0"},
        {"ssidbroadcast80211gsupport", "1", "1", "1", "0"},
        {"repeaterturbomodessupport", "1", "1", "1", "0"},
        {"dataratecontrolsupport", "1", "1", "0", "0"},
        {"trapSupported", "1", "1", "0", "0"},
        {"mssidAndWdssupport", "1", "1", "0", "0"},
        {"repeaterWpasupport", "1", "1", "1", "0"},
        {"apmodestringchangeSupported", "1", "1", "1", "0"},
    };
    // Built once, like the object table, and the same reference on every call.
    return values;
}

// Values for single instances that differ from their object's default, keyed as name.instance. The
// primary multi-SSID entry 1.1 repeats the hSSID default and the adSecPassPhrase default, so the
// two pages start out describing the same network. adVlanTagID.1.1 is not listed, so with the
// object default of 1 the eight entries carry tags 1 to 8 in index order.
const std::vector<SeedValue>& factorySeeds()
{
    // The four adDataRateStatus values of 2 stand against the default of 1 that the other eight of
    // the twelve instances keep. Status 2 lies inside that object's rule enum:0,1,2.
    static const std::vector<SeedValue> seeds{
        // Primary SSID and three guest SSIDs of the multi-SSID table
        {"adMSSIDIdvState.1.1", "1"},
        {"adMSSIDSSID.1.1", "Tarvo600"},
        {"adMSSIDPassPhrase.1.1", "tarvo600-passphrase"},
        {"adMSSIDSSID.1.2", "Guest1"},
        {"adMSSIDSSID.1.3", "Guest2"},
        {"adMSSIDSSID.1.4", "Guest3"},
        {"adVlanTagID.1.2", "2"},
        {"adVlanTagID.1.3", "3"},
        {"adVlanTagID.1.4", "4"},
        {"adVlanTagID.1.5", "5"},
        {"adVlanTagID.1.6", "6"},
        {"adVlanTagID.1.7", "7"},
        {"adVlanTagID.1.8", "8"},
        // Basic rates 1, 2, 5.5 and 11 Mb/s
        {"adDataRateStatus.1", "2"},
        {"adDataRateStatus.2", "2"},
        {"adDataRateStatus.3", "2"},
        {"adDataRateStatus.4", "2"},
        // One static pool entry (outside the dynamic pool, 192.168.0.110 + 50) and one MAC
        // filter entry
        {"adStaticIP.1", "192.168.0.100"},
        {"adStaticMAC.1", "00A0C5112233"},
        {"adStaticMask.1", "255.255.255.0"},
        {"adStaticGateway.1", "192.168.0.1"},
        {"adStaticDNS.1", "192.168.0.1"},
        {"adStaticDomain.1", "office.local"},
        {"adStaticStatus.1", "1"},
        {"adAccMACAddress.1", "001122334455"},
    };
    // Built once and returned by reference, like the tables above.
    return seeds;
}

const std::vector<SeedValue>& initialDynamicRows()
{
    // What the device has learnt by itself before anybody asked: current DHCP leases.
    static const std::vector<SeedValue> rows{
        {"adCurDynMAC.1", "0002B3AABB01"},    {"adCurDynIP.1", "192.168.0.120"},
        {"adCurDynLease.1", "86400"},         {"adCurDynMAC.3", "0002B3AABB03"},
        {"adCurDynIP.3", "192.168.0.121"},    {"adCurDynLease.3", "43200"},
        {"adCurStaticMAC.1", "00A0C5112233"}, {"adCurStaticIP.1", "192.168.0.100"},
    };
    // The same vector on every call; its rows use the name.instance keys of the object table.
    return rows;
}
