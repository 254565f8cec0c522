#pragma once

#include <QString>
#include <QStringList>

// The two options the program answers on standard output without opening a window: "--help"
// and "--version". They are whole parameters; any other parameter is one of the platform's
// switches and keeps its meaning (a switch value such as "/R--help" is a read community).
class ProgramOptions
{
public:
    enum class Request
    {
        None,    // start the module
        Help,    // print the usage and end
        Version, // print the version and end
    };

    // The first parameter that is exactly "--help" or "--version" decides; the program name
    // is not among the parameters.
    static Request Find(const QStringList& parameters);
    static QString HelpText();
    // "tarvo600 VERSION" and the module's release.
    static QString VersionText(const QString& version);
};
