#pragma once

#include "tftp/StationNetwork.h"

#include <QByteArray>
#include <QString>

// The station's real network: interfaces that are up (QNetworkInterface) and the
// default gateways of the kernel's routing table (/proc/net/route).
class SystemStationNetwork : public StationNetwork
{
public:
    explicit SystemStationNetwork(QString routeTable = QStringLiteral("/proc/net/route"));

    QList<Interface> interfaces() const override;
    QList<QHostAddress> defaultGateways() const override;

    // The gateways of the default routes (destination and mask 0, flags up and
    // gateway) in a routing table in the /proc/net/route layout, each once, in order.
    static QList<QHostAddress> parseDefaultGateways(const QByteArray& table);

private:
    QString m_routeTable;
};
