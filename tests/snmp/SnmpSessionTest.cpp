// The process-wide session: defaults and the engine-boots file.
#include "snmp/SnmpSession.h"

#include "snmp/DeRAVAException.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns a marker instead of an empty string when the file cannot be opened, so a comparison
// against expected content fails visibly rather than passing by accident.
QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

TEST(SnmpSession, BootsFileCreatedWithOneThenIncremented)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DeRAVA_PP_BootCounter"));
    // Set to 5 first so the check below proves that a successful start writes the default timeout
    // of 100 instead of keeping the previous value.
    DefaultTimeout = 5;
    InitSnmpSession(dir.path());
    EXPECT_EQ(readAll(path), QStringLiteral("DeRAVA_PP_Application 1\n"));
    EXPECT_TRUE(IsSnmpSessionReady());
    EXPECT_EQ(DefaultTimeout, 100);
    EXPECT_EQ(DefaultDevice.Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(DefaultDevice.Port, 161);
    EXPECT_EQ(DefaultSecurity.Version, 0);
    EXPECT_EQ(DefaultSecurity.ReadCommunity, QStringLiteral("kestra"));
    EXPECT_EQ(DefaultSecurity.WriteCommunity, QStringLiteral("morelle"));
    EXPECT_EQ(DefaultSecurity.SecurityModel, 1);
    EXPECT_EQ(DefaultSecurity.SecurityLevel, 1);
    EXPECT_EQ(DefaultSecurity.AuthProtocol, 1);
    EXPECT_EQ(DefaultSecurity.PrivProtocol, 1);
    EXPECT_TRUE(DefaultScope.ContextName.isEmpty());

    // The next start stores 2; lines of other engines stay.
    QFile file(path);
    // Appending a line under another engine name checks that the next start rewrites only this
    // engine's line.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("OtherEngine 41\n");
    file.close();
    // The trailing separator must still lead to the same boots file, so the count found there goes
    // from 1 to 2.
    InitSnmpSession(dir.path() + QLatin1Char('/'));
    const QString text = readAll(path);
    EXPECT_TRUE(text.contains(QStringLiteral("DeRAVA_PP_Application 2\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("OtherEngine 41\n"))) << qPrintable(text);
    // The old count is replaced, not kept beside the new one.
    EXPECT_FALSE(text.contains(QStringLiteral("DeRAVA_PP_Application 1")));
}

TEST(SnmpSession, BootsFileFailuresLeaveDefaultsAlone)
{
    struct Case
    {
        const char* name;
        int code;
        const char* message;
    } cases[] = {
        {"unreadable", -507, "(DeRAVA++) Error when loading SNMP engine boots counter!"},
        {"damaged", -507, "(DeRAVA++) Error when loading SNMP engine boots counter!"},
        {"unwritable", -508, "(DeRAVA++) Error when saving SNMP engine boots counter!"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QString directory = dir.path();
        const QString name = QString::fromLatin1(c.name);
        // A directory where the file should be makes loading fail with -507.
        if (name == QLatin1String("unreadable")) { // a folder in place of the file
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DeRAVA_PP_BootCounter")));
        }
        if (name == QLatin1String("damaged")) {
            QFile file(dir.filePath(QStringLiteral("DeRAVA_PP_BootCounter")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // A count that is not a number is damaged content, so loading also fails with -507.
            file.write("DeRAVA_PP_Application many\n");
        }
        // With the parent folder absent, loading succeeds as in a first start, but saving cannot
        // create the file, so the start fails with -508.
        if (name == QLatin1String("unwritable")) // the folder does not exist
            directory = dir.filePath(QStringLiteral("missing/folder"));
        // 77 is not a default, so the check after the call shows whether a failed start changed
        // the defaults.
        DefaultTimeout = 77;
        try {
            InitSnmpSession(directory);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const DeRAVAException& e) {
            EXPECT_EQ(e.code(), c.code) << c.name;
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.name;
        }
        // A failed start must leave the defaults as they were before the call.
        EXPECT_EQ(DefaultTimeout, 77) << c.name;
    }
    // The defaults are process-wide, so this restores the value that later tests expect.
    DefaultTimeout = 100;
}

// Lines of other engines, also damaged ones, do not keep this engine from starting; a
// damaged line of this engine does.
TEST(SnmpSession, BootsFileLinesOfOtherEngines)
{
    struct Case
    {
        const char* content;
        int code; // 0: starts
        const char* line;
    } cases[] = {
        {"DeRAVA_PP_ApplicationOld broken\n", 0, "DeRAVA_PP_Application 1\n"},
        {"DeRAVA_PP_Application_2 7\nDeRAVA_PP_Application 4\n", 0, "DeRAVA_PP_Application 5\n"},
        {"DeRAVA_PP_Application\t9\r\n", 0, "DeRAVA_PP_Application 10\n"},
        {"DeRAVA_PP_Application 5 junk\n", -507, nullptr},
        {"DeRAVA_PP_Application\n", -507, nullptr},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DeRAVA_PP_BootCounter"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        int code = 0;
        try {
            InitSnmpSession(dir.path());
        } catch (const DeRAVAException& e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.code) << c.content;
        // A null line means the start is expected to fail, so there is no count to check.
        if (c.line) {
            EXPECT_TRUE(readAll(path).contains(QString::fromLatin1(c.line)))
                << c.content << " -> " << qPrintable(readAll(path));
        }
    }
}

} // namespace
