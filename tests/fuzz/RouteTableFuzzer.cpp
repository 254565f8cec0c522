// The kernel's routing table as the station address reads its default gateways from it.
// Besides crashes, the target checks that a table written in the kernel's layout gives
// exactly the gateways of its default routes that are up, each once, in order.
#include "fuzz/FuzzTarget.h"
#include "tftp/SystemStationNetwork.h"

#include <QtEndian>

namespace {

void anyTable(const QByteArray& table)
{
    const QList<QHostAddress> gateways = SystemStationNetwork::parseDefaultGateways(table);
    for (qsizetype k = 0; k < gateways.size(); ++k) {
        Fuzz::check(gateways[k].protocol() == QAbstractSocket::IPv4Protocol &&
                        gateways[k].toIPv4Address() != 0,
                    "a gateway that is no address", gateways[k].toString());
        Fuzz::check(gateways.indexOf(gateways[k]) == k, "a gateway is listed twice",
                    gateways[k].toString());
    }
}

// Rows in the layout of /proc/net/route: interface, destination, gateway, flags, reference
// count, use, metric, mask, ... with the addresses as the hex of their native value.
void writtenTable(Fuzz::Input& in)
{
    QByteArray table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\t"
                       "Window\tIRTT\n";
    QList<QHostAddress> expected;
    const size_t rows = in.choose(10);
    for (size_t k = 0; k < rows; ++k) {
        const bool isDefault = in.choose(3) != 0;
        const quint32 destination = isDefault ? 0 : in.u32();
        const quint32 mask = isDefault ? 0 : in.u32();
        const quint32 gateway = in.choose(4) == 0 ? 0 : 0x0A000000u | in.byte();
        const uint flags = in.choose(8);
        const auto hex = [](quint32 address) {
            return QByteArray::number(qToBigEndian(address), 16).rightJustified(8, '0').toUpper();
        };
        table += "eth0\t" + hex(destination) + '\t' + hex(gateway) + '\t' +
                 QByteArray::number(flags, 16).rightJustified(4, '0') + "\t0\t0\t100\t" +
                 hex(mask) + "\t0\t0\t0\n";
        const QHostAddress address(gateway);
        if (destination == 0 && mask == 0 && gateway != 0 && (flags & 3) == 3 &&
            !expected.contains(address))
            expected.append(address);
    }
    Fuzz::check(SystemStationNetwork::parseDefaultGateways(table) == expected,
                "the default gateways of a table are not those it holds");
}

} // namespace

TARVO_FUZZ_TARGET(route_table)
{
    Fuzz::Input in(data, size);
    if (in.choose(2) == 0)
        anyTable(in.rest());
    else
        writtenTable(in);
}
