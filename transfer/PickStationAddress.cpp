#include "transfer/PickStationAddress.h"

#include "transfer/SystemStationNetwork.h"

#include <QLineEdit>
#include <optional>

namespace {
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

bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask,
                        const StationNetwork& network)
{
    const QList<StationNetwork::Interface> interfaces = network.interfaces();

    // The station's interface in the device's own subnet.
    const auto device = ipv4(deviceAddress);
    const auto mask = ipv4(deviceMask);
    if (device && mask) {
        const quint32 deviceNet = *device & *mask;
        for (const StationNetwork::Interface& iface : interfaces) {
            if ((value(iface.address) & value(iface.netmask)) == deviceNet) {
                if (edit)
                    edit->setText(iface.address.toString());
                return true;
            }
        }
    }

    // Otherwise the device is reached through a default gateway: the interface whose
    // subnet holds the first gateway that one of the interfaces can reach.
    for (const QHostAddress& gateway : network.defaultGateways()) {
        const quint32 gw = value(gateway);
        for (const StationNetwork::Interface& iface : interfaces) {
            const quint32 ifMask = value(iface.netmask);
            if (ifMask != 0 && (gw & ifMask) == (value(iface.address) & ifMask)) {
                if (edit)
                    edit->setText(iface.address.toString());
                return true;
            }
        }
    }
    return false;
}

bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask)
{
    return PickStationAddress(edit, deviceAddress, deviceMask, SystemStationNetwork());
}
