// Inventory files: lines, credentials, bad lines by number, and files others may read.
#include "fleet/Inventory.h"

#include "FleetRun.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(inventory.entries()[0].port, 0);
    EXPECT_FALSE(inventory.entries()[0].credentials.any());
    EXPECT_EQ(inventory.entries()[1].port, 1161);
    EXPECT_EQ(*inventory.entries()[1].credentials.version, 1);
    EXPECT_EQ(*inventory.entries()[1].credentials.readCommunity, "pub");
    EXPECT_EQ(inventory.entries()[1].line, 4);
    EXPECT_EQ(*inventory.entries()[2].credentials.v3User, "ops,SHA,authpass1,AES,privpass1");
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
    for (const char* line : {"inv:2:", "inv:3:", "inv:4:", "inv:5:", "inv:6:"})
        EXPECT_TRUE(errors.contains(QLatin1String(line))) << line << "\n" << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("inv:1:")));
}

TEST(Inventory, FileWithSecretsThatOthersMayReadIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inventory");
    ASSERT_TRUE(writeFile(path, "127.0.0.1:9 community=secret\n"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    const Inventory shared = Inventory::Load(path);
    EXPECT_FALSE(shared.ok());
    EXPECT_TRUE(shared.entries().empty());
    EXPECT_TRUE(shared.errors().join('\n').contains(QLatin1String("chmod 600")));

    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(Inventory::Load(path).ok());

    // Without secrets others may read it.
    ASSERT_TRUE(writeFile(path, "127.0.0.1:9\n"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_TRUE(Inventory::Load(path).ok());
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
