// Choice of the station address that the device can reach.
#include "tftp/SystemStationNetwork.h"
#include "transfer/PickStationAddress.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Stands in for the host's network: the picker sees exactly the interfaces and gateways a case
// puts into these public lists, in that order.
class FakeNetwork : public StationNetwork
{
public:
    QList<Interface> list;
    QList<QHostAddress> gateways;
    QList<Interface> interfaces() const override { return list; }
    QList<QHostAddress> defaultGateways() const override { return gateways; }

    // Keeps the order of calls, which FirstMatchingInterfaceWins relies on; each pair is parsed
    // from Latin-1 text into an address and a mask.
    void add(const char* address, const char* mask)
    {
        list.push_back(
            {QHostAddress(QString::fromLatin1(address)), QHostAddress(QString::fromLatin1(mask))});
    }
};

struct PickCase
{
    const char* name;
    // Address and mask pairs, added to the fake network in this order.
    std::vector<std::pair<const char*, const char*>> interfaces;
    std::vector<const char*> gateways;
    // Device address and mask as text; the last two cases pass empty strings to check that empty
    // cells are tolerated.
    const char* device;
    const char* mask;
    const char* expected; // nullptr: no address
};

class PickStation : public ::testing::TestWithParam<PickCase>
{
};

// A failed pick must leave the line edit empty as well as return false, so the caller can tell
// that nothing was filled in.
TEST_P(PickStation, ChoosesTheReachableAddress)
{
    const PickCase& c = GetParam();
    FakeNetwork network;
    for (const auto& [address, mask] : c.interfaces)
        network.add(address, mask);
    for (const char* gateway : c.gateways)
        network.gateways.push_back(QHostAddress(QString::fromLatin1(gateway)));
    QLineEdit edit;
    const bool picked = PickStationAddress(&edit, c.device, c.mask, network);
    if (c.expected) {
        EXPECT_TRUE(picked);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
    } else {
        EXPECT_FALSE(picked);
        EXPECT_TRUE(edit.text().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickStation,
    ::testing::Values(PickCase{"SecondInterfaceInTheDeviceSubnet",
                               {{"127.0.0.1", "255.0.0.0"},
                                {"10.1.1.5", "255.255.255.0"},
                                {"192.168.0.20", "255.255.255.0"}},
                               {},
                               "192.168.0.50",
                               "255.255.255.0",
                               "192.168.0.20"},
                      PickCase{
                          "FirstMatchingInterfaceWins",
                          {{"192.168.0.20", "255.255.255.0"}, {"192.168.0.21", "255.255.255.0"}},
                          {"10.0.0.1"},
                          "192.168.0.50",
                          "255.255.255.0",
                          "192.168.0.20"},
                      PickCase{"NoMatchAndNoGateway",
                               {{"127.0.0.1", "255.0.0.0"}, {"10.1.1.5", "255.255.255.0"}},
                               {},
                               "192.168.0.50",
                               "255.255.255.0",
                               nullptr},
                      PickCase{"ThroughTheDefaultGateway",
                               {{"127.0.0.1", "255.0.0.0"}, {"10.1.1.5", "255.255.255.0"}},
                               {"10.1.1.1"},
                               "192.168.0.50",
                               "255.255.255.0",
                               "10.1.1.5"},
                      PickCase{"GatewayInAWiderSubnet",
                               {{"172.16.5.9", "255.255.0.0"}},
                               {"172.16.0.1"},
                               "192.168.0.50",
                               "255.255.255.0",
                               "172.16.5.9"},
                      PickCase{"GatewayNoInterfaceReaches",
                               {{"10.1.1.5", "255.255.255.0"}},
                               {"10.9.9.1"},
                               "192.168.0.50",
                               "255.255.255.0",
                               nullptr},
                      PickCase{"EmptyDeviceCellsStillUseTheGateway",
                               {{"10.1.1.5", "255.255.255.0"}},
                               {"10.1.1.1"},
                               "",
                               "",
                               "10.1.1.5"},
                      PickCase{"EmptyDeviceCellsAndNoGateway",
                               {{"0.0.0.0", "0.0.0.0"}, {"10.1.1.5", "255.255.255.0"}},
                               {},
                               "",
                               "",
                               nullptr}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(PickStationAddressSystem, LoopbackDeviceGetsLoopbackAddress)
{
    QLineEdit edit;
    EXPECT_TRUE(PickStationAddress(&edit, "127.0.0.1", "255.0.0.0"));
    EXPECT_EQ(edit.text(), QStringLiteral("127.0.0.1"));
}

// A bitwise AND of address and mask: in the second case, 30 AND 240 gives 16, so the result is
// 10.20.16.0. An empty address or an unparsable mask gives a null QString.
TEST(PickStationAddressSystem, NetworkPartIsTheAddressAndedWithTheMask)
{
    EXPECT_EQ(NetworkPart("192.168.10.77", "255.255.255.0"), QStringLiteral("192.168.10.0"));
    EXPECT_EQ(NetworkPart("10.20.30.40", "255.255.240.0"), QStringLiteral("10.20.16.0"));
    EXPECT_EQ(NetworkPart("", "255.255.255.0"), QString());
    EXPECT_EQ(NetworkPart("10.0.0.1", "bad"), QString());
}

// The test expects two gateways from these rows, in order of first appearance. The eth1 row
// repeats eth0's gateway and adds nothing. The row with a non-zero destination, the down0 row
// (which differs from wlan0 in its flags) and the truncated "bad" row contribute none.
TEST(SystemStationNetworkTest, DefaultGatewaysFromTheRouteTable)
{
    const QByteArray table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
        "wlan0\t00000000\t0101010A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "eth1\t00000000\t0100A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
        "down0\t00000000\t0102010A\t0002\t0\t0\t600\t00000000\t0\t0\t0\n"
        "bad\tzz\n";
    const QList<QHostAddress> gateways = SystemStationNetwork::parseDefaultGateways(table);
    ASSERT_EQ(gateways.size(), 2);
    EXPECT_EQ(gateways[0].toString(), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(gateways[1].toString(), QStringLiteral("10.1.1.1"));
}

// A route file that cannot be read yields no gateways, while the interface list still contains the
// loopback address, so interfaces do not come from the route file.
TEST(SystemStationNetworkTest, MissingRouteTableGivesNoGateway)
{
    SystemStationNetwork network(QStringLiteral("/nonexistent/route"));
    EXPECT_TRUE(network.defaultGateways().isEmpty());
    const auto interfaces = network.interfaces();
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const auto& i) {
        return i.address == QHostAddress(QStringLiteral("127.0.0.1"));
    }));
}

} // namespace
