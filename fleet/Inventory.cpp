/*
 * Turns inventory text into device entries, and refuses a file that holds secrets when others may
 * read it. Parse works line by line and collects every error with its origin and line number;
 * ParseTarget checks each ADDRESS[:PORT], and Credentials checks the key values. Load reads the
 * file, parses it, then checks the open file's mode and POSIX access list through its descriptor,
 * and clears the entries when other users could read secrets.
 */
#include "fleet/Inventory.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
// Group and others may read.
constexpr mode_t kReadableByOthers = S_IRGRP | S_IROTH;

// A file's POSIX access list as the kernel keeps it in an extended attribute: a version word,
// then entries of a tag, permissions and a user or group id (little-endian).
constexpr const char* kAccessListAttribute = "system.posix_acl_access";
constexpr quint32 kAccessListVersion = 2;
enum AccessListTag : quint16
{
    kOwnerEntry = 0x01,
    kUserEntry = 0x02,
    kOwningGroupEntry = 0x04,
    kGroupEntry = 0x08,
    kMaskEntry = 0x10,
    kOtherEntry = 0x20,
};
constexpr quint16 kReadPermission = 4;
constexpr size_t kAccessListEntrySize = 8;
constexpr size_t kAccessListEntries = 64;

quint16 le16(const unsigned char* p)
{
    return quint16(p[0] | p[1] << 8);
}

