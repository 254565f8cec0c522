/*
 * Reads the station's real network. Interfaces come from QNetworkInterface, and default gateways
 * come from a routing table file whose path is given at construction. The file is read whole on
 * each defaultGateways call and passed to the static parser, which tests can also feed text
 * directly.
 */
#include "tftp/SystemStationNetwork.h"

#include <QFile>
#include <QNetworkInterface>
#include <cstring>

SystemStationNetwork::SystemStationNetwork(QString routeTable) : m_routeTable(std::move(routeTable))
{
}

QList<StationNetwork::Interface> SystemStationNetwork::interfaces() const
{
    QList<Interface> result;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : all) {
        // Only interfaces that are up count. Each IPv4 entry becomes its own Interface, so an
        // interface with two addresses yields two.
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            result.push_back({entry.ip(), entry.netmask()});
        }
    }
    return result;
}

QList<QHostAddress> SystemStationNetwork::defaultGateways() const
{
    QFile file(m_routeTable);
    // An unreadable table gives no gateways, and then only same-subnet interfaces can be found.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseDefaultGateways(file.readAll());
}

QList<QHostAddress> SystemStationNetwork::parseDefaultGateways(const QByteArray& table)
{
    constexpr uint RouteUp = 0x1;
    constexpr uint RouteGateway = 0x2;
    QList<QHostAddress> result;
    const QList<QByteArray> lines = table.split('\n');
    // Starts at 1 to skip the header line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // Fewer than 8 fields cannot hold the mask column (fields[7]), so the line is skipped.
        if (fields.size() < 8)
            continue;
        bool ok[4] = {};
        // The columns are hexadecimal, and a line with any unparsable column is skipped.
        const uint destination = fields[1].toUInt(&ok[0], 16);
        const uint gateway = fields[2].toUInt(&ok[1], 16);
        const uint flags = fields[3].toUInt(&ok[2], 16);
        const uint mask = fields[7].toUInt(&ok[3], 16);
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            continue;
        if (destination != 0 || mask != 0 || gateway == 0 || (flags & RouteUp) == 0 ||
            (flags & RouteGateway) == 0)
            continue;
        // The kernel prints the address as the native value of its network-order bytes.
        const quint32 native = gateway;
        unsigned char bytes[4];
        // Copying the value's bytes in memory order recovers the wire order, and the first byte
        // becomes the most significant. Example: on a little-endian host the field 0101A8C0 gives
        // bytes C0 A8 01 01, which is 192.168.1.1.
        std::memcpy(bytes, &native, 4);
        const QHostAddress address(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 |
                                   quint32(bytes[2]) << 8 | quint32(bytes[3]));
        // A gateway listed by several default routes is kept once, where it first appears.
        if (!result.contains(address))
            result.push_back(address);
    }
    return result;
}
