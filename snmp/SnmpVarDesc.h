#pragma once

#include <QtGlobal>

class CvOptionList;

// Static descriptor of one variable, written by pages as constant arrays ended by a record
// whose Oid is nullptr:
//   static const SnmpVarDesc kLan[] = {
//       {"1.3.6.1.4.1.32473.11.37.4.1.1", "IP Address", ValueText::IpAddress, ReadWrite},
//       {"1.3.6.1.4.1.32473.11.37.4.1.3", "DHCP", ValueText::Integer, ReadWrite, &DhcpOptions},
//       {nullptr},
//   };
struct SnmpVarDesc
{
    const char* Oid; // dotted OID without instance (kind 1: with instance); "" allowed
    const char* Name = nullptr;
    quint32 Syntax = 0;
    quint32 Access = 0;
    CvOptionList* Options = nullptr;
    const char* GetExpression = nullptr;
    const char* SetExpression = nullptr;
    const char* Extra = nullptr;   // carried and copied, not interpreted
    const char* Value = nullptr;   // optional initial value
    const char* LastOid = nullptr; // optional initial walk position
};

// Access flag bits of a variable.
namespace SnmpAccess {
inline constexpr quint32 IndexColumn = 0x01; // value column decoded from the row index
inline constexpr quint32 Read = 0x02;
inline constexpr quint32 Write = 0x04;
inline constexpr quint32 ShownOnly = 0x08; // value column, not fetched
inline constexpr quint32 Leading = 0x10;   // leading list-view column, never fetched
inline constexpr quint32 Off = 0x20;       // switched off
inline constexpr quint32 Implied = 0x40;   // last index column without length prefix
inline constexpr quint32 ReadWrite = Read | Write;
} // namespace SnmpAccess