quint32 le32(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Whether users other than the file's owner and this process may read it. Without an access
// list the mode tells (group or others may read). With one, the group bits of the mode are
// its mask, and the entries tell: systemd hands a service its credentials as files of root's
// that a list entry lets the service's own user read, which is no one else.
bool readableByOthers(int fd, const struct stat& info)
{
    // Room for the version word and 64 entries of 8 bytes, 516 bytes in all; the list is read
    // through the descriptor already open, so it belongs to the file that was parsed.
    unsigned char list[4 + kAccessListEntrySize * kAccessListEntries];
    const ssize_t size = ::fgetxattr(fd, kAccessListAttribute, list, sizeof list);
    // Any other failure, such as a file with no access list, falls back to the group and other
    // bits of the mode.
    if (size < 0) {
        // ERANGE: a list longer than any this check reads is taken as shared.
        return errno == ERANGE || (info.st_mode & kReadableByOthers);
    }
    // A list that is too short, of another version or not made of whole entries cannot be judged
    // and counts as shared.
    if (size < 4 || le32(list) != kAccessListVersion || (size - 4) % kAccessListEntrySize != 0)
        return true;
    const auto entries = size_t(size - 4) / kAccessListEntrySize;
    // Without a mask entry nothing is masked (7 keeps read, write and execute); the mask limits
    // named users and groups, not the other entry.
    quint16 mask = 7;
    for (size_t i = 0; i < entries; ++i) {
        const unsigned char* entry = list + 4 + i * kAccessListEntrySize;
        if (le16(entry) == kMaskEntry)
            mask = le16(entry + 2);
    }
    // Owner and mask entries fall to default: the owner may read anyway, and the mask was taken
    // above. Example: a user entry with read for this process's euid, mask with read, other
    // without read gives false.
    for (size_t i = 0; i < entries; ++i) {
        const unsigned char* entry = list + 4 + i * kAccessListEntrySize;
        const quint16 permissions = le16(entry + 2);
        const quint32 id = le32(entry + 4);
        switch (le16(entry)) {
        case kUserEntry:
            // A named user counts unless it is the file's owner or this process, and only if its
            // read bit survives the mask.
            if (id != info.st_uid && id != ::geteuid() && (permissions & mask & kReadPermission))
                return true;
            break;
        case kOwningGroupEntry:
        case kGroupEntry:
            if (permissions & mask & kReadPermission)
                return true;
            break;
        case kOtherEntry:
            if (permissions & kReadPermission)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool isHostName(const QString& text)
{
    // Labels of letters, digits and inner hyphens, joined by single dots; no leading, trailing or
    // doubled dot and no hyphen at a label's edge.
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return name.match(text).hasMatch();
}
} // namespace

bool Inventory::ParseTarget(const QString& text, QString* address, quint16* port)
{
    QString host = text.trimmed();
    *port = 0;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const uint p = host.mid(colon + 1).toUInt(&ok, 10);
        // Decimal only, 1 to 65535: "host:0" and "host:" both fail.
        if (!ok || p < 1 || p > 65535)
            return false;
        *port = quint16(p);
        host = host.left(colon);
    }
    if (host.isEmpty())
        return false;
    QHostAddress parsed;
    const bool dotted =
        parsed.setAddress(host) && parsed.protocol() == QAbstractSocket::IPv4Protocol;
    // Dotted numbers that are no IPv4 address are a mistake, not a host name.
    static const QRegularExpression numbers(QStringLiteral("^[0-9.]+$"));
    if (!dotted && (numbers.match(host).hasMatch() || !isHostName(host)))
        return false;
    *address = host;
    return true;
}

Inventory Inventory::Parse(const QString& text, const QString& origin)
{
    Inventory inventory;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        QString line = lines[i];
        // Everything from "#" on is a comment, also after a device on the same line.
        if (const qsizetype hash = line.indexOf(QLatin1Char('#')); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const auto fail = [&](const QString& why) {
            inventory.m_errors << QStringLiteral("%1:%2: %3").arg(origin).arg(number).arg(why);
        };
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        Entry entry;
        entry.line = number;
        entry.label = words[0];
        if (!ParseTarget(words[0], &entry.address, &entry.port)) {
            fail(QStringLiteral("\"%1\" is not ADDRESS[:PORT]").arg(words[0]));
            continue;
        }
        bool good = true;
        // Stops at the first bad word, so a line reports at most one error and is then dropped.
        for (int w = 1; w < words.size() && good; ++w) {
            const qsizetype eq = words[w].indexOf(QLatin1Char('='));
            const QString key = eq > 0 ? words[w].left(eq) : words[w];
            const QString value = eq > 0 ? words[w].mid(eq + 1) : QString();
            // eq > 0 rejects "=x" and words without "="; "community=" fails for its empty value.
            if (eq <= 0 || value.isEmpty()) {
                fail(QStringLiteral("\"%1\" is not KEY=VALUE").arg(words[w]));
                good = false;
            } else if (key == QLatin1String("version")) {
                quint8 version = 0;
                if (const QString error = Credentials::ParseVersion(value, &version);
                    !error.isEmpty()) {
                    fail(error);
                    good = false;
                }
                entry.credentials.version = version;
            } else if (key == QLatin1String("community")) {
                // A key given twice keeps its last value.
                entry.credentials.readCommunity = value;
            } else if (key == QLatin1String("write-community")) {
                entry.credentials.writeCommunity = value;
            } else if (key == QLatin1String("v3-user")) {
                // The user text is checked by applying it to a scratch security object; the entry
                // keeps only the text.
                DeRAVASecurity check;
                if (const QString error = Credentials::ApplyV3User(value, check);
                    !error.isEmpty()) {
                    fail(error);
                    good = false;
                }
                entry.credentials.v3User = value;
            } else {
                fail(QStringLiteral("unknown key \"%1\" (version, community, write-community, "
                                    "v3-user)")
                         .arg(key));
                good = false;
            }
        }
        // Entries of good lines are kept even when other lines failed; the errors alone make ok()
        // false.
        if (good)
            inventory.m_entries.push_back(entry);
    }
    // A text that is empty or only comments is an error too; when lines failed, their errors
    // already say so.
    if (inventory.m_entries.empty() && inventory.m_errors.isEmpty())
        inventory.m_errors << QStringLiteral("%1: lists no device").arg(origin);
    return inventory;
}

Inventory Inventory::Load(const QString& path)
{
    Inventory inventory;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        inventory.m_errors << QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return inventory;
    }
    inventory = Parse(QString::fromUtf8(file.readAll()), path);
    struct stat info
    {
    };
    // The check uses the same open handle as the read, and runs only when the file holds secrets
    // and its stat succeeded.
    if (inventory.holdsSecrets() && ::fstat(file.handle(), &info) == 0 &&
        readableByOthers(file.handle(), info)) {
        // Entries are dropped and this error comes first; the mode shows as three octal digits, so
        // 0644 gives "644".
        inventory.m_entries.clear();
        inventory.m_errors.prepend(
            QStringLiteral("%1: holds communities or pass phrases and other users may read it "
                           "(mode %2); make it private first: chmod 600 %1")
                .arg(path)
                .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0')));
    }
    return inventory;
}

bool Inventory::holdsSecrets() const
{
    for (const Entry& entry : m_entries) {
        if (entry.credentials.holdsSecrets())
            return true;
    }
    return false;
}
