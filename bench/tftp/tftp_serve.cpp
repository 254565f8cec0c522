// Serves one folder with the module's TFTP server from the command line:
//   tftp_serve --root DIR --port N [--read NAME] [--write NAME] [--timeout T] [--tries K]
// Prints "listening on PORT" first, then one line per finished transfer.
#include "snmp/DeRAVAException.h"
#include "tftp/CvTFTPServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QTextStream>
#include <QTimer>
#include <csignal>

namespace {
// Set only by the signal handler; a timer polls it from the event loop, which does the actual
// quitting.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a folder over TFTP."));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("Root folder."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("UDP port (0 picks a free one)."),
                                  QStringLiteral("N"), QStringLiteral("69"));
    const QCommandLineOption read(QStringLiteral("read"),
                                  QStringLiteral("The file offered for reading."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption write(QStringLiteral("write"),
                                   QStringLiteral("The file expected for writing."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Per-block wait in 10 ms units."),
                                     QStringLiteral("T"), QStringLiteral("300"));
    const QCommandLineOption tries(QStringLiteral("tries"), QStringLiteral("DATA sends per block."),
                                   QStringLiteral("K"), QStringLiteral("3"));
    parser.addOptions({root, port, read, write, timeout, tries});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // Rejects non-numbers and values too large for a UDP port before the cast to quint16 could cut
    // them short. Exit code 2 marks bad usage, 1 a failed start.
    if (!portOk || portNumber > 65535) {
        err << "tftp_serve: bad port " << parser.value(port) << Qt::endl;
        return 2;
    }

    CvTFTPServer server;
    // Per-block wait in 10 ms units and DATA sends per block; the defaults 300 and 3 give three
    // tries of 3 s each.
    server.SetTimeout(parser.value(timeout).toInt(), parser.value(tries).toInt());
    // Resent DATA blocks per session, reported with the end of the transfer.
    QHash<int, int> resent;
    // Called for each status message. A Transferring message with tries above 1 counts as one
    // resend for its session. Only Success or a negative status, the end of a transfer, prints a
    // line. take() reports the count, 0 if none, and drops the entry so the table does not grow.
    server.SetObserver([&out, &resent](const CvTFTPMsg& msg, bool&) {
        if (msg.status == CvTFTPStatus::Transferring && msg.tries > 1)
            ++resent[msg.sessionNumber];
        if (msg.status != CvTFTPStatus::Success && msg.status >= 0)
            return;
        out << "transfer " << msg.sessionNumber << ' '
            << (msg.request == CvTFTPMsg::WriteRequest ? "write" : "read") << " \"" << msg.fileName
            << "\" from " << msg.clientAddress << ':' << msg.clientPort << " status " << msg.status
            << " bytes " << msg.bytes << " resent " << resent.take(msg.sessionNumber) << ' '
            << msg.statusText << Qt::endl;
    });
    try {
        // Start must succeed before Announce names the offered file and the expected upload; a
        // DeRAVAException from it ends the program with code 1.
        server.Start(parser.value(root), quint16(portNumber));
    } catch (const DeRAVAException& e) {
        err << "tftp_serve: " << e.message() << Qt::endl;
        return 1;
    }
    server.Announce(parser.value(read), parser.value(write));

    // SIGINT/SIGTERM end the program through the event loop, so that an unfinished
    // upload is discarded cleanly.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &app, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    stopPoll.start(100);
    // Printed only after the server has started and the signals are handled, so a reader of this
    // line can send requests at once. port() gives the bound port, the chosen one when --port is
    // 0.
    out << "listening on " << server.port() << Qt::endl;
    const int rc = app.exec();
    // Runs after the event loop returns, which is after a signal-driven quit.
    server.Stop();
    return rc;
}
