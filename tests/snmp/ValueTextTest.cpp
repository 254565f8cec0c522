/*
 * Checks the ValueText functions that turn SNMP values into display text and back, for each syntax
 * number in use. fromVarBind and toVarBind convert between a text and an SnmpVarBind, while
 * BytesToText and TextToBytes convert between a text and a raw byte form. CutPiece takes one field
 * out of a byte buffer. encodeIndex and decodeIndex write and read table row indexes. Small
 * helpers build bindings and byte arrays for the cases. Failures are checked through RaisesCode,
 * which requires the exception's code and also the catalog message for that code.
 */
#include "snmp/ValueText.h"

#include "TextTestSupport.h"
#include "snmp/CvDateTime.h"

#include <QStringList>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace ValueText;

// Builds a binding that carries only a number. Tests use it for Integer, Boolean, Counter32,
// Gauge32 and TimeTicks values.
SnmpVarBind integerBind(SnmpVarBind::Type type, qint64 v)
{
    SnmpVarBind vb;
    vb.type = type;
    vb.integer = v;
    return vb;
}

// Builds a binding that carries bytes. The type stays OctetString unless a case needs Opaque or
// IpAddress on the binding itself.
SnmpVarBind octetBind(const QByteArray& bytes, SnmpVarBind::Type type = SnmpVarBind::OctetString)
{
    SnmpVarBind vb;
    vb.type = type;
    vb.octets = bytes;
    return vb;
}

// Gives the 8-byte form that both Float and DateTimeDouble read and write.
QByteArray doubleBytes(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8); // the test machine is little-endian, like the wire form
    return b;
}

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

TEST(ValueTextStore, TextFormsPerSyntax)
{
    // The last sub-identifier is the largest 32-bit value and must print unsigned, not as -1.
    SnmpVarBind oid;
    oid.type = SnmpVarBind::ObjectId;
    oid.objectId = {1, 3, 6, 1, 4294967295u};
    // The largest quint64 value checks that Counter64 prints all 20 digits without a sign or
    // overflow.
    SnmpVarBind c64;
    c64.type = SnmpVarBind::Counter64;
    c64.counter64 = std::numeric_limits<quint64>::max();
    // DateTimeDouble counts days from 1899/12/30, the text that 0 prints below. The fraction is
    // 47109/86400 of a day, that is 13:05:09. This shows as 01:05:09 pm on the 12-hour clock.
    const double afternoon = 46368 + (13 * 3600 + 5 * 60 + 9) / 86400.0;

    // syntax chooses the text form independently of vb.type. So an Integer binding is shown here
    // as Boolean, where any nonzero value such as 7 reads "true".
    struct Case
    {
        SnmpVarBind vb;
        quint32 syntax;
        const char* text;
    };
    // TimeTicks are hundredths of a second. 123456 gives 1234.56 s, which is 20 min 34.56 s.
    // 8640000 is one day, written "1 day" with no comma, while two or more days are written "N
    // days,". The maximum 4294967295 gives 497 days (42940800 s) plus 8872.95 s, which is
    // 2:27:52.95. DisplayString stops at the first zero byte, so "ab\0cd" shows "ab", and it keeps
    // UTF-8 bytes as they are.
    const Case cases[] = {
        {integerBind(SnmpVarBind::Integer, -5), Integer, "-5"},
        {integerBind(SnmpVarBind::Integer, 7), Boolean, "true"},
        {integerBind(SnmpVarBind::Integer, 0), Boolean, "false"},
        {integerBind(SnmpVarBind::Counter32, 4294967295LL), Counter32, "4294967295"},
        {integerBind(SnmpVarBind::Gauge32, 0), Gauge32, "0"},
        {integerBind(SnmpVarBind::TimeTicks, 0), TimeTicks, "0:00:00.00"},
        {integerBind(SnmpVarBind::TimeTicks, 123456), TimeTicks, "0:20:34.56"},
        {integerBind(SnmpVarBind::TimeTicks, 8640001), TimeTicks, "1 day 0:00:00.01"},
        {integerBind(SnmpVarBind::TimeTicks, 17280000), TimeTicks, "2 days, 0:00:00.00"},
        {integerBind(SnmpVarBind::TimeTicks, 4294967295LL), TimeTicks, "497 days, 2:27:52.95"},
        {octetBind(hex("000C6E8A9B2F")), MacAddress, "000C6E8A9B2F"},
        {octetBind(hex("0aff")), OctetHex, "0AFF"},
        {octetBind(hex("0aff"), SnmpVarBind::Opaque), Opaque, "0AFF"},
        {octetBind(QByteArray("ab\0cd", 5)), DisplayString, "ab"},
        {octetBind(QByteArray("caf\xC3\xA9")), DisplayString, "caf\xC3\xA9"},
        {octetBind(hex("c0a80001"), SnmpVarBind::IpAddress), IpAddress, "192.168.0.1"},
        {oid, ObjectId, "1.3.6.1.4294967295"},
        {c64, Counter64, "18446744073709551615"},
        {octetBind(doubleBytes(0.1)), Float, "0.1"},
        {octetBind(doubleBytes(-0.0)), Float, "-0"},
        {octetBind(doubleBytes(-2.5e-7)), Float, "-2.5e-07"},
        {octetBind(doubleBytes(100000)), Float, "100000"},
        {octetBind(doubleBytes(0.0001)), Float, "0.0001"},
        {octetBind(doubleBytes(1e-5)), Float, "1e-05"},
        {octetBind(doubleBytes(9999999999999998.0)), Float, "9999999999999998"},
        {octetBind(doubleBytes(1e16)), Float, "1e+16"},
        {octetBind(doubleBytes(123456789012345678.0)), Float, "1.2345678901234568e+17"},
        {octetBind(hex("07ea0c0c0d0509032d0500")), DateAndTime, "2026-12-12,13:5:9.3,-5:0"},
        {octetBind(hex("07ea0c0c0d0509032b0000")), DateAndTime, "2026-12-12,13:5:9.3"},
        {octetBind(hex("07ea0c0c0d050903")), DateAndTime, "2026-12-12,13:5:9.3"},
        {octetBind(doubleBytes(afternoon)), DateTimeDouble, "2026/12/12 01:05:09 pm"},
        {octetBind(doubleBytes(0)), DateTimeDouble, "1899/12/30 12:00:00 am"},
    };
    // The Float cases pin the form: the shortest text that reads back. 0.0001 stays plain but
    // 1e-05 takes an exponent, and 9999999999999998 stays plain while 1e16 does not. DateAndTime
    // prints fields without zero padding. It omits the offset when the wire offset is zero or
    // absent, as with the 8-byte value.
    for (const Case& c : cases)
        EXPECT_EQ(fromVarBind(c.vb, c.syntax), QString::fromUtf8(c.text)) << c.text;
}

