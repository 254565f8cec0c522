#pragma once

#include <QString>

// Splitting a chosen file's path into the folder the TFTP server serves and the bare name the
// device is told. Both "/" and "\" separate folders.
namespace TransferPath {

// Index of the last "/" or "\" in the path; -1 when there is none.
qsizetype LastSeparator(const QString& path);
// True when the path names a folder at all (contains a separator).
bool HasFolder(const QString& path);
// True when the path ends with a separator (a folder, not a file).
bool EndsWithSeparator(const QString& path);
// Everything before the last separator ("/" alone for a file in the root folder); empty
// without a separator.
QString FolderOf(const QString& path);
// Everything after the last separator; the whole path without one.
QString NameOf(const QString& path);

} // namespace TransferPath
