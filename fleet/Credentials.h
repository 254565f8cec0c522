#pragma once

#include "snmp/SnmpSession.h"

#include <QString>
#include <optional>

// The credentials of a run or of an inventory line, as given: each part only when given, so
// that a line's own credentials replace the run's, and what nobody gave comes from the
// module's settings store and device profile, then from the module's defaults.
struct Credentials
{
    std::optional<quint8> version; // 0 SNMPv1, 1 SNMPv2c, 3 SNMPv3
    std::optional<QString> readCommunity;
    std::optional<QString> writeCommunity;
    std::optional<QString> v3User; // NAME,AUTH,AUTHPASS[,PRIV,PRIVPASS]

    bool any() const { return version || readCommunity || writeCommunity || v3User; }
    // Whether any part is a secret (communities, pass phrases).
    bool holdsSecrets() const { return readCommunity || writeCommunity || v3User; }

    // This line's parts over the run's.
    Credentials over(const Credentials& run) const;

    // "1", "2c" or "3"; an error text for anything else.
    static QString ParseVersion(const QString& text, quint8* version);
    // NAME,MD5|SHA,AUTHPASS[,DES|AES,PRIVPASS] into the security fields; an error text when
    // the form is wrong.
    static QString ApplyV3User(const QString& text, DeRAVASecurity& security);

    // The folder of the device profiles, as the settings store at settingsPath names it (read
    // once for a whole run).
    static QString ProfileFolder(const QString& settingsPath);
    // The security a device is reached with: the module's defaults (the session defaults
    // InitSnmpSession sets up; call it first), then its device profile in profileFolder
    // (for the device's address), then these parts. An error text when the profile cannot
    // be read or a part is wrong.
    QString resolve(const QString& address, const QString& profileFolder, DeRAVADevice& device,
                    DeRAVAScope& scope, DeRAVASecurity& security) const;
};
