#pragma once

#include <QString>
#include <optional>

namespace DeviceCatalog {
struct Variable;
}

// The checks the pages make on a value before they write it, for a value given by name
// (tarvoctl set): its type (number, address, MAC address, text), the page's ranges and
// lengths, and the option list's labels.
namespace ValueCheck {

// A number range a page enforces, with the message the page shows when it is left.
struct Range
{
    qint64 low;
    qint64 high;
    const char* message;
};

// The range of a variable (by its name), when a page enforces one.
std::optional<Range> RangeOf(const QString& name);

// Checks value for variable v. On success returns an empty text and leaves in value what is
// to be sent (an option given by its number or label; a WEP key given as characters turned
// into hex). Otherwise returns why the value is refused.
QString Check(const DeviceCatalog::Variable& v, QString& value);

} // namespace ValueCheck
