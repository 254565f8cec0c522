#pragma once

#include <QHostAddress>
#include <QList>

// What the station knows about its own network: the IPv4 addresses of its interfaces
// with their netmasks, and its default gateways. Tests feed their own.
class StationNetwork
{
public:
    struct Interface
    {
        QHostAddress address;
        QHostAddress netmask;
    };

    virtual ~StationNetwork() = default;
    virtual QList<Interface> interfaces() const = 0;
    virtual QList<QHostAddress> defaultGateways() const = 0;
};
