/*
 * Maps numeric status codes to message texts. Each of seven tables has English texts compiled in,
 * and load can replace a table with the non-blank lines of a catalog file; these are kept in one
 * shared state guarded by a reader-writer lock. A lookup goes from a code through locate to a
 * table and entry, then through message, which prefers loaded text and falls back to the compiled
 * text entry by entry. Library status values are first mapped into the code ranges of these
 * tables, and placeholder names in a text are replaced by values in one left-to-right pass.
 */
#include "snmp/ErrorCatalog.h"

#include "snmp/ErrorCode.h"

#include <QDir>
#include <QFile>
#include <QReadWriteLock>
#include <array>
#include <iterator>

namespace {

// Compiled-in English texts, in table order.
const char* const kRiRiroda[] = {
    "(RiRiroda) Ok!",                                                           // 0
    "(RiRiroda) Bad logic operand!",                                            // -1
    "(RiRiroda) Bad format specifier of edit's constraint!",                    // -2
    "(RiRiroda) Empty value is not allowed!",                                   // -3
    "(RiRiroda) Please enter a string whose length is less than [MAXLEN]!",     // -4
    "(RiRiroda) Please enter a string whose length is [LEN]!",                  // -5
    "(RiRiroda) Please enter a hex string whose length is less than [MAXLEN]!", // -6
    "(RiRiroda) Please enter a hex string whose length is [LEN]!",              // -7
    "(RiRiroda) Please enter a number between [MIN] and [MAX]!",                // -8
    "(RiRiroda) Please enter a delimited number string with delimiter '[DELIMITER]'.\nHere,the "
    "count of the number is less than [MAXCOUNT]!", // -9
    "(RiRiroda) Please enter a delimited number string with delimiter '[DELIMITER]'.\nHere,the "
    "count of the number is equal to [COUNT]!", // -10
    "(RiRiroda) Please enter a delimited number string with delimiter '[DELIMITER]'.\nHere,each "
    "number is between [MIN] and [MAX]!",                         // -11
    "(RiRiroda) Out of range at index of array or list!",         // -12
    "(RiRiroda) Destination buffer is undersize!",                // -13
    "(RiRiroda) The source to dncrypt is not encrypted!",         // -14
    "(RiRiroda) Fail to read data from file([FILENAME])!",        // -15
    "(RiRiroda) Fail to write data to file([FILENAME])!",         // -16
    "(RiRiroda) Fail to write value in ini file([FILENAME])!",    // -17
    "(RiRiroda) Fail to read option data from file([FILENAME])!", // -18
};
// Entry n is code -101-n: unlike the common and DeRAVA tables, this one has no success text at
// entry 0.
const char* const kAgentStatus[] = {
    "(SNMP) Response PDU Too Big!",                             // -101
    "(SNMP) Variable does not exist!",                          // -102
    "(SNMP) Cannot modify variable: Bad Value!",                // -103
    "(SNMP) Cannot modify object, Read Only!",                  // -104
    "(SNMP) Cannot perform operation, General Error!",          // -105
    "(SNMP) Cannot access variable, No Access!",                // -106
    "(SNMP) Cannot create/modify variable, Wrong Type!",        // -107
    "(SNMP) Cannot create/set variable, Wrong Length!",         // -108
    "(SNMP) Cannot create/set variable, Wrong Encoding!",       // -109
    "(SNMP) Cannot create/set variable, Wrong Value!",          // -110
    "(SNMP) Cannot create variable, Creation Not Allowed!",     // -111
    "(SNMP) Cannot create/set variable, Inconsistent Value!",   // -112
    "(SNMP) Cannot create/set variable, Resource Unavailable!", // -113
    "(SNMP) Cannot create/set variable, Commit Failed!",        // -114
    "(SNMP) Cannot create/set variable, Undo Failed!",          // -115
    "(SNMP) Cannot perform operation, Authorization Error!",    // -116
    "(SNMP) Cannot create/set variable, Not Writable!",         // -117
    "(SNMP) Cannot create variable, Inconsistent Name!",        // -118
    "(SNMP) Cannot download the overdue firmware!",             // -119
};
const char* const kSnmpV3[] = {
    "(SNMPv3) Unsupported Security Model!",           // -201
    "(SNMPv3) Message not in Time Window!",           // -202
    "(SNMPv3) Received same Message twice!",          // -203
    "(SNMPv3) Invalid Message!",                      // -204
    "(SNMPv3) Invalid EngineID!",                     // -205
    "(SNMPv3) v3MP not initialized!",                 // -206
    "(SNMPv3) Parse Error!",                          // -207
    "(SNMPv3) Received Message with unknown MsgID!",  // -208
    "(SNMPv3) Message does not match known message!", // -209
    "(SNMPv3) Community format error!",               // -210
    "(SNMPv3) Unknown UserName!",                     // -211
    "(SNMPv3) Build error!",                          // -212
    "(SNMPv3) USM: error!",                           // -213
    "(SNMPv3) Unknown pdu handlers!",                 // -214
    "(SNMPv3) Unavailable Context!",                  // -215
    "(SNMPv3) Unknown Context!",                      // -216
    "(SNMPv3) Report sent!",                          // -217
};
const char* const kSnmpV3Usm[] = {
    "(SNMPv3USM) error!",                     // -301
    "(SNMPv3USM) Configfile write error!",    // -302
    "(SNMPv3USM) Unsupported SecurityLevel!", // -303
    "(SNMPv3USM) Unknown SecurityName!",      // -304
    "(SNMPv3USM) Encryption error!",          // -305
    "(SNMPv3USM) Decryption error!",          // -306
    "(SNMPv3USM) Authentication error!",      // -307
    "(SNMPv3USM) Authentication failure!",    // -308
    "(SNMPv3USM) Parse error!",               // -309
    "(SNMPv3USM) Unknown EngineID!",          // -310
    "(SNMPv3USM) Message not in TimeWindow!", // -311
    "(SNMPv3USM) Unsupported AuthProtocol!",  // -312
    "(SNMPv3USM) Unsupported PrivProtocol!",  // -313
    "(SNMPv3USM) Address error!",             // -314
};
const char* const kSnmpClass[] = {
    "(SNMPClass) Operation failed!",                                 // -401
    "(SNMPClass) Resource unavailable!",                             // -402
    "(SNMPClass) Internal error!",                                   // -403
    "(SNMPClass) Unsupported function!",                             // -404
    "(SNMPClass) SNMP request timed out!",                           // -405
    "(SNMPClass) Received SNMP Response!",                           // -406
    "(SNMPClass) Received SNMP Notification (trap or inform)!",      // -407
    "(SNMPClass) Closing session with outstanding requests!",        // -408
    "(SNMPClass)Unknown error code!",                                // -409
    "(SNMPClass) Class not valid!",                                  // -410
    "(SNMPClass) Invalid Pdu!",                                      // -411
    "(SNMPClass) Invalid Target!",                                   // -412
    "(SNMPClass) Invalid (null) Callback Function!",                 // -413
    "(SNMPClass) Invalid Request Id!",                               // -414
    "(SNMPClass) Invalid Notification Id!",                          // -415
    "(SNMPClass) SNMP Operation not supported on specified Target!", // -416
    "(SNMPClass) Invalid Object Identifier!",                        // -417
    "(SNMPClass) Invalid Address!",                                  // -418
    "(SNMPClass) Agent indicates error in SNMP request!",            // -419
    "(SNMP Class) Transport is not supported!",                      // -420
    "(SNMPClass) Transport is in use!",                              // -421
    "(SNMPClass) Transport operation failed!",                       // -422
    "(SNMPClass) Blocked Mode Shutdown!",                            // -423
};
// Entry 0 is the success text, so -501 is entry 1 and -528 is entry 28 (29 entries in all).
const char* const kDeRAVA[] = {
    "(DeRAVA++) Ok!",                                                                     // 0
    "(DeRAVA++) Fail to read SNMP variables from file([FILENAME])!",                      // -501
    "(DeRAVA++) Bad format at line([LINENO])in SNMP variables file([FILENAME])!",         // -502
    "(DeRAVA++) Bad item type at line([LINENO])in SNMP variables file([FILENAME])!",      // -503
    "(DeRAVA++) Bad syntax at line([LINENO])in SNMP variables file([FILENAME])!",         // -504
    "(DeRAVA++) Bad access type at line([LINENO])in SNMP variables file([FILENAME])!",    // -505
    "(DeRAVA++) Cannot create the global DeRAVA++ session!",                              // -506
    "(DeRAVA++) Error when loading SNMP engine boots counter!",                           // -507
    "(DeRAVA++) Error when saving SNMP engine boots counter!",                            // -508
    "(DeRAVA++) Invalid IP Address or DNS name!",                                         // -509
    "(DeRAVA++) Can't send get-next command for a SNMP variable list with single value!", // -510
    "(DeRAVA++) Bad SNMP syntax!",                                                        // -511
    "(DeRAVA++) Null value in the expression!",                                           // -512
    "(DeRAVA++) Bad SNMP syntax in the expression!",                                      // -513
    "(DeRAVA++) Bad key count of SNMP variable list!",                                    // -514
    "(DeRAVA++) Bad item type of SNMP variable list!",                                    // -515
    "(DeRAVA++) Bad item type of associated SNMP variable list!",                         // -516
    "(DeRAVA++) Bad syntax of the associated SNMP variable's (partial) data!",            // -517
    "(DeRAVA++) Bad value of the associated SNMP variable's (partial) data!",             // -518
    "(DeRAVA++) Out of range for the bit(byte) index of the associated SNMP variable's (partial) "
    "data!", // -519
    "(DeRAVA++) No reference option list for a SNMP variable's (partial) data associating with a "
    "optional visual control!",                                          // -520
    "(DeRAVA++) Bad type of the associated visual control!",             // -521
    "(DeRAVA++) Count of the associated visual controls is not enough!", // -522
    "(DeRAVA++) No system start time for the time whose data source is the SNMP variable's "
    "(partial) data with syntax timeticks!",                                           // -523
    "(DeRAVA++) Count of the value items for the chart's history data is not enough!", // -524
    "(DeRAVA++) Log database is not connected!",                                       // -525
    "(DeRAVA++) Log database field not found!",                                        // -526
    "(DeRAVA++) Bad syntax for the history chart of log!",                             // -527
    "(DeRAVA++) Unknown error code!",                                                  // -528
};
// Chosen by statusTemplate: entry 0 for gets, entry 1 for sets.
const char* const kStatusTemplates[] = {
    "Get: [ERROR] Request:[VARLIST]. Receive at [TIME].", // 0
    "Set: [ERROR] Request:[VARLIST]. Receive at [TIME].", // 1
};

// Count comes from the array itself, so the bound checks in message and defaultMessage always
// match the compiled texts.
struct TableInfo
{
    const char* fileName;
    const char* const* texts;
    int count;
};

// Deduces N from the array reference at compile time, so adding a text updates its table's count.
template <std::size_t N> constexpr int countOf(const char* const (&)[N])
{
    return int(N);
}

// Indexed by the Table enum value, so the rows must stay in enum order.
const std::array<TableInfo, ErrorCatalog::TableCount> kTables = {{
    {"common.err", kRiRiroda, countOf(kRiRiroda)},
    {"snmp.err", kAgentStatus, countOf(kAgentStatus)},
    {"snmpv3.err", kSnmpV3, countOf(kSnmpV3)},
    {"snmpusm.err", kSnmpV3Usm, countOf(kSnmpV3Usm)},
    {"snmpclass.err", kSnmpClass, countOf(kSnmpClass)},
    {"derava.err", kDeRAVA, countOf(kDeRAVA)},
    {"snmp.msg", kStatusTemplates, countOf(kStatusTemplates)},
}};

// The line buffer of the catalog reader holds 1023 bytes and the terminating zero.
constexpr qsizetype kLineBufferBytes = 1024;
// A catalog is a few dozen short lines; anything far larger is not a catalog.
constexpr qint64 kMaxCatalogBytes = 4 * 1024 * 1024;
// Size of each read in load; the file grows the buffer only as far as it really is.
constexpr qint64 kReadPieceBytes = 4096;

// One lock guards all seven loaded lists.
struct State
{
    QReadWriteLock lock;
    // Texts loaded from catalogs; an empty list means the compiled-in table is in force.
    std::array<QStringList, ErrorCatalog::TableCount> loaded;
};

// A function-local static is built once, on first use, and its construction is thread-safe under
// C++11, so every function sees the same lock and lists.
State& state()
{
    static State s;
    return s;
}

// Guards the array indexing against values cast into the enum from outside its range.
bool validTable(ErrorCatalog::Table table)
{
    return table >= 0 && table < ErrorCatalog::TableCount;
}

// Every byte at or below 0x20 (space and control characters) counts as blank, and so does an empty
// piece. The unsigned cast makes bytes of 0x80 and above count as text.
bool isBlank(const QByteArray& line)
{
    for (char c : line) {
        if (static_cast<unsigned char>(c) > 0x20)
            return false;
    }
    return true;
}

// Splits catalog bytes into the pieces a 1024-byte line buffer would read: a line of more
// than 1023 bytes becomes several pieces. Line ends are CR LF or LF and are not kept.
QList<QByteArray> splitLines(QByteArray data, bool utf8)
{
    // Only CR LF pairs are folded; a lone CR stays in the line text.
    data.replace("\r\n", "\n");
    QList<QByteArray> pieces;
    const qsizetype maxPiece = kLineBufferBytes - 1;
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype newline = data.indexOf('\n', pos);
        const qsizetype lineEnd = newline < 0 ? data.size() : newline;
        qsizetype end = lineEnd;
        bool cut = false;
        // Example: a 2500-byte ASCII line becomes pieces of 1023, 1023 and 454 bytes. A line of
        // exactly 1023 bytes is not cut.
        if (lineEnd - pos > maxPiece) {
            end = pos + maxPiece;
            cut = true;
            // Never split a multi-byte character of a UTF-8 catalog.
            if (utf8) {
                qsizetype back = end;
                // UTF-8 continuation bytes have the form 10xxxxxx. Stepping back to the lead byte
                // ends the piece before the character, which then starts the next piece. If only
                // continuation bytes are found back to pos, the hard cut is kept.
                while (back > pos && (static_cast<unsigned char>(data.at(back)) & 0xC0) == 0x80)
                    --back;
                if (back > pos)
                    end = back;
            }
        }
        QByteArray piece = data.mid(pos, end - pos);
        // A zero byte ends the piece, as it would end a C string read into the buffer.
        const qsizetype zero = piece.indexOf('\0');
        if (zero >= 0)
            piece.truncate(zero);
        pieces.append(piece);
        // After a cut, the next piece starts at the cut with no line end consumed; otherwise the
        // newline is skipped. A final newline leaves pos equal to the size, so it adds no empty
        // piece.
        pos = cut ? end : lineEnd + 1;
        // A piece cut right before its line end leaves only the line end: fgets reads it
        // as an empty (blank) line, which is skipped below anyway.
    }
    return pieces;
}

