// The settings store the platform leaves for the module, and the folders taken from it.
// Besides crashes, the target checks that a value written under a key reads back as it
// was written (the first of several, key paths and value names in any letter case), and that
// a key that was written exists.
#include "device/ModuleFolders.h"
#include "device/SettingsStore.h"
#include "fuzz/FuzzTarget.h"

#include <QMap>

namespace {

// Key paths and value names as the platform writes them, and some that stretch the rules.
const char* const kKeyPaths[] = {"\\SOFTWARE\\Corvane\\Modules\\HelpPath",
                                 "SOFTWARE\\Corvane\\Orvix5.1\\ExePath",
                                 "\\software\\corvane\\orvix5.1\\mibfile",
                                 "SOFTWARE/Corvane/Modules/Tarvo600",
                                 "SOFTWARE\\Corvane",
                                 "General",
                                 "a\\b\\c\\d\\e"};
const char* const kValueNames[] = {
    "1.3.6.1.4.1.32473.11.37.15", "Path", "path", "TftpPort", "a/b", "a\\b", "100%", "x y", "%key"};

// A text of printable characters without the ones that would end or split an INI line.
QString plainText(Fuzz::Input& in, size_t maxLength)
{
    QString text = in.text(maxLength);
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c == QLatin1Char('=') || c == QLatin1Char('[') ||
            c == QLatin1Char(']') || c == QLatin1Char(';') || c == QLatin1Char('#'))
            c = QLatin1Char('_');
    }
    return text;
}

// The key path as the store compares it: letter case and the kind and number of separators
// at the ends do not count.
QString keyOf(const QString& keyPath)
{
    QString k = keyPath.toLower();
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    while (k.endsWith(QLatin1Char('/')))
        k.chop(1);
    return k;
}

void roundTrip(Fuzz::Input& in)
{
    QByteArray content;
    QMap<QPair<QString, QString>, QString> expected;
    QList<QString> sections;
    const size_t count = in.choose(8);
    for (size_t k = 0; k < count; ++k) {
        const QString keyPath =
            in.choose(4) == 0 ? plainText(in, 30)
                              : QString::fromLatin1(kKeyPaths[in.choose(std::size(kKeyPaths))]);
        content += '[' + keyPath.toUtf8() + "]\n";
        const QString section = keyOf(keyPath.trimmed());
        if (!section.isEmpty() && !section.contains(QLatin1String("//")))
            sections.append(keyPath.trimmed());
        const size_t values = in.choose(4);
        for (size_t v = 0; v < values; ++v) {
            const QString name =
                in.choose(4) == 0
                    ? plainText(in, 20).trimmed()
                    : QString::fromLatin1(kValueNames[in.choose(std::size(kValueNames))]);
            const QString value = plainText(in, 40);
            if (name.isEmpty())
                continue;
            content += name.toUtf8() + '=' + value.toUtf8() + (in.flag() ? "\r\n" : "\n");
            const auto key = qMakePair(section, name.toLower());
            if (!section.isEmpty() && !section.contains(QLatin1String("//")) &&
                !expected.contains(key))
                expected.insert(key, value.trimmed());
        }
    }
    const SettingsStore store = SettingsStore::fromText(content);
    for (const QString& keyPath : sections)
        Fuzz::check(store.HasKey(keyPath), "a written key does not exist", keyPath);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString read = store.ReadValue(it.key().first, it.key().second);
        Fuzz::check(read == it.value(), "a written value reads back differently",
                    it.key().first + QLatin1Char(' ') + it.key().second + QStringLiteral(": ") +
                        read + QStringLiteral(" instead of ") + it.value());
    }
    ModuleFolders::ModuleDirectory(store);
    ModuleFolders::ProfileDirectory(store);
}

// Whatever the file holds, reading it and the folders ends.
void anyFile(Fuzz::Input& in)
{
    const SettingsStore store = SettingsStore::fromText(in.rest());
    const QString module = ModuleFolders::ModuleDirectory(store);
    const QString profiles = ModuleFolders::ProfileDirectory(store);
    Fuzz::check(!module.contains(QLatin1Char('\\')) && !profiles.contains(QLatin1Char('\\')),
                "a folder keeps a backslash");
    for (const char* keyPath : kKeyPaths)
        for (const char* name : kValueNames)
            store.ReadValue(QString::fromLatin1(keyPath), QString::fromLatin1(name));
}

} // namespace

TARVO_FUZZ_TARGET(settings_store)
{
    Fuzz::Input in(data, size);
    if (in.choose(2) == 0)
        roundTrip(in);
    else
        anyFile(in);
}
