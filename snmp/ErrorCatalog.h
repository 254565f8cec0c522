#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

// The seven message tables of the SNMP layer, the binding and the edit constraints.
// Each table has English texts compiled in and can be replaced at start-up by a plain-text
// catalog file (one message per non-blank line, in table order). All functions are safe to
// call from any thread.
namespace ErrorCatalog {

enum Table
{
    RiRiroda = 0,    // "common.err": 0 and -1 to -18
    AgentStatus,     // "snmp.err": -101 to -119
    SnmpV3,          // "snmpv3.err": -201 to -217
    SnmpV3Usm,       // "snmpusm.err": -301 to -314
    SnmpClass,       // "snmpclass.err": -401 to -423
    DeRAVA,          // "derava.err": 0 and -501 to -528
    StatusTemplates, // "snmp.msg": entry 0 for gets, entry 1 for sets
    TableCount
};

// File name of a table's catalog ("common.err", ...).
QString catalogFileName(Table table);

// Number of entries a table has (and a catalog for it should hold).
int entryCount(Table table);

// Current text of one entry. An entry that a shorter catalog left without a text falls
// back to its compiled-in text; an entry outside the table gives an empty text.
QString message(Table table, int entry);

// Compiled-in text of one entry (empty outside the table).
QString defaultMessage(Table table, int entry);

// Replaces one table from a catalog file. Returns false, leaving the table unchanged,
// when the file cannot be read or holds no non-blank line.
bool load(Table table, const QString& path);

// Loads every catalog found in a folder; returns how many replaced their table.
int loadFolder(const QString& folder);

// Puts every table back to its compiled-in texts.
void resetToDefaults();

// Table and entry of a code; false when the code belongs to no table.
bool locate(int code, Table* table, int* entry);

// Status template for gets (entry 0) or sets (entry 1).
QString statusTemplate(bool forSet);

} // namespace ErrorCatalog

// Current message of a code. Code 0 is "(DeRAVA++) Ok!"; a code outside every table gives
// the text of -528 "(DeRAVA++) Unknown error code!".
QString MessageOf(int code);

// Same, with placeholders such as "[FILENAME]" replaced (see ReplacePlaceholders).
QString MessageOf(int code, std::initializer_list<std::pair<QString, QString>> values);

// Replaces one table from a catalog file (see ErrorCatalog::load).
bool LoadCatalog(ErrorCatalog::Table table, const QString& path);

// Result of the SNMP library (or an agent's error-status) turned into a code and its text.
struct MappedStatus
{
    int code = 0;
    QString message;
};

// 0, 1400 and -1401 give 0; 1..19 give -100-s; 1401..1414 give 1100-s; -1418..-1402 give
// s+1201; -23..-1 give s-400; anything else -528.
int MapLibraryStatusCode(long long status);
MappedStatus MapLibraryStatus(long long status);

// Replaces every occurrence of one placeholder ("[MIN]", ...) by a value.
QString ReplacePlaceholder(const QString& text, const QString& placeholder, const QString& value);

// Replaces several placeholders in one pass over the text, so that a value that itself
// contains a placeholder name is inserted literally.
QString ReplacePlaceholders(const QString& text,
                            std::initializer_list<std::pair<QString, QString>> values);