// Text of a catalog line that is not UTF-8: the Western Windows code page, in which such
// catalogs are written. It is Latin-1 except for 0x80-0x9F, where it has printable signs
// (quotes, dashes, the euro sign); the five bytes it leaves undefined stay as they are.
QString fromWindows1252(const QByteArray& bytes)
{
    // Indexed by the byte value minus 0x80.
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Latin-1 maps each byte to the code point of the same value, so only the 0x80-0x9F range
    // needs remapping afterwards.
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(kHigh[c.unicode() - 0x80]);
    }
    return text;
}

} // namespace

namespace ErrorCatalog {

QString catalogFileName(Table table)
{
    // An invalid table gives an empty name, so loadFolder would try to open the folder itself, and
    // the open fails.
    return validTable(table) ? QString::fromLatin1(kTables[table].fileName) : QString();
}

int entryCount(Table table)
{
    return validTable(table) ? kTables[table].count : 0;
}

QString defaultMessage(Table table, int entry)
{
    if (!validTable(table) || entry < 0 || entry >= kTables[table].count)
        return QString();
    return QString::fromUtf8(kTables[table].texts[entry]);
}

QString message(Table table, int entry)
{
    // Lines of a catalog beyond its table's entries are read but belong to no code.
    if (!validTable(table) || entry < 0 || entry >= kTables[table].count)
        return QString();
    {
        // The matching text is copied out while the read lock is held. The compiled fallback below
        // runs after the lock is released, because it does not touch the shared state. Example: a
        // 10-line catalog for the 19-entry agent table serves entries 0-9 from the file and
        // entries 10-18 from the compiled texts.
        State& s = state();
        QReadLocker locker(&s.lock);
        const QStringList& loaded = s.loaded[table];
        if (entry < loaded.size())
            return loaded.at(entry);
    }
    return defaultMessage(table, entry);
}

bool load(Table table, const QString& path)
{
    if (!validTable(table))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read in pieces: a read of the whole limit at once would take its size in memory for
    // every catalog, however small.
    QByteArray data;
    // The loop stops as soon as the data exceeds the limit. A file of exactly 4 MiB reads 1024
    // full pieces, then an empty read, and is accepted; one more byte makes the data exceed the
    // limit and the file is rejected.
    while (data.size() <= kMaxCatalogBytes) {
        const QByteArray piece = file.read(kReadPieceBytes);
        // An empty read ends the loop both at end of file and on a read error; the error is told
        // apart just below.
        if (piece.isEmpty())
            break;
        data += piece;
    }
    if (data.size() > kMaxCatalogBytes || file.error() != QFileDevice::NoError)
        return false;
    // The UTF-8 byte order mark is dropped so that it does not become part of the first message.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);

    // Catalogs are UTF-8 when they decode as such, otherwise in the Western Windows code page.
    const bool utf8 = QString::fromUtf8(data).toUtf8() == data;
    QStringList texts;
    for (const QByteArray& piece : splitLines(data, utf8)) {
        // Entries are numbered by non-blank lines only: lines "A", blank and "B" give entry 0 "A"
        // and entry 1 "B".
        if (isBlank(piece))
            continue;
        texts.append(utf8 ? QString::fromUtf8(piece) : fromWindows1252(piece));
    }
    // A file with no text leaves the table as it was, including any text loaded earlier.
    if (texts.isEmpty())
        return false;

    State& s = state();
    QWriteLocker locker(&s.lock);
    // The whole list is replaced, so a shorter file also drops entries that an earlier, longer
    // load had supplied; those entries fall back to the compiled texts.
    s.loaded[table] = std::move(texts);
    return true;
}

int loadFolder(const QString& folder)
{
    int replaced = 0;
    const QDir dir(folder);
    for (int t = 0; t < TableCount; ++t) {
        const auto table = static_cast<Table>(t);
        // A missing or unreadable file makes load return false and leaves that table unchanged,
        // including any earlier loaded text.
        if (load(table, dir.filePath(catalogFileName(table))))
            ++replaced;
    }
    return replaced;
}

void resetToDefaults()
{
    State& s = state();
    QWriteLocker locker(&s.lock);
    // Empty lists make message fall back to the compiled texts for every entry.
    for (QStringList& texts : s.loaded)
        texts.clear();
}

bool locate(int code, Table* table, int* entry)
{
    // Codes from -highest to -lowest belong to one table, as entry -code - offset.
    struct Range
    {
        int highest;
        int lowest;
        Table table;
        // Subtracted from the negated code: -105 with offset 101 gives entry 4.
        int offset;
    };
    // clang-format off
    static constexpr Range kRanges[] = {
        {0, 0, DeRAVA, 0},
        {-1, -18, RiRiroda, 0},
        {-101, -119, AgentStatus, 101},
        {-201, -217, SnmpV3, 201},
        {-301, -314, SnmpV3Usm, 301},
        {-401, -423, SnmpClass, 401},
        {-501, -528, DeRAVA, 500}, // -501 is entry 1: entry 0 is the success text
    };
    // clang-format on
    for (const Range& range : kRanges) {
        // The first range that holds the code wins. Code 0 matches the DeRAVA range listed first,
        // so it gives "(DeRAVA++) Ok!" and not the common table's entry 0.
        if (code > range.highest || code < range.lowest)
            continue;
        // Either pointer may be null when the caller needs only the other result or just the
        // yes/no answer.
        if (table)
            *table = range.table;
        if (entry)
            *entry = -code - range.offset;
        return true;
    }
    return false;
}

QString statusTemplate(bool forSet)
{
    return message(StatusTemplates, forSet ? 1 : 0);
}

} // namespace ErrorCatalog