TEST(ValueTextStore, BindingsWithoutValue)
{
    // A failed get: a DisplayString becomes empty, an INTEGER "(NULL)", hex texts empty.
    for (SnmpVarBind::Type t : {SnmpVarBind::Null, SnmpVarBind::NoSuchObject,
                                SnmpVarBind::NoSuchInstance, SnmpVarBind::EndOfMibView}) {
        // Every value-less binding type is tried against the same syntaxes. The text depends on
        // the syntax: DisplayString and the hex-like ones give an empty text, while the numeric
        // and address ones give "(NULL)".
        SnmpVarBind vb;
        vb.type = t;
        EXPECT_EQ(fromVarBind(vb, DisplayString), QString());
        EXPECT_EQ(fromVarBind(vb, Integer), QStringLiteral("(NULL)"));
        EXPECT_EQ(fromVarBind(vb, IpAddress), QStringLiteral("(NULL)"));
        // Bits, OctetHex, Opaque and MacAddress all give an empty text, never "(NULL)".
        for (quint32 s : {Bits, OctetHex, Opaque, MacAddress})
            EXPECT_EQ(fromVarBind(vb, s), QString());
    }
    // Values that do not fit the syntax print nothing, which reads as no value.
    EXPECT_EQ(fromVarBind(octetBind("xy"), Integer), QStringLiteral("(NULL)"));
    // Two bytes are too few for an address, a double or a date. Such a value reads as "(NULL)"
    // instead of raising.
    EXPECT_EQ(fromVarBind(octetBind(hex("0102")), IpAddress), QStringLiteral("(NULL)"));
    EXPECT_EQ(fromVarBind(octetBind(hex("0102")), Float), QStringLiteral("(NULL)"));
    EXPECT_EQ(fromVarBind(octetBind(hex("01")), DateAndTime), QStringLiteral("(NULL)"));
    EXPECT_EQ(fromVarBind(octetBind(QByteArray()), DisplayString), QString());
    // Syntax numbers that the layer does not handle, such as 99 and 193, raise -511 even when the
    // binding holds bytes.
    EXPECT_TRUE(RaisesCode(-511, [] { fromVarBind(octetBind("x"), 99); }));
    EXPECT_TRUE(RaisesCode(-511, [] { fromVarBind(octetBind("x"), 193); }));
}

