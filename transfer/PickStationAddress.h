#pragma once

#include "transfer/StationNetwork.h"

#include <QString>

class QLineEdit;

// Finds the station's own address that the device can reach and puts it into the
// edit. The device is given by its address and subnet mask (the main window's
// address cells). First choice: the first interface whose network part equals the
// device's. Otherwise: the first default gateway that lies in the subnet of one of the
// station's interfaces, and that interface's address. Answers false, leaving the edit
// unchanged and showing nothing, when neither exists.
bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask,
                        const StationNetwork& network);

// The same over the station's real network.
bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask);

// The dotted network part of an address under a mask (each octet ANDed); empty when
// either is not an IPv4 address.
QString NetworkPart(const QString& address, const QString& mask);
