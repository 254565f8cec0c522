// tarvoctl: fleet operations on Tarvo-600 access points, without a window.
#include "fleet/FleetOptions.h"
#include "fleet/Tarvoctl.h"
#include "snmp/DeRAVAException.h"
#include "snmp/SnmpSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkProxyFactory>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Where the SNMP engine keeps its boots counter between runs.
QString stateFolder()
{
    QString folder = qEnvironmentVariable("XDG_STATE_HOME");
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral(".local/state"));
    folder = QDir(folder).filePath(QStringLiteral("tarvoctl"));
    QDir().mkpath(folder);
    return folder;
}

void write(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvoctl"));
    // The devices are reached directly: a desktop session's proxy settings, which Qt would
    // otherwise look up (libproxy) for every socket the run binds, never apply to SNMP and
    // TFTP datagrams.
    QNetworkProxyFactory::setUseSystemConfiguration(false);

    FleetOptions options;
    const QString error = options.parse(app.arguments().mid(1));
    if (!error.isEmpty()) {
        write(stderr, QStringLiteral("tarvoctl: %1\n").arg(error));
        return Tarvoctl::kUsage;
    }
    try {
        InitSnmpSession(stateFolder());
    } catch (const DeRAVAException& e) {
        write(stderr, QStringLiteral("tarvoctl: %1\n").arg(e.message()));
        return Tarvoctl::kUsage;
    }
    Tarvoctl tarvoctl(
        options, [](const QString& text) { write(stdout, text); },
        [](const QString& text) { write(stderr, text); });
    tarvoctl.setConfirm([](const QString& question) {
        write(stderr, question);
        std::string answer;
        if (!std::getline(std::cin, answer))
            return false;
        return answer == "y" || answer == "Y" || answer == "yes";
    });
    QObject::connect(&tarvoctl, &Tarvoctl::done, &app, &QCoreApplication::exit);
    QMetaObject::invokeMethod(&tarvoctl, &Tarvoctl::run, Qt::QueuedConnection);
    return app.exec();
}
