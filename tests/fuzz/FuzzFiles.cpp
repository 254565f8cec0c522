#include "fuzz/FuzzFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace FuzzFiles {

namespace {
// The folder of all fuzz runs: in memory where the system offers it.
QString base()
{
    const QString top =
        QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return top + QStringLiteral("/tarvo-fuzz");
}

// libFuzzer ends a run without destructors, so each process removes the folders that
// processes which have ended left behind, and names its own by its process id.
void removeLeftovers(const QDir& dir)
{
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(dir.filePath(name)).removeRecursively();
    }
}
} // namespace

QString folder()
{
    static const QString path = [] {
        const QDir dir(base());
        QDir().mkpath(dir.path());
        removeLeftovers(dir);
        const QString own = dir.filePath(QString::number(QCoreApplication::applicationPid()));
        QDir(own).removeRecursively();
        QDir().mkpath(own);
        return own;
    }();
    return path;
}

QString write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QStringList entries(const QString& folder, Entries which)
{
    QStringList names;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return names;
    // The entries in blocks read into the stack: opendir() would allocate a large buffer for
    // every listing.
    alignas(8) char block[4096];
    while (true) {
        const long size = ::syscall(SYS_getdents64, fd, block, sizeof block);
        if (size <= 0)
            break;
        for (long at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(block + at);
            at += entry->d_reclen;
            const QString name = QFile::decodeName(entry->d_name);
            if (name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            if (which == Entries::FilesOnly &&
                (entry->d_type == DT_DIR || (entry->d_type == DT_UNKNOWN &&
                                             QFileInfo(folder + QLatin1Char('/') + name).isDir())))
                continue;
            names.append(name);
        }
    }
    ::close(fd);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace FuzzFiles
