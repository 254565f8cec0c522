/*
 * Works out which of the station's own IPv4 addresses a device can reach, from the device's
 * address and mask and a StationNetwork. It also masks addresses and asks the kernel which source
 * address its routing would use. Text addresses become host-order 32-bit values through ipv4,
 * which refuses anything that is not IPv4. All subnet tests are bitwise ANDs of those values.
 */
#include "tftp/StationAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Trims the text and gives a value only for an IPv4 address, so an IPv6 text and garbage both give
// nothing.
std::optional<quint32> ipv4(const QString& text)
{
    const QHostAddress address(text.trimmed());
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    if (!ok || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return value;
}

quint32 value(const QHostAddress& address)
{
    return address.toIPv4Address();
}
} // namespace

QString NetworkPart(const QString& address, const QString& mask)
{
    const auto a = ipv4(address);
    const auto m = ipv4(mask);
    if (!a || !m)
        return {};
    return QHostAddress(*a & *m).toString();
}

QString StationAddressFor(const QString& deviceAddress, const QString& deviceMask,
                          const StationNetwork& network)
{
    const QList<StationNetwork::Interface> interfaces = network.interfaces();

    // The station's interface in the device's own subnet.
    const auto device = ipv4(deviceAddress);
    const auto mask = ipv4(deviceMask);
    if (device && mask) {
        const quint32 deviceNet = *device & *mask;
        for (const StationNetwork::Interface& iface : interfaces) {
            if ((value(iface.address) & value(iface.netmask)) == deviceNet)
                return iface.address.toString();
        }
    }

    // Otherwise the device is reached through a default gateway: the interface whose
    // subnet holds the first gateway that one of the interfaces can reach.
    for (const QHostAddress& gateway : network.defaultGateways()) {
        const quint32 gw = value(gateway);
        for (const StationNetwork::Interface& iface : interfaces) {
            const quint32 ifMask = value(iface.netmask);
            // A zero netmask would match every gateway, so such interfaces are skipped here.
            if (ifMask != 0 && (gw & ifMask) == (value(iface.address) & ifMask))
                return iface.address.toString();
        }
    }
    return {};
}

QString RouteSourceAddress(const QString& host)
{
    const auto target = ipv4(host);
    if (!target)
        return {};
    // Connecting a datagram socket sends nothing; it only makes the kernel choose the route.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(*target);
    QString result;
    // If no route leads to the target, connect fails and the result stays empty.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            result = QHostAddress(ntohl(local.sin_addr.s_addr)).toString();
    }
    ::close(fd);
    return result;
}
