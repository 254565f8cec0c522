#include "fleet/Inventory.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {
// Group and others may read.
constexpr mode_t kReadableByOthers = S_IRGRP | S_IROTH;

bool isHostName(const QString& text)
{
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return name.match(text).hasMatch();
}
} // namespace

bool Inventory::ParseTarget(const QString& text, QString* address, quint16* port)
{
    QString host = text.trimmed();
    *port = 0;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const uint p = host.mid(colon + 1).toUInt(&ok, 10);
        if (!ok || p < 1 || p > 65535)
            return false;
        *port = quint16(p);
        host = host.left(colon);
    }
    if (host.isEmpty())
        return false;
    QHostAddress parsed;
    const bool dotted =
        parsed.setAddress(host) && parsed.protocol() == QAbstractSocket::IPv4Protocol;
    // Dotted numbers that are no IPv4 address are a mistake, not a host name.
    static const QRegularExpression numbers(QStringLiteral("^[0-9.]+$"));
    if (!dotted && (numbers.match(host).hasMatch() || !isHostName(host)))
        return false;
    *address = host;
    return true;
}

Inventory Inventory::Parse(const QString& text, const QString& origin)
{
    Inventory inventory;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        QString line = lines[i];
        if (const qsizetype hash = line.indexOf(QLatin1Char('#')); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const auto fail = [&](const QString& why) {
            inventory.m_errors << QStringLiteral("%1:%2: %3").arg(origin).arg(number).arg(why);
        };
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        Entry entry;
        entry.line = number;
        entry.label = words[0];
        if (!ParseTarget(words[0], &entry.address, &entry.port)) {
            fail(QStringLiteral("\"%1\" is not ADDRESS[:PORT]").arg(words[0]));
            continue;
        }
        bool good = true;
        for (int w = 1; w < words.size() && good; ++w) {
            const qsizetype eq = words[w].indexOf(QLatin1Char('='));
            const QString key = eq > 0 ? words[w].left(eq) : words[w];
            const QString value = eq > 0 ? words[w].mid(eq + 1) : QString();
            if (eq <= 0 || value.isEmpty()) {
                fail(QStringLiteral("\"%1\" is not KEY=VALUE").arg(words[w]));
                good = false;
            } else if (key == QLatin1String("version")) {
                quint8 version = 0;
                if (const QString error = Credentials::ParseVersion(value, &version);
                    !error.isEmpty()) {
                    fail(error);
                    good = false;
                }
                entry.credentials.version = version;
            } else if (key == QLatin1String("community")) {
                entry.credentials.readCommunity = value;
            } else if (key == QLatin1String("write-community")) {
                entry.credentials.writeCommunity = value;
            } else if (key == QLatin1String("v3-user")) {
                DeRAVASecurity check;
                if (const QString error = Credentials::ApplyV3User(value, check);
                    !error.isEmpty()) {
                    fail(error);
                    good = false;
                }
                entry.credentials.v3User = value;
            } else {
                fail(QStringLiteral("unknown key \"%1\" (version, community, write-community, "
                                    "v3-user)")
                         .arg(key));
                good = false;
            }
        }
        if (good)
            inventory.m_entries.push_back(entry);
    }
    if (inventory.m_entries.empty() && inventory.m_errors.isEmpty())
        inventory.m_errors << QStringLiteral("%1: lists no device").arg(origin);
    return inventory;
}

Inventory Inventory::Load(const QString& path)
{
    Inventory inventory;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        inventory.m_errors << QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return inventory;
    }
    inventory = Parse(QString::fromUtf8(file.readAll()), path);
    struct stat info
    {
    };
    if (inventory.holdsSecrets() && ::fstat(file.handle(), &info) == 0 &&
        (info.st_mode & kReadableByOthers)) {
        inventory.m_entries.clear();
        inventory.m_errors.prepend(
            QStringLiteral("%1: holds communities or pass phrases and other users may read it "
                           "(mode %2); make it private first: chmod 600 %1")
                .arg(path)
                .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0')));
    }
    return inventory;
}

bool Inventory::holdsSecrets() const
{
    for (const Entry& entry : m_entries) {
        if (entry.credentials.holdsSecrets())
            return true;
    }
    return false;
}
