#include "device/SettingsStore.h"

#include <QFile>
#include <QSettings>

namespace {
// A key path in the form QSettings groups by: lower case, "/" separated, no leading "/".
QString groupOf(const QString& keyPath)
{
    QString group = keyPath.toLower();
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

// A value name as QSettings keeps it: lower case, with "%", "/" and "\" escaped so that the
// name stays one key whatever it holds.
QString escapedName(const QString& valueName)
{
    QString escaped = valueName.toLower();
    escaped.replace(QLatin1Char('%'), QStringLiteral("%25"));
    escaped.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    escaped.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return escaped;
}

// Recorded for every section header, so that a key without values still exists (as a
// registry key without values does). No escaped value name can look like it.
const QString KeyMarker = QStringLiteral("%key");

// Reads the store literally: no escape sequences, no quoting, "\" separated section names.
bool readLiteralIni(QIODevice& device, QSettings::SettingsMap& map)
{
    QString section;
    while (!device.atEnd()) {
        const QString line = QString::fromUtf8(device.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            section = groupOf(line.mid(1, close < 0 ? -1 : close - 1).trimmed());
            if (!section.isEmpty())
                map.insert(section + QLatin1Char('/') + KeyMarker, QString());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString escaped = escapedName(line.left(eq).trimmed());
        const QString key = section.isEmpty() ? escaped : section + QLatin1Char('/') + escaped;
        if (!map.contains(key))
            map.insert(key, line.mid(eq + 1).trimmed());
    }
    return true;
}

bool refuseWrite(QIODevice&, const QSettings::SettingsMap&)
{
    return false;
}

QSettings::Format literalIniFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readLiteralIni, refuseWrite);
    return format;
}
} // namespace

SettingsStore::SettingsStore(const QString& path)
    : m_path(path), m_settings(std::make_unique<QSettings>(path, literalIniFormat()))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable(EnvironmentVariable);
    return fromEnvironment.isEmpty() ? QString::fromLatin1(SystemPath) : fromEnvironment;
}

bool SettingsStore::HasKey(const QString& keyPath) const
{
    m_settings->beginGroup(groupOf(keyPath));
    const bool exists = !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
    m_settings->endGroup();
    return exists;
}

QString SettingsStore::ReadValue(const QString& keyPath, const QString& valueName) const
{
    return m_settings->value(groupOf(keyPath) + QLatin1Char('/') + escapedName(valueName))
        .toString();
}
