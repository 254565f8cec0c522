/*
 * Fills the caller's device, scope and security records from command-line parameters and
 * per-device profile files. Apply walks the parameters in order: an address parameter only records
 * the address, and each other parameter first re-applies the profile for the address known so far,
 * then hands itself to ApplySwitch. ApplyProfile and the switches share ToInteger and
 * ToNumberFromOne, whose InvalidInteger leaves Apply at once. The session version and the
 * profile's Version, kept as text, together decide whether the SNMPv3 switches are honoured.
 */
#include "device/StartupParameters.h"

#include "device/CvIni.h"
#include "device/PathUtil.h"
#include "snmp/ValueText.h"

#include <QFileInfo>
#include <limits>

namespace {
const QString ProfileSection = QStringLiteral("Program Information");

// The value after a switch found anywhere in the parameter; null when the switch is absent.
QString valueOf(const QString& parameter, const QString& name)
{
    // Case-sensitive and not anchored: "x/Rpub" yields "pub", and "/A" and "/a" are different
    // switches.
    const qsizetype at = parameter.indexOf(name);
    if (at < 0)
        return QString();
    QString value = parameter.mid(at + name.size());
    // A bare switch such as "/R" must still count as present, so a null remainder becomes empty
    // text rather than the null that means absent.
    if (value.isNull())
        value = QStringLiteral("");
    return value;
}
// A level or protocol key that counts. "0" leaves the session's value in place, and so does a
// blank value (an absent or empty key reads as blank): neither chooses anything, and a profile
// that leaves its SNMPv3 keys blank is still a good profile for an SNMPv1 or v2c device.
bool isGiven(const QString& value)
{
    return !value.isEmpty() && value != QLatin1String("0");
}
} // namespace

StartupParameters::InvalidInteger::InvalidInteger(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

StartupParameters::StartupParameters(DeRAVADevice& device, DeRAVAScope& scope,
                                     DeRAVASecurity& security)
    : m_device(device), m_scope(scope), m_security(security)
{
}

int StartupParameters::ToInteger(const QString& text, const QString& origin)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Both checks must accept the text. For "abc" read from AgentPort the message is "'abc' is not
    // a valid integer value (AgentPort in <path>)".
    const bool plain = ValueText::isDecimalInteger(text);
    if (!ok || !plain)
        throw InvalidInteger(
            QStringLiteral("'%1' is not a valid integer value (%2).").arg(text, origin));
    return value;
}

int StartupParameters::ToNumberFromOne(const QString& text, const QString& origin)
{
    const int value = ToInteger(text, origin);
    // INT_MAX has no successor in int, so it is refused instead of overflowing; "0" gives 1 and
    // "2" gives 3.
    if (value == std::numeric_limits<int>::max())
        throw InvalidInteger(
            QStringLiteral("'%1' is not a valid integer value (%2).").arg(text, origin));
    return value + 1;
}

bool StartupParameters::snmpV3ConditionHolds() const
{
    // A profile that said 3 keeps the condition true even after a /v switch sets another version.
    return m_security.Version == 3 || m_profileVersionText == QLatin1String("3");
}

QString StartupParameters::ProfilePath(const QString& profileDirectory) const
{
    return NormalizeSeparators(profileDirectory + m_deviceAddress + QStringLiteral(".cfg"));
}

void StartupParameters::ApplyProfile(const QString& path)
{
    const CvIni ini(path);
    const auto read = [&](const char* key) {
        return ini.ReadString(ProfileSection, QString::fromLatin1(key), QString());
    };
    const auto origin = [&](const char* key) {
        return QStringLiteral("%1 in %2").arg(QString::fromLatin1(key), path);
    };

    // AgentPort, Version and SecurityModel are required: an absent key reads as empty, ToInteger
    // throws, and Apply stops.
    m_device.Port = static_cast<quint16>(ToInteger(read("AgentPort"), origin("AgentPort")));
    const int version = ToInteger(read("Version"), origin("Version"));
    m_security.Version = static_cast<quint8>(version);
    m_profileVersionText = QString::number(version);
    if (const QString value = read("ContextName"); !value.isEmpty())
        m_scope.ContextName = value;
    // ContextEngineID and SecurityName are copied even when empty, so a profile can clear them;
    // ContextName and the passwords change only when given.
    m_scope.ContextEngineID = read("ContextEngineID");
    m_security.SecurityModel = ToInteger(read("SecurityModel"), origin("SecurityModel"));
    if (const QString value = read("SecurityLevel"); isGiven(value))
        m_security.SecurityLevel = ToNumberFromOne(value, origin("SecurityLevel"));
    m_security.SecurityName = read("SecurityName");
    if (const QString value = read("AuthProtocol"); isGiven(value))
        m_security.AuthProtocol = ToNumberFromOne(value, origin("AuthProtocol"));
    if (const QString value = read("PrivProtocol"); isGiven(value))
        m_security.PrivProtocol = ToNumberFromOne(value, origin("PrivProtocol"));
    if (const QString value = read("AuthPassword"); !value.isEmpty())
        m_security.AuthPassword = value;
    if (const QString value = read("PrivPassword"); !value.isEmpty())
        m_security.PrivPassword = value;
}

