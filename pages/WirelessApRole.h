#pragma once

#include <QString>

// What an entry of the Wireless page's AP-mode list stands for. The page's rules follow the
// entry's meaning, not its position, so that a list without some entries still works.
enum class WirelessApRole
{
    None = -1,
    AccessPoint = 0,
    WdsWithAp = 1,
    Wds = 2,
    Repeater = 3,
    Client = 4
};

// The role of an AP-mode entry: "Access Point", "WDS with AP" or "PtP Bridge", "WDS" or
// "PtMP Bridge", an entry naming a repeater or a client; None for anything else.
inline WirelessApRole WirelessApRoleOf(const QString& entry)
{
    if (entry == QLatin1String("Access Point"))
        return WirelessApRole::AccessPoint;
    if (entry == QLatin1String("WDS with AP") || entry == QLatin1String("PtP Bridge"))
        return WirelessApRole::WdsWithAp;
    if (entry == QLatin1String("WDS") || entry == QLatin1String("PtMP Bridge"))
        return WirelessApRole::Wds;
    if (entry.contains(QLatin1String("Repeater")))
        return WirelessApRole::Repeater;
    if (entry.contains(QLatin1String("Client")))
        return WirelessApRole::Client;
    return WirelessApRole::None;
}
