// The message catalogs that replace the compiled-in message tables, and the placeholders of
// their texts. Besides crashes, the target checks that every entry of a loaded table reads as
// the catalog's line of that place (UTF-8 catalogs), that a table keeps its compiled-in text
// where a short catalog has none, and that a placeholder's value is inserted as it is.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "snmp/ErrorCatalog.h"

#include <QStringList>

namespace {

// Lines of text without line ends, as a catalog holds them.
QStringList catalogLines(Fuzz::Input& in)
{
    QStringList lines;
    const size_t count = in.choose(40);
    for (size_t k = 0; k < count; ++k) {
        QString line = in.text(60);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        lines.append(line);
    }
    return lines;
}

bool isBlankLine(const QString& line)
{
    for (QChar c : line) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

void roundTrip(ErrorCatalog::Table table, Fuzz::Input& in)
{
    const QStringList lines = catalogLines(in);
    const QByteArray content =
        lines.join(in.flag() ? QStringLiteral("\r\n") : QStringLiteral("\n")).toUtf8();
    // A leading byte-order mark is not part of the first text.
    if (content.startsWith("\xEF\xBB\xBF"))
        return;
    QStringList texts;
    for (const QString& line : lines) {
        // Lines longer than a line buffer are cut into pieces; those are not compared.
        if (line.toUtf8().size() > 1000)
            return;
        // A text ends at a zero character, as in the line buffer.
        const QString text = line.left(line.indexOf(QChar(0)));
        // The toolkit's decoder drops a byte-order mark at the start of a text.
        if (text.startsWith(QChar(0xFEFF)))
            return;
        if (!isBlankLine(text))
            texts.append(text);
    }
    ErrorCatalog::resetToDefaults();
    const bool loaded =
        ErrorCatalog::load(table, FuzzFiles::write(QStringLiteral("catalog"), content));
    Fuzz::check(loaded == !texts.isEmpty(), "a catalog with texts is not loaded, or one without");
    for (int entry = 0; entry < ErrorCatalog::entryCount(table); ++entry) {
        const QString expected = loaded && entry < texts.size()
                                     ? texts[entry]
                                     : ErrorCatalog::defaultMessage(table, entry);
        Fuzz::check(
            ErrorCatalog::message(table, entry) == expected, "a catalog entry reads differently",
            ErrorCatalog::message(table, entry) + QStringLiteral(" instead of ") + expected);
    }
    ErrorCatalog::resetToDefaults();
}

void anyCatalog(ErrorCatalog::Table table, Fuzz::Input& in)
{
    ErrorCatalog::resetToDefaults();
    ErrorCatalog::load(table, FuzzFiles::write(QStringLiteral("catalog"), in.rest()));
    for (int entry = -1; entry <= ErrorCatalog::entryCount(table); ++entry)
        ErrorCatalog::message(table, entry);
    for (int code : {0, -1, -18, -101, -119, -201, -217, -301, -314, -401, -423, -501, -528})
        MessageOf(code);
    ErrorCatalog::resetToDefaults();
}

void placeholders(Fuzz::Input& in)
{
    const QString value = in.text(30);
    const QString text = in.restText();
    const QString placeholder = QStringLiteral("[FILENAME]");
    const QString replaced = ReplacePlaceholders(text, {{placeholder, value}});
    QStringList parts = text.split(placeholder);
    Fuzz::check(replaced == parts.join(value), "a placeholder is not replaced by its value",
                replaced);
}

} // namespace

TARVO_FUZZ_TARGET(message_catalog)
{
    Fuzz::Input in(data, size);
    const auto table = static_cast<ErrorCatalog::Table>(in.choose(ErrorCatalog::TableCount));
    switch (in.choose(3)) {
    case 0:
        roundTrip(table, in);
        break;
    case 1:
        anyCatalog(table, in);
        break;
    default:
        placeholders(in);
        break;
    }
}
