/*
 * Keeps one number per engine in a text file of lines of the form "engine number". read returns
 * the number of the first valid line for the given engine, and fails only on damage to that
 * engine's own line. save keeps the other engines' valid lines, drops this engine's old line and
 * any damaged ones, and appends the new line. It then replaces the file in one commit through
 * QSaveFile.
 */
#include "snmp/SnmpBootCounter.h"

#include "snmp/SnmpSession.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace SnmpBootCounter {

namespace {
// Whether a line belongs to the engine: its identifier, then a blank or the line end.
bool namesEngine(const QString& line, const QString& engineId)
{
    const QString trimmed = line.trimmed();
    // The blank after the identifier stops engine "ab" from matching a line "abc 5".
    return trimmed.startsWith(engineId) &&
           (trimmed.size() == engineId.size() || trimmed.at(engineId.size()).isSpace());
}

// Splits a line into engine identifier and number; false for a damaged line.
bool parseLine(const QString& line, QString& engine, qint64& value)
{
    const QString trimmed = line.trimmed();
    // The split is at the last blank, so an identifier may contain blanks: "a b 12" gives engine
    // "a b" and number 12.
    qsizetype space = trimmed.size() - 1;
    while (space > 0 && !trimmed.at(space).isSpace())
        --space;
    if (space <= 0)
        return false;
    bool ok = false;
    value = trimmed.mid(space + 1).toLongLong(&ok);
    engine = trimmed.left(space).trimmed();
    // Negative numbers and lines without an engine are treated as damaged.
    return ok && value >= 0 && !engine.isEmpty();
}
} // namespace

QString filePath(const QString& directory)
{
    const QString name = QString::fromLatin1(BootCounterFileName);
    if (directory.isEmpty())
        return name;
    if (directory.endsWith(QLatin1Char('/')))
        return directory + name;
    return directory + QLatin1Char('/') + name;
}

ReadResult read(const QString& path, const QString& engineId, qint64& value)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return NoFile;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ReadFailed;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (file.error() != QFileDevice::NoError)
        return ReadFailed;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        QString engine;
        qint64 number = 0;
        if (!parseLine(line, engine, number)) {
            // A damaged line of this engine cannot be read; other engines' lines do not
            // matter here.
            if (namesEngine(line, engineId))
                return ReadFailed;
            continue;
        }
        // The first matching line wins; later lines for the same engine are ignored.
        if (engine == engineId) {
            value = number;
            return Found;
        }
    }
    return NoEntry;
}

bool save(const QString& path, const QString& engineId, qint64 value)
{
    QStringList kept;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        for (const QString& line : QString::fromUtf8(old.readAll()).split(QLatin1Char('\n'))) {
            QString engine;
            qint64 number = 0;
            // Only lines that parseLine accepts survive, so damaged and blank lines disappear from
            // the rewritten file.
            if (parseLine(line, engine, number) && engine != engineId)
                kept << line.trimmed();
        }
    }
    kept << QStringLiteral("%1 %2").arg(engineId).arg(value);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(kept.join(QLatin1Char('\n')).toUtf8() + '\n');
    // commit replaces the file only when all writing succeeded; otherwise the old file stays as it
    // was.
    return file.commit();
}

} // namespace SnmpBootCounter
