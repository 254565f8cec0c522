#pragma once

#include "fleet/Credentials.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line of tarvoctl: a command, its arguments and options anywhere among them.
struct FleetOptions
{
    QString command;
    QStringList arguments; // the command's words, options removed
    bool help = false;
    bool version = false;

    Credentials credentials;
    QString inventory;
    int parallel = 64;
    int timeout = 100; // hundredths of a second per try
    int retries = 1;
    QString format = QStringLiteral("table");
    QString store;
    QString push;
    QString out;
    int canary = 1;
    int maxFailures = 1;
    bool withSecrets = false;
    bool yes = false;
    std::optional<quint16> tftpPort; // default: the settings store's, else 69
    QString station;                 // the address devices reach this station at
    QString settings;                // the settings store (default: the module's)
    QString expectVersion;
    int restartWait = 300; // seconds a restarting device may take to answer again

    // Parses argv (without the program name); returns an error text, empty on success.
    QString parse(const QStringList& args);

    static QString Usage();
    // "tarvoctl VERSION" and the model it manages.
    static QString VersionText();
    // The help of one command; empty for an unknown command.
    static QString CommandHelp(const QString& command);
};