QString MessageOf(int code)
{
    // Not a fault of the device or the library, and in no catalog: its text is fixed.
    if (code == ErrorCode::Cancelled)
        return QStringLiteral("(DeRAVA++) Request cancelled: its window was closed.");
    // Both are set whenever locate succeeds; the fallback below fills them otherwise.
    ErrorCatalog::Table table;
    int entry;
    if (!ErrorCatalog::locate(code, &table, &entry)) {
        table = ErrorCatalog::DeRAVA;
        // -528 lies in the DeRAVA range with offset 500, giving entry 28.
        entry = 28; // -528 "Unknown error code"
    }
    return ErrorCatalog::message(table, entry);
}

QString MessageOf(int code, std::initializer_list<std::pair<QString, QString>> values)
{
    // The text is looked up first, so placeholders in a loaded catalog text are replaced as well.
    return ReplacePlaceholders(MessageOf(code), values);
}

bool LoadCatalog(ErrorCatalog::Table table, const QString& path)
{
    return ErrorCatalog::load(table, path);
}

int MapLibraryStatusCode(long long s)
{
    // These three values map to success.
    if (s == 0 || s == 1400 || s == -1401)
        return 0;
    // Each range below lands inside one catalog range: s = 5 gives -105, s = 1405 gives -305, s =
    // -1410 gives -209, and s = -5 gives -405.
    if (s >= 1 && s <= 19)
        return int(-100 - s);
    if (s >= 1401 && s <= 1414)
        return int(1100 - s);
    if (s >= -1418 && s <= -1402)
        return int(s + 1201);
    if (s >= -23 && s <= -1)
        return int(s - 400);
    return ErrorCode::UnknownCode;
}

