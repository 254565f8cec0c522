/*
 * Combines the credentials a run and an inventory line give and turns them into the SNMP layer's
 * security settings for one device. over layers a line's parts on the run's. resolve starts from
 * the session defaults and lets a device profile fill in, unless the parts already name both
 * communities and an SNMPv3 user. It then writes the given parts on top, checking the version and
 * the SNMPv3 user text through ParseVersion and ApplyV3User. FleetOptions uses the same two checks
 * on the command line, so a bad value fails before any device is asked.
 */
#include "fleet/Credentials.h"

#include "device/ModuleFolders.h"
#include "device/SettingsStore.h"
#include "device/StartupParameters.h"

#include <QFileInfo>
#include <QStringList>

namespace {
// Security levels and protocols as the SNMP layer numbers them.
constexpr qint32 kUserBasedModel = 3;
constexpr qint32 kAuthNoPriv = 2;
constexpr qint32 kAuthPriv = 3;
constexpr qint32 kMd5 = 2;
constexpr qint32 kSha = 3;
constexpr qint32 kDes = 2;
constexpr qint32 kAes128 = 19;
// Pass phrases are counted in QString characters, and the same limit holds for both the
// authentication and the privacy pass phrase.
constexpr int kMinPassPhrase = 8;
} // namespace

Credentials Credentials::over(const Credentials& run) const
{
    // Starts from the run's parts, so a part the line leaves unset keeps the run's value; a line
    // with only readCommunity still inherits the run's version and v3User.
    Credentials merged = run;
    if (version)
        merged.version = version;
    if (readCommunity)
        merged.readCommunity = readCommunity;
    if (writeCommunity)
        merged.writeCommunity = writeCommunity;
    if (v3User)
        merged.v3User = v3User;
    return merged;
}

QString Credentials::ParseVersion(const QString& text, quint8* version)
{
    // Trimmed and lower-cased first, so " 2C " is accepted as SNMPv2c; on an error *version is
    // left untouched.
    const QString v = text.trimmed().toLower();
    if (v == QLatin1String("1"))
        *version = 0;
    else if (v == QLatin1String("2c") || v == QLatin1String("2"))
        *version = 1;
    else if (v == QLatin1String("3"))
        *version = 3;
    else
        return QStringLiteral("SNMP version must be 1, 2c or 3, not \"%1\"").arg(text);
    return {};
}

QString Credentials::ApplyV3User(const QString& text, DeRAVASecurity& security)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Only three parts (authentication only) or five (authentication and privacy) are accepted;
    // four, such as a privacy protocol without its pass phrase, is an error.
    if (parts.size() != 3 && parts.size() != 5)
        return QStringLiteral("an SNMPv3 user is NAME,MD5|SHA,AUTHPASS[,DES|AES,PRIVPASS]");
    if (parts[0].isEmpty())
        return QStringLiteral("the SNMPv3 user has no name");
    const QString auth = parts[1].toUpper();
    if (auth != QLatin1String("MD5") && auth != QLatin1String("SHA"))
        return QStringLiteral("SNMPv3 authentication must be MD5 or SHA, not \"%1\"").arg(parts[1]);
    if (parts[2].size() < kMinPassPhrase)
        return QStringLiteral("SNMPv3 pass phrases need at least 8 characters");
    // Example: "ops,SHA,abcdefgh" yields level kAuthNoPriv with kSha; appending ",AES,12345678"
    // makes it kAuthPriv with kAes128 and that privacy pass phrase.
    security.SecurityModel = kUserBasedModel;
    security.SecurityName = parts[0];
    security.AuthProtocol = auth == QLatin1String("MD5") ? kMd5 : kSha;
    security.AuthPassword = parts[2];
    security.SecurityLevel = kAuthNoPriv;
    security.PrivProtocol = 1;
    security.PrivPassword.clear();
    if (parts.size() == 5) {
        const QString priv = parts[3].toUpper();
        if (priv != QLatin1String("DES") && priv != QLatin1String("AES"))
            return QStringLiteral("SNMPv3 privacy must be DES or AES, not \"%1\"").arg(parts[3]);
        if (parts[4].size() < kMinPassPhrase)
            return QStringLiteral("SNMPv3 pass phrases need at least 8 characters");
        security.PrivProtocol = priv == QLatin1String("DES") ? kDes : kAes128;
        security.PrivPassword = parts[4];
        security.SecurityLevel = kAuthPriv;
    }
    return {};
}

QString Credentials::ProfileFolder(const QString& settingsPath)
{
    return ModuleFolders::ProfileDirectory(SettingsStore(settingsPath));
}

QString Credentials::resolve(const QString& address, const QString& profileFolder,
                             DeRAVADevice& device, DeRAVAScope& scope,
                             DeRAVASecurity& security) const
{
    // The module's own defaults, as the SNMP session set them up.
    security = DefaultSecurity;
    scope = DefaultScope;
    // A device profile completes what the line leaves out, as it does for the module.
    if (!any() || !(readCommunity && writeCommunity) || !v3User) {
        StartupParameters parameters(device, scope, security);
        parameters.Apply({QStringLiteral("/I") + address}, profileFolder);
        const QString profile = parameters.ProfilePath(profileFolder);
        if (QFileInfo(profile).isFile()) {
            // Saved before the profile can change it; a port of 0 or 161 counts as no port given,
            // so in that case the profile's port stays.
            const quint16 port = device.Port;
            try {
                parameters.ApplyProfile(profile);
            } catch (const StartupParameters::InvalidInteger& e) {
                // A malformed number in the profile ends resolution with that exception's message
                // as the error text.
                return e.message();
            }
            // A port given with the address wins over the profile's.
            if (port != 0 && port != 161)
                device.Port = port;
        }
    }
    if (version)
        security.Version = *version;
    if (readCommunity)
        security.ReadCommunity = *readCommunity;
    if (writeCommunity)
        security.WriteCommunity = *writeCommunity;
    else if (readCommunity)
        security.WriteCommunity = *readCommunity;
    if (v3User) {
        if (const QString error = ApplyV3User(*v3User, security); !error.isEmpty())
            return error;
        // An SNMPv3 user implies version 3 unless a version was given explicitly.
        if (!version)
            security.Version = 3;
    }
    return {};
}
