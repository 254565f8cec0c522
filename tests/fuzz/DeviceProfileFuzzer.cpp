// The device profile and the command line, as start-up applies them to the session
// defaults. Besides crashes and undefined behaviour (the sanitizers), the target checks that
// a value read from the profile is the value written there, and that only plain integers
// are taken where an integer is needed.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "device/CvIni.h"
#include "device/StartupParameters.h"

#include <QDir>
#include <QMap>

namespace {

const char* const kKeys[] = {"AgentPort",     "Version",       "ContextName",  "ContextEngineID",
                             "SecurityModel", "SecurityLevel", "SecurityName", "AuthProtocol",
                             "PrivProtocol",  "AuthPassword",  "PrivPassword"};
const char* const kValues[] = {"161",        "3",           "0",           "1",  "2", "-1", "65536",
                               "2147483647", "-2147483648", "99999999999", " 7", "x", ""};
const char* const kSwitches[] = {"/I", "/R", "/W", "/v", "/t", "/c", "/d", "/m",
                                 "/l", "/n", "/A", "/P", "/a", "/p", "x/I"};

// Texts of one line: no line ends.
QString lineText(Fuzz::Input& in, size_t maxLength)
{
    QString text = in.text(maxLength);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

void integers(const QString& text)
{
    try {
        const int value = StartupParameters::ToInteger(text, QStringLiteral("fuzz"));
        Fuzz::check(Fuzz::isPlainInteger(text), "a text that is no integer is taken as one", text);
        Fuzz::check(QString::number(value) == QString::number(text.toLongLong()),
                    "an integer is taken as another", text);
    } catch (const StartupParameters::InvalidInteger&) {
    }
}

// A profile written key by key reads back key by key.
void profileRoundTrip(Fuzz::Input& in)
{
    QByteArray content;
    QMap<QString, QString> expected;
    bool inSection = false;
    const size_t lines = in.choose(12);
    for (size_t k = 0; k < lines; ++k) {
        switch (in.choose(6)) {
        case 0:
            content += "[Program Information]\n";
            inSection = true;
            break;
        case 1: {
            // A section is named by the text up to its first "]".
            const QString header = lineText(in, 30);
            content += "[" + header.toUtf8() + "]\n";
            inSection =
                header.left(header.indexOf(QLatin1Char(']')))
                    .trimmed()
                    .compare(QLatin1String("Program Information"), Qt::CaseInsensitive) == 0;
            break;
        }
        default: {
            const QString key = QString::fromLatin1(kKeys[in.choose(std::size(kKeys))]);
            const QString value = in.flag()
                                      ? QString::fromLatin1(kValues[in.choose(std::size(kValues))])
                                      : lineText(in, 30);
            content += key.toUtf8() + "=" + value.toUtf8() + "\n";
            if (inSection && !expected.contains(key.toLower()))
                expected.insert(key.toLower(), value.left(CvIni::MaxValueLength).trimmed());
            break;
        }
        }
    }
    const CvIni ini(FuzzFiles::write(QStringLiteral("profile.cfg"), content));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString read =
            ini.ReadString(QStringLiteral("program information"), it.key(), QStringLiteral("-"));
        const QString want = it.value().isEmpty() ? QStringLiteral("-") : it.value();
        Fuzz::check(read == want, "a profile value reads back differently",
                    it.key() + QStringLiteral(": ") + read + QStringLiteral(" instead of ") + want);
    }
}

// Start-up with a profile and parameters from the input: it either applies everything or
// says which integer it could not take.
void startUp(Fuzz::Input& in)
{
    const QString address = in.flag() ? QStringLiteral("10.1.1.1") : QString();
    QStringList parameters;
    if (!address.isEmpty())
        parameters.append(QStringLiteral("/I") + address);
    const size_t count = in.choose(6);
    for (size_t k = 0; k < count; ++k)
        parameters.append(QString::fromLatin1(kSwitches[in.choose(std::size(kSwitches))]) +
                          (in.flag() ? QString::fromLatin1(kValues[in.choose(std::size(kValues))])
                                     : lineText(in, 12)));
    const QString folder = FuzzFiles::folder() + QStringLiteral("/profiles/");
    QDir().mkpath(folder);
    FuzzFiles::write(QStringLiteral("profiles/") + address + QStringLiteral(".cfg"), in.rest());

    DeRAVADevice device;
    DeRAVAScope scope;
    DeRAVASecurity security;
    StartupParameters startup(device, scope, security);
    try {
        startup.Apply(parameters, folder);
    } catch (const StartupParameters::InvalidInteger& e) {
        Fuzz::check(!e.message().isEmpty(), "an integer failure without a message");
    }
}

} // namespace

TARVO_FUZZ_TARGET(device_profile)
{
    Fuzz::Input in(data, size);
    switch (in.choose(3)) {
    case 0:
        integers(in.restText());
        break;
    case 1:
        profileRoundTrip(in);
        break;
    default:
        startUp(in);
        break;
    }
}
