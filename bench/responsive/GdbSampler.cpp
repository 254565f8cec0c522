/*
 * Attaches gdb to this same process and, on request, takes the call stack of thread 1 while the
 * other threads keep running. The constructor forks gdb with pipes on its input and output, then
 * waits for an echoed marker. sample stops thread 1, asks for its backtrace followed by a second
 * marker, resumes the thread, and keeps only the frame lines. Each read runs up to a marker under
 * a deadline, and drain first discards leftover output so that a sample never sees the tail of an
 * earlier answer.
 */
#include "GdbSampler.h"

#include <QDeadlineTimer>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kAttachMs = 60000;
constexpr int kStopMs = 3000;
constexpr int kStackMs = 10000;
constexpr int kFrames = 40;
const QByteArray kReady = "@@tarvo-ready@@";
const QByteArray kStackEnd = "@@tarvo-stack@@";
} // namespace

GdbSampler::GdbSampler()
{
    int toGdb[2];
    int fromGdb[2];
    // O_CLOEXEC keeps these pipe ends out of other programs this process starts. dup2 in the child
    // still gives gdb descriptors without the flag.
    if (::pipe2(toGdb, O_CLOEXEC) != 0 || ::pipe2(fromGdb, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for gdb");
        return;
    }
    const QByteArray pid = QByteArray::number(::getpid());
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(toGdb[0], STDIN_FILENO);
        ::dup2(fromGdb[1], STDOUT_FILENO);
        ::dup2(fromGdb[1], STDERR_FILENO);
        ::unsetenv("DEBUGINFOD_URLS"); // symbols come from this machine only
        ::execlp("gdb", "gdb", "-q", "-nx", "-iex", "set debuginfod enabled off", "-iex",
                 "set non-stop on", "-iex", "set pagination off", "-iex", "set confirm off", "-iex",
                 "set width 0", "-iex", "set print thread-events off", "-p", pid.constData(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toGdb[0]);
    ::close(fromGdb[1]);
    m_toGdb = toGdb[1];
    m_fromGdb = fromGdb[0];
    // The pipe ends are stored even when fork fails, so the destructor still closes them through
    // its m_toGdb branch.
    if (m_pid < 0) {
        m_error = QStringLiteral("cannot start gdb");
        return;
    }
    // Where the system lets only a parent trace its children, gdb may trace this process.
    ::prctl(PR_SET_PTRACER, m_pid, 0, 0, 0);
    QByteArray said;
    // In non-stop mode, continue -a resumes every thread that gdb stopped on attaching. The echoed
    // marker appears only after gdb has handled the commands before it, so its arrival within a
    // minute shows the attach worked.
    m_attached =
        send("continue -a &\necho " + kReady + "\\n\n") && readUntil(kReady, kAttachMs, &said);
    if (!m_attached)
        m_error = QStringLiteral("gdb did not attach: %1")
                      .arg(QString::fromLocal8Bit(said.right(400)).trimmed());
}

GdbSampler::~GdbSampler()
{
    if (m_pid > 0) {
        if (m_attached)
            send("detach\nquit\n");
        ::close(m_toGdb);
        const QDeadlineTimer deadline(10000);
        int status = 0;
        // gdb gets ten seconds to detach and quit, checked every 20 ms, and is then killed so the
        // destructor cannot hang.
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            ::usleep(20000);
        }
    } else if (m_toGdb >= 0) {
        ::close(m_toGdb);
    }
    if (m_fromGdb >= 0)
        ::close(m_fromGdb);
}

bool GdbSampler::send(const QByteArray& commands)
{
    qsizetype written = 0;
    while (written < commands.size()) {
        const ssize_t n =
            ::write(m_toGdb, commands.constData() + written, size_t(commands.size() - written));
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

bool GdbSampler::readUntil(const QByteArray& marker, int timeoutMs, QByteArray* out)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!out->contains(marker)) {
        pollfd fd{m_fromGdb, POLLIN, 0};
        const int left = int(deadline.remainingTime());
        // Each poll waits only for the time left, so the whole read stays within timeoutMs however
        // many chunks arrive. End of file or an error also returns false.
        if (left <= 0 || ::poll(&fd, 1, left) <= 0)
            return false;
        char buffer[8192];
        const ssize_t n = ::read(m_fromGdb, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        out->append(buffer, n);
    }
    return true;
}

void GdbSampler::drain()
{
    if (!m_attached)
        return;
    pollfd fd{m_fromGdb, POLLIN, 0};
    char buffer[8192];
    while (::poll(&fd, 1, 0) > 0 && ::read(m_fromGdb, buffer, sizeof buffer) > 0) {
    }
}

QStringList GdbSampler::sample()
{
    if (!m_attached)
        return {};
    drain();
    QByteArray said;
    // The stop of thread 1 is reported as 'Thread 1 "name" stopped.'.
    if (!send("thread 1\ninterrupt\n") || !readUntil("stopped.", kStopMs, &said))
        return {QStringLiteral("gdb: the thread did not stop")};
    said.clear();
    // The continue is queued behind the marker, so thread 1 resumes as soon as its backtrace has
    // been printed.
    if (!send("bt " + QByteArray::number(kFrames) + "\necho " + kStackEnd + "\\n\ncontinue &\n") ||
        !readUntil(kStackEnd, kStackMs, &said))
        return {QStringLiteral("gdb: no call stack")};
    QStringList frames;
    for (const QByteArray& line : said.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('#'))
            frames.append(QStringLiteral("gdb: ") + QString::fromLocal8Bit(trimmed));
    }
    return frames;
}
