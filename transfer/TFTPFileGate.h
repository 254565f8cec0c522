#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Decides which requested file names the server may serve or accept. A name is
// allowed only when it is the one file the page announced for that direction and it
// stays inside the root folder; with an empty root only the announced absolute path
// is allowed.
class TFTPFileGate
{
public:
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

    // True when a name is unsafe under a root folder: empty, too long, control
    // characters, "..", a leading "/" or "\", or a drive letter.
    static bool isUnsafeName(const QByteArray& rawName);

private:
    QString m_root;
    QString m_readName;
    QString m_writeName;
};
