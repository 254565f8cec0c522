/*
 * Recognises the two options that end the program before any window opens, and builds the text
 * printed for each. Find scans the parameter list for an exact "--help" or "--version". HelpText
 * returns a fixed usage text. VersionText joins the given version with the module's model name and
 * release text.
 */
#include "shell/ProgramOptions.h"

#include "device/ModuleConstants.h"

ProgramOptions::Request ProgramOptions::Find(const QStringList& parameters)
{
    // Scanning stops at the first exact match, so ("--version", "--help") gives Version. A switch
    // such as "/R--help" never equals either string and is passed over.
    for (const QString& parameter : parameters) {
        if (parameter == QLatin1String("--help"))
            return Request::Help;
        if (parameter == QLatin1String("--version"))
            return Request::Version;
    }
    // An empty list, or one holding only platform switches, gives None, and the module starts
    // normally.
    return Request::None;
}

QString ProgramOptions::HelpText()
{
    return QStringLiteral(
        R"(Usage: tarvo600 /IADDRESS [/RCOMMUNITY] [/WCOMMUNITY] [/vVERSION] [SNMPv3 SWITCH]...
       tarvo600 --help | --version
The Tarvo-600 device-management module: one window for one access point, started by the
network-management platform with the device's address and SNMP credentials.

Each switch is one parameter with its value directly after it (/I192.168.0.50).
  /IADDRESS      device address
  /RCOMMUNITY    read community
  /WCOMMUNITY    write community
  /vN            SNMP version: 0 SNMPv1, 1 SNMPv2c, 3 SNMPv3
SNMPv3 switches, looked at only after /v3 or with Version=3 in the device profile:
  /tPORT         agent port
  /cNAME         context name
  /dID           context engine id
  /mN            security model (3: user-based)
  /lN            security level: 0 noAuthNoPriv, 1 authNoPriv, 2 authPriv
  /nNAME         security name
  /aN            authentication protocol: 0 none, 1 HMAC-MD5, 2 HMAC-SHA
  /APHRASE       authentication pass phrase
  /pN            privacy protocol: 0 none, 1 DES
  /PPHRASE       privacy pass phrase
  --help         print this text and exit
  --version      print the version and exit

Without any parameter the module only says that the platform starts it.
Settings store: /etc/tarvo600/settings.ini, or the file named by TARVO_SETTINGS.
Device profile: <profile folder><address>.cfg, section [Program Information].
See tarvo600(1) for the settings, the TFTP port and the files.
)");
}

QString ProgramOptions::VersionText(const QString& version)
{
    // %1 is the caller's version, %2 the model name and %3 the release text. The multi-argument
    // arg fills all three in one pass, so a "%1" inside the version text is not substituted again.
    return QStringLiteral("tarvo600 %1 (%2 module %3)\n")
        .arg(version, ModuleConstants::ModelName, ModuleConstants::ReleaseText);
}
