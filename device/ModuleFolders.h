#pragma once

#include <QString>

class SettingsStore;

// The platform's folders the module takes from the settings store at start-up.
struct ModuleFolders
{
    // The help-path value without its last 12 characters (the help file's name); empty when
    // the value is missing or shorter.
    QString moduleDirectory;
    // Where device profiles are looked up; empty when neither platform key is present.
    QString profileDirectory;

    static inline const QString HelpPathKey =
        QStringLiteral("\\SOFTWARE\\Corvane\\Modules\\HelpPath");
    static inline const QString ExePathKey =
        QStringLiteral("\\SOFTWARE\\Corvane\\Orvix5.1\\ExePath");
    static inline const QString MibFileKey =
        QStringLiteral("\\SOFTWARE\\Corvane\\Orvix5.1\\MibFile");

    static QString ModuleDirectory(const SettingsStore& store);
    static QString ProfileDirectory(const SettingsStore& store);
};
