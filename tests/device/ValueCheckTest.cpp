// The pages' value checks for values given by name.
#include "device/ValueCheck.h"

#include "device/DeviceCatalog.h"

#include <gtest/gtest.h>

namespace {

// Looks the name with its instance up in the catalog and returns the first match; the EXPECT
// records a failure when the name does not match exactly one variable.
const DeviceCatalog::Variable& variable(const char* key)
{
    const auto found = DeviceCatalog::Find(QString::fromLatin1(key));
    EXPECT_EQ(found.size(), 1u) << key;
    return *found.front();
}

// Check returns an empty string when it accepts and a message otherwise, and may rewrite the value
// into the form sent: "disable" and "1" become Disable and Enable, five ASCII characters become
// ten hex digits, ten hex digits stay as they are, and a MAC address loses its colons and turns
// upper case.
TEST(ValueCheck, ValuesAreCheckedAsThePagesCheckThem)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool accepted;
        const char* sent; // what goes to the device when accepted
    };
    // Refused here: a beacon interval of 19 or in words, an SSID with a leading space, empty or of
    // 33 characters, a host address ending in .255, a mask whose ones are not contiguous, and the
    // read-only channel list.
    const Case cases[] = {
        {"adBeaconInterval.1", "250", true, "250"},
        {"adBeaconInterval.1", "19", false, nullptr},
        {"adBeaconInterval.1", "ten", false, nullptr},
        {"adDTIM.1", "256", false, nullptr},
        {"adRTSLength.1", "2346", true, "2346"},
        {"hSSID.1", "Office", true, "Office"},
        {"hSSID.1", " Office", false, nullptr},
        {"hSSID.1", "", false, nullptr},
        {"hSSID.1", "123456789012345678901234567890123", false, nullptr},
        {"hSSIDBroadcast.1", "disable", true, "Disable"},
        {"hSSIDBroadcast.1", "1", true, "Enable"},
        {"hSSIDBroadcast.1", "maybe", false, nullptr},
        {"hIPAddress.0", "192.168.0.50", true, "192.168.0.50"},
        {"hIPAddress.0", "192.168.0.255", false, nullptr},
        {"hSubnetMask.0", "255.255.0.0", true, "255.255.0.0"},
        {"hSubnetMask.0", "255.0.255.0", false, nullptr},
        {"adSecPassPhrase.1", "short", false, nullptr},
        {"adSecPassPhrase.1", "long enough", true, "long enough"},
        {"adSecKey-80211a-1.1", "abcde", true, "6162636465"},
        {"adSecKey-80211a-1.1", "0123456789", true, "0123456789"},
        {"adSecKey-80211a-1.1", "012345678", false, nullptr},
        {"adSecKey-80211a-1.1", "caf\xe9!", false, nullptr}, // not ASCII
        {"adAPCRootAPMACAddress.1", "00:a0:c5:11:22:33", true, "00A0C5112233"},
        {"adAPCRootAPMACAddress.1", "00A0C51122", false, nullptr},
        {"UserName.0", "ad min", false, nullptr},
        {"System_Name.0", "AP-7", true, "AP-7"},
        {"hChannelList.1", "1 2", false, nullptr}, // read-only
    };
    for (const Case& c : cases) {
        // A non-const copy, since Check rewrites an accepted value in place.
        QString value = QString::fromLatin1(c.value);
        const QString error = ValueCheck::Check(variable(c.key), value);
        EXPECT_EQ(error.isEmpty(), c.accepted)
            << c.key << "=" << c.value << ": " << error.toStdString();
        if (c.accepted) {
            EXPECT_EQ(value, QString::fromLatin1(c.sent)) << c.key;
        }
    }
}

// Each name with its instance suffix resolves to one variable whose oid ends in that instance and
// which carries its secret and setting flags.
TEST(ValueCheck, CatalogNamesVariablesOnceWithTheirInstances)
{
    EXPECT_EQ(variable("hSSID.1").oid, "1.3.6.1.4.1.32473.11.37.4.1.1.1.1.1");
    EXPECT_EQ(variable("hIPAddress.0").oid, "1.3.6.1.4.1.32473.11.37.4.1.2.2.0");
    EXPECT_TRUE(variable("adSecPassPhrase.1").secret);
    EXPECT_FALSE(variable("tftpcommand.0").setting);
    EXPECT_TRUE(variable("adBeaconInterval.1").setting);
    // A row of a column read by an instance table gets the row's instance form.
    EXPECT_EQ(variable("adMSSIDEncryption.1.2").oid, "1.3.6.1.4.1.32473.11.37.4.2.9.2.1.5.1.2");
}

} // namespace
