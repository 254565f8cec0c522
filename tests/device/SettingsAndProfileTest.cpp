/*
 * Checks the helpers that locate the device's files: JoinPath and separator normalising, CvIni
 * reading one section of an INI file, SettingsStore reading key paths and values, and
 * ModuleFolders deriving the module and profile folders from a store. Each test writes its input
 * into a QTemporaryDir, so nothing reads the machine's own settings. The folder cases read every
 * store both from its file and from its text, and both must give the same folders.
 */
#include "device/CvIni.h"
#include "device/ModuleFolders.h"
#include "device/PathUtil.h"
#include "device/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// ASSERT_TRUE inside this void helper returns only from the helper: a failed open is recorded as a
// failure, and the calling test still goes on with the file missing.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A trailing separator of either kind is kept and not doubled, a missing one is added as '/', and
// an empty folder leaves the name as it is.
TEST(PathUtil, JoinPathAndSeparators)
{
    EXPECT_EQ(JoinPath(QString(), QStringLiteral("a.cfg")), QStringLiteral("a.cfg"));
    EXPECT_EQ(JoinPath(QStringLiteral("/x/"), QStringLiteral("a.cfg")), QStringLiteral("/x/a.cfg"));
    EXPECT_EQ(JoinPath(QStringLiteral("C:\\x\\"), QStringLiteral("a")), QStringLiteral("C:\\x\\a"));
    EXPECT_EQ(JoinPath(QStringLiteral("/x"), QStringLiteral("a")), QStringLiteral("/x/a"));
    EXPECT_EQ(NormalizeSeparators(QStringLiteral("..\\Conf\\MBF\\")),
              QStringLiteral("../Conf/MBF/"));
}