void StartupParameters::ApplySwitch(const QString& parameter)
{
    // At most one switch per parameter is applied, the first found in this order; these three work
    // whatever the SNMP version.
    if (const QString v = valueOf(parameter, QStringLiteral("/R")); !v.isNull()) {
        m_security.ReadCommunity = v;
        return;
    }
    if (const QString v = valueOf(parameter, QStringLiteral("/W")); !v.isNull()) {
        m_security.WriteCommunity = v;
        return;
    }
    if (const QString v = valueOf(parameter, QStringLiteral("/v")); !v.isNull()) {
        m_security.Version = static_cast<quint8>(ToInteger(v, QStringLiteral("switch /v")));
        return;
    }
    if (!snmpV3ConditionHolds())
        return;

    // Captureless lambdas convert to plain function pointers, so the table is a static array built
    // once for all calls.
    struct Switch
    {
        const char* name;
        void (*apply)(StartupParameters& self, const QString& value);
    };
    static const Switch switches[] = {
        {"/t",
         [](StartupParameters& s, const QString& v) {
             s.m_device.Port = static_cast<quint16>(ToInteger(v, QStringLiteral("switch /t")));
         }},
        {"/c", [](StartupParameters& s, const QString& v) { s.m_scope.ContextName = v; }},
        {"/d", [](StartupParameters& s, const QString& v) { s.m_scope.ContextEngineID = v; }},
        {"/m",
         [](StartupParameters& s, const QString& v) {
             s.m_security.SecurityModel = ToInteger(v, QStringLiteral("switch /m"));
         }},
        {"/l",
         [](StartupParameters& s, const QString& v) {
             // "0" leaves the level unchanged, as in a profile; any other integer is stored plus
             // one, and non-integer text throws before either.
             if (ToInteger(v, QStringLiteral("switch /l")) != 0)
                 s.m_security.SecurityLevel = ToNumberFromOne(v, QStringLiteral("switch /l"));
         }},
        {"/n", [](StartupParameters& s, const QString& v) { s.m_security.SecurityName = v; }},
        {"/A", [](StartupParameters& s, const QString& v) { s.m_security.AuthPassword = v; }},
        {"/P", [](StartupParameters& s, const QString& v) { s.m_security.PrivPassword = v; }},
        {"/a",
         [](StartupParameters& s, const QString& v) {
             s.m_security.AuthProtocol = ToNumberFromOne(v, QStringLiteral("switch /a"));
         }},
        {"/p",
         [](StartupParameters& s, const QString& v) {
             s.m_security.PrivProtocol = ToNumberFromOne(v, QStringLiteral("switch /p"));
         }},
    };
    // The first table entry found wins and takes the whole remainder: for "/cx/ny" the context
    // name becomes "x/ny".
    for (const Switch& s : switches) {
        if (const QString v = valueOf(parameter, QString::fromLatin1(s.name)); !v.isNull()) {
            s.apply(*this, v);
            return;
        }
    }
}

void StartupParameters::Apply(const QStringList& parameters, const QString& profileDirectory)
{
    for (const QString& parameter : parameters) {
        // An address parameter reads no profile, so the profile for that address is first applied
        // by the parameter after it.
        if (const QString address = valueOf(parameter, QStringLiteral("/I")); !address.isNull()) {
            m_deviceAddress = address;
            m_device.Address = address;
            continue;
        }
        // Re-applied before every other parameter: with "/t200" then "/Rpub" and an existing
        // profile, the port ends as the profile's AgentPort, not 200.
        const QString profile = ProfilePath(profileDirectory);
        if (QFileInfo(profile).isFile())
            ApplyProfile(profile);
        ApplySwitch(parameter);
    }
}
