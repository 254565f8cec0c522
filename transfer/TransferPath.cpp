#include "transfer/TransferPath.h"

#include <algorithm>

namespace TransferPath {

qsizetype LastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

bool HasFolder(const QString& path)
{
    return LastSeparator(path) >= 0;
}

bool EndsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

QString FolderOf(const QString& path)
{
    const qsizetype at = LastSeparator(path);
    if (at < 0)
        return {};
    // A file directly in "/" is served from "/", not from an empty root (which would make
    // the server expect absolute names).
    return at == 0 ? path.left(1) : path.left(at);
}

QString NameOf(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

} // namespace TransferPath