TEST(ValueTextLoad, BindingsPerSyntax)
{
    // Boolean has no wire type of its own: it is sent as an Integer binding holding 1 or 0. The
    // oid text is copied into the binding unchanged.
    SnmpVarBind vb = toVarBind("1.3.6.1.2", "true", Boolean);
    EXPECT_EQ(vb.oid, QStringLiteral("1.3.6.1.2"));
    EXPECT_EQ(vb.type, SnmpVarBind::Integer);
    EXPECT_EQ(vb.integer, 1);
    // Any text other than "true" maps to 0 here, as "no" shows. TextToBytes below maps "yes" to
    // false too.
    EXPECT_EQ(toVarBind("o", "no", Boolean).integer, 0);

    // The lowest 32-bit signed value is accepted. One above the highest, 2147483648, raises -518
    // in NoValueAndBadValues.
    EXPECT_EQ(toVarBind("o", "-2147483648", Integer).integer, -2147483648LL);
    // Blanks around a number are dropped before parsing.
    EXPECT_EQ(toVarBind("o", " 42 ", Integer).integer, 42);
    // Each unsigned 32-bit syntax keeps its own wire type, and 4294967295 fits.
    vb = toVarBind("o", "4294967295", Gauge32);
    EXPECT_EQ(vb.type, SnmpVarBind::Gauge32);
    EXPECT_EQ(vb.integer, 4294967295LL);
    EXPECT_EQ(toVarBind("o", "7", Counter32).type, SnmpVarBind::Counter32);
    EXPECT_EQ(toVarBind("o", "7", UInteger32).type, SnmpVarBind::UInteger32);

    // Counter64 stores into counter64, not integer, so the full unsigned range survives.
    vb = toVarBind("o", "18446744073709551615", Counter64);
    EXPECT_EQ(vb.type, SnmpVarBind::Counter64);
    EXPECT_EQ(vb.counter64, std::numeric_limits<quint64>::max());

    vb = toVarBind("o", "1.3.6.1.4.1.32473", ObjectId);
    EXPECT_EQ(vb.type, SnmpVarBind::ObjectId);
    EXPECT_EQ(vb.objectId, (QVector<quint32>{1, 3, 6, 1, 4, 1, 32473}));
    vb = toVarBind("o", "10.0.0.254", IpAddress);
    EXPECT_EQ(vb.type, SnmpVarBind::IpAddress);
    EXPECT_EQ(vb.octets, hex("0a0000fe"));

    // DisplayString is sent as the UTF-8 bytes of the text, under the OctetString type. The empty
    // text also becomes an OctetString and not Null.
    vb = toVarBind("o", QString::fromUtf8("h\xC3\xA9"), DisplayString);
    EXPECT_EQ(vb.type, SnmpVarBind::OctetString);
    EXPECT_EQ(vb.octets, QByteArray("h\xC3\xA9"));
    EXPECT_EQ(toVarBind("o", "", DisplayString).type, SnmpVarBind::OctetString);
    // Float text is stored as the same 8 bytes that doubleBytes builds.
    EXPECT_EQ(toVarBind("o", "0.1", Float).octets, doubleBytes(0.1));
    // The am/pm marker is read regardless of case. "PM" here gives the same days value that prints
    // as "pm".
    EXPECT_EQ(toVarBind("o", "2026/12/12 01:05:09 PM", DateTimeDouble).octets,
              doubleBytes(46368 + (13 * 3600 + 5 * 60 + 9) / 86400.0));
}

