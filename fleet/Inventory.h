#pragma once

#include "fleet/Credentials.h"

#include <QString>
#include <QStringList>
#include <vector>

// The devices of a run as an inventory file lists them: one device a line,
//   ADDRESS[:PORT] [version=1|2c|3] [community=NAME] [write-community=NAME]
//                  [v3-user=NAME,AUTH,AUTHPASS[,PRIV,PRIVPASS]]
// with "#" starting a comment and blank lines ignored.
class Inventory
{
public:
    struct Entry
    {
        QString address;
        quint16 port = 0; // 0: not given
        QString label;    // as written on the line
        Credentials credentials;
        int line = 0;
    };

    // Reads a file. Any bad line makes the whole file unusable: errors() names each with its
    // line number. A file that holds secrets (communities, pass phrases) and that users other
    // than its owner and this process may read (by its mode or its access list) is refused as
    // a whole.
    static Inventory Load(const QString& path);
    // Parses the text of a file (no permission check).
    static Inventory Parse(const QString& text, const QString& origin);

    // ADDRESS[:PORT] into address and port (0 when not given); false when it is not one.
    static bool ParseTarget(const QString& text, QString* address, quint16* port);

    const std::vector<Entry>& entries() const { return m_entries; }
    const QStringList& errors() const { return m_errors; }
    bool ok() const { return m_errors.isEmpty(); }
    bool holdsSecrets() const;

private:
    std::vector<Entry> m_entries;
    QStringList m_errors;
};
