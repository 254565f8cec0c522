/*
 * Reads one key from an INI-style file by scanning it line by line and tracking whether the latest
 * section header matches.
 */
#include "device/CvIni.h"

#include <QFile>

CvIni::CvIni(QString path) : m_path(std::move(path)) {}

QString CvIni::ReadString(const QString& section, const QString& key,
                          const QString& defaultValue) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return defaultValue;

    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // "[Net]" gives "Net"; a header without "]" takes the rest of the line as its name.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // The value is cut to 4095 characters before trimming. The first matching key ends the
        // search, so an empty value returns the default even when a later matching line has a
        // value.
        const QString value = line.mid(eq + 1).left(MaxValueLength).trimmed();
        return value.isEmpty() ? defaultValue : value;
    }
    return defaultValue;
}
