// Inventory files: lines, credentials, bad lines by number, and files others may read.
#include "fleet/Inventory.h"

#include "FleetRun.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(Inventory, LinesGiveDevicesAndTheirOwnCredentials)
{
    const Inventory inventory = Inventory::Parse(
        QStringLiteral("# site A\n"
                       "10.1.1.1\n"
                       "\n"
                       "10.1.1.2:1161  version=2c community=pub   # lab\n"
                       "ap-3.example.net v3-user=ops,SHA,authpass1,AES,privpass1\n"),
        QStringLiteral("inv"));
    ASSERT_TRUE(inventory.ok()) << inventory.errors().join('\n').toStdString();
    ASSERT_EQ(inventory.entries().size(), 3u);
    EXPECT_EQ(inventory.entries()[0].address, "10.1.1.1");
    // An address without a ":port" part keeps port 0.
    EXPECT_EQ(inventory.entries()[0].port, 0);
    EXPECT_FALSE(inventory.entries()[0].credentials.any());
    EXPECT_EQ(inventory.entries()[1].port, 1161);
    // "version=2c" is stored as 1, the SNMP protocol number for v2c.
    EXPECT_EQ(*inventory.entries()[1].credentials.version, 1);
    EXPECT_EQ(*inventory.entries()[1].credentials.readCommunity, "pub");
    EXPECT_EQ(inventory.entries()[1].line, 4);
    // The v3-user value is kept whole as one string, commas included.
    EXPECT_EQ(*inventory.entries()[2].credentials.v3User, "ops,SHA,authpass1,AES,privpass1");
    // A community or a v3-user on any line makes the inventory hold secrets.
    EXPECT_TRUE(inventory.holdsSecrets());
}

TEST(Inventory, EveryBadLineIsNamedByItsNumber)
{
    const Inventory inventory = Inventory::Parse(QStringLiteral("10.1.1.1\n"
                                                                "300.1.1.1\n"
                                                                "10.1.1.3 version=4\n"
                                                                "10.1.1.4 colour=blue\n"
                                                                "10.1.1.5:99999\n"
                                                                "10.1.1.6 v3-user=ops,MD5,short\n"),
                                                 QStringLiteral("inv"));
    EXPECT_FALSE(inventory.ok());
    const QString errors = inventory.errors().join('\n');
    // Parsing goes on past the first bad line, so each bad line is reported as "name:line:", with
    // the name passed to Parse.
    for (const char* line : {"inv:2:", "inv:3:", "inv:4:", "inv:5:", "inv:6:"})
        EXPECT_TRUE(errors.contains(QLatin1String(line))) << line << "\n" << errors.toStdString();
    // The good line must not appear among the errors.
    EXPECT_FALSE(errors.contains(QLatin1String("inv:1:")));
}

TEST(Inventory, FileWithSecretsThatOthersMayReadIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inventory");
    ASSERT_TRUE(writeFile(path, "127.0.0.1:9 community=secret\n"));
    // Mode 0644 lets group and others read a file holding a community, so Load refuses it, keeps
    // no entries and suggests "chmod 600".
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    const Inventory shared = Inventory::Load(path);
    EXPECT_FALSE(shared.ok());
    EXPECT_TRUE(shared.entries().empty());
    EXPECT_TRUE(shared.errors().join('\n').contains(QLatin1String("chmod 600")));

    // Owner-only access is accepted.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(Inventory::Load(path).ok());

    // Without secrets others may read it.
    ASSERT_TRUE(writeFile(path, "127.0.0.1:9\n"));
    // Others may read a file without secrets.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_TRUE(Inventory::Load(path).ok());
}

// An access list on the file: each entry as tag, permissions and id.
struct AccessEntry
{
    quint16 tag;
    quint16 permissions;
    quint32 id;
};

// Builds the Linux binary form of an access list: a 4-byte header of 2, then 8 bytes for each
// entry.
bool setAccessList(const QString& path, const std::vector<AccessEntry>& entries)
{
    QByteArray list;
    // Writes the low byte first, so tag 0x04 in 2 bytes becomes 0x04, 0x00.
    const auto append = [&list](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            list.append(char(value >> (8 * i) & 0xff));
    };
    append(2, 4);
    for (const AccessEntry& e : entries) {
        append(e.tag, 2);
        append(e.permissions, 2);
        append(e.id, 4);
    }
    // setxattr fails on file systems without access lists, and then this returns false.
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access",
                      list.constData(), size_t(list.size()), 0) == 0;
}

// An access list decides who else may read: as systemd hands a service its credentials (a
// file of another owner that one entry lets this process read) it is private; an entry for
// another user or a group that the mask lets read makes it shared.
TEST(Inventory, AccessListDecidesWhoElseMayRead)
{
    // These are the Linux access-list tag bits and the read bit 4. The mask caps what named user
    // and group entries grant.
    constexpr quint16 owner = 0x01, user = 0x02, owningGroup = 0x04, group = 0x08, mask = 0x10,
                      other = 0x20, r = 4, none = 0;
    // noId marks entries that take no id.
    constexpr quint32 noId = 0xffffffff, someoneElse = 54321;
    const quint32 me = ::geteuid();
    const struct
    {
        const char* what;
        std::vector<AccessEntry> entries;
        bool refused;
    } cases[] = {
        {"this process",
         {{owner, r, noId},
          {user, r, me},
          {owningGroup, none, noId},
          {mask, r, noId},
          {other, none, noId}},
         false},
        {"another user",
         {{owner, r, noId},
          {user, r, someoneElse},
          {owningGroup, none, noId},
          {mask, r, noId},
          {other, none, noId}},
         true},
        {"another user, masked",
         {{owner, r, noId},
          {user, r, someoneElse},
          {owningGroup, none, noId},
          {mask, none, noId},
          {other, none, noId}},
         false},
        {"a group",
         {{owner, r, noId},
          {owningGroup, none, noId},
          {group, r, someoneElse},
          {mask, r, noId},
          {other, none, noId}},
         true},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(c.what);
        ASSERT_TRUE(writeFile(path, "127.0.0.1:161 community=secret\n"));
        QFile::setPermissions(path, QFile::ReadOwner);
        // Root hands the file to another owner, as systemd's credentials are root's and read
        // by the service's user.
        if (me == 0) {
            // Run as root, the file goes to another owner (someoneElse + 1, unlike both named
            // ids), so only the entry for uid 0 lets this process read it.
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), someoneElse + 1, 0), 0);
        }
        // GTEST_SKIP returns from the whole test, so the remaining cases are skipped too.
        if (!setAccessList(path, c.entries))
            GTEST_SKIP() << "no access lists on " << dir.path().toStdString() << ": "
                         << std::strerror(errno);
        const Inventory inventory = Inventory::Load(path);
        // The file is refused exactly when the case says so.
        EXPECT_EQ(!inventory.ok(), c.refused) << inventory.errors().join('\n').toStdString();
    }
}

TEST(Inventory, ABadInventorySendsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inventory");
    ASSERT_TRUE(writeFile(path, "127.0.0.1:9\n127.0.0.1:notaport\n"));
    const QString store = dir.filePath("store");
    const FleetRun run = runTarvoctl(
        {"backup", "--store", store, "--inventory", path, "--settings", dir.filePath("none.ini")});
    EXPECT_EQ(run.code, Tarvoctl::kUsage);
    EXPECT_TRUE(run.err.contains(path + ":2:")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("nothing was sent"));
    // Not even the store was made.
    EXPECT_FALSE(QDir(store).exists());
}

} // namespace
