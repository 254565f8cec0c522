#include "device/SettingsStore.h"

#include <QFile>

namespace {
// A key path in the form entries are kept by: lower case, "/" separated, no "/" at the ends.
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

// A lookup key with each run of "/" taken as one and none at the ends. The entries themselves
// keep their sections as written, so that a section with an empty part ("a\\b") is one no
// lookup reaches, as it always was.
QString lookupKey(const QString& key)
{
    QString result;
    result.reserve(key.size());
    for (const QChar c : key) {
        if (c == QLatin1Char('/') && (result.isEmpty() || result.endsWith(QLatin1Char('/'))))
            continue;
        result.append(c);
    }
    if (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

// A value name as entries keep it: lower case, with "%", "/" and "\" escaped so that the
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

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

SettingsStore::SettingsStore(const QString& path) : SettingsStore(path, fileText(path)) {}

SettingsStore SettingsStore::fromText(const QByteArray& text)
{
    return SettingsStore(QString(), text);
}

// Reads the store literally: no escape sequences, no quoting, "\" separated section names;
// the first of several values of one name counts.
SettingsStore::SettingsStore(const QString& path, const QByteArray& text) : m_path(path)
{
    QString section;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QString line = QString::fromUtf8(text.mid(start, end - start)).trimmed();
        start = end;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            section = groupOf(line.mid(1, close < 0 ? -1 : close - 1).trimmed());
            if (!section.isEmpty())
                m_values.insert(section + QLatin1Char('/') + KeyMarker, QString());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString escaped = escapedName(line.left(eq).trimmed());
        const QString key = section.isEmpty() ? escaped : section + QLatin1Char('/') + escaped;
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(eq + 1).trimmed());
    }
}

QString SettingsStore::DefaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable(EnvironmentVariable);
    return fromEnvironment.isEmpty() ? QString::fromLatin1(SystemPath) : fromEnvironment;
}

bool SettingsStore::HasKey(const QString& keyPath) const
{
    QString prefix = lookupKey(groupOf(keyPath));
    if (!prefix.isEmpty())
        prefix.append(QLatin1Char('/'));
    const auto it = m_values.lowerBound(prefix);
    return it != m_values.cend() && it.key().startsWith(prefix);
}

QString SettingsStore::ReadValue(const QString& keyPath, const QString& valueName) const
{
    return m_values.value(lookupKey(groupOf(keyPath) + QLatin1Char('/') + escapedName(valueName)));
}
