#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Runs net-snmp's command-line tools (snmpget, snmpset, snmpwalk) against the simulator,
// bounded in time: one try, 1 s timeout unless told otherwise, no MIB files.
struct ToolResult
{
    int exitCode = -1;
    QString out;
    QString err;

    bool ok() const { return exitCode == 0; }
    // ".1.3.6...OID" -> "TYPE: value" for every "OID = value" line of the output.
    QMap<QString, QString> values() const;
    // The OIDs of the output lines, in order.
    QStringList oids() const;
};

ToolResult runTool(const QString& tool, const QStringList& args, int timeoutMs = 20000);

// Common arguments: numeric OIDs, one try with the given timeout, no MIBs.
QStringList toolBase(int timeoutSeconds = 1);
QStringList community(const QString& version, const QString& name, quint16 port);
QStringList v3User(const QString& user, const QString& auth, const QString& authPass,
                   const QString& privPass, quint16 port);

inline const QString kPrivate = QStringLiteral("1.3.6.1.4.1.32473.11.37.4");
inline QString priv(const QString& tail)
{
    return kPrivate + QLatin1Char('.') + tail;
}
