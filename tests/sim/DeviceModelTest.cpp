// The simulated device's data model: value texts, state file, configuration files and
// set checks, without the network.
#include "sim/DeviceModel.h"

#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Callers must pass well-formed dotted text, because the parse result is dereferenced directly.
OidArcs oidOf(const std::string& text)
{
    return *parseOid(text);
}

// Text form of the private root, so tests can name objects by their tail below it.
const std::string kPrivateRootText(kPrivateRoot);

// Builds the full OID from the root text, a dot and the tail, so tail "1.1.1.1.1" becomes the root
// followed by ".1.1.1.1.1". A missing cell records a failure naming the tail and returns a shared
// default Cell, so the calling test goes on without a null reference.
const Cell& cellAt(const DeviceModel& model, const std::string& tail)
{
    const Cell* cell = model.find(oidOf(kPrivateRootText + "." + tail));
    EXPECT_NE(cell, nullptr) << tail;
    static const Cell none;
    return cell ? *cell : none;
}

TEST(SimValueText, TextsSurviveQuoting)
{
    // The cases cover empty text, quotes and backslashes, and tab, newline and carriage return.
    // The last case is a string built with an explicit length of 3, so its leading NUL byte is
    // kept rather than ending the literal.
    for (const std::string& text :
         {std::string(""), std::string("plain"), std::string("a \"quoted\" \\ path"),
          std::string("tab\there\nnew line\r"), std::string("\x00\x7f\xff", 3)}) {
        const auto quoted = quoteText(text);
        // The quoted form may hold no newline, and unquoting it must give back exactly the
        // original bytes.
        EXPECT_EQ(quoted.find('\n'), std::string::npos);
        EXPECT_EQ(unquoteText(quoted), text);
    }
    // An unfinished quote and a malformed escape both make unquoteText give an empty result.
    EXPECT_FALSE(unquoteText("\"unterminated"));
    EXPECT_FALSE(unquoteText("\"bad \\x1\""));
}

TEST(SimValueText, ParsesEachSyntax)
{
    // Integers accept hex with 0x: 0x5B is 5*16+11 = 91. Trailing letters after the digits are
    // refused.
    EXPECT_EQ(valueFromText(Syntax::Integer, "0x5B")->number, 91);
    EXPECT_FALSE(valueFromText(Syntax::Integer, "12a"));
    // A six-byte MAC may be written with colons in lower case and is shown as twelve upper-case
    // hex digits. Ten digits, that is five bytes, are refused.
    EXPECT_EQ(valueToText(*valueFromText(Syntax::MacAddress, "00:a0:c5:11:22:33")), "00A0C5112233");
    EXPECT_FALSE(valueFromText(Syntax::MacAddress, "00A0C51122"));
    // An address of another length is given, and shown, with "0x".
    EXPECT_EQ(valueToText(*valueFromText(Syntax::MacAddress, "0x00a0c5112233aa")),
              "0x00A0C5112233AA");
    // Fourteen hex digits give seven bytes, while thirteen digits, an odd count, are refused.
    EXPECT_EQ(valueFromText(Syntax::MacAddress, "0x00A0C5112233AA")->octets.size(), 7u);
    EXPECT_FALSE(valueFromText(Syntax::MacAddress, "0x00A0C5112233A"));
    EXPECT_EQ(valueToText(*valueFromText(Syntax::IpAddress, "192.168.0.50")), "192.168.0.50");
    // Each IPv4 part must be at most 255, and all four parts are required.
    EXPECT_FALSE(valueFromText(Syntax::IpAddress, "192.168.0.256"));
    EXPECT_FALSE(valueFromText(Syntax::IpAddress, "1.2.3"));
    EXPECT_EQ(valueFromText(Syntax::DisplayString, "unquoted text")->octets, "unquoted text");
    // A leading dot on an object id is dropped in the text form.
    EXPECT_EQ(valueToText(*valueFromText(Syntax::ObjectId, ".1.3.6.1")), "1.3.6.1");
}

