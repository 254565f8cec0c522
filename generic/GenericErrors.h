#pragma once

#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"

#include <QString>

// Failures of the generic pages carry this code: they have no entry in the message
// catalogs, their texts are fixed.
inline constexpr int GenericPageErrorCode = -500;

// A command that finds its request still running is turned down with the catalog's
// "(SNMPClass) Transport is in use!": the request's one line to the device is taken.
inline constexpr int RequestStillRunningCode = ErrorCode::TransportInUse;

inline QString RequestStillRunningText()
{
    return MessageOf(RequestStillRunningCode);
}
