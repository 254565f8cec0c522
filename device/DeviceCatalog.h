#pragma once

#include "snmp/SnmpVarDesc.h"

#include <QString>
#include <QStringList>
#include <vector>

// Every variable table the pages bind, in one list, for the programs that work on a device
// without its pages (tarvoctl): a configuration snapshot reads the settings of all of them,
// and get and set find variables by the names the pages give them.
namespace DeviceCatalog {

// One table as a page builds its request from it.
struct Table
{
    const char* group;        // the page, for messages
    const SnmpVarDesc* table; // the page's own table
    quint8 kind;              // SnmpListKind
    int keyCount;
};

// One variable of a scalar or instance table, or one column of a table list.
struct Variable
{
    QString name;     // the page's name with blanks and slashes turned into "_"
    QString instance; // "0" for a scalar, the instance of an instance table; empty for a column
    QString oid;      // full OID of the instance; the column's OID for a table column
    const SnmpVarDesc* desc = nullptr;
    const Table* table = nullptr;
    bool column = false;  // a column of a table list: its instances are its rows
    bool setting = false; // read-write and not a command: part of a configuration snapshot
    bool secret = false;  // a key, pass phrase or password

    // name.instance (name alone for a column).
    QString key() const { return instance.isEmpty() ? name : name + QLatin1Char('.') + instance; }
};

const std::vector<Table>& Tables();
// Every variable once per OID, the first table naming it giving its name, in catalog order.
const std::vector<Variable>& Variables();
// The variables a name denotes: "name" (every instance of it) or "name.instance". Letter
// case, blanks and "_" do not matter in the name.
std::vector<const Variable*> Find(const QString& name);
// The column a table row's OID belongs to, and that row's index; nullptr when none.
const Variable* ColumnOf(const QString& oid, QString* rowIndex);

// Names that hold secrets (keys, pass phrases, passwords) and commands (objects that make
// the device act when written, and the file-transfer parameters that go with them).
bool IsSecretName(const QString& name);
bool IsCommandName(const QString& name);

// The page's name as a command-line word: trimmed, blanks and "/" turned into "_".
QString WordOf(const char* name);

} // namespace DeviceCatalog
