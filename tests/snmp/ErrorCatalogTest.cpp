/*
 * Tests the error catalog: the compiled-in message tables with their file names and sizes,
 * MessageOf's choice of table by code range, MapLibraryStatus, loading replacement texts from
 * catalog files, and placeholder replacement. The catalog is global state. CatalogTest therefore
 * resets it before and after each test and writes its files into a fresh temporary folder. The
 * file tests load a file with LoadCatalog and then read texts back through message, MessageOf or
 * statusTemplate to see which entries changed.
 */
#include "snmp/ErrorCatalog.h"

#include "TextTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ErrorCatalog::Table;

class CatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting in SetUp undoes anything left by earlier tests that do not use the fixture,
        // and the reset in TearDown keeps loaded texts from leaking into later ones.
        ErrorCatalog::resetToDefaults();
        // ASSERT stops the test before any file is written if the temporary folder could not be
        // made.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ErrorCatalog::resetToDefaults(); }

    // Returns the full path so it can be passed to LoadCatalog; Truncate makes a second write of
    // the same name replace the content, and a name with a subfolder needs that folder made first.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
};

TEST(ErrorCatalogTables, SizesAndFileNames)
{
    struct Row
    {
        Table table;
        const char* file;
        int entries;
    };
    // Each row pairs a table with its catalog file name and its count of compiled-in entries.
    const Row rows[] = {
        {ErrorCatalog::RiRiroda, "common.err", 19},
        {ErrorCatalog::AgentStatus, "snmp.err", 19},
        {ErrorCatalog::SnmpV3, "snmpv3.err", 17},
        {ErrorCatalog::SnmpV3Usm, "snmpusm.err", 14},
        {ErrorCatalog::SnmpClass, "snmpclass.err", 23},
        {ErrorCatalog::DeRAVA, "derava.err", 29},
        {ErrorCatalog::StatusTemplates, "snmp.msg", 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ErrorCatalog::catalogFileName(r.table), QString::fromLatin1(r.file));
        EXPECT_EQ(ErrorCatalog::entryCount(r.table), r.entries) << r.file;
        // Every index below the count has a text and the index equal to the count has none, so
        // entryCount is exactly the table's length.
        for (int e = 0; e < r.entries; ++e)
            EXPECT_FALSE(ErrorCatalog::defaultMessage(r.table, e).isEmpty()) << r.file << e;
        EXPECT_TRUE(ErrorCatalog::defaultMessage(r.table, r.entries).isEmpty());
    }
}