TEST(SimDeviceModel, StateFileRoundTrip)
{
    // The state is saved into a temporary directory that is removed at the end of the test, then
    // loaded into a fresh model. Equal stateText shows the round trip lost nothing, including an
    // SSID holding quotes and a newline.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("state")).toStdString();
    DeviceModel model({});
    // Tail 1.1.1.1.1 is read back under the name hSSID.1, and 2.7.3.1.1.3 under adStaticIP.3.
    model.write(cellAt(model, "1.1.1.1.1"), Value::text("Lab \"A\"\n2"));
    model.write(cellAt(model, "2.7.3.1.1.3"), *valueFromText(Syntax::IpAddress, "10.1.2.3"));
    // The survey, the fetched file record and a log entry holding a tab add state beyond plain
    // settings, and stateText must carry it as well.
    model.runSiteSurvey();
    model.fetchedFile() = StoredFile{"x.tfp", {}, 1234, "abc", "2.41"};
    model.addLog("NOTICE", "tab\tinside");
    ASSERT_TRUE(model.save(path, nullptr));

    DeviceModel again({});
    ASSERT_TRUE(again.load(path, nullptr));
    EXPECT_EQ(again.text("hSSID.1"), "Lab \"A\"\n2");
    EXPECT_EQ(valueToText(again.stored("adStaticIP.3")), "10.1.2.3");
    EXPECT_EQ(again.fetchedFile().size, 1234);
    EXPECT_EQ(again.fetchedFile().version, "2.41");
    EXPECT_EQ(again.stateText(), model.stateText());
}

TEST(SimDeviceModel, ConfigurationFilesApplyOnlyValidSettings)
{
    DeviceModel model({});
    // Of the lines after the comment, only the SSID and the beacon interval are valid. The
    // broadcast value is outside its list, the channel list is read-only, and one line has no '='.
    // Counting and applying both give 2, and the refused broadcast value leaves hSSIDBroadcast.1
    // at 1.
    const std::string text = "# Tarvo-600 configuration\n"
                             "hSSID.1 = \"FromFile\"\n"
                             "hSSIDBroadcast.1 = 9\n"     // outside its list
                             "hChannelList.1 = \"1 2\"\n" // read-only
                             "nonsense line\n"
                             "adBeaconInterval.1 = 250\n";
    EXPECT_EQ(model.countConfigurationEntries(text), 2);
    EXPECT_EQ(model.applyConfiguration(text), 2);
    EXPECT_EQ(model.text("hSSID.1"), "FromFile");
    EXPECT_EQ(model.number("hSSIDBroadcast.1"), 1);
    EXPECT_EQ(model.number("adBeaconInterval.1"), 250);
    // Text that is not a configuration at all gives -1 rather than a count of 0.
    EXPECT_EQ(model.applyConfiguration("just some bytes\n\x01\x02"), -1);
    // What the device saves, it can apply again.
    DeviceModel other({});
    // A full configuration written by one model applies more than 100 settings to a fresh model.
    EXPECT_GT(other.applyConfiguration(model.configurationText()), 100);
    EXPECT_EQ(other.text("hSSID.1"), "FromFile");
}

// A device that applies configurations from a checkpoint and rolls back is the device of the
// checkpoint again: every setting (twins included) and the log.
TEST(SimDeviceModel, RollBackUndoesConfigurationsSinceTheCheckpoint)
{
    DeviceModel model({});
    // This write comes before setCheckpoint, so rollBack must return to it and not to the factory
    // SSID.
    model.write(cellAt(model, "1.1.1.1.1"), Value::text("BeforeCheckpoint"));
    const std::string configuration = model.configurationText();
    const std::string state = model.stateText();
    model.setCheckpoint();
    // Two rounds show that the checkpoint outlives a roll back and can be returned to again.
    for (int round = 0; round < 2; ++round) {
        // adMSSIDSSID.1.1 is the twin of hSSID.1, so this write also changes hSSID.1, as the next
        // check expects.
        EXPECT_EQ(model.applyConfiguration("adMSSIDSSID.1.1 = \"Twin\"\n"
                                           "adBeaconInterval.1 = 250\n"),
                  2);
        EXPECT_EQ(model.text("hSSID.1"), "Twin");
        EXPECT_NE(model.stateText(), state);
        model.rollBack();
        EXPECT_EQ(model.text("hSSID.1"), "BeforeCheckpoint");
        EXPECT_EQ(model.text("adMSSIDSSID.1.1"), "BeforeCheckpoint");
        EXPECT_EQ(model.configurationText(), configuration);
        EXPECT_EQ(model.stateText(), state);
    }
}

