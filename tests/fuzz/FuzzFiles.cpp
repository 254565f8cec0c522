#include "fuzz/FuzzFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace FuzzFiles {

QString folder()
{
    static const QTemporaryDir dir(QDir(QFile::exists(QStringLiteral("/dev/shm"))
                                            ? QStringLiteral("/dev/shm")
                                            : QDir::tempPath())
                                       .filePath(QStringLiteral("tarvo-fuzz-XXXXXX")));
    return dir.path();
}

QString write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace FuzzFiles
