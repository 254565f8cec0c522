/*
 * Maps a requested file name to a local path or refuses it. Two sources answer. The first is
 * per-device announcements, kept in a map by number and looked at first by the four-argument
 * resolve. The second is the page's single read and write names, resolved under the root folder
 * or, with no root, as one full absolute path. Requests are compared byte for byte with the
 * announced name, so only that exact text succeeds.
 */
#include "tftp/TFTPFileGate.h"

#include <QDir>

namespace {
bool hasControlCharacter(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // Rejects bytes below 0x20 and 0x7f. Bytes from 0x80 up pass, so UTF-8 names are accepted.
        if (u < 0x20 || u == 0x7f)
            return true;
    }
    return false;
}
} // namespace

void TFTPFileGate::setRoot(const QString& root)
{
    // An empty root means no root folder, which switches resolve to absolute-path mode.
    if (root.isEmpty()) {
        m_root.clear();
        return;
    }
    // A path of this system: absolute when it begins with "/" (QDir would take a drive
    // letter as absolute, and cleaning "C:/../x" then leaves the relative "x").
    const QString absolute =
        root.startsWith(QLatin1Char('/')) ? root : QDir::currentPath() + QLatin1Char('/') + root;
    m_root = QDir::cleanPath(absolute);
}

bool TFTPFileGate::isUnsafeName(const QByteArray& rawName)
{
    if (rawName.isEmpty() || rawName.size() > MaxNameBytes)
        return true;
    if (hasControlCharacter(rawName))
        return true;
    if (rawName.startsWith('/') || rawName.startsWith('\\'))
        return true;
    // Any occurrence is refused, including "a..b".
    if (rawName.contains(".."))
        return true;
    const char first = rawName.at(0);
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // "C:x" is refused, while a one-letter name such as "C" is allowed.
    if (letter && rawName.size() >= 2 && rawName.at(1) == ':')
        return true;
    return false;
}

std::optional<QString> TFTPFileGate::resolve(int opcode, const QByteArray& rawName) const
{
    // An opcode other than 1 or 2 gives an empty announced name, and the request is refused.
    const QString& announced = opcode == 1 ? m_readName : opcode == 2 ? m_writeName : QString();
    if (announced.isEmpty() || rawName.isEmpty() || rawName.size() > MaxNameBytes ||
        hasControlCharacter(rawName) || rawName != announced.toUtf8())
        return std::nullopt;

    if (m_root.isEmpty()) {
        // Only the one absolute path the page named, written out in full.
        if (!QDir::isAbsolutePath(announced) || QDir::cleanPath(announced) != announced)
            return std::nullopt;
        return announced;
    }

    if (isUnsafeName(rawName))
        return std::nullopt;
    // Example: root "/srv/tftp" and name "fw.bin" give "/srv/tftp/fw.bin". The trailing-slash
    // prefix rejects "/srv/tftpx/...", and the size test rejects a path that is the root itself.
    const QString path = QDir::cleanPath(m_root + QLatin1Char('/') + announced);
    const QString prefix = m_root.endsWith(QLatin1Char('/')) ? m_root : m_root + QLatin1Char('/');
    if (!path.startsWith(prefix) || path.size() <= prefix.size())
        return std::nullopt;
    return path;
}

std::optional<QString> TFTPFileGate::resolve(int opcode, const QByteArray& rawName,
                                             const QHostAddress& client, int* announcement) const
{
    if (announcement)
        *announcement = 0;
    for (const auto& [number, entry] : m_announcements) {
        if (entry.name != rawName)
            continue;
        // The name belongs to one device: another host asking for it gets nothing.
        if (entry.opcode != opcode ||
            !entry.client.isEqual(client, QHostAddress::ConvertV4MappedToIPv4))
            return std::nullopt;
        if (announcement)
            *announcement = number;
        return entry.localPath;
    }
    // No per-device entry names it, so *announcement stays 0.
    return resolve(opcode, rawName);
}

int TFTPFileGate::add(const Announcement& announcement)
{
    if (announcement.name.isEmpty() || announcement.name.size() > MaxNameBytes ||
        hasControlCharacter(announcement.name))
        return 0;
    // Memory mode needs a write with a positive limit. Such a write must have an empty localPath,
    // and every other announcement must have one.
    const bool inMemory = announcement.memoryLimit > 0 && announcement.opcode == 2;
    if (announcement.localPath.isEmpty() != inMemory)
        return 0;
    // Each name may appear once, so resolve finds at most one match.
    for (const auto& [number, entry] : m_announcements) {
        if (entry.name == announcement.name)
            return 0;
    }
    // The counter only grows, so a removed number is never handed out again.
    const int number = ++m_lastAnnouncement;
    m_announcements.emplace(number, announcement);
    return number;
}

void TFTPFileGate::remove(int announcement)
{
    m_announcements.erase(announcement);
}

const TFTPFileGate::Announcement* TFTPFileGate::find(int announcement) const
{
    const auto it = m_announcements.find(announcement);
    return it == m_announcements.end() ? nullptr : &it->second;
}