// Row 1 of the multi-SSID table and the Wireless page's SSID and authentication are one
// setting: a write to either side shows on both, an undo restores both, and the row refuses
// what the Wireless setting refuses.
TEST(SimDeviceModel, PrimaryMultiSsidRowFollowsTheWirelessSettings)
{
    DeviceModel model({});
    // Columns 3 and 4 of row 1, which read back as adMSSIDSSID.1.1 and adMSSIDAuth.1.1.
    const Cell& rowSsid = cellAt(model, "2.9.2.1.3.1.1");
    const Cell& rowAuth = cellAt(model, "2.9.2.1.4.1.1");
    model.write(rowSsid, Value::text("Office"));
    EXPECT_EQ(model.text("hSSID.1"), "Office");
    model.write(cellAt(model, "1.1.1.1.1"), Value::text("Lab"));
    EXPECT_EQ(model.text("adMSSIDSSID.1.1"), "Lab");
    model.write(cellAt(model, "2.5.1.1.1.1"), Value::integer(6));
    EXPECT_EQ(model.number("adMSSIDAuth.1.1"), 6);
    model.write(rowAuth, Value::integer(2));
    EXPECT_EQ(model.number("adSecAuthentication-a.1"), 2);
    // restore takes the cell's key and, like write, reaches the twin as well.
    model.restore(rowSsid.key, Value::text("Back"));
    EXPECT_EQ(model.text("hSSID.1"), "Back");

    // The row refuses an empty SSID and one with a leading blank, as the Wireless SSID does, while
    // row 2 takes empty text. check only validates, so row 2 keeps Guest1.
    EXPECT_EQ(model.check(rowSsid, Value::text("")), SetError::WrongLength);
    EXPECT_EQ(model.check(rowSsid, Value::text(" lead")), SetError::WrongValue);
    EXPECT_EQ(model.check(cellAt(model, "2.9.2.1.3.1.2"), Value::text("")), SetError::None);
    EXPECT_EQ(model.text("adMSSIDSSID.1.2"), "Guest1"); // other rows stay their own

    // A configuration file holds the setting once, under its Wireless name.
    const std::string configuration = model.configurationText();
    EXPECT_NE(configuration.find("hSSID.1 = "), std::string::npos);
    EXPECT_EQ(configuration.find("adMSSIDSSID.1.1 = "), std::string::npos);
    EXPECT_EQ(configuration.find("adMSSIDAuth.1.1 = "), std::string::npos);

    // An override given by the Wireless name also reaches the row twin.
    DeviceModel::Options options;
    options.overrides = {{"hSSID.1", "FromSet"}};
    DeviceModel overridden(options);
    ASSERT_EQ(overridden.applyOverrides(), "");
    EXPECT_EQ(overridden.text("adMSSIDSSID.1.1"), "FromSet");
}

TEST(SimDeviceModel, SetChecks)
{
    DeviceModel lenient({});
    DeviceModel::Options strictOptions;
    strictOptions.profile = 'D'; // turbomodes 0
    strictOptions.strictSuperMode = true;
    DeviceModel strict(strictOptions);
    // Each case names a model, a tail below the private root, a value and the error check must
    // return; what labels a failing case in the output.
    struct Case
    {
        const char* what;
        const DeviceModel* model;
        std::string tail;
        Value value;
        SetError expected;
    };
    const auto text = [](const char* s) { return Value::text(s); };
    const auto number = [](long n) { return Value::integer(n); };
    // A masked key of asterisks is accepted like a real key, while 12 digits or a non-hex digit
    // are refused. The strict model under profile D refuses super mode 4 but accepts 1, which the
    // lenient model does not need.
    const Case cases[] = {
        {"hex key of 26 digits", &lenient, "2.5.3.1.1.1.2", text("0123456789abcdef0123456789"),
         SetError::None},
        {"masked key", &lenient, "2.5.3.1.1.1.2", text("**********"), SetError::None},
        {"key of 12 digits", &lenient, "2.5.3.1.1.1.2", text("0123456789ab"), SetError::WrongValue},
        {"key with a non-hex digit", &lenient, "2.5.3.1.1.1.2", text("012345678g"),
         SetError::WrongValue},
        {"super mode 4 allowed by default", &lenient, "2.3.1.11.1", number(4), SetError::None},
        {"super mode 4 refused when strict, turbomodes 0", &strict, "2.3.1.11.1", number(4),
         SetError::WrongValue},
        {"super mode 1 accepted when strict", &strict, "2.3.1.11.0", number(1), SetError::None},
        {"channel from the list", &lenient, "1.1.1.3.1", number(11), SetError::None},
        {"channel not in the list", &lenient, "1.1.1.3.1", number(14), SetError::WrongValue},
        {"user name with a blank", &lenient, "3.1.1.0", text("ad min"), SetError::WrongValue},
        {"password of 13 characters", &lenient, "3.1.2.0", text("1234567890123"),
         SetError::WrongLength},
        {"empty pass phrase allowed", &lenient, "2.5.1.1.4.1", text(""), SetError::None},
        {"pass phrase of 7", &lenient, "2.5.1.1.4.1", text("1234567"), SetError::WrongLength},
        {"data rate text", &lenient, "2.3.1.4.1", text("5.5"), SetError::None},
        {"data rate not offered", &lenient, "2.3.1.4.1", text("7"), SetError::WrongValue},
        {"factory default False", &lenient, "3.2.2.0", number(2), SetError::None},
        {"restart with 3", &lenient, "3.2.1.0", number(3), SetError::WrongValue},
        {"status is read-only", &lenient, "4.1.1.1.0", text("9.99"), SetError::NotWritable},
        {"wrong syntax", &lenient, "1.2.2.0", text("10.0.0.1"), SetError::WrongType},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.model->check(cellAt(*c.model, c.tail), c.value), c.expected) << c.what;
}

