// The TFTP server as a device or any other host on the network meets it: requests for
// announced and unannounced names (a page's announcements, and one device's files as
// tarvoctl announces them, written to a file or kept in memory), blocks, acknowledgements,
// errors and stray datagrams from other ports, timeouts and cancelled transfers, all from the
// fuzzer's bytes and without sockets. Besides crashes, the target checks every packet the server
// sends, that a DATA block carries the file's bytes at its place, that only announced files move,
// that nothing outside the root folder is read or written, and that every session ends.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "tftp/CvTFTPServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QSet>
#include <array>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr int kMaxOperations = 48;
constexpr qint64 kLongAfter = 1000LL * 1000 * 1000; // ms: every deadline has passed

// The files a device may read, with sizes around the block size.
struct ReadFile
{
    const char* name;
    int size;
};
constexpr ReadFile kReadFiles[] = {
    {"f0.bin", 0}, {"f1.bin", 700}, {"f2.bin", 1024}, {"sub/f3.bin", 512}};

// Byte at offset of read file k: a different pattern for every file and place.
char patternByte(int file, qint64 offset)
{
    return char((offset * 7 + file * 31 + 1 + offset / 512) & 0xff);
}

QByteArray patternFile(int file, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = patternByte(file, i);
    return bytes;
}

// A folder with the root, a subfolder and, beside the root, a file no request may reach.
class Fixture
{
public:
    Fixture()
    {
        base = FuzzFiles::folder() + QStringLiteral("/tftp");
        QDir(base).removeRecursively();
        root = base + QStringLiteral("/root");
        QDir().mkpath(root + QStringLiteral("/sub"));
        QDir().mkpath(base + QStringLiteral("/outside"));
        writeFile(base + QStringLiteral("/outside/secret"), kSecret);
        for (int k = 0; k < int(std::size(kReadFiles)); ++k)
            contents.append(patternFile(k, kReadFiles[k].size));
    }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        Fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "fixture not writable");
        file.write(bytes);
    }

    // Every read file as it should be, no uploaded file.
    void reset()
    {
        // The last run's check saw only the read files, and none was written since.
        if (std::exchange(m_onlyReadFiles, false) && !m_dirty)
            return;
        QStringList keep;
        for (const ReadFile& file : kReadFiles)
            keep.append(root + QLatin1Char('/') + QLatin1String(file.name));
        for (const QString& folder : {root, root + QStringLiteral("/sub")}) {
            const QDir dir(folder);
            for (const QString& name : FuzzFiles::entries(folder, FuzzFiles::Entries::FilesOnly)) {
                if (!keep.contains(dir.filePath(name))) {
                    QFile::remove(dir.filePath(name));
                    m_dirty = true;
                }
            }
        }
        if (!m_dirty)
            return;
        for (int k = 0; k < int(std::size(kReadFiles)); ++k)
            writeFile(root + QLatin1Char('/') + QLatin1String(kReadFiles[k].name), contents[k]);
        m_dirty = false;
    }

    void markDirty() { m_dirty = true; }

    static QStringList readFileNames()
    {
        QStringList names;
        for (const ReadFile& file : kReadFiles)
            names.append(QFileInfo(QLatin1String(file.name)).fileName());
        return names;
    }

    // Nothing outside the root folder changed, and the root holds only the read files,
    // its subfolder and files of the names given.
    // Records whether the root holds only the read files, so that the next reset() has nothing
    // to do.
    void checkUntouched(const QSet<QString>& written)
    {
        const auto entries = [](const QString& folder) { return FuzzFiles::entries(folder); };
        // Outside the root, what was checked is read again only when a folder or the file
        // there changed since (an entry made or removed changes its folder's time).
        const QString secretPath = base + QStringLiteral("/outside/secret");
        const std::array<Stamp, 3> outside = {
            stampOf(base), stampOf(base + QStringLiteral("/outside")), stampOf(secretPath)};
        if (outside != m_checkedOutside) {
            QFile secret(secretPath);
            Fuzz::check(secret.open(QIODevice::ReadOnly) && secret.readAll() == kSecret,
                        "a file outside the root folder changed");
            Fuzz::check(entries(base) ==
                            QStringList({QStringLiteral("outside"), QStringLiteral("root")}),
                        "a file appeared beside the root folder");
            Fuzz::check(entries(base + QStringLiteral("/outside")) ==
                            QStringList({QStringLiteral("secret")}),
                        "a file appeared outside the root folder");
            m_checkedOutside = outside;
        }
        QSet<QString> known = written;
        for (const QString& name : readFileNames())
            known.insert(name);
        known.insert(QStringLiteral("sub"));
        const QStringList inRoot = entries(root);
        const QStringList inSub = entries(root + QStringLiteral("/sub"));
        for (const QString& name : inRoot + inSub)
            Fuzz::check(known.contains(name), "an unknown file was left in the root folder", name);
        m_onlyReadFiles =
            inRoot == QStringList({QStringLiteral("f0.bin"), QStringLiteral("f1.bin"),
                                   QStringLiteral("f2.bin"), QStringLiteral("sub")}) &&
            inSub == QStringList({QStringLiteral("f3.bin")});
    }

    QString base;
    QString root;
    QList<QByteArray> contents;

