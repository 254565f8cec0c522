#include "common/DeviceModuleFolder.h"

#include <QDir>
#include <QFile>

namespace {

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // True only when the file opens, is truncated and takes every byte.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

bool DeviceModuleFolder::Write(const QString& folder, quint16 agentPort, quint16 tftpPort)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("profiles")) || !dir.mkpath(QStringLiteral("run")))
        return false;
    // Set for the whole process, so every lock taken afterwards lands inside this folder.
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("run")).toUtf8());
    const QString profiles = dir.filePath(QStringLiteral("profiles")) + QLatin1Char('/');
    QByteArray settings =
        "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=" + profiles.toUtf8() + "\n";
    // A port of 0 leaves out the module section entirely.
    if (tftpPort != 0)
        settings +=
            "[SOFTWARE\\Corvane\\Modules\\Tarvo600]\nTftpPort=" + QByteArray::number(tftpPort) +
            "\n";
    return writeText(dir.filePath(QStringLiteral("settings.ini")), settings) &&
           writeText(profiles + QStringLiteral("127.0.0.1.cfg"),
                     "[Program Information]\nAgentPort=" + QByteArray::number(agentPort) +
                         "\nVersion=0\nSecurityModel=1\n");
}

TMainForm::Environment DeviceModuleFolder::Environment(const QString& folder)
{
    TMainForm::Environment env;
    // The first parameter names the device whose profile Write created.
    env.parameters = {QStringLiteral("/I127.0.0.1"), QStringLiteral("/Rkestra"),
                      QStringLiteral("/Wmorelle")};
    env.settingsPath = QDir(folder).filePath(QStringLiteral("settings.ini"));
    env.programDirectory = folder;
    env.bootsDirectory = folder;
    return env;
}