TEST(ErrorCatalogTables, CompiledInTextsVerbatim)
{
    ErrorCatalog::resetToDefaults();
    // Each table answers one block of codes: -1 to -18 for RiRiroda, -101 up, -201 up, -301 up,
    // -401 up and -501 up for the others; for example, -308 is the eighth code of the block that
    // starts at -301.
    const std::pair<int, const char*> cases[] = {
        {0, "(DeRAVA++) Ok!"},
        {-1, "(RiRiroda) Bad logic operand!"},
        {-9, "(RiRiroda) Please enter a delimited number string with delimiter '[DELIMITER]'.\n"
             "Here,the count of the number is less than [MAXCOUNT]!"},
        {-10, "(RiRiroda) Please enter a delimited number string with delimiter '[DELIMITER]'.\n"
              "Here,the count of the number is equal to [COUNT]!"},
        {-11, "(RiRiroda) Please enter a delimited number string with delimiter '[DELIMITER]'.\n"
              "Here,each number is between [MIN] and [MAX]!"},
        {-14, "(RiRiroda) The source to dncrypt is not encrypted!"},
        {-18, "(RiRiroda) Fail to read option data from file([FILENAME])!"},
        {-101, "(SNMP) Response PDU Too Big!"},
        {-102, "(SNMP) Variable does not exist!"},
        {-119, "(SNMP) Cannot download the overdue firmware!"},
        {-201, "(SNMPv3) Unsupported Security Model!"},
        {-217, "(SNMPv3) Report sent!"},
        {-301, "(SNMPv3USM) error!"},
        {-308, "(SNMPv3USM) Authentication failure!"},
        {-314, "(SNMPv3USM) Address error!"},
        {-401, "(SNMPClass) Operation failed!"},
        {-405, "(SNMPClass) SNMP request timed out!"},
        {-409, "(SNMPClass)Unknown error code!"},
        {-420, "(SNMP Class) Transport is not supported!"},
        {-423, "(SNMPClass) Blocked Mode Shutdown!"},
        {-501, "(DeRAVA++) Fail to read SNMP variables from file([FILENAME])!"},
        {-502, "(DeRAVA++) Bad format at line([LINENO])in SNMP variables file([FILENAME])!"},
        {-511, "(DeRAVA++) Bad SNMP syntax!"},
        {-514, "(DeRAVA++) Bad key count of SNMP variable list!"},
        {-517, "(DeRAVA++) Bad syntax of the associated SNMP variable's (partial) data!"},
        {-519, "(DeRAVA++) Out of range for the bit(byte) index of the associated SNMP "
               "variable's (partial) data!"},
        {-520, "(DeRAVA++) No reference option list for a SNMP variable's (partial) data "
               "associating with a optional visual control!"},
        {-523, "(DeRAVA++) No system start time for the time whose data source is the SNMP "
               "variable's (partial) data with syntax timeticks!"},
        {-528, "(DeRAVA++) Unknown error code!"},
    };
    // MessageOf needs only the code and finds the table from the block the code falls in.
    for (const auto& [code, text] : cases)
        EXPECT_EQ(MessageOf(code), QString::fromUtf8(text)) << code;
    // message reads a table by index, so RiRiroda's own text at index 0 stays reachable even
    // though MessageOf(0) gives the DeRAVA++ text.
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::RiRiroda, 0), QStringLiteral("(RiRiroda) Ok!"));
    // false selects the first StatusTemplates entry and true the second, which is the one the
    // loaded "Set [ERROR]" line replaces in a later test.
    EXPECT_EQ(ErrorCatalog::statusTemplate(false),
              QStringLiteral("Get: [ERROR] Request:[VARLIST]. Receive at [TIME]."));
    EXPECT_EQ(ErrorCatalog::statusTemplate(true),
              QStringLiteral("Set: [ERROR] Request:[VARLIST]. Receive at [TIME]."));
}

TEST(ErrorCatalogTables, CodesOutsideEveryTableGiveUnknown)
{
    // Positive codes, codes just past a block's end (-19, -120, -218, -315, -424, -530) and codes
    // between blocks all give the DeRAVA++ unknown text.
    for (int code : {1, 5, -19, -100, -120, -200, -218, -300, -315, -400, -424, -500, -530, -1101})
        EXPECT_EQ(MessageOf(code), QStringLiteral("(DeRAVA++) Unknown error code!")) << code;
}

TEST(ErrorCatalogTables, LibraryStatusMapping)
{
    // Statuses 0, 1400 and -1401 are success; 1..19 map to -101..-119, 1401..1414 to -301..-314,
    // -1402..-1418 to -201..-217 and -1..-23 to -401..-423; e.g. 1408 gives -308. Anything else,
    // including a value beyond int range, gives -528.
    const std::pair<long long, int> cases[] = {
        {0, 0},        {1400, 0},     {-1401, 0},    {1, -101},        {2, -102},    {19, -119},
        {20, -528},    {1399, -528},  {1401, -301},  {1408, -308},     {1414, -314}, {1415, -528},
        {-1402, -201}, {-1418, -217}, {-1419, -528}, {-1400, -528},    {-1, -401},   {-5, -405},
        {-23, -423},   {-24, -528},   {-100, -528},  {1LL << 40, -528}};
    for (const auto& [status, code] : cases) {
        const MappedStatus m = MapLibraryStatus(status);
        EXPECT_EQ(m.code, code) << status;
        // The mapped message is looked up through MessageOf, so it follows any catalog that has
        // been loaded.
        EXPECT_EQ(m.message, MessageOf(code)) << status;
    }
    EXPECT_EQ(MapLibraryStatus(-5).message, QStringLiteral("(SNMPClass) SNMP request timed out!"));
    EXPECT_EQ(MapLibraryStatus(1400).message, QStringLiteral("(DeRAVA++) Ok!"));
}

