// Value texts of every syntax: text to binding, byte form and row index, and back. Whatever
// the module shows for a value must read back as the same value, and a text it accepted
// must show the same way again.
#include "fuzz/FuzzTarget.h"
#include "snmp/CvDateTime.h"
#include "snmp/CvNumList.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCode.h"
#include "snmp/ValueText.h"

#include <QStringList>
#include <cmath>
#include <cstring>
#include <optional>

using namespace ValueText;

namespace {

// The syntaxes a run picks from, one per run. Besides the named ones, a few plain numbers go
// through every check as well. shownBindingRoundTrip returns at once for any syntax that
// isKnownSyntax refuses.
constexpr quint32 kSyntaxes[] = {Boolean,
                                 Integer,
                                 Bits,
                                 OctetHex,
                                 Null,
                                 ObjectId,
                                 IpAddress,
                                 Counter32,
                                 Gauge32,
                                 TimeTicks,
                                 Opaque,
                                 NsapAddress,
                                 Counter64,
                                 UInteger32,
                                 Float,
                                 MacAddress,
                                 DateAndTime,
                                 DateTimeDouble,
                                 DisplayString,
                                 PieceBoolean1,
                                 PieceNumber1,
                                 PieceNumber1b,
                                 PieceBoolean2,
                                 PieceNumber2,
                                 PieceNumber2b,
                                 0,
                                 7,
                                 77,
                                 192,
                                 199};

// The codes a conversion may refuse a value with.
bool isRefusal(int code)
{
    // attempt uses this list to tell an input that was refused from a real failure. An exception
    // carrying any other code is reported through Fuzz::check instead of being passed over
    // quietly.
    return code == ErrorCode::BadSyntax || code == ErrorCode::BadPieceValue ||
           code == ErrorCode::PieceOutOfRange || code == ErrorCode::BadKeyCount ||
           code == ErrorCode::BadAgentAddress;
}

// Runs f; nothing when it refused its input with one of the layer's codes.
template <typename F> auto attempt(F f) -> std::optional<decltype(f())>
{
    // Only DeRAVAException is caught here. An exception of any other type leaves the fuzz target
    // unhandled, so it is never mistaken for a refusal.
    try {
        return f();
    } catch (const DeRAVAException& e) {
        Fuzz::check(isRefusal(e.code()), "unexpected failure code", e.message());
        return std::nullopt;
    }
}

// A text that came from these bytes as they are shown (no zero byte, valid UTF-8).
bool isPlainText(const QByteArray& bytes)
{
    // Bytes that are not valid UTF-8 are replaced when decoded, so encoding them again gives other
    // bytes. A lone 0xFF byte, for example, comes back as the three bytes of U+FFFD. This check
    // therefore fails for any array that would not survive the trip.
    return !bytes.contains('\0') && QString::fromUtf8(bytes).toUtf8() == bytes;
}

// "" and "(NULL)" both mean that there is no value.
bool sameShown(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // A refused conversion (an empty optional) is not "no value". Two refusals still match,
    // through a == b.
    const auto none = [](const std::optional<QString>& t) {
        return t && (t->isEmpty() || isNull(*t));
    };
    return a == b || (none(a) && none(b));
}

// Only the syntax's number is used to label a finding.
QString syntaxName(quint32 syntax)
{
    return QString::number(syntax);
}

// The same number, its sign included (0 and -0 are different keys and values).
bool sameDouble(double a, double b)
{
    // Any two NaNs match, whatever their payload bits. 0.0 and -0.0 do not match, because their
    // sign bits differ.
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// The first eight bytes are read in the host's byte order. An array shorter than eight bytes reads
// as 0, so a 5-byte value and an empty one compare equal.
double doubleOf(const QByteArray& bytes)
{
    double v = 0;
    if (bytes.size() >= 8)
        std::memcpy(&v, bytes.constData(), sizeof v);
    return v;
}

// A date and time without offset from UTC: its direction does not count (the text form
// writes no offset then).
QByteArray withoutZeroOffsetDirection(QByteArray bytes)
{
    // When both bytes after the direction byte are zero, the direction byte is forced to '+'. Any
    // byte there then compares equal. Arrays shorter than 11 bytes are left as they are.
    if (bytes.size() >= 11 && bytes[9] == 0 && bytes[10] == 0)
        bytes[8] = '+';
    return bytes;
}

// The same for the sub-identifiers of a date-and-time key.
QString withoutZeroOffsetDirection(const QString& index)
{
    // Only a key of exactly 11 sub-identifiers is changed. QString::number('+') writes the
    // character's code in decimal, so sub-identifier 8 becomes "43".
    QStringList ids = index.split(QLatin1Char('.'));
    if (ids.size() == 11 && ids[9] == QLatin1String("0") && ids[10] == QLatin1String("0"))
        ids[8] = QString::number('+');
    return ids.join(QLatin1Char('.'));
}

// For Float and DateAndTime, only the type and the bytes are compared, through the helpers above.
// Every other syntax compares all five fields.
bool sameBinding(const SnmpVarBind& a, const SnmpVarBind& b, quint32 syntax)
{
    if (syntax == Float)
        return a.type == b.type && sameDouble(doubleOf(a.octets), doubleOf(b.octets));
    if (syntax == DateAndTime)
        return a.type == b.type &&
               withoutZeroOffsetDirection(a.octets) == withoutZeroOffsetDirection(b.octets);
    return a.type == b.type && a.integer == b.integer && a.counter64 == b.counter64 &&
           a.octets == b.octets && a.objectId == b.objectId;
}

// Text -> binding -> text: a text that was accepted shows the same way from then on, and
// what is shown is sent as the same binding.
void bindingRoundTrip(quint32 syntax, const QString& text)
{
    // The same OID is used each time, so only the value text and the syntax vary. A refused text
    // ends the run with nothing to check.
    const auto first = attempt([&] { return toVarBind(QStringLiteral("1.3.6"), text, syntax); });
    if (!first)
        return;
    const QString shown = fromVarBind(*first, syntax);
    // No value shows as "(NULL)", or as the empty text of the text syntaxes, which is sent as
    // an empty string.
    if (isNull(shown) || first->hasNoValue())
        return;
    // The shown text must be accepted again, and it must show the same way a second time. This
    // makes it a fixed point after one trip.
    const auto again = attempt([&] { return toVarBind(QStringLiteral("1.3.6"), shown, syntax); });
    Fuzz::check(again.has_value(), "a shown value cannot be sent back",
                syntaxName(syntax) + QLatin1Char(' ') + shown);
    Fuzz::check(fromVarBind(*again, syntax) == shown, "a shown value shows differently", shown);
    // A text holds a zero character only as typed; the device's text ends there.
    const bool lossy = syntax == DisplayString && text.contains(QChar(0));
    if (!lossy)
        Fuzz::check(sameBinding(*first, *again, syntax), "a shown value is sent as another value",
                    shown);
}

// A binding of the type the syntax sends -> text -> binding -> text.
void shownBindingRoundTrip(quint32 syntax, Fuzz::Input& in)
{
    // A syntax the module does not know has no binding type to build, so it is skipped.
    if (!isKnownSyntax(syntax))
        return;
    SnmpVarBind vb;
    vb.oid = QStringLiteral("1.3.6");
    // The binding is built straight from drawn values. Boolean takes any 32-bit integer.
    // Counter32, Gauge32 and UInteger32 all use the Counter32 type. Addresses get six bytes. Every
    // other known syntax gets the rest of the input as an octet string.
    switch (syntax) {
    case Boolean:
    case Integer:
        vb.type = SnmpVarBind::Integer;
        vb.integer = qint32(in.u32());
        break;
    case Counter32:
    case Gauge32:
    case UInteger32:
    case TimeTicks:
        vb.type = syntax == TimeTicks ? SnmpVarBind::TimeTicks : SnmpVarBind::Counter32;
        vb.integer = qint64(in.u32());
        break;
    case Counter64:
        vb.type = SnmpVarBind::Counter64;
        // Two 32-bit draws cover the whole 64-bit range.
        vb.counter64 = (quint64(in.u32()) << 32) | in.u32();
        break;
    case ObjectId: {
        vb.type = SnmpVarBind::ObjectId;
        // Each sub-identifier is either a byte or a full 32-bit draw, chosen by a flag. Short and
        // large arcs are both drawn.
        const size_t count = in.choose(20);
        for (size_t k = 0; k < count; ++k)
            vb.objectId.append(in.flag() ? in.byte() : in.u32());
        break;
    }
    case IpAddress:
    case NsapAddress:
        vb.type = SnmpVarBind::IpAddress;
        vb.octets = in.bytes(6);
        break;
    case Null:
        vb.type = SnmpVarBind::Null;
        break;
    default:
        vb.type = SnmpVarBind::OctetString;
        vb.octets = in.rest();
        break;
    }
    // A binding shown as "(NULL)" has no text to send back.
    const QString shown = fromVarBind(vb, syntax);
    if (isNull(shown))
        return;
    // Only the text is compared here. The built binding is not required to come back as the same
    // binding.
    const auto back = attempt([&] { return toVarBind(vb.oid, shown, syntax); });
    Fuzz::check(back.has_value(), "a value shown from the device cannot be sent back",
                syntaxName(syntax) + QLatin1Char(' ') + shown);
    Fuzz::check(fromVarBind(*back, syntax) == shown, "a value shown from the device changes",
                shown);
}

// Text -> bytes -> text -> bytes.
void bytesRoundTrip(quint32 syntax, const QString& text)
{
    // After one trip, text to bytes and back must be stable. sameShown treats "" and "(NULL)" as
    // the same.
    const auto bytes = attempt([&] { return TextToBytes(text, syntax); });
    if (!bytes)
        return;
    const auto shown = attempt([&] { return BytesToText(*bytes, syntax); });
    if (!shown || isNull(*shown))
        return;
    const auto again = attempt([&] { return TextToBytes(*shown, syntax); });
    Fuzz::check(again.has_value(), "a piece's text cannot be turned into bytes again", *shown);
    const auto shownAgain = attempt([&] { return BytesToText(*again, syntax); });
    Fuzz::check(sameShown(shownAgain, shown), "a piece's text changes", *shown);
}

// Bytes -> text -> bytes: the bytes of a fixed-size number come back as they were.
void bytesFromDevice(quint32 syntax, const QByteArray& bytes)
{
    // Bytes are input as a device would send them. The text shown for them must convert back, and
    // that result must show the same text.
    const auto shown = attempt([&] { return BytesToText(bytes, syntax); });
    if (!shown || isNull(*shown))
        return;
    const auto back = attempt([&] { return TextToBytes(*shown, syntax); });
    Fuzz::check(back.has_value(), "a piece shown from bytes cannot be turned back",
                syntaxName(syntax) + QLatin1Char(' ') + *shown);
    Fuzz::check(sameShown(attempt([&] { return BytesToText(*back, syntax); }), shown),
                "a piece shown from bytes changes", *shown);
    // Fixed-size syntaxes must give back their leading bytes. Any bytes past the size are dropped.
    // For example, six bytes shown as Integer must come back as the first four.
    switch (syntax) {
    case Integer:
    case Counter32:
    case Gauge32:
    case UInteger32:
    case TimeTicks:
        Fuzz::check(*back == bytes.left(4), "a 32-bit number comes back as other bytes", *shown);
        break;
    case Counter64:
        Fuzz::check(*back == bytes.left(8), "a 64-bit number comes back as other bytes", *shown);
        break;
    case Float: {
        // Compared as numbers, so a NaN need not come back with the same bits.
        Fuzz::check(sameDouble(doubleOf(bytes), doubleOf(*back)),
                    "a real number comes back as another", *shown);
        break;
    }
    case IpAddress:
    case NsapAddress:
        Fuzz::check(*back == bytes.left(4), "an address comes back as other bytes", *shown);
        break;
    case Bits:
    case OctetHex:
    case Opaque:
        Fuzz::check(*back == bytes, "hex bytes come back as other bytes", *shown);
        break;
    case MacAddress:
        Fuzz::check(*back == bytes.left(6), "a MAC address comes back as other bytes", *shown);
        break;
    case ObjectId:
        // Only whole 4-byte sub-identifiers count. Ten bytes must come back as the first eight (10
        // / 4 * 4).
        Fuzz::check(*back == bytes.left(bytes.size() / 4 * 4),
                    "sub-identifiers come back as other bytes", *shown);
        break;
    case DisplayString:
        // Bytes with a zero byte or invalid UTF-8 have no exact text form, so only plain text is
        // compared byte for byte.
        if (isPlainText(bytes))
            Fuzz::check(*back == bytes, "a text comes back as other bytes", *shown);
        break;
    case PieceNumber1:
    case PieceNumber1b:
    case PieceNumber2:
    case PieceNumber2b:
        Fuzz::check(*back == bytes.left(pieceSize(syntax)), "a small number comes back changed",
                    *shown);
        break;
    default:
        break;
    }
}

// The sub-identifiers of an index text, or nothing when it is not one.
std::optional<QStringList> subIds(const QString& index)
{
    // An empty index gives an empty list. Splitting "" would instead give one empty
    // sub-identifier.
    if (index.isEmpty())
        return QStringList();
    return index.split(QLatin1Char('.'));
}

// Value -> index -> value -> index.
void indexRoundTrip(quint32 syntax, bool implied, const QString& value)
{
    // An accepted value is encoded as an index, decoded, and encoded again. The second index must
    // match the first.
    const auto index = attempt([&] { return encodeIndex(value, syntax, implied); });
    if (!index)
        return;
    // For these syntaxes an empty index is not decoded at all.
    if (index->isEmpty() && (syntax == MacAddress || syntax == Null))
        return;
    QString decoded;
    // decodeIndex fills decoded and returns the sub-identifiers it did not use. Since the whole
    // index came from one value, nothing may be left over.
    const auto rest = attempt([&] { return decodeIndex(*index, syntax, implied, &decoded); });
    Fuzz::check(rest.has_value(), "an encoded index cannot be decoded", *index);
    Fuzz::check(rest->isEmpty(), "an encoded index leaves sub-identifiers over", *index);
    const bool lossy = (syntax == DisplayString && value.contains(QChar(0)));
    if (lossy || isNull(decoded))
        return;
    const auto again = attempt([&] { return encodeIndex(decoded, syntax, implied); });
    Fuzz::check(again.has_value(), "a decoded index cannot be encoded", decoded);
    // A date-and-time key is compared without the direction of a zero offset. Every other syntax
    // needs the identical index.
    const bool same = syntax == DateAndTime
                          ? withoutZeroOffsetDirection(*again) == withoutZeroOffsetDirection(*index)
                          : again == index;
    Fuzz::check(same, "a decoded index encodes differently", decoded);
}

// Index from the device -> value -> index: the row is addressed by the sub-identifiers
// it came with.
void indexFromDevice(quint32 syntax, bool implied, const QString& index)
{
    QString value;
    const auto rest = attempt([&] { return decodeIndex(index, syntax, implied, &value); });
    if (!rest || isNull(value))
        return;
    // One leading dot and any surrounding spaces are removed before the index is split.
    const auto all = subIds(index.trimmed().startsWith(QLatin1Char('.')) ? index.trimmed().mid(1)
                                                                         : index.trimmed());
    const auto left = subIds(*rest);
    if (!all || !left || left->size() > all->size())
        return;
    QStringList used = all->mid(0, all->size() - left->size());
    for (QString& id : used)
        id = QString::number(id.toULongLong());
    // A text key that is not plain UTF-8, or holds a zero byte, has no exact text form, and
    // the date-time forms keep whole seconds only.
    if (syntax == DisplayString || syntax == DateTimeDouble || syntax == DateAndTime)
        return;
    // A real-number key only has to encode again. Its sub-identifiers are not compared.
    if (syntax == Float) {
        const auto again = attempt([&] { return encodeIndex(value, syntax, implied); });
        Fuzz::check(again.has_value(), "a real-number key cannot be encoded again", value);
        return;
    }
    // A Boolean key of one sub-identifier is compared only when that sub-identifier is 0. Longer
    // Boolean keys are still compared in full.
    if (syntax == Boolean && used.size() == 1 && used.first() != QLatin1String("0"))
        return;
    const auto again = attempt([&] { return encodeIndex(value, syntax, implied); });
    Fuzz::check(again.has_value(), "a key from the device cannot be encoded again", value);
    // The re-encoded key must equal the used sub-identifiers joined with dots.
    Fuzz::check(*again == used.join(QLatin1Char('.')), "a key from the device encodes differently",
                index + QStringLiteral(" -> ") + value + QStringLiteral(" -> ") + *again);
}

// The offset comes from a signed 16-bit draw, so negative offsets are tried too. A cut piece may
// never exceed its variable, and it must have its fixed size when pieceSize gives one. It must
// also be the bytes found at that offset.
void cutPiece(quint32 syntax, int offset, const QByteArray& bytes)
{
    const auto piece = attempt([&] { return CutPiece(bytes, offset, syntax); });
    if (!piece)
        return;
    Fuzz::check(piece->size() <= bytes.size(), "a piece is larger than its variable");
    const int size = pieceSize(syntax);
    // A negative pieceSize has no fixed size to check against.
    if (!bytes.isEmpty() && size >= 0)
        Fuzz::check(piece->size() == size, "a piece has the wrong size");
    if (!bytes.isEmpty())
        Fuzz::check(*piece == bytes.mid(offset, piece->size()), "a piece is cut from elsewhere");
}

// A list parsed with the delimiter must hold one item per field, even when parsing fails. A valid
// list, written with QString::number and parsed again, must give the same items.
template <typename T> void numberList(QChar delimiter, const QString& text)
{
    CvNumList<T> list(delimiter);
    const bool valid = list.Parse(text);
    // Empty text must give no items, whatever Parse returned.
    if (text.isEmpty()) {
        Fuzz::check(list.Count() == 0, "an empty number list has numbers");
        return;
    }
    // Fields are counted by delimiters, so "1,,x" with ',' has three items.
    Fuzz::check(list.Count() == text.count(delimiter) + 1, "a number list has the wrong count",
                text);
    if (!valid)
        return;
    QStringList parts;
    for (T n : list.Items())
        parts.append(QString::number(n));
    CvNumList<T> again(delimiter);
    Fuzz::check(again.Parse(parts.join(delimiter)), "a written number list does not parse");
    Fuzz::check(again.Items() == list.Items(), "a written number list reads differently",
                parts.join(delimiter));
}

// A date and time is read from 12 bytes or from text, as a flag picks. Its text must then be a
// fixed point, and its bytes must read back as an equal value.
void dateAndTime(Fuzz::Input& in)
{
    CvDateTime first(0, 0, 0, 0, 0, 0);
    if (in.flag()) {
        if (!first.fromBytes(in.bytes(12)))
            return;
    } else if (!first.fromText(in.restText())) {
        return;
    }
    const QString text = first.toText();
    CvDateTime again(0, 0, 0, 0, 0, 0);
    Fuzz::check(again.fromText(text), "a date-and-time text does not read back", text);
    Fuzz::check(again.toText() == text, "a date-and-time text changes", text);
    CvDateTime fromBytes(0, 0, 0, 0, 0, 0);
    Fuzz::check(fromBytes.fromBytes(again.toBytes()), "date-and-time bytes do not read back");
    Fuzz::check(fromBytes == again, "date-and-time bytes read back differently", text);
}

void clockTexts(Fuzz::Input& in)
{
    // Every 32-bit tick count must read back exactly from its text.
    const quint32 ticks = in.u32();
    quint32 read = 0;
    Fuzz::check(parseTimeTicks(timeTicksText(ticks), &read) && read == ticks,
                "a TimeTicks text does not read back", timeTicksText(ticks));

    // A double is made from 64 random bits. This also reaches NaNs, infinities and subnormals.
    quint64 bits = (quint64(in.u32()) << 32) | in.u32();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // The shortest decimal must give back the same double, the sign of zero included.
    if (std::isfinite(value)) {
        const QString text = shortestDecimal(value);
        bool ok = false;
        const double back = text.toDouble(&ok);
        Fuzz::check(ok && sameDouble(back, value), "a shortest decimal does not read back", text);
    }
    // An empty text means the value has no date-time form, so it is skipped. The check is on the
    // text, not the value, because a value may be finer than its text.
    const QString days = dateTimeDaysText(value);
    if (!days.isEmpty()) {
        double back = 0;
        Fuzz::check(parseDateTimeDays(days, &back), "a date-time text does not read", days);
        Fuzz::check(dateTimeDaysText(back) == days, "a date-time text changes", days);
    }

    // The rest of the input is tried as text for both parsers. Anything either accepts must show
    // and read back to the same value.
    const QString text = in.restText();
    if (parseTimeTicks(text, &read)) {
        quint32 again = 0;
        Fuzz::check(parseTimeTicks(timeTicksText(read), &again) && again == read,
                    "a TimeTicks value does not read back", text);
    }
    double parsed = 0;
    if (parseDateTimeDays(text, &parsed)) {
        const QString shown = dateTimeDaysText(parsed);
        double again = 0;
        Fuzz::check(!shown.isEmpty() && parseDateTimeDays(shown, &again) && again == parsed,
                    "a date-time does not read back", text);
    }
}

} // namespace

// The first draw picks the syntax and the second picks one of the checks. Any choice past 8 runs
// clockTexts.
TARVO_FUZZ_TARGET(value_text)
{
    Fuzz::Input in(data, size);
    const quint32 syntax = kSyntaxes[in.choose(std::size(kSyntaxes))];
    switch (in.choose(10)) {
    case 0:
        bindingRoundTrip(syntax, in.restText());
        break;
    case 1:
        shownBindingRoundTrip(syntax, in);
        break;
    case 2:
        bytesRoundTrip(syntax, in.restText());
        break;
    case 3:
        bytesFromDevice(syntax, in.rest());
        break;
    case 4: {
        const bool implied = in.flag();
        indexRoundTrip(syntax, implied, in.restText());
        break;
    }
    case 5: {
        const bool implied = in.flag();
        indexFromDevice(syntax, implied, in.restText());
        break;
    }
    case 6: {
        // The offset is sign-extended from 16 bits, so a draw of 0xFFFF gives -1.
        const int offset = int(qint16(in.u16()));
        cutPiece(syntax, offset, in.rest());
        break;
    }
    case 7: {
        static const QChar delimiters[] = {QLatin1Char('.'), QLatin1Char(','), QLatin1Char(';'),
                                           QLatin1Char('/'), QLatin1Char(' ')};
        const QChar delimiter = delimiters[in.choose(std::size(delimiters))];
        // A flag picks a signed or an unsigned element type.
        if (in.flag())
            numberList<int>(delimiter, in.restText());
        else
            numberList<unsigned int>(delimiter, in.restText());
        break;
    }
    case 8:
        dateAndTime(in);
        break;
    default:
        clockTexts(in);
        break;
    }
}