TEST(CvIni, ReadsOneSectionIgnoringCaseAndBlanks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.cfg"));
    // The Version=9 of the first section must not reach the answer: only the named section counts,
    // whatever the case of its header, and CRLF line ends and spaces around names and values are
    // dropped.
    writeFile(path, "[Other]\nVersion=9\n"
                    "[program information]\r\n"
                    "  version  =   3  \r\n"
                    "Empty=\n"
                    "SecurityName = admin user \n"
                    "Long=" +
                        QByteArray(5000, 'x') + "\n");
    const CvIni ini(path);
    EXPECT_EQ(ini.ReadString("Program Information", "Version", ""), "3");
    EXPECT_EQ(ini.ReadString("PROGRAM INFORMATION", "SECURITYNAME", ""), "admin user");
    // An empty value is treated like a missing key and gives the default.
    EXPECT_EQ(ini.ReadString("Program Information", "Empty", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Program Information", "Missing", "dflt"), "dflt");
    // The 5000-character value comes back cut to MaxValueLength characters.
    EXPECT_EQ(ini.ReadString("Program Information", "Long", "").size(), CvIni::MaxValueLength);
    EXPECT_EQ(CvIni(dir.filePath("none.cfg")).ReadString("Program Information", "Version", "d"),
              "d");
}

struct FolderCase
{
    const char* name;
    QByteArray store;
    const char* moduleDirectory;
    const char* profileDirectory;
};

// The module folder is the help path stored under the long numbered name, without its file name
// "Tarvo600.hlp", and paths of 12 characters or fewer give none. The profile folder is the MibFile
// key's Path whenever that key exists, even empty or without Path; otherwise it is ExePath's Path
// (empty when absent) followed by "../Conf/MBF/", with backslashes turned into '/'.
TEST(ModuleFolders, FromTheSettingsStore)
{
    const FolderCase cases[] = {
        {"nothing", "", "", ""},
        {"help path and exe path",
         "[SOFTWARE\\Corvane\\Modules\\HelpPath]\n"
         "1.3.6.1.4.1.32473.11.37.15=/opt/orvix/modules/Tarvo600.hlp\n"
         "[SOFTWARE\\Corvane\\Orvix5.1\\ExePath]\nPath=/opt/orvix/bin/\n",
         "/opt/orvix/modules/", "/opt/orvix/bin/../Conf/MBF/"},
        {"backslashes and case",
         "[software\\corvane\\modules\\helppath]\n"
         "1.3.6.1.4.1.32473.11.37.15=C:\\Orvix\\Modules\\Tarvo600.hlp\n"
         "[SOFTWARE\\CORVANE\\ORVIX5.1\\EXEPATH]\npath=C:\\Orvix\\Bin\\\n",
         "C:/Orvix/Modules/", "C:/Orvix/Bin/../Conf/MBF/"},
        {"mib file wins",
         "[SOFTWARE\\Corvane\\Orvix5.1\\ExePath]\nPath=/opt/orvix/bin/\n"
         "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=/var/orvix/profiles/\n",
         "", "/var/orvix/profiles/"},
        {"mib file key without value gives an empty folder",
         "[SOFTWARE\\Corvane\\Orvix5.1\\ExePath]\nPath=/opt/orvix/bin/\n"
         "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nOther=1\n",
         "", ""},
        {"empty mib file key gives an empty folder",
         "[SOFTWARE\\Corvane\\Orvix5.1\\ExePath]\nPath=/opt/orvix/bin/\n"
         "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\n",
         "", ""},
        {"empty mib file key at the end of the file without a line break",
         "[SOFTWARE\\Corvane\\Orvix5.1\\ExePath]\nPath=/opt/orvix/bin/\n"
         "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]",
         "", ""},
        {"short help path",
         "[SOFTWARE\\Corvane\\Modules\\HelpPath]\n"
         "1.3.6.1.4.1.32473.11.37.15=short.hlp\n",
         "", ""},
        {"help path of exactly 12 characters",
         "[SOFTWARE\\Corvane\\Modules\\HelpPath]\n"
         "1.3.6.1.4.1.32473.11.37.15=Tarvo600.hlp\n",
         "", ""},
        {"exe path key without value", "[SOFTWARE\\Corvane\\Orvix5.1\\ExePath]\nOther=x\n", "",
         "../Conf/MBF/"},
    };
    for (const FolderCase& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        writeFile(path, c.store);
        // Read from the file, and from its text without a file.
        for (const SettingsStore& store : {SettingsStore(path), SettingsStore::fromText(c.store)}) {
            EXPECT_EQ(ModuleFolders::ModuleDirectory(store), QString::fromUtf8(c.moduleDirectory))
                << c.name;
            EXPECT_EQ(ModuleFolders::ProfileDirectory(store), QString::fromUtf8(c.profileDirectory))
                << c.name;
        }
    }
}

// Values are literal, the first of several counts, names and key paths match in any case and
// with either separator; a missing file is an empty store.
TEST(SettingsStore, ReadsTheFileLiterally)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // The value keeps its quotes, backslashes and %20 and loses only the spaces around it; the
    // second "path", in another case, is a duplicate and the first wins.
    writeFile(path, "; comment\n"
                    "[SOFTWARE\\Corvane\\Orvix5.1\\ExePath]\r\n"
                    "Path = C:\\Orvix\\\"Bin\"%20 \r\n"
                    "path=second\n"
                    "a/b=slash\n"
                    "[SOFTWARE\\Corvane\\Empty]\n");
    const SettingsStore store(path);
    EXPECT_EQ(store.path(), path);
    // A key path given with '/' and in lower case still finds the backslash section.
    EXPECT_EQ(store.ReadValue(QStringLiteral("software/corvane/orvix5.1/exepath"),
                              QStringLiteral("PATH")),
              QStringLiteral("C:\\Orvix\\\"Bin\"%20"));
    // Leading and trailing backslashes of the key path are ignored, and the '/' in the value name
    // a/b is taken literally.
    EXPECT_EQ(store.ReadValue(QStringLiteral("\\SOFTWARE\\Corvane\\Orvix5.1\\ExePath\\"),
                              QStringLiteral("a/b")),
              QStringLiteral("slash"));
    EXPECT_TRUE(store.HasKey(QStringLiteral("SOFTWARE\\Corvane\\Empty")));
    // A key counts as present when a deeper key lies under it, as SOFTWARE does here.
    EXPECT_TRUE(store.HasKey(QStringLiteral("SOFTWARE")));
    EXPECT_FALSE(store.HasKey(QStringLiteral("SOFTWARE\\Other")));
    // A key that exists but lacks the value gives a null string, not an error.
    EXPECT_EQ(store.ReadValue(QStringLiteral("SOFTWARE\\Corvane\\Empty"), QStringLiteral("Path")),
              QString());
    const SettingsStore missing(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.HasKey(QStringLiteral("SOFTWARE")));
}

TEST(SettingsStore, LocationFromTheEnvironment)
{
    // DefaultPath reads the variable on each call; the previous value is kept here and put back
    // only if it was set, so the test leaves the environment as it found it.
    const QByteArray saved = qgetenv(SettingsStore::EnvironmentVariable);
    qputenv(SettingsStore::EnvironmentVariable, "/tmp/elsewhere.ini");
    EXPECT_EQ(SettingsStore::DefaultPath(), QStringLiteral("/tmp/elsewhere.ini"));
    qunsetenv(SettingsStore::EnvironmentVariable);
    EXPECT_EQ(SettingsStore::DefaultPath(), QStringLiteral("/etc/tarvo600/settings.ini"));
    if (!saved.isNull())
        qputenv(SettingsStore::EnvironmentVariable, saved);
}
} // namespace