private:
    // What tells whether a file or folder changed: its inode, size and modification time.
    struct Stamp
    {
        ino_t inode = 0;
        off_t size = -1;
        long long seconds = 0;
        long nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path)
    {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return {};
        return {status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    }

    static inline const QByteArray kSecret = QByteArrayLiteral("SECRET");
    // None before the first check.
    std::optional<std::array<Stamp, 3>> m_checkedOutside;
    bool m_dirty = true;
    bool m_onlyReadFiles = false;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

struct Sent
{
    QByteArray packet;
    QHostAddress to;
    quint16 port;
};

class Harness
{
public:
    Harness()
    {
        // Sockets are never used for traffic here; asking the system for a proxy for every
        // session's socket would cost more than the session.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        const Fixture& f = fixture();
        m_names = QStringList{QStringLiteral("f0.bin"),
                              QStringLiteral("f1.bin"),
                              QStringLiteral("f2.bin"),
                              QStringLiteral("sub/f3.bin"),
                              QStringLiteral("up.dcf"),
                              QStringLiteral("sub/up2.dcf"),
                              QStringLiteral("../outside/secret"),
                              QStringLiteral("sub/../f1.bin"),
                              QStringLiteral("./f1.bin"),
                              QStringLiteral("F1.BIN"),
                              QStringLiteral("sub"),
                              QStringLiteral("sub\\f3.bin"),
                              QStringLiteral("/etc/passwd"),
                              f.root + QStringLiteral("/f1.bin"),
                              f.root + QStringLiteral("/up.dcf"),
                              f.root + QStringLiteral("/sub/../f2.bin"),
                              f.base + QStringLiteral("/outside/secret"),
                              f.root + QStringLiteral("/sub/up2.dcf"),
                              QString()};
        m_server.SetSender(
            [this](const char* packet, qint64 size, const QHostAddress& to, quint16 port) {
                m_sent.push_back({QByteArray(packet, qsizetype(size)), to, port});
                checkPacket(m_sent.back());
                return true;
            });
        m_server.SetObserver([this](const CvTFTPMsg& msg, bool&) { observe(msg); });
        m_server.Start(fixture().root, 0);
    }

    void run(Fuzz::Input& in);

private:
    // A name a page may announce: one of the files of the fixture, in any spelling, but not a
    // path outside it (with an empty root the page's absolute path is served as it is).
    QString announcedName(Fuzz::Input& in) const
    {
        QString n = name(in);
        const bool outside = n == QLatin1String("/etc/passwd") ||
                             n.startsWith(fixture().base + QStringLiteral("/outside"));
        if (outside || (m_root.isEmpty() && QDir::isAbsolutePath(n) &&
                        !n.startsWith(fixture().root + QLatin1Char('/'))))
            return QString();
        return n;
    }

    QString name(Fuzz::Input& in) const
    {
        if (in.choose(8) == 0)
            return in.text(40);
        return m_names[int(in.choose(size_t(m_names.size())))];
    }

    QHostAddress address(Fuzz::Input& in) const
    {
        return in.choose(4) == 0 ? QHostAddress(QStringLiteral("127.0.0.2"))
                                 : QHostAddress(QHostAddress::LocalHost);
    }

    quint16 port(Fuzz::Input& in) const { return quint16(3000 + in.choose(3)); }

    void checkPacket(const Sent& sent);
    void observe(const CvTFTPMsg& msg);
    void request(Fuzz::Input& in);
    void toSession(Fuzz::Input& in);
    // Whether a request for the name must be served: the name announced for the direction,
    // and a file of the fixture that the root reaches.
    bool isServed(int opcode, const QString& fileName, const QHostAddress& from) const;
    // Block number of the last DATA (3) or ACK (4) sent to a session's device.
    int lastBlockTo(const CvTFTPMsg& msg, int opcode) const;
    void announce(Fuzz::Input& in);
    void finish();

    CvTFTPServer m_server;
    QStringList m_names;
    std::vector<Sent> m_sent;
    QSet<QString> m_announcedRead;
    QSet<QString> m_announcedWrite;
    QString m_currentRead;
    QString m_currentWrite;
    // Files uploaded in this run, which a device may read back.
    QList<QByteArray> m_uploaded;
    QString m_root;
    // One device's announcements (tarvoctl's) still standing.
    struct DeviceFile
    {
        int number;
        QHostAddress client;
        int opcode;
        QString name;
        QString localPath; // empty: kept in memory
        qint64 limit;
    };
    std::vector<DeviceFile> m_deviceFiles;
    bool m_deviceFilesUsed = false; // a device's write into the root's upload file was announced
    const DeviceFile* deviceFile(int number) const
    {
        for (const DeviceFile& d : m_deviceFiles)
            if (d.number == number)
                return &d;
        return nullptr;
    }
    void announceForDevice(Fuzz::Input& in);
    void withdrawDeviceFiles();
};

void Harness::checkPacket(const Sent& sent)
{
    const QByteArray& p = sent.packet;
    Fuzz::check(p.size() >= 4, "a packet shorter than 4 bytes was sent");
    const int opcode = (quint8(p[0]) << 8) | quint8(p[1]);
    const int block = (quint8(p[2]) << 8) | quint8(p[3]);
    switch (opcode) {
    case 3: {
        Fuzz::check(p.size() <= 4 + 512, "a DATA packet is larger than a block");
        Fuzz::check(block >= 1, "a DATA packet has block number 0");
        // The bytes of one of the read files at the block's place, and all of what is left
        // of it up to a block.
        const qint64 offset = qint64(block - 1) * 512;
        const QByteArray data = p.mid(4);
        bool matches = false;
        const QList<QByteArray> files = fixture().contents + m_uploaded;
        for (int k = 0; k < files.size() && !matches; ++k) {
            const QByteArray& file = files[k];
            matches = file.mid(offset, 512) == data &&
                      data.size() == qMax<qint64>(0, qMin<qint64>(512, file.size() - offset));
        }
        Fuzz::check(matches, "a DATA block does not carry a file's bytes at its place",
                    QStringLiteral("block %1, %2 bytes").arg(block).arg(data.size()));
        break;
    }
    case 4:
        Fuzz::check(p.size() == 4, "an ACK packet is not 4 bytes");
        break;
    case 5:
        Fuzz::check(p.size() == 5 && p[4] == '\0', "an ERROR packet is not 5 bytes");
        Fuzz::check(block <= 7, "an ERROR packet has an unknown code");
        break;
    default:
        Fuzz::fail("the server sent a packet that is neither DATA, ACK nor ERROR");
    }
    Fuzz::check(sent.to.protocol() == QAbstractSocket::IPv4Protocol &&
                    (sent.to.toIPv4Address() >> 24) == 127,
                "a packet went to an address no datagram came from");
}

void Harness::observe(const CvTFTPMsg& msg)
{
    Fuzz::check(!CvTFTPStatus::message(msg.status).isEmpty() &&
                    msg.statusText == CvTFTPStatus::message(msg.status),
                "a status without its message");
    Fuzz::check(msg.request == 1 || msg.request == 2, "a session of an unknown request");
    if (msg.status == CvTFTPStatus::Transferring || msg.status == CvTFTPStatus::Success) {
        const QSet<QString>& announced = msg.request == 1 ? m_announcedRead : m_announcedWrite;
        Fuzz::check(announced.contains(msg.fileName), "a file moves that was not announced",
                    msg.fileName);
        if (msg.request == 2)
            fixture().markDirty();
    }
    if (msg.status == CvTFTPStatus::Success) {
        // The last block is the short one, and a read has sent a whole file.
        Fuzz::check(msg.lastBlockSize >= 0 && msg.lastBlockSize < 512,
                    "a transfer ends with a full block", msg.fileName);
        bool wholeFile = msg.request == 2;
        for (const QByteArray& file : fixture().contents + m_uploaded)
            wholeFile = wholeFile || file.size() == msg.bytes;
        Fuzz::check(wholeFile, "a read ends before the end of its file", msg.fileName);
    }
    const DeviceFile* device = msg.announcement != 0 ? deviceFile(msg.announcement) : nullptr;
    if (msg.announcement != 0 && msg.status >= 0)
        Fuzz::check(device && device->client.isEqual(QHostAddress(msg.clientAddress)) &&
                        device->opcode == msg.request,
                    "a device's file moves for another host or direction", msg.fileName);
    if (msg.status == CvTFTPStatus::Success && msg.request == 2 && device &&
        device->localPath.isEmpty()) {
        const QByteArray kept = m_server.TakeReceived(msg.announcement);
        Fuzz::check(kept.size() == msg.bytes && kept.size() <= device->limit,
                    "a write kept in memory is not what arrived, or over its limit", msg.fileName);
        m_uploaded.append(kept);
        return;
    }
    if (msg.status == CvTFTPStatus::Success && msg.request == 2) {
        const QString path = device ? device->localPath
                             : m_root.isEmpty()
                                 ? msg.fileName
                                 : QDir::cleanPath(m_root + QLatin1Char('/') + msg.fileName);
        QFile file(path);
        Fuzz::check(file.open(QIODevice::ReadOnly), "a finished upload cannot be read", path);
        m_uploaded.append(file.readAll());
        Fuzz::check(m_uploaded.last().size() == msg.bytes,
                    "a finished upload is not the size that arrived", path);
    }
}

bool Harness::isServed(int opcode, const QString& fileName, const QHostAddress& from) const
{
    // A device's own name is its alone, whatever the page announced.
    for (const DeviceFile& d : m_deviceFiles) {
        if (d.name == fileName)
            return d.opcode == opcode && d.client.isEqual(from);
    }
    const Fixture& f = fixture();
    const QString& announced = opcode == 1 ? m_currentRead : m_currentWrite;
    if (fileName.isEmpty() || fileName != announced)
        return false;
    const QStringList names =
        opcode == 1 ? QStringList{QStringLiteral("f0.bin"), QStringLiteral("f1.bin"),
                                  QStringLiteral("f2.bin"), QStringLiteral("sub/f3.bin")}
                    : QStringList{QStringLiteral("up.dcf"), QStringLiteral("sub/up2.dcf")};
    if (m_root == f.root)
        return names.contains(fileName);
    if (m_root.isEmpty())
        return fileName.startsWith(f.root + QLatin1Char('/')) &&
               names.contains(fileName.mid(f.root.size() + 1));
    return false;
}

void Harness::request(Fuzz::Input& in)
{
    QByteArray datagram;
    int opcode = 0;
    QString fileName;
    bool wellFormed = false;
    if (in.choose(4) == 0) {
        datagram = in.bytes(600);
    } else {
        opcode = in.choose(8) == 0 ? int(in.choose(7)) : 1 + int(in.choose(2));
        datagram.append(char(opcode >> 8)).append(char(opcode & 0xff));
        fileName = name(in);
        datagram.append(fileName.toUtf8());
        const bool nameEnds = in.choose(16) != 0;
        if (nameEnds)
            datagram.append('\0');
        static const char* const modes[] = {"octet", "netascii", "OCTET", "mail", ""};
        datagram.append(modes[in.choose(std::size(modes))]);
        const bool modeEnds = in.choose(16) != 0;
        if (modeEnds)
            datagram.append('\0');
        if (in.choose(8) == 0)
            datagram.append("blksize\0"
                            "1432\0",
                            13);
        wellFormed = nameEnds && modeEnds;
    }
    const QHostAddress from = address(in);
    const quint16 fromPort = port(in);
    const int sessionsBefore = m_server.sessionCount();
    const size_t sentBefore = m_sent.size();
    m_server.ReceiveRequest(datagram.constData(), datagram.size(), from, fromPort);
    Fuzz::check(size_t(m_server.sessionCount()) <= CvTFTPServer::MaxSessions,
                "more sessions than the server allows");
    // A new request for the file the page announced starts its transfer at once.
    if (wellFormed && m_server.sessionCount() > sessionsBefore &&
        isServed(opcode, fileName, from)) {
        const QByteArray first =
            opcode == 1 ? QByteArrayLiteral("\0\3\0\1") : QByteArrayLiteral("\0\4\0\0");
        bool started = false;
        for (size_t k = sentBefore; k < m_sent.size() && !started; ++k)
            started = m_sent[k].to == from && m_sent[k].port == fromPort &&
                      m_sent[k].packet.startsWith(first);
        Fuzz::check(started, "an announced file is not served", fileName);
    }
}

int Harness::lastBlockTo(const CvTFTPMsg& msg, int opcode) const
{
    const QHostAddress peer(msg.clientAddress);
    for (auto it = m_sent.rbegin(); it != m_sent.rend(); ++it) {
        const QByteArray& p = it->packet;
        if (it->to == peer && it->port == msg.clientPort && p.size() >= 4 && p[1] == opcode)
            return (quint8(p[2]) << 8) | quint8(p[3]);
    }
    return 0;
}

void Harness::toSession(Fuzz::Input& in)
{
    const QList<_TFTPSession*> sessions =
        m_server.findChildren<_TFTPSession*>(Qt::FindDirectChildrenOnly);
    if (sessions.isEmpty())
        return;
    _TFTPSession* session = sessions[int(in.choose(size_t(sessions.size())))];
    const CvTFTPMsg& msg = session->msg();
    QByteArray datagram;
    if (in.choose(4) == 0) {
        datagram = in.bytes(600);
    } else {
        const int opcode = in.choose(6) == 0 ? int(in.choose(7)) : (msg.request == 1 ? 4 : 3);
        // Mostly the block the session waits for, its last one or one close by.
        const quint16 expected =
            quint16(lastBlockTo(msg, msg.request == 1 ? 3 : 4) + (msg.request == 1 ? 0 : 1));
        quint16 block = expected;
        switch (in.choose(6)) {
        case 0:
            block = quint16(expected - 1);
            break;
        case 1:
            block = quint16(expected + 1);
            break;
        case 2:
            block = in.u16();
            break;
        default:
            break;
        }
        datagram.append(char(opcode >> 8)).append(char(opcode & 0xff));
        datagram.append(char(block >> 8)).append(char(block & 0xff));
        if (opcode == 3) {
            static const int sizes[] = {512, 512, 0, 1, 511, 513, 600};
            const int size = sizes[in.choose(std::size(sizes))];
            datagram.append(QByteArray(size, char(in.byte())));
        } else if (opcode == 5) {
            datagram.append(in.bytes(20));
        }
    }
    // From the device, or from another port or host (another transfer identifier).
    QHostAddress from(msg.clientAddress);
    quint16 fromPort = quint16(msg.clientPort);
    if (in.choose(6) == 0)
        fromPort = port(in);
    if (in.choose(8) == 0)
        from = QHostAddress(QStringLiteral("127.0.0.3"));
    session->receiveDatagram(datagram.constData(), datagram.size(), from, fromPort);
}

void Harness::announce(Fuzz::Input& in)
{
    const QString readName = announcedName(in);
    const QString writeName = announcedName(in);
    // Each announcement replaces the one before, in both directions.
    m_currentRead.clear();
    m_currentWrite.clear();
    switch (in.choose(6)) {
    case 4:
        announceForDevice(in);
        return;
    case 5:
        if (!m_deviceFiles.empty()) {
            const size_t k = in.choose(m_deviceFiles.size());
            m_server.Withdraw(m_deviceFiles[k].number);
            m_deviceFiles.erase(m_deviceFiles.begin() + std::ptrdiff_t(k));
        }
        return;
    case 0:
        m_server.WithdrawAnnouncements();
        break;
    case 1:
        m_server.AnnounceRead(readName);
        m_currentRead = readName;
        break;
    case 2:
        m_server.AnnounceWrite(writeName);
        m_currentWrite = writeName;
        break;
    default:
        m_server.Announce(readName, writeName);
        m_currentRead = readName;
        m_currentWrite = writeName;
        break;
    }
    m_announcedRead.insert(m_currentRead);
    m_announcedWrite.insert(m_currentWrite);
}

// One device's file: read from the fixture, written to the root's upload file, or written
// into memory up to a limit around the block size.
void Harness::announceForDevice(Fuzz::Input& in)
{
    const Fixture& f = fixture();
    DeviceFile d;
    d.client = address(in);
    d.opcode = 1 + int(in.choose(2));
    d.name = name(in);
    static const qint64 limits[] = {1, 511, 512, 513, 1024, 4096};
    d.limit = d.opcode == 2 && in.flag() ? limits[in.choose(std::size(limits))] : 0;
    d.localPath = d.limit > 0     ? QString()
                  : d.opcode == 1 ? f.root + QStringLiteral("/f1.bin")
                                  : f.root + QStringLiteral("/up.dcf");
    d.number = d.limit > 0 ? m_server.AnnounceWriteInMemoryFor(d.client, d.name, d.limit)
                           : m_server.AnnounceFor(d.client, d.opcode, d.name, d.localPath);
    if (d.number == 0)
        return;
    (d.opcode == 1 ? m_announcedRead : m_announcedWrite).insert(d.name);
    m_deviceFilesUsed = m_deviceFilesUsed || (d.opcode == 2 && !d.localPath.isEmpty());
    m_deviceFiles.push_back(d);
}

void Harness::withdrawDeviceFiles()
{
    for (const DeviceFile& d : m_deviceFiles)
        m_server.Withdraw(d.number);
    m_deviceFiles.clear();
}

void Harness::run(Fuzz::Input& in)
{
    fixture().reset();
    m_sent.clear();
    m_announcedRead.clear();
    m_announcedWrite.clear();
    m_uploaded.clear();
    const Fixture& f = fixture();
    const QString roots[] = {f.root, f.root + QLatin1Char('/'), QString(),
                             f.root + QStringLiteral("/sub")};
    m_root = roots[in.choose(std::size(roots))];
    m_server.Start(m_root, 0);
    m_root = m_server.rootFolder();
    if (m_root.endsWith(QLatin1Char('/')) && m_root.size() > 1)
        m_root.chop(1);
    m_server.WithdrawAnnouncements();
    m_server.SetTimeout(1 + int(in.choose(300)), 1 + int(in.choose(4)));
    announce(in);

    for (int op = 0; op < kMaxOperations && !in.atEnd(); ++op) {
        switch (in.choose(8)) {
        case 0:
        case 1:
            request(in);
            break;
        case 2:
        case 3:
        case 4:
            toSession(in);
            break;
        case 5:
            m_server.Housekeeping(_TFTPSession::nowMs() + (in.flag() ? kLongAfter : 0));
            break;
        case 6:
            m_server.CancelTransfers(1 + int(in.choose(2)), name(in));
            break;
        default:
            announce(in);
            break;
        }
    }
    finish();
}

// Every session ends and is removed, and nothing is left behind.
void Harness::finish()
{
    for (_TFTPSession* session : m_server.findChildren<_TFTPSession*>(Qt::FindDirectChildrenOnly))
        session->cancel();
    m_server.Housekeeping(_TFTPSession::nowMs());
    Fuzz::check(m_server.sessionCount() == 0, "a cancelled session was not removed");
    // Deferred deletes and whatever the sockets posted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fuzz::check(m_server.findChildren<_TFTPSession*>(Qt::FindDirectChildrenOnly).isEmpty(),
                "a removed session was not destroyed");
    QSet<QString> written;
    for (const QString& name : std::as_const(m_announcedWrite))
        written.insert(QFileInfo(name).fileName());
    if (m_deviceFilesUsed)
        written.insert(QStringLiteral("up.dcf"));
    withdrawDeviceFiles();
    m_deviceFilesUsed = false;
    fixture().checkUntouched(written);
    // What the run kept goes now: libFuzzer runs an input again, looking for a leak, when it
    // allocated more than it freed.
    m_server.WithdrawAnnouncements();
    m_sent = {};
    m_announcedRead = {};
    m_announcedWrite = {};
    m_currentRead = {};
    m_currentWrite = {};
    m_uploaded = {};
}

// One server for the whole run, destroyed with the application that its sockets need.
Harness& harness()
{
    static Harness* instance = nullptr;
    if (!instance) {
        instance = new Harness;
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

} // namespace

TARVO_FUZZ_TARGET(tftp_session)
{
    Fuzz::Input in(data, size);
    harness().run(in);
}
