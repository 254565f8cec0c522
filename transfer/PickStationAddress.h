#pragma once

#include "tftp/StationAddress.h"

#include <QString>

class QLineEdit;

// Puts the station's own address that the device can reach (StationAddressFor) into the
// edit. Answers false, leaving the edit unchanged and showing nothing, when there is none.
bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask,
                        const StationNetwork& network);

// The same over the station's real network.
bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask);
