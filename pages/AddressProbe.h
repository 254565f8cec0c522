#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// Addresses as numbers, and whether a host answers on an address.

// A dotted address text as a 32-bit number, read left to right: at each dot the group's
// decimal value is added and the sum shifted left by 8 bits; the last group is added at the
// end. A text without dots gives its own value ("20" -> 20), so a pool size passes
// unchanged. An empty or non-numeric group counts as 0, or as emptyGroup when a dot ends it.
quint32 AddressToNumber(const QString& text, qint32 emptyGroup = 0);

// start <= address < start + count, all unsigned 32-bit numbers (as the device compares).
bool InAddressRange(quint32 address, quint32 start, quint32 count);

enum class AddressUse
{
    Free,   // no echo reply (or the text names no host: "Unable to resolve " was shown)
    InUse,  // a host answered one of the echo requests
    Unknown // no echo socket could be opened: the probe cannot run (a message was shown)
};

// The ICMP echo probe: up to three echo requests to the address, each awaited for up to one
// second; any echo reply from that address carrying our identifier and one of our sequence
// numbers means "in use". Messages go through the message seam with parent as owner.
AddressUse ProbeAddress(const QString& text, QWidget* parent = nullptr);
// ProbeAddress(...) == AddressUse::InUse.
bool IsAddressInUse(const QString& text, QWidget* parent = nullptr);
