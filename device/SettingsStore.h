#pragma once

#include <QString>
#include <memory>

class QSettings;

// The system settings store the platform leaves for its modules: an INI file read through
// QSettings. Sections are registry key paths ("[SOFTWARE\Corvane\Orvix5.1\ExePath]"), keys
// are value names. Key paths and value names match without regard to case, and values are
// taken literally (a "\" in a value stays a "\"). The module only reads it.
//
// Location: the file named by the environment variable TARVO_SETTINGS, else
// /etc/tarvo600/settings.ini.
class SettingsStore
{
public:
    explicit SettingsStore(const QString& path = DefaultPath());
    ~SettingsStore();

    static QString DefaultPath();
    static constexpr const char* EnvironmentVariable = "TARVO_SETTINGS";
    static constexpr const char* SystemPath = "/etc/tarvo600/settings.ini";

    // Whether the key exists: a section of the file, with values or without, or a key above one.
    bool HasKey(const QString& keyPath) const;
    // The value, or the empty text when the key or the value is missing.
    QString ReadValue(const QString& keyPath, const QString& valueName) const;

    const QString& path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};