TEST_F(CatalogTest, MissingEmptyOrBlankFileLeavesTableUnchanged)
{
    EXPECT_FALSE(LoadCatalog(ErrorCatalog::RiRiroda, dir.filePath("nothing.err")));
    EXPECT_FALSE(LoadCatalog(ErrorCatalog::RiRiroda, write("empty.err", "")));
    // A file holding only whitespace and a control byte counts as blank, so loading fails just as
    // it does for a missing or empty file.
    EXPECT_FALSE(LoadCatalog(ErrorCatalog::RiRiroda, write("blank.err", "  \n\t\r\n \x01\n\n")));
    EXPECT_FALSE(LoadCatalog(ErrorCatalog::RiRiroda, dir.path())); // a folder, not a file
    // After all four failures the compiled-in text is still in force.
    EXPECT_EQ(MessageOf(-1), QStringLiteral("(RiRiroda) Bad logic operand!"));
}

TEST_F(CatalogTest, BlankLinesSkippedAndShortCatalogFallsBack)
{
    // Blank lines take no slot: "X" becomes index 0 and "Y" index 1.
    ASSERT_TRUE(LoadCatalog(ErrorCatalog::RiRiroda, write("common.err", "\nX\n   \nY\n")));
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::RiRiroda, 0), QStringLiteral("X"));
    EXPECT_EQ(MessageOf(-1), QStringLiteral("Y"));
    // Beyond the end of the catalog the compiled-in texts stay in force.
    EXPECT_EQ(MessageOf(-2),
              QStringLiteral("(RiRiroda) Bad format specifier of edit's constraint!"));
    // Code 0 is the DeRAVA++ success text, whatever the common table says.
    EXPECT_EQ(MessageOf(0), QStringLiteral("(DeRAVA++) Ok!"));
}

TEST_F(CatalogTest, LinesBeyondTheTableAreNoEntries)
{
    // The table has two entries, so the third line is dropped instead of being stored beyond the
    // end.
    ASSERT_TRUE(LoadCatalog(ErrorCatalog::StatusTemplates,
                            write("snmp.msg", "Get [ERROR]\nSet [ERROR]\nextra line\n")));
    EXPECT_EQ(ErrorCatalog::statusTemplate(true), QStringLiteral("Set [ERROR]"));
    // An index past the end or below zero gives an empty string, not a fallback text.
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::StatusTemplates, 2), QString());
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::StatusTemplates, -1), QString());
}

TEST_F(CatalogTest, FullAgentCatalogReplacesEveryMessage)
{
    QByteArray content;
    for (int n = 1; n <= 19; ++n)
        content += "agent " + QByteArray::number(n) + "\r\n";
    ASSERT_TRUE(LoadCatalog(ErrorCatalog::AgentStatus, write("snmp.err", content)));
    const MappedStatus m = MapLibraryStatus(2);
    EXPECT_EQ(m.code, -102);
    EXPECT_EQ(m.message, QStringLiteral("agent 2"));
    EXPECT_EQ(MessageOf(-119), QStringLiteral("agent 19"));
    // Other tables are untouched.
    EXPECT_EQ(MessageOf(-405), QStringLiteral("(SNMPClass) SNMP request timed out!"));
}

TEST_F(CatalogTest, LineEndsAndSpaces)
{
    // Spaces around a text are kept; only fully blank lines are skipped.
    ASSERT_TRUE(LoadCatalog(ErrorCatalog::StatusTemplates,
                            write("snmp.msg", "  Get [ERROR]  \r\nSet\rmid\n")));
    EXPECT_EQ(ErrorCatalog::statusTemplate(false), QStringLiteral("  Get [ERROR]  "));
    // A lone carriage return is no line end.
    EXPECT_EQ(ErrorCatalog::statusTemplate(true), QStringLiteral("Set\rmid"));
}

TEST_F(CatalogTest, LongLinesAreSplitLikeA1024ByteBuffer)
{
    // Lines are cut into pieces of at most 1023 bytes: the 1023 'a's fit exactly, the 1027-byte
    // line becomes two entries, the blank line is skipped and "last" counts without a newline,
    // which makes five entries.
    const QByteArray exact(1023, 'a');
    const QByteArray longer = QByteArray(1023, 'b') + "tail";
    const QString path =
        write("derava.err", exact + "\r\n" + longer + "\n" + QByteArray(1023, 'c') + "\n   \nlast");
    ASSERT_TRUE(LoadCatalog(ErrorCatalog::DeRAVA, path));
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::DeRAVA, 0), QString::fromLatin1(exact));
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::DeRAVA, 1), QString(1023, QLatin1Char('b')));
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::DeRAVA, 2), QStringLiteral("tail"));
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::DeRAVA, 3), QString(1023, QLatin1Char('c')));
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::DeRAVA, 4), QStringLiteral("last"));
    EXPECT_EQ(MessageOf(-505), MessageOf(-505)); // beyond: compiled-in
    // The last loaded entry is index 4, so -505 comes from the compiled-in table.
    EXPECT_EQ(
        MessageOf(-505),
        QStringLiteral(
            "(DeRAVA++) Bad access type at line([LINENO])in SNMP variables file([FILENAME])!"));
}

