#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <map>
#include <optional>

// Decides which requested file names the server may serve or accept. A name is
// allowed only when it is the one file the page announced for that direction and it
// stays inside the root folder; with an empty root only the announced absolute path
// is allowed.
//
// Besides, a server that serves many devices at once announces files per device: a name,
// the one device address that may ask for it, and the local file it stands for. Those are
// looked at first and need no root folder.
class TFTPFileGate
{
public:
    // One device's announced file.
    struct Announcement
    {
        QHostAddress client; // the only address whose requests it answers
        int opcode = 1;      // 1 the device reads the file, 2 it writes it
        QByteArray name;     // the name the device asks for
        QString localPath;   // the station's file
        // A write kept in memory instead, of at most this many bytes (0: a file).
        qint64 memoryLimit = 0;
    };

    // Longest accepted file name in bytes (the device's file-name object holds 255).
    static constexpr int MaxNameBytes = 255;

    // An empty root stays empty; any other root is used as a folder.
    void setRoot(const QString& root);
    const QString& root() const { return m_root; }

    void announceRead(const QString& name) { m_readName = name; }
    void announceWrite(const QString& name) { m_writeName = name; }
    void withdraw()
    {
        m_readName.clear();
        m_writeName.clear();
    }
    const QString& readName() const { return m_readName; }
    const QString& writeName() const { return m_writeName; }

    // The local path for a request (opcode 1 read, 2 write) naming rawName, or nothing
    // when the name is refused.
    std::optional<QString> resolve(int opcode, const QByteArray& rawName) const;
    // The same for a request from a client: a per-device announcement of that name answers
    // it (its number goes to *announcement), or else the page's announcement does (0). A
    // name announced for another device is refused, whatever the page announced.
    std::optional<QString> resolve(int opcode, const QByteArray& rawName,
                                   const QHostAddress& client, int* announcement) const;

    // Adds a per-device announcement; returns its number (from 1 on). A name that is
    // already announced is refused (0): each device's name must be its own.
    int add(const Announcement& announcement);
    // Takes one back; unknown numbers are ignored.
    void remove(int announcement);
    const Announcement* find(int announcement) const;
    int announcementCount() const { return int(m_announcements.size()); }

    // True when a name is unsafe under a root folder: empty, too long, control
    // characters, "..", a leading "/" or "\", or a drive letter.
    static bool isUnsafeName(const QByteArray& rawName);

private:
    QString m_root;
    QString m_readName;
    QString m_writeName;
    std::map<int, Announcement> m_announcements;
    int m_lastAnnouncement = 0;
};
