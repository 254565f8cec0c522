#pragma once

#include "tftp/CvTFTPServer.h"

#include <QHash>
#include <QObject>
#include <QString>

// The one TFTP server of a run: every device's file is announced for that device alone,
// reported when its transfer ends, and taken back when the device's flow is over.
class FleetTftp : public QObject
{
    Q_OBJECT

public:
    // Per-block wait (10 ms units) and DATA sends per block, as the file pages use them for
    // configuration files.
    static constexpr int kBlockTimeout = 300;
    static constexpr int kTries = 3;

    explicit FleetTftp(QObject* parent = nullptr);
    ~FleetTftp() override;

    // Listens on the port with room for `sessions` transfers at once. False when the port
    // cannot be opened; errorText() then says why and what to do.
    bool start(quint16 port, int sessions, const QString& settingsPath);
    quint16 port() const { return m_server.port(); }
    const QString& errorText() const { return m_error; }

    // Announces a file for one device: 1 the device reads localPath, 2 it writes it. Returns
    // the announcement (0 when the name cannot be announced).
    int announce(const QString& deviceAddress, int request, const QString& name,
                 const QString& localPath);
    // Announces a file the device writes into memory (at most maxBytes); received() gives
    // it once its transfer succeeded.
    int announceInMemory(const QString& deviceAddress, const QString& name, qint64 maxBytes);
    // The bytes of an in-memory announcement's completed transfer (once).
    QByteArray received(int announcement) { return m_server.TakeReceived(announcement); }
    // Takes the announcement back; a transfer still running for it is cancelled.
    void withdraw(int announcement);
    // Whether the device at this address sent any TFTP request during the run.
    bool heardFrom(const QString& deviceAddress) const;

    // A name no other device of the run can guess: prefix, a random part and the suffix.
    static QString UniqueName(const QString& prefix, const QString& suffix);

    // Stops listening (once; a running transfer may end within 10 s).
    void stop();

signals:
    // The announced file's transfer ended (ok: complete), with the server's text.
    void finished(int announcement, bool ok, const QString& message, qint64 bytes);
    // Blocks of the announced file moved.
    void progress(int announcement, qint64 bytes);

private:
    void onStatus(const CvTFTPMsg& msg, bool& cancel);

    CvTFTPServer m_server;
    QString m_error;
    QHash<int, bool> m_live; // announcements not withdrawn
};