TEST(ValueTextLoad, HexReading)
{
    // Blanks and tabs are skipped, and a character that is not a hex digit counts as 0. With an
    // odd count of digits the first digit alone makes the first byte, so "zz1" gives 00 01.
    const std::pair<const char*, const char*> cases[] = {
        {"000C6E8A9B2F", "000c6e8a9b2f"},
        {" 0c6e8a9b2f", "0c6e8a9b2f"}, // blank dropped
        {"C6E8A9B2F", "0c6e8a9b2f"},   // odd count: the first digit is a byte alone
        {"0c 6e\t8a", "0c6e8a"},
        {"0G", "00"}, // a character that is no hex digit counts as 0
        {"zz1", "0001"},
        {"", ""},
    };
    // MacAddress text goes through the same hex reading, and the binding stays an OctetString.
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(hexToBytes(text), hex(bytes)) << text;
        const SnmpVarBind vb = toVarBind("o", text, MacAddress);
        EXPECT_EQ(vb.type, SnmpVarBind::OctetString);
        EXPECT_EQ(vb.octets, hex(bytes)) << text;
    }
}

TEST(ValueTextLoad, NoValueAndBadValues)
{
    // "(NULL)" turns into a Null binding for numbers, addresses, OIDs, ticks and strings alike.
    for (quint32 s : {Integer, Counter32, IpAddress, ObjectId, TimeTicks, DisplayString, OctetHex})
        EXPECT_EQ(toVarBind("o", "(NULL)", s).type, SnmpVarBind::Null) << s;
    // The Null syntax always gives a Null binding, whatever the text. Blank text gives Null for
    // Integer, and empty text gives Null for IpAddress.
    EXPECT_EQ(toVarBind("o", "17", Null).type, SnmpVarBind::Null);
    EXPECT_EQ(toVarBind("o", "  ", Integer).type, SnmpVarBind::Null);
    EXPECT_EQ(toVarBind("o", "", IpAddress).type, SnmpVarBind::Null);

    // isSendable rejects "(NULL)" for any syntax and rejects everything for Null. It rejects an
    // empty text for a number, but accepts it for DisplayString and OctetHex, where the empty text
    // is a real value.
    EXPECT_FALSE(isSendable("(NULL)", DisplayString));
    EXPECT_FALSE(isSendable("", Integer));
    EXPECT_FALSE(isSendable("5", Null));
    EXPECT_TRUE(isSendable("", DisplayString));
    EXPECT_TRUE(isSendable("", OctetHex));
    EXPECT_TRUE(isSendable("0", Integer));

    // Each bad text is out of range, malformed, or has a field beyond its limit. Examples are
    // three fraction digits in TimeTicks, one hundredth past the TimeTicks maximum, month 13, or a
    // DateAndTime without the time part.
    const std::pair<const char*, quint32> bad[] = {
        {"2147483648", Integer},
        {"abc", Integer},
        {"12x", Integer},
        {"-1", Counter32},
        {"4294967296", Gauge32},
        {"18446744073709551616", Counter64},
        {"1..3", ObjectId},
        {"1.3.4294967296", ObjectId},
        {"1.a", ObjectId},
        {"25:00", TimeTicks},
        {"1:00:00.123", TimeTicks},
        {"497 days, 2:27:52.96", TimeTicks},
        {"x", Float},
        {"2026/13/01", DateTimeDouble},
        {"2026-1-2", DateAndTime},
    };
    // All of these raise -518 with its catalog message.
    for (const auto& [text, syntax] : bad)
        EXPECT_TRUE(RaisesCode(-518, [&] { toVarBind("o", text, syntax); })) << text;
    // A number followed by a zero character and more is not a number.
    const QString zeroTail = QStringLiteral("2") + QChar(0) + QStringLiteral("&x");
    // The zero character must not end the parse early and leave "2" as the value. Every numeric
    // reader raises instead, TextToBytes included.
    for (quint32 s : {Integer, Counter32, Counter64})
        EXPECT_TRUE(RaisesCode(-518, [&] { toVarBind("o", zeroTail, s); })) << s;
    EXPECT_TRUE(RaisesCode(-518, [&] { TextToBytes(zeroTail, PieceNumber2); }));
    // Malformed IPv4 texts raise -509 from toVarBind, not -518. The causes are too few or too many
    // parts, a part above 255, non-digits, or a host name.
    for (const char* text : {"10.0.0", "10.0.0.256", "a.b.c.d", "host.example", "1.2.3.4.5"})
        EXPECT_TRUE(RaisesCode(-509, [&] { toVarBind("o", text, IpAddress); })) << text;
    // Both ends of the 32-bit range and gaps between known numbers raise -511.
    for (quint32 s : {0u, 7u, 63u, 77u, 193u, 0xFFFFFFFFu})
        EXPECT_TRUE(RaisesCode(-511, [&] { toVarBind("o", "1", s); })) << s;
}

