/*
 * Path helpers that let platform paths written with backslashes be used with forward slashes.
 */
#include "device/PathUtil.h"

QString NormalizeSeparators(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    // Either separator counts, so "C:\M\" and "C:/M/" both get no extra slash.
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
