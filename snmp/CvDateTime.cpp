/*
 * Converts a date and time between its fields, the 8- or 11-byte wire form and a comma-separated
 * text. Each successful read sets all ten fields.
 */
#include "snmp/CvDateTime.h"

#include <QDateTime>
#include <QRegularExpression>

CvDateTime::CvDateTime()
{
    // Date and time come from one reading, so they cannot straddle midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    Year = quint16(date.year());
    Month = quint8(date.month());
    Day = quint8(date.day());
    Hour = quint8(time.hour());
    Minutes = quint8(time.minute());
    Seconds = quint8(time.second());
}

CvDateTime::CvDateTime(quint16 year, quint8 month, quint8 day, quint8 hour, quint8 minutes,
                       quint8 seconds, quint8 deciSeconds, char direction, quint8 utcHours,
                       quint8 utcMinutes)
    : Year(year), Month(month), Day(day), Hour(hour), Minutes(minutes), Seconds(seconds),
      DeciSeconds(deciSeconds), Direction(direction), UtcHours(utcHours), UtcMinutes(utcMinutes)
{
}

bool CvDateTime::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return false;
    // The cast keeps bytes above 0x7F from sign-extending: bytes 0x07, 0xE8 give (7 << 8) | 232 =
    // 2024.
    const auto at = [&bytes](int i) { return quint8(bytes.at(i)); };
    Year = quint16((at(0) << 8) | at(1));
    Month = at(2);
    Day = at(3);
    Hour = at(4);
    Minutes = at(5);
    Seconds = at(6);
    DeciSeconds = at(7);
    // Nine or ten bytes are read like eight: the partial offset is ignored and "+0:0" is used.
    if (bytes.size() >= 11) {
        Direction = bytes.at(8);
        UtcHours = at(9);
        UtcMinutes = at(10);
    } else {
        Direction = '+';
        UtcHours = 0;
        UtcMinutes = 0;
    }
    return true;
}

QByteArray CvDateTime::toBytes() const
{
    // Always 11 bytes, even when the offset is zero.
    QByteArray bytes(11, '\0');
    bytes[0] = char(Year >> 8);
    bytes[1] = char(Year & 0xFF);
    bytes[2] = char(Month);
    bytes[3] = char(Day);
    bytes[4] = char(Hour);
    bytes[5] = char(Minutes);
    bytes[6] = char(Seconds);
    bytes[7] = char(DeciSeconds);
    bytes[8] = Direction;
    bytes[9] = char(UtcHours);
    bytes[10] = char(UtcMinutes);
    return bytes;
}

QString CvDateTime::toText() const
{
    QString text = QStringLiteral("%1-%2-%3,%4:%5:%6.%7")
                       .arg(Year)
                       .arg(Month)
                       .arg(Day)
                       .arg(Hour)
                       .arg(Minutes)
                       .arg(Seconds)
                       .arg(DeciSeconds);
    // A zero offset is left out of the text, so a '-' direction with offset 0:0 comes back from
    // fromText as '+'.
    if (UtcHours != 0 || UtcMinutes != 0) {
        // A direction byte that is neither sign would make the text unreadable.
        const QChar sign = Direction == '-' ? QLatin1Char('-') : QLatin1Char('+');
        text += QStringLiteral(",%1%2:%3").arg(sign).arg(UtcHours).arg(UtcMinutes);
    }
    return text;
}

bool CvDateTime::fromText(const QString& text)
{
    // Blanks may stand before each number, as a scanf-style reading would allow.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d+)-\s*(\d+)-\s*(\d+),\s*(\d+):\s*(\d+):\s*(\d+)\.\s*(\d+))"
                       R"((?:,([+-])\s*(\d+):\s*(\d+))?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;

    quint32 numbers[9] = {};
    // Group 8 is the sign, which is read separately. Groups 9 and 10 are the offset hours and
    // minutes.
    const int groups[9] = {1, 2, 3, 4, 5, 6, 7, 9, 10};
    for (int k = 0; k < 9; ++k) {
        const QString digits = m.captured(groups[k]);
        // The offset groups are absent when the text has no offset, and their numbers stay 0.
        if (digits.isEmpty())
            continue;
        bool ok = false;
        const qulonglong n = digits.toULongLong(&ok);
        // The year may reach 65535 and every other field 255: a month of "300" fails. Every number
        // is checked before any field is assigned.
        const qulonglong limit = k == 0 ? 0xFFFF : 0xFF;
        if (!ok || n > limit)
            return false;
        numbers[k] = quint32(n);
    }
    Year = quint16(numbers[0]);
    Month = quint8(numbers[1]);
    Day = quint8(numbers[2]);
    Hour = quint8(numbers[3]);
    Minutes = quint8(numbers[4]);
    Seconds = quint8(numbers[5]);
    DeciSeconds = quint8(numbers[6]);
    // Anything but a captured "-", including no offset at all, gives '+'.
    Direction = m.captured(8) == QLatin1String("-") ? '-' : '+';
    UtcHours = quint8(numbers[7]);
    UtcMinutes = quint8(numbers[8]);
    return true;
}
