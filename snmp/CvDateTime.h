#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The DateAndTime of RFC 2579: an 11-byte OCTET STRING (8 bytes without the UTC offset).
// Text form "y-m-d,h:m:s.d" followed by ",+h:m" or ",-h:m" when the offset is not zero.
class CvDateTime
{
public:
    // The local date and time now, deci-seconds 0, offset "+0:0".
    CvDateTime();
    CvDateTime(quint16 year, quint8 month, quint8 day, quint8 hour, quint8 minutes, quint8 seconds,
               quint8 deciSeconds = 0, char direction = '+', quint8 utcHours = 0,
               quint8 utcMinutes = 0);

    // Reads the wire form: 11 bytes, or 8 bytes without offset (offset "+0:0"). Further bytes
    // are ignored. Returns false, leaving the object unchanged, for fewer than 8 bytes.
    bool fromBytes(const QByteArray& bytes);
    // The 11-byte wire form, year in network byte order.
    QByteArray toBytes() const;

    QString toText() const;
    // Reads "y-m-d,h:m:s.d,+h:m", "y-m-d,h:m:s.d,-h:m" or "y-m-d,h:m:s.d" (offset "+0:0").
    // Returns false, leaving the object unchanged, when the text matches none of them or a
    // number does not fit its field.
    bool fromText(const QString& text);

    bool operator==(const CvDateTime& other) const = default;

    quint16 Year = 0;
    quint8 Month = 0;
    quint8 Day = 0;
    quint8 Hour = 0;
    quint8 Minutes = 0;
    quint8 Seconds = 0;
    quint8 DeciSeconds = 0;
    char Direction = '+';
    quint8 UtcHours = 0;
    quint8 UtcMinutes = 0;
};