TEST(SimDeviceModel, OverridesAndAbsentObjects)
{
    DeviceModel::Options options;
    // mssidindication 0 removes the SSID column of the client table, while the column before it
    // stays. Absent adXR removes tail 2.3.1.99.1.
    options.overrides = {{"mssidindication", "0"}, {"adMSSIDSSID.1.3", "Lobby"}};
    options.absent = {"adXR"};
    DeviceModel model(options);
    EXPECT_EQ(model.applyOverrides(), "");
    EXPECT_EQ(model.text("adMSSIDSSID.1.3"), "Lobby");
    EXPECT_EQ(model.find(oidOf(kPrivateRootText + ".2.3.1.99.1")), nullptr);
    // Without SSID indication the client table has no SSID column.
    EXPECT_EQ(model.find(oidOf(kPrivateRootText + ".4.5.2.1.7.1")), nullptr);
    EXPECT_NE(model.find(oidOf(kPrivateRootText + ".4.5.2.1.6.1")), nullptr);

    DeviceModel::Options bad;
    // Each bad option makes applyOverrides return a non-empty message: an unknown name, an
    // instance that does not exist, an unfinished quote, and an unknown absent name.
    bad.overrides = {{"noSuchObject", "1"}};
    EXPECT_NE(DeviceModel(bad).applyOverrides(), "");
    bad.overrides = {{"hSSID.7", "x"}};
    EXPECT_NE(DeviceModel(bad).applyOverrides(), "");
    bad.overrides = {{"hSSID", "\"unterminated"}};
    EXPECT_NE(DeviceModel(bad).applyOverrides(), "");
    bad.overrides.clear();
    bad.absent = {"adWMMM"};
    EXPECT_NE(DeviceModel(bad).applyOverrides(), "");
}

TEST(SimDeviceModel, FactoryResetKeepsTheUnitsCapabilities)
{
    DeviceModel::Options options;
    options.overrides = {{"greenpacketsupported", "0"}, {"hSSID", "Mine"}};
    DeviceModel model(options);
    ASSERT_EQ(model.applyOverrides(), "");
    model.write(cellAt(model, "1.2.2.0"), *valueFromText(Syntax::IpAddress, "10.0.0.9"));
    // Factory reset restores the SSID and the address but keeps the greenpacketsupported value
    // given by override.
    model.factoryReset();
    EXPECT_EQ(model.number("greenpacketsupported.0"), 0);
    EXPECT_EQ(model.text("hSSID.1"), "Tarvo600");
    EXPECT_EQ(valueToText(model.stored("hIPAddress.0")), "127.0.0.1");
}

// Factory addressing is consistent: the device's own address and its static pool entry lie
// outside the DHCP server's dynamic pool, so both can be kept without moving the pool.
TEST(SimDeviceModel, FactoryAddressesLieOutsideTheDynamicPool)
{
    DeviceModel model({});
    const auto number = [&](const std::string& key) {
        const std::string text = valueToText(model.stored(key));
        unsigned a = 0, b = 0, c = 0, d = 0;
        EXPECT_EQ(std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4) << key;
        return (a << 24) | (b << 16) | (c << 8) | d;
    };
    const unsigned start = number("adDynamicIPStart.0");
    // The pool holds adDynamicRange addresses from its start, so end is one past the last pool
    // address.
    const unsigned end = start + unsigned(model.number("adDynamicRange.0"));
    for (const char* key : {"adStaticIP.1", "hIPAddress.0"}) {
        const unsigned address = number(key);
        EXPECT_TRUE(address < start || address >= end) << key;
    }
    EXPECT_EQ(model.text("adStaticMAC.1").size(), 6u); // a used entry
}

} // namespace
