#pragma once

#include "tftp/StationNetwork.h"

#include <QString>

// The station's own address that a device can reach, given by the device's address and
// subnet mask. First choice: the first interface whose network part equals the device's.
// Otherwise: the first default gateway that lies in the subnet of one of the station's
// interfaces, and that interface's address. Empty when neither exists.
QString StationAddressFor(const QString& deviceAddress, const QString& deviceMask,
                          const StationNetwork& network);

// The dotted network part of an address under a mask (each octet ANDed); empty when
// either is not an IPv4 address.
QString NetworkPart(const QString& address, const QString& mask);

// The local address this station sends from to reach the host (the routing table's choice);
// empty when the host is not an IPv4 address or no route leads there.
QString RouteSourceAddress(const QString& host);
