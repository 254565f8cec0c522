#pragma once

#include <QString>

// Failures of the generic pages carry this code: they have no entry in the message
// catalogs, their texts are fixed.
inline constexpr int GenericPageErrorCode = -500;

// Status line text when a command finds its request still running.
inline QString RequestStillRunningText()
{
    return QStringLiteral("(DeRAVA++) The previous request has not finished yet!");
}
