#pragma once

#include <QString>

// The engine-boots file: plain text, one line per engine identifier,
// "<engine identifier> <boots>".
namespace SnmpBootCounter {

// Results of read(): the value was found; no line for this engine; no file.
// Any other failure (file present but unreadable, damaged line) is ReadFailed.
enum ReadResult
{
    Found = 0,
    NoEntry = -1,
    NoFile = -2,
    ReadFailed = -3
};

ReadResult read(const QString& path, const QString& engineId, qint64& value);

// Stores the value for the engine, keeping the other engines' lines. Creates the file.
bool save(const QString& path, const QString& engineId, qint64 value);

// directory + "/" + "DeRAVA_PP_BootCounter" (bare name for an empty directory).
QString filePath(const QString& directory);

} // namespace SnmpBootCounter