TEST(ValueTextRoundTrip, TimeTicksAndDateAndTime)
{
    // The ticks values sit at day and maximum boundaries. Printing and then reading each one must
    // give back the same count.
    for (qint64 ticks : {0LL, 99LL, 8639999LL, 8640000LL, 8640001LL, 17280000LL, 4294967295LL}) {
        const QString text = fromVarBind(integerBind(SnmpVarBind::TimeTicks, ticks), TimeTicks);
        EXPECT_EQ(toVarBind("o", text, TimeTicks).integer, ticks) << text.toStdString();
    }
    // A bare number is taken as hundredths. The day word is read regardless of case, and the
    // hundredths part may be left out: 2 days plus one hour is 17280000 + 360000.
    EXPECT_EQ(toVarBind("o", "123456", TimeTicks).integer, 123456); // plain hundredths
    EXPECT_EQ(toVarBind("o", "2 DAYS 1:00:00", TimeTicks).integer, 17280000 + 360000);

    // A UTC offset of minus five hours is written and read back unchanged.
    const QString withOffset = QStringLiteral("2026-12-12,13:5:9.3,-5:0");
    // The sign of the offset is stored as the character '-' (0x2d), followed by hours 5 and
    // minutes 0.
    const SnmpVarBind vb = toVarBind("o", withOffset, DateAndTime);
    EXPECT_EQ(vb.octets, hex("07ea0c0c0d0509032d0500"));
    EXPECT_EQ(fromVarBind(vb, DateAndTime), withOffset);
    // Offset 0: no offset part in the text, "+" 0 0 on the wire.
    const SnmpVarBind utc = toVarBind("o", "2026-12-12,13:5:9.3,+0:0", DateAndTime);
    EXPECT_EQ(utc.octets, hex("07ea0c0c0d0509032b0000"));
    EXPECT_EQ(fromVarBind(utc, DateAndTime), QStringLiteral("2026-12-12,13:5:9.3"));

    // The cases are both ends of the 12-hour clock, the last second of a day and the first
    // possible year. Each must read back to the identical text.
    for (const char* text : {"2026/12/12 12:00:00 am", "2026/12/12 12:30:00 pm",
                             "1999/01/31 11:59:59 pm", "0001/01/01 12:00:00 am"}) {
        const SnmpVarBind d = toVarBind("o", text, DateTimeDouble);
        EXPECT_EQ(fromVarBind(d, DateTimeDouble), QString::fromLatin1(text));
    }
}

TEST(ValueTextRoundTrip, DateTimeInTheHourSkippedByDaylightSaving)
{
    // Central European time skips 02:00-03:00 on 2026-03-29; the value is a clock reading and
    // shows unchanged whatever the local zone does.
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const QString text = QStringLiteral("2026/03/29 02:30:00 am");
    QString shown;
    QString computed;
    // Any exception is caught so that the zone below is always restored before the checks run.
    try {
        shown = fromVarBind(toVarBind("o", text, DateTimeDouble), DateTimeDouble);
        double days = 0;
        if (parseDateTimeDays(text, &days))
            computed = dateTimeDaysText(days);
    } catch (...) {
    }
    // The zone is restored or unset before the checks run, so a failing check cannot leave the
    // changed zone for later tests.
    if (hadZone)
        qputenv("TZ", savedZone);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(shown, text);
    EXPECT_EQ(computed, text);
}

