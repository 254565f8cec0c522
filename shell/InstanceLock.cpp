/*
 * Builds a lock file path per name and holds an exclusive flock on it through m_fd. Acquire first
 * releases any lock already held; Release and the destructor unlock and close the descriptor.
 */
#include "shell/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    Release();
}

QString InstanceLock::LockFilePath(const QString& name)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    QString safe;
    // Each byte outside A-Z, a-z, 0-9, '.', '-' and '_' becomes %XX in upper-case hex, so "my app"
    // gives "my%20app".
    for (const char c : name.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '.' || u == '-' || u == '_')
            safe += QLatin1Char(c);
        else
            safe += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return folder + QStringLiteral("/tarvo600-") + safe + QStringLiteral(".lock");
}

bool InstanceLock::Acquire(const QString& name)
{
    Release();
    const QByteArray path = QFile::encodeName(LockFilePath(name));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // another user's lock file
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; the descriptor is then
    // closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
