#pragma once

#include <QString>

// Reader of one initialisation file ("[Section]" headers and "Key=Value" lines).
// Section and key names match without regard to case; values are trimmed and cut to
// 4095 characters. The file is read afresh by every call, so a file that changes between
// two reads is seen as it stands.
class CvIni
{
public:
    explicit CvIni(QString path);

    const QString& path() const { return m_path; }

    // The key's value; the default when the file, the section or the key is missing or the
    // value is empty.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    static constexpr int MaxValueLength = 4095;

private:
    QString m_path;
};