MappedStatus MapLibraryStatus(long long status)
{
    const int code = MapLibraryStatusCode(status);
    // Pairs the code with its current text, so a loaded catalog affects the message.
    return {code, MessageOf(code)};
}

QString ReplacePlaceholder(const QString& text, const QString& placeholder, const QString& value)
{
    // An empty placeholder leaves the text as it is.
    if (placeholder.isEmpty())
        return text;
    QString result = text;
    result.replace(placeholder, value);
    return result;
}

// Text inserted for a value is never scanned again. Example: "[MIN]-[MAX]" with [MIN] set to
// "[MAX]" and [MAX] set to "9" gives "[MAX]-9".
QString ReplacePlaceholders(const QString& text,
                            std::initializer_list<std::pair<QString, QString>> values)
{
    QString result;
    // The result is usually about as long as the text, so reserving avoids most regrowth.
    result.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const std::pair<QString, QString>* match = nullptr;
        // Pairs are tried in list order and the first name that starts here wins. When one name is
        // a prefix of another, the one listed first is used.
        for (const auto& pv : values) {
            // Empty names are skipped: a zero-length match would leave pos unchanged, and the scan
            // would never advance.
            if (!pv.first.isEmpty() && QStringView(text).mid(pos).startsWith(pv.first)) {
                match = &pv;
                break;
            }
        }
        if (match) {
            result += match->second;
            pos += match->first.size();
        } else {
            result += text.at(pos);
            ++pos;
        }
    }
    return result;
}