TEST(ValueTextBytes, TextToBytesAndBack)
{
    struct Case
    {
        const char* text;
        quint32 syntax;
        const char* bytes;
        const char* back; // text read back, when it differs
    };
    // Numbers are little-endian in 4 bytes: 258 gives 02 01 00 00, and 8640001 (0x0083d601) gives
    // 01 d6 83 00. ObjectId takes 4 bytes per sub-identifier, and Counter64 takes 8. The Piece
    // syntaxes use 1 or 2 bytes, big-endian for the 2-byte ones: 258 gives 01 02. PieceNumber1b
    // writes -1 as ff but reads it back as 255.
    const Case cases[] = {
        {"true", Boolean, "01000000", nullptr},
        {"yes", Boolean, "00000000", "false"},
        {"258", Integer, "02010000", nullptr},
        {"-1", Integer, "ffffffff", nullptr},
        {"4294967295", Counter32, "ffffffff", nullptr},
        {"1 day 0:00:00.01", TimeTicks, "01d68300", nullptr},
        {"0aff", OctetHex, "0aff", "0AFF"},
        {"000C6E8A9B2F", MacAddress, "000c6e8a9b2f", nullptr},
        {"1.3.6", ObjectId, "010000000300000006000000", nullptr},
        {"10.1.2.3", IpAddress, "0a010203", nullptr},
        {"4294967297", Counter64, "0100000001000000", nullptr},
        {"1", Float, "000000000000f03f", nullptr},
        {"2026-12-12,13:5:9.3,-5:0", DateAndTime, "07ea0c0c0d0509032d0500", nullptr},
        {"ab", DisplayString, "6162", nullptr},
        {"true", PieceBoolean1, "01", nullptr},
        {"255", PieceNumber1, "ff", nullptr},
        {"-1", PieceNumber1b, "ff", "255"},
        {"true", PieceBoolean2, "0001", nullptr},
        {"258", PieceNumber2, "0102", nullptr},
        {"65535", PieceNumber2b, "ffff", nullptr},
    };
    // The bytes must match, and reading them back must give the text, or the "back" text where the
    // case sets one.
    for (const Case& c : cases) {
        const QByteArray bytes = TextToBytes(c.text, c.syntax);
        EXPECT_EQ(bytes, hex(c.bytes)) << c.text << " " << c.syntax;
        EXPECT_EQ(BytesToText(bytes, c.syntax), QString::fromLatin1(c.back ? c.back : c.text))
            << c.text << " " << c.syntax;
    }
}

TEST(ValueTextBytes, NoValueShortBytesAndUnknownSyntax)
{
    // "(NULL)" always gives no bytes. With the Null syntax, any text does too.
    for (quint32 s : {Integer, OctetHex, IpAddress, DisplayString, PieceNumber2})
        EXPECT_TRUE(TextToBytes("(NULL)", s).isEmpty()) << s;
    EXPECT_TRUE(TextToBytes("5", Null).isEmpty());
    // Empty bytes read as "(NULL)" for fixed-size syntaxes and as an empty text for DisplayString.
    // A zero byte ends a DisplayString.
    EXPECT_EQ(BytesToText(QByteArray(), Integer), QStringLiteral("(NULL)"));
    EXPECT_EQ(BytesToText(QByteArray(), MacAddress), QStringLiteral("(NULL)"));
    EXPECT_EQ(BytesToText(QByteArray(), DisplayString), QString());
    EXPECT_EQ(BytesToText(QByteArray("ab\0c", 4), DisplayString), QStringLiteral("ab"));

    // Each size is one byte short of the syntax's fixed size, such as 4 for Integer, 8 for
    // Counter64, 6 for MacAddress, 11 for DateAndTime and 2 for PieceNumber2. Every one raises
    // -518 instead of reading past the end.
    const std::pair<int, quint32> shortBytes[] = {
        {3, Integer}, {3, Boolean},        {3, IpAddress},  {3, TimeTicks},    {7, Counter64},
        {7, Float},   {7, DateTimeDouble}, {5, MacAddress}, {10, DateAndTime}, {1, PieceNumber2}};
    for (const auto& [size, syntax] : shortBytes)
        EXPECT_TRUE(RaisesCode(-518, [&] { BytesToText(QByteArray(size, '\1'), syntax); }))
            << syntax;
    // Values beyond 1 or 2 bytes, and an address part above 255, raise -518.
    EXPECT_TRUE(RaisesCode(-518, [] { TextToBytes("256", PieceNumber1); }));
    EXPECT_TRUE(RaisesCode(-518, [] { TextToBytes("65536", PieceNumber2); }));
    EXPECT_TRUE(RaisesCode(-518, [] { TextToBytes("1.300", IpAddress); }));
    // Unknown syntax numbers raise -511 in both directions.
    EXPECT_TRUE(RaisesCode(-511, [] { TextToBytes("1", 100); }));
    EXPECT_TRUE(RaisesCode(-511, [] { BytesToText("1234", 199); }));
}