TEST_F(CatalogTest, EncodingsAndSplitCharacters)
{
    // A two-byte character that a 1023-byte cut would split moves to the next piece whole.
    const QByteArray line = QByteArray(1022, 'a') + "\xC3\xA9" + "z";
    ASSERT_TRUE(LoadCatalog(ErrorCatalog::SnmpV3, write("snmpv3.err", "\xEF\xBB\xBF" + line)));
    EXPECT_EQ(ErrorCatalog::message(ErrorCatalog::SnmpV3, 0), QString(1022, QLatin1Char('a')));
    EXPECT_EQ(MessageOf(-202), QString::fromUtf8("\xC3\xA9z"));

    // The file is not valid UTF-8, so it is read in the single-byte code page, and the expected
    // value shows that byte arriving as é.
    ASSERT_TRUE(LoadCatalog(ErrorCatalog::SnmpV3Usm, write("snmpusm.err", "caf\xE9\n")));
    EXPECT_EQ(MessageOf(-301), QString::fromUtf8("caf\xC3\xA9"));

    // A catalog saved in the Western Windows code page keeps its quotes, dashes and euro sign.
    ASSERT_TRUE(
        LoadCatalog(ErrorCatalog::SnmpClass, write("snmpclass.err", "\x93Hi\x94 \x96 5\x80\n")));
    EXPECT_EQ(MessageOf(-401),
              QString::fromUtf8("\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x93 5\xE2\x82\xAC"));
}

TEST_F(CatalogTest, LaterFolderWins)
{
    QDir(dir.path()).mkpath("first");
    QDir(dir.path()).mkpath("second");
    write("first/snmpclass.err", "one\n");
    write("first/common.err", "c0\nc1\n");
    write("second/snmpclass.err", "two\n");
    // loadFolder returns the number of catalog files it loaded from the folder.
    EXPECT_EQ(ErrorCatalog::loadFolder(dir.filePath("first")), 2);
    EXPECT_EQ(ErrorCatalog::loadFolder(dir.filePath("second")), 1);
    // The second folder replaces only SnmpClass, so RiRiroda keeps its text from the first folder.
    EXPECT_EQ(MessageOf(-401), QStringLiteral("two"));
    EXPECT_EQ(MessageOf(-1), QStringLiteral("c1"));
}

TEST(Placeholders, ReplacedEverywhereAndOnlyOnce)
{
    ErrorCatalog::resetToDefaults();
    // MessageOf takes placeholder-value pairs and fills them into the chosen text.
    EXPECT_EQ(MessageOf(-8, {{"[MIN]", "1"}, {"[MAX]", "4094"}}),
              QStringLiteral("(RiRiroda) Please enter a number between 1 and 4094!"));
    EXPECT_EQ(MessageOf(-502, {{"[LINENO]", "7"}, {"[FILENAME]", "v.txt"}}),
              QStringLiteral("(DeRAVA++) Bad format at line(7)in SNMP variables file(v.txt)!"));
    // Every occurrence is replaced, not just the first.
    EXPECT_EQ(ReplacePlaceholder("[LEN]/[LEN]", "[LEN]", "5"), QStringLiteral("5/5"));
    // A value that names another placeholder is inserted as it is.
    EXPECT_EQ(ReplacePlaceholders("[MIN]-[MAX]", {{"[MIN]", "[MAX]"}, {"[MAX]", "9"}}),
              QStringLiteral("[MAX]-9"));
    // A text without any of the placeholders comes back unchanged.
    EXPECT_EQ(ReplacePlaceholders("no marks", {{"[MIN]", "1"}}), QStringLiteral("no marks"));
}

} // namespace
