#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The system settings store the platform leaves for its modules: an INI file. Sections are
// registry key paths ("[SOFTWARE\Corvane\Orvix5.1\ExePath]"), keys are value names. Key paths
// and value names match without regard to case, and values are taken literally (a "\" in a
// value stays a "\"). The module only reads it; the file is read once, when the store is made.
//
// Location: the file named by the environment variable TARVO_SETTINGS, else
// /etc/tarvo600/settings.ini.
class SettingsStore
{
public:
    explicit SettingsStore(const QString& path = DefaultPath());
    // The store a file of this text gives, without a file.
    static SettingsStore fromText(const QByteArray& text);

    static QString DefaultPath();
    static constexpr const char* EnvironmentVariable = "TARVO_SETTINGS";
    static constexpr const char* SystemPath = "/etc/tarvo600/settings.ini";

    // Whether the key exists: a section of the file, with values or without, or a key above one.
    bool HasKey(const QString& keyPath) const;
    // The value, or the empty text when the key or the value is missing.
    QString ReadValue(const QString& keyPath, const QString& valueName) const;

    const QString& path() const { return m_path; }

private:
    SettingsStore(const QString& path, const QByteArray& text);

    QString m_path;
    // Values by "section/name", both in the forms lookups use (see the .cpp), and an entry
    // for each section, so that a key without values still exists.
    QMap<QString, QString> m_values;
};
