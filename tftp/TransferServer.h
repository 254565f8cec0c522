#pragma once

#include "tftp/CvTFTPServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <optional>

// The TFTP server of a file page, as the page uses it: listening on the module's TFTP port
// (69, or the TftpPort setting of the settings store), started on first need, serving one
// announced file at a time and reporting that file's progress and outcome as signals.
//
// When the port cannot be bound, errorText() says why and what to do about it, and the page
// must not tell the device anything.
//
// Once the page names its device (SetDevice), a file is announced for that address only:
// requests from any other host are refused and count for nothing.
class TransferServer : public QObject
{
    Q_OBJECT

public:
    // Settings-store key and value naming the port: [SOFTWARE\Corvane\Modules\Tarvo600]
    // TftpPort=1069.
    static inline const QString SettingsKey =
        QStringLiteral("\\SOFTWARE\\Corvane\\Modules\\Tarvo600");
    static inline const QString PortValueName = QStringLiteral("TftpPort");
    static constexpr quint16 DefaultPort = CvTFTPServer::DefaultPort;
    // How often progress is reported at most while blocks move (the first and the last
    // report always go out).
    static constexpr int ProgressIntervalMs = 100;

    // The port the settings store names; DefaultPort when it names none; nothing when the
    // value is not a port number (1 to 65535).
    static std::optional<quint16> ConfiguredPort(const QString& settingsPath);
    // Why a port could not be bound and what to do about it (privilege, another program, or
    // the network), naming the settings store's port value as the way out.
    static QString BindFailureText(QAbstractSocket::SocketError error, quint16 port,
                                   const QString& settingsPath);
    // The first words of every message about a server that cannot start.
    static inline const QString InitErrorText = QStringLiteral("TFTP Service Init Error:");

    // timeout (10 ms units) and maxTries as CvTFTPServer::SetTimeout takes them.
    TransferServer(const QString& settingsPath, int timeout, int maxTries,
                   QObject* parent = nullptr);
    ~TransferServer() override;

    // Listening on the module's port (started now unless it already listens). False when it
    // cannot listen; errorText() then holds the message with its remedy.
    bool Ensure();
    // Serves the file folder/name for the device to read; name is what the device asks for.
    // False (errorText()) when the server cannot listen.
    bool Offer(const QString& folder, const QString& name);
    // Accepts the file folder/name that the device writes. An empty folder takes name as an
    // absolute path. False (errorText()) when the server cannot listen.
    bool Expect(const QString& folder, const QString& name);
    // Stops listening; a running transfer may finish within 10 s. Only the first call
    // stops the server; later ones (the owners' destructors) return at once.
    void Stop();
    // Takes back the announcement: no new request for the file is accepted, a transfer of it
    // still running is cancelled at its next block, and neither reports anything.
    void Withdraw();

    // The one host whose requests the announcements answer (a null address: any host).
    void SetDevice(const QHostAddress& device) { m_device = device; }
    const QHostAddress& device() const { return m_device; }
    // Whether a request from the device arrived since the last Offer or Expect.
    bool HasRequestFromDevice() const;
    // Whether the announced file moved whole (the last Offer's or Expect's transfer).
    bool transferred() const { return m_transferred; }

    bool isListening() const { return m_server.isListening(); }
    // The port the server listens on, or the configured one while it does not listen.
    quint16 port() const;
    const QString& errorText() const { return m_error; }
    const QString& settingsPath() const { return m_settingsPath; }
    CvTFTPServer& server() { return m_server; }

    // The announced transfer's last report: bytes moved and the file's size (-1 unknown).
    qint64 bytes() const { return m_bytes; }
    qint64 size() const { return m_size; }

signals:
    // The announced file moved: bytes so far of size (-1 when the size is not known).
    void progress(qint64 bytes, qint64 size);
    // The announced file's transfer ended; message is the server's status text. Delivered
    // after the server has finished handling the packet, so a receiver may stop it.
    void finished(bool ok, const QString& message);

private:
    void onStatus(const CvTFTPMsg& msg, bool& cancel);
    bool announce(int request, const QString& folder, const QString& name, qint64 size);
    // Takes the page's announcements off the server (running transfers go on).
    void takeBack();

    CvTFTPServer m_server;
    QString m_settingsPath;
    QString m_error;
    QString m_name;
    int m_request = 0;
    QHostAddress m_device;
    // The device's announcement on the server (0 without a device).
    int m_announcement = 0;
    bool m_transferred = false;
    bool m_stopped = false;
    // Sessions numbered below belong to an earlier announcement (or a withdrawn one).
    int m_firstSession = 0;
    bool m_withdrawn = false;
    qint64 m_bytes = 0;
    qint64 m_size = -1;
    QElapsedTimer m_lastProgress;
};
