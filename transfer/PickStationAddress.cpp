/*
 * Fills a line edit with the station address StationAddressFor picks for a device's address and
 * mask; the shorter overload uses SystemStationNetwork.
 */
#include "transfer/PickStationAddress.h"

#include "tftp/SystemStationNetwork.h"

#include <QLineEdit>

bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask,
                        const StationNetwork& network)
{
    const QString address = StationAddressFor(deviceAddress, deviceMask, network);
    if (address.isEmpty())
        return false;
    // With a null edit the call still answers whether such an address exists.
    if (edit)
        edit->setText(address);
    return true;
}

bool PickStationAddress(QLineEdit* edit, const QString& deviceAddress, const QString& deviceMask)
{
    return PickStationAddress(edit, deviceAddress, deviceMask, SystemStationNetwork());
}
