#pragma once

class CvOptionList;

// Option lists that several pages bind the same way: the device's values and the labels the
// pages show for them. Each list is made on first use and never changed.
namespace OptionTables {
CvOptionList& DisableEnable();        // 0 "Disable", 1 "Enable"
CvOptionList& LowerDisabledEnabled(); // 0 "disabled", 1 "enabled"
CvOptionList& DisabledEnabled();      // 0 "Disabled", 1 "Enabled"
CvOptionList& OffOn();                // 0 "Off", 1 "On"
CvOptionList& ApModes();              // 1 "Access Point" .. 7 "P2MP Without"
CvOptionList& SuperModes();           // 1 "Super G without Turbo" .. 4 "Disable"
CvOptionList& Authentications();      // 1 "Open System" .. 9 "WPA-Auto-EAP"
CvOptionList& KeyIndexes();           // 1 "First" .. 4 "Fourth"
CvOptionList& LowerKeyIndexes();      // 1 "first" .. 4 "fourth"
CvOptionList& KeyTypes();             // 2 "HEX", 1 "ASCII"
CvOptionList& Ciphers();              // 1 "Auto", 2 "AES", 3 "TKIP"
CvOptionList& IdleTimeouts();         // 0 "Never" .. 5 "15 Mins"
} // namespace OptionTables