TEST(ValueTextBytes, CutPiece)
{
    // Ten bytes 00..09, so each piece shows its own offsets.
    const QByteArray b = hex("00010203040506070809");
    struct Case
    {
        int offset;
        quint32 syntax;
        const char* piece; // nullptr: fails with -519
    };
    // A piece is the fixed size of the syntax starting at offset, and it must end within the
    // buffer. Integer at 6 takes bytes 6..9, but at 7 it fails. DisplayString takes the rest,
    // which is empty at offset 10, and offset 11 fails. DateAndTime does not fit in ten bytes at
    // all. A negative offset fails, and Null always gives an empty piece.
    const Case cases[] = {
        {2, Integer, "02030405"},
        {6, Integer, "06070809"},
        {7, Integer, nullptr},
        {4, DisplayString, "040506070809"},
        {10, DisplayString, ""},
        {11, DisplayString, nullptr},
        {0, Counter64, "0001020304050607"},
        {3, Counter64, nullptr},
        {4, MacAddress, "040506070809"},
        {5, MacAddress, nullptr},
        {0, DateAndTime, nullptr},
        {9, PieceBoolean1, "09"},
        {9, PieceNumber2, nullptr},
        {8, PieceNumber2b, "0809"},
        {-1, PieceNumber1, nullptr},
        {3, Null, ""},
    };
    for (const Case& c : cases) {
        if (c.piece) {
            EXPECT_EQ(CutPiece(b, c.offset, c.syntax), hex(c.piece)) << c.offset << " " << c.syntax;
        } else {
            EXPECT_TRUE(RaisesCode(-519, [&] { CutPiece(b, c.offset, c.syntax); }))
                << c.offset << " " << c.syntax;
        }
    }
    // An empty buffer gives an empty piece instead of -519, even with an offset past its end.
    EXPECT_TRUE(CutPiece(QByteArray(), 5, Integer).isEmpty());
    // Syntax 8 is not handled by CutPiece and raises -511.
    EXPECT_TRUE(RaisesCode(-511, [&] { CutPiece(b, 0, 8); }));
}

// Joins the encodings of several keys as a request builds a row index.
QString rowIndex(const QList<std::pair<QString, quint32>>& keys, bool impliedLast)
{
    QStringList parts;
    // Only the last key may be implied, and only when impliedLast is set.
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const QString part =
            encodeIndex(keys[k].first, keys[k].second, impliedLast && k == keys.size() - 1);
        // Keys that encode to nothing, such as Null ones, are left out, so no empty part or double
        // dot appears.
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join('.');
}

TEST(ValueTextIndex, ImpliedAndLengthPrefixedKeys)
{
    // "ab" encodes as its byte values 97.98. It takes the length prefix 2 only when it is not the
    // implied last key.
    EXPECT_EQ(rowIndex({{"3", Integer}, {"ab", DisplayString}}, true), QStringLiteral("3.97.98"));
    EXPECT_EQ(rowIndex({{"3", Integer}, {"ab", DisplayString}}, false),
              QStringLiteral("3.2.97.98"));

    QString value;
    // decodeIndex stores the decoded key in value and returns the part of the index after it.
    QString rest = decodeIndex("3.97.98", Integer, false, &value);
    EXPECT_EQ(value, QStringLiteral("3"));
    // An implied key takes everything that is left, so nothing remains.
    EXPECT_EQ(decodeIndex(rest, DisplayString, true, &value), QString());
    EXPECT_EQ(value, QStringLiteral("ab"));

    // With the length prefix the string stops after two bytes, and the trailing 5 is returned as
    // the rest.
    rest = decodeIndex("3.2.97.98.5", Integer, false, &value);
    EXPECT_EQ(decodeIndex(rest, DisplayString, false, &value), QStringLiteral("5"));
    EXPECT_EQ(value, QStringLiteral("ab"));
}

