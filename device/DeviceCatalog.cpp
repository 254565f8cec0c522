/*
 * Gathers the page tables into one catalog for tools that work without the pages. Tables() lists
 * them in a fixed order, and Variables() builds the variable list from them once, in two passes:
 * first it collects the table column OIDs, then it gives each scalar, instance or column its OID
 * and instance and skips repeated OIDs. Find and ColumnOf search that list by name or by OID
 * prefix. IsSecretName marks the secrets, and IsCommandName keeps commands out of the snapshot
 * settings.
 */
#include "device/DeviceCatalog.h"

#include "device/AdminLogin.h"
#include "device/AdminTables.h"
#include "device/DevInfoTables.h"
#include "device/DhcpTables.h"
#include "device/FilterMacTables.h"
#include "device/GroupTables.h"
#include "device/InformationTables.h"
#include "device/LanTables.h"
#include "device/LogTables.h"
#include "device/MiscTables.h"
#include "device/PerformanceTables.h"
#include "device/SystemTables.h"
#include "device/TftpCommands.h"
#include "device/WirelessTables.h"
#include "snmp/DeRAVAVarList.h"

#include <QHash>
#include <QRegularExpression>

namespace DeviceCatalog {

namespace {

using Kind = quint8;
// Short names for the SnmpListKind values stored in Table::kind.
constexpr Kind kScalars = SnmpListKind::Scalars;
constexpr Kind kInstances = SnmpListKind::Instances;
constexpr Kind kTable = SnmpListKind::Table;
constexpr Kind kTableRow = SnmpListKind::TableRow;

// The normalised form of a name for look-ups.
QString lookupForm(QString name)
{
    // "Get IP/From " becomes "get_ip_from"; Find compares both sides in this form.
    name = name.trimmed().toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

bool isUsable(const SnmpVarDesc& desc)
{
    // An OID made only of blanks, such as the " " index rows, trims to empty and is left out. So
    // are rows marked Off and rows with neither Read nor Write.
    const QString oid = QString::fromLatin1(desc.Oid).trimmed();
    return !oid.isEmpty() && !(desc.Access & SnmpAccess::Off) &&
           (desc.Access & (SnmpAccess::Read | SnmpAccess::Write));
}

std::vector<Variable> build()
{
    std::vector<Variable> variables;
    QHash<QString, size_t> byOid;
    // Table columns first, so that an instance table naming one row of a column gets the
    // column's instance form ("1.2" of a row, not its last number).
    QStringList columns;
    // Only table and table-row kinds give columns; their usable OIDs are the prefixes that the
    // instance branch below searches.
    for (const Table& table : Tables()) {
        if (table.kind != kTable && table.kind != kTableRow)
            continue;
        for (const SnmpVarDesc* d = table.table; d->Oid; ++d) {
            if (isUsable(*d))
                columns << QString::fromLatin1(d->Oid);
        }
    }
    for (const Table& table : Tables()) {
        for (const SnmpVarDesc* d = table.table; d->Oid; ++d) {
            if (!isUsable(*d))
                continue;
            Variable v;
            v.name = WordOf(d->Name);
            v.desc = d;
            v.table = &table;
            const QString oid = QString::fromLatin1(d->Oid);
            // A column keeps the bare OID and an empty instance; its rows are found later through
            // ColumnOf.
            if (table.kind == kTable || table.kind == kTableRow) {
                v.column = true;
                v.oid = oid;
            } else if (table.kind == kScalars) {
                v.oid = oid + QLatin1String(".0");
                v.instance = QStringLiteral("0");
            } else {
                v.oid = oid;
                QString column;
                for (const QString& c : std::as_const(columns)) {
                    if (oid.startsWith(c + QLatin1Char('.')) && c.size() > column.size())
                        column = c;
                }
                if (!column.isEmpty())
                    v.instance = oid.mid(column.size() + 1);
                else
                    v.instance = oid.section(QLatin1Char('.'), -1);
            }
            // A shared OID keeps the name of the first table that names it, and later duplicates
            // are dropped.
            if (byOid.contains(v.oid))
                continue;
            v.secret = IsSecretName(v.name);
            // A setting needs both Read and Write, so read-only status never enters a snapshot;
            // names on the command list stay out even when they are read-write.
            v.setting = (d->Access & SnmpAccess::Write) && (d->Access & SnmpAccess::Read) &&
                        !IsCommandName(v.name);
            byOid.insert(v.oid, variables.size());
            variables.push_back(std::move(v));
        }
    }
    return variables;
}

} // namespace

QString WordOf(const char* name)
{
    // A null name gives an empty word; letter case is kept, unlike in lookupForm.
    QString word = QString::fromLatin1(name ? name : "").trimmed();
    word.replace(QLatin1Char(' '), QLatin1Char('_'));
    word.replace(QLatin1Char('/'), QLatin1Char('_'));
    return word;
}

// A function-local static built on the first call; Variable::table points at its elements, so the
// vector must stay unchanged for the program's life.
const std::vector<Table>& Tables()
{
    // Tables with the device's own object names first: a variable several pages bind keeps
    // the name of the first table here.
    static const std::vector<Table> tables{
        {"Wireless", WirelessTables::kBasic, kInstances, 0},
        {"Wireless", WirelessTables::kSecurity, kInstances, 0},
        {"Wireless", WirelessTables::kKeyType, kScalars, 0},
        {"Wireless", WirelessTables::kPassPhrase, kInstances, 0},
        {"Wireless", WirelessTables::kRadius, kInstances, 0},
        {"Wireless", WirelessTables::kApMode, kInstances, 0},
        {"Wireless", WirelessTables::kRepeater, kInstances, 0},
        {"Wireless", WirelessTables::kRadio, kInstances, 0},
        {"Wireless", WirelessTables::kAutoScan, kInstances, 0},
        {"Wireless", WirelessTables::kSuperModeTurbo, kScalars, 0},
        {"Wireless", WirelessTables::kSiteScan, kScalars, 0},
        {"Wireless", WirelessTables::kMultiState, kScalars, 0},
        {"Wireless", WirelessTables::kMultiTable, kTableRow, 2},
        {"Wireless", WirelessTables::kGuestState, kInstances, 0},
        {"Performance", PerformanceTables::kMain, kInstances, 0},
        {"Performance", PerformanceTables::kMode, kInstances, 0},
        {"Performance", PerformanceTables::kGonly, kInstances, 0},
        {"Performance", PerformanceTables::kXr, kInstances, 0},
        {"Performance", PerformanceTables::kChannelScan, kInstances, 0},
        {"Performance", PerformanceTables::kWmm, kScalars, 0},
        {"Performance", PerformanceTables::kPreamble, kScalars, 0},
        {"Performance", PerformanceTables::kRateControl, kInstances, 0},
        {"Performance", PerformanceTables::kDataRates, kTable, 1},
        {"LAN", LanTables::kLan, kScalars, 0},
        {"DHCP", DhcpTables::kSwitch, kScalars, 0},
        {"DHCP", DhcpTables::kDynamicPool, kScalars, 0},
        {"DHCP", DhcpTables::kStaticPool, kTableRow, 1},
        {"Log", LogTables::kSettings, kInstances, 0},
        {"Log", LogTables::kFetch, kInstances, 0},
        {"Log", LogTables::kClear, kScalars, 0},
        {"Administrator", AdminLogin::kTable, kScalars, 0},
        {"Administrator", AdminTables::kConsoleTable, kScalars, 0},
        {"Administrator", AdminTables::kSshTable, kScalars, 0},
        {"Administrator", AdminTables::kManagerStateTable, kScalars, 0},
        {"Administrator", AdminTables::kManagerTable, kInstances, 0},
        {"Administrator", AdminTables::kTrapTable, kScalars, 0},
        {"Misc", MiscTables::kConsole, kScalars, 0},
        {"Grouping", GroupTables::kGrouping, kScalars, 0},
        {"MAC filter", FilterMacTables::kMacList, kTable, 1},
        {"Information", InformationTables::kInformation, kScalars, 0},
        {"System", SystemTables::kSystem, kScalars, 0},
        {"Device Info", DevInfoTables::kDevice, kScalars, 0},
        {"Device Info", DevInfoTables::kRadioStatus, kInstances, 0},
        {"Firmware", TftpCommands::Address, kScalars, 0},
        {"Firmware", TftpCommands::Command, kScalars, 0},
        {"Firmware", TftpCommands::Upgrade, kScalars, 0},
    };
    return tables;
}

const std::vector<Variable>& Variables()
{
    // Built from Tables() on the first call; C++ runs that initialisation only once, even when
    // several threads call at the same time.
    static const std::vector<Variable> variables = build();
    return variables;
}

std::vector<const Variable*> Find(const QString& name)
{
    const QString wanted = lookupForm(name);
    std::vector<const Variable*> exact;
    std::vector<const Variable*> byName;
    // A key match beats a name match: "x.1" gives only that instance, and "x" gives every variable
    // named x. But if one of them is a column, its key is the bare name, so the column wins alone.
    for (const Variable& v : Variables()) {
        if (lookupForm(v.key()) == wanted)
            exact.push_back(&v);
        else if (lookupForm(v.name) == wanted)
            byName.push_back(&v);
    }
    return exact.empty() ? byName : exact;
}

const Variable* ColumnOf(const QString& oid, QString* rowIndex)
{
    const Variable* best = nullptr;
    for (const Variable& v : Variables()) {
        // The longest column OID that is a dotted prefix wins: for the column "1.2.7" and the OID
        // "1.2.7.5.1" the row index is "5.1". Only columns are searched.
        if (v.column && oid.startsWith(v.oid + QLatin1Char('.')) &&
            (!best || v.oid.size() > best->oid.size()))
            best = &v;
    }
    // rowIndex may be null when only the column is wanted; it is left unchanged when no column
    // matches.
    if (best && rowIndex)
        *rowIndex = oid.mid(best->oid.size() + 1);
    return best;
}

bool IsSecretName(const QString& name)
{
    // Matching ignores case. The first three words match anywhere in a name, so "Dynamic_Password"
    // counts; the last three patterns are anchored, and their "_?" parts accept the name with or
    // without underscores.
    static const QRegularExpression secret(
        QStringLiteral("passphrase|password|secret|^adseckey|^admssidkey$|^ad_?mssid_?key$"),
        QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch();
}

bool IsCommandName(const QString& name)
{
    // The transfer parameters belong to the commands: each transfer rewrites them.
    static const QStringList commands{
        QStringLiteral("remotesrvip"),    QStringLiteral("remotefilename"),
        QStringLiteral("adTFTPServerIP"), QStringLiteral("adLogFileName"),
        QStringLiteral("tftpcommand"),    QStringLiteral("upgradesettingcommand"),
        QStringLiteral("sysRestart"),     QStringLiteral("Restart"),
        QStringLiteral("FactoryDefault"), QStringLiteral("adRefresh"),
        QStringLiteral("adGetLog"),       QStringLiteral("adClearLocalLog"),
        QStringLiteral("adGetClient")};
    // Compares whole names without regard to case, against names as WordOf produces them; a longer
    // name that merely contains one of these does not match.
    return commands.contains(name, Qt::CaseInsensitive);
}

} // namespace DeviceCatalog
