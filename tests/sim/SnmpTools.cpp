#include "sim/SnmpTools.h"

#include <QProcess>
#include <QRegularExpression>

ToolResult runTool(const QString& tool, const QStringList& args, int timeoutMs)
{
    ToolResult result;
    QProcess process;
    process.start(tool, args);
    // Starting has its own fixed 5 s limit whatever timeoutMs is; on failure exitCode stays -1, so
    // ok() is false and out stays empty.
    if (!process.waitForStarted(5000)) {
        result.err = QStringLiteral("cannot start ") + tool;
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // Killing and then briefly reaping the child keeps a hung tool from outliving the test;
        // any output it already produced is dropped.
        process.kill();
        process.waitForFinished(2000);
        result.err = tool + QStringLiteral(" did not finish");
        return result;
    }
    // A crash gives -1 instead of an exit code that means nothing, so ok() needs a normal exit
    // with code 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QMap<QString, QString> ToolResult::values() const
{
    QMap<QString, QString> map;
    // The pattern is anchored at both ends and needs the numeric OID form that -On asks for;
    // ".1.3.6.1.2.1.1.5.0 = STRING: x" maps that OID to "STRING: x", and a repeated OID keeps its
    // last value.
    static const QRegularExpression line(QStringLiteral("^(\\.[0-9.]+) = (.*)$"));
    for (const auto& text : out.split(QLatin1Char('\n'))) {
        const auto m = line.match(text);
        if (m.hasMatch())
            map.insert(m.captured(1), m.captured(2));
    }
    return map;
}

QStringList ToolResult::oids() const
{
    QStringList list;
    static const QRegularExpression line(QStringLiteral("^(\\.[0-9.]+) = "));
    for (const auto& text : out.split(QLatin1Char('\n'))) {
        const auto m = line.match(text);
        // snmpwalk repeats the last OID to report the end of the MIB view.
        if (m.hasMatch() && !text.contains(QStringLiteral("No more variables left")))
            list << m.captured(1);
    }
    return list;
}

QStringList toolBase(int timeoutSeconds)
{
    // "-r 0" means a single try, and the empty -m module list together with -M /dev/null keep MIB
    // files out.
    return {QStringLiteral("-On"),
            QStringLiteral("-t"),
            QString::number(timeoutSeconds),
            QStringLiteral("-r"),
            QStringLiteral("0"),
            QStringLiteral("-m"),
            QString(),
            QStringLiteral("-M"),
            QStringLiteral("/dev/null")};
}

QStringList community(const QString& version, const QString& name, quint16 port)
{
    return {QStringLiteral("-v") + version, QStringLiteral("-c"), name,
            QStringLiteral("127.0.0.1:%1").arg(port)};
}

QStringList v3User(const QString& user, const QString& auth, const QString& authPass,
                   const QString& privPass, quint16 port)
{
    return {QStringLiteral("-v3"),
            QStringLiteral("-l"),
            QStringLiteral("authPriv"),
            QStringLiteral("-u"),
            user,
            QStringLiteral("-a"),
            auth,
            QStringLiteral("-A"),
            authPass,
            QStringLiteral("-x"),
            QStringLiteral("DES"),
            QStringLiteral("-X"),
            privPass,
            QStringLiteral("127.0.0.1:%1").arg(port)};
}