TEST(ValueTextIndex, EncodeDecodePerSyntax)
{
    struct Case
    {
        const char* value;
        quint32 syntax;
        bool implied;
        const char* index;
        const char* back; // decoded text when it differs from value
    };
    // Integer -1 is written as its unsigned 32-bit form 4294967295. Strings, hex and non-implied
    // ObjectIds take a length or count prefix. IpAddress, MacAddress and DateAndTime write their
    // fixed bytes with no prefix. Counter64 and Float take two 32-bit numbers. Double 1.0 has the
    // low word 0 and the high word 0x3ff00000 = 1072693248, and -0 sets only the top bit
    // (2147483648).
    const Case cases[] = {
        {"true", Boolean, false, "1", nullptr},
        {"-1", Integer, false, "4294967295", nullptr},
        {"4294967295", UInteger32, false, "4294967295", nullptr},
        {"1 day 0:00:00.01", TimeTicks, false, "8640001", nullptr},
        {"0AFF", OctetHex, false, "2.10.255", nullptr},
        {"0AFF", Opaque, true, "10.255", nullptr},
        {"", DisplayString, false, "0", nullptr},
        {"1.3.6", ObjectId, false, "3.1.3.6", nullptr},
        {"1.3.6", ObjectId, true, "1.3.6", nullptr},
        {"10.0.0.1", IpAddress, false, "10.0.0.1", nullptr},
        {"4294967297", Counter64, false, "1.1", nullptr},
        {"1", Float, false, "0.1072693248", nullptr},
        {"-0", Float, false, "0.2147483648", nullptr},
        {"000C6E8A9B2F", MacAddress, false, "0.12.110.138.155.47", nullptr},
        {"2026-12-12,13:5:9.3,-5:0", DateAndTime, false, "7.234.12.12.13.5.9.3.45.5.0", nullptr},
        {"2026/12/12 01:05:09 pm", DateTimeDouble, false, nullptr, nullptr},
    };
    // DateTimeDouble has no expected index, so only the round trip is checked for it.
    for (const Case& c : cases) {
        const QString index = encodeIndex(c.value, c.syntax, c.implied);
        if (c.index) {
            EXPECT_EQ(index, QString::fromLatin1(c.index)) << c.value;
        }
        QString value;
        // A non-implied key must stop at its own end, so the extra ".77" must come back untouched
        // as the rest.
        EXPECT_EQ(decodeIndex(c.implied ? index : index + ".77", c.syntax, c.implied, &value),
                  c.implied ? QString() : QStringLiteral("77"))
            << c.value;
        EXPECT_EQ(value, QString::fromLatin1(c.back ? c.back : c.value)) << c.value;
    }
    // A MAC value of fewer than six bytes adds nothing; NULL keys add nothing and decode as
    // no value.
    EXPECT_EQ(encodeIndex("0C6E", MacAddress, false), QString());
    EXPECT_EQ(encodeIndex("x", Null, false), QString());
    QString value;
    // A Null key consumes nothing and reports "(NULL)". Two words of 4294967295 make the Counter64
    // maximum.
    EXPECT_EQ(decodeIndex("7", Null, false, &value), QStringLiteral("7"));
    EXPECT_EQ(value, QStringLiteral("(NULL)"));
    EXPECT_EQ(decodeIndex("4294967295.4294967295", Counter64, false, &value), QString());
    EXPECT_EQ(value, QStringLiteral("18446744073709551615"));
}

TEST(ValueTextIndex, IndexThatDoesNotFit)
{
    // Each index is too short or has a part that does not fit the syntax.
    const std::pair<const char*, quint32> bad[] = {
        {"", Integer},                   // nothing left
        {"5.97.98", DisplayString},      // length beyond the end
        {"2.300.1", DisplayString},      // byte value above 255
        {"4294967295.1", DisplayString}, // huge length prefix
        {"4294967295.1", ObjectId},      // huge count
        {"1.x", Integer},                // not a number
        {"1..2", Integer},               // empty sub-identifier
        {"4294967296", Counter32},       // beyond 32 bits
        {"10.0.0", IpAddress},           // too few
        {"1.2.3.4.5", MacAddress},       // too few
        {"1", Counter64},                // half a counter
        {"1.2.3.4.5.6.7.8.9.10", DateAndTime},
    };
    for (const auto& [index, syntax] : bad) {
        // The sentinel proves that a failed decode leaves the output untouched.
        QString value = QStringLiteral("unchanged");
        EXPECT_TRUE(RaisesCode(-514, [&] { decodeIndex(index, syntax, false, &value); }))
            << index << " " << syntax;
        EXPECT_EQ(value, QStringLiteral("unchanged"));
    }
    // The unknown syntax is rejected before value is used, so a null output pointer is fine here.
    EXPECT_TRUE(RaisesCode(-511, [] { decodeIndex("1", 77, false, nullptr); }));
    EXPECT_TRUE(RaisesCode(-511, [] { encodeIndex("1", 77, false); }));
    // encodeIndex rejects "(NULL)" and a malformed address with -518, whereas toVarBind uses -509
    // for addresses.
    EXPECT_TRUE(RaisesCode(-518, [] { encodeIndex("(NULL)", Integer, false); }));
    EXPECT_TRUE(RaisesCode(-518, [] { encodeIndex("10.0.0", IpAddress, false); }));
}

} // namespace
