#pragma once

#include <QString>

// Checks that pages run on the addresses the user types. They report nothing themselves.
namespace AddressCheck {
// A class A to C unicast host address in dotted form: four fields, 1..223, 0..255, 0..255,
// 1..254. No blanks are removed first.
bool IsValidIPAddress(const QString& text);
// A dotted subnet mask of prefix length 2 to 31.
bool IsValidSubnetMask(const QString& text);
} // namespace AddressCheck
