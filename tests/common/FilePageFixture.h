#pragma once

#include "common/PageFixture.h"

#include <QByteArray>
#include <QString>

// A page fixture for the file pages: the module's TFTP server listens on a free port named in
// the settings store, and the simulated device's TFTP client is pointed at it. Files the tests
// hand to the pages live in filesDir().
class FilePageFixture : public PageFixture
{
protected:
    // Picks the TFTP port, writes the setting and starts device and module. The device comes
    // back from a restart after restartSeconds.
    void startFileModule(const QStringList& simArgs = {}, const QString& restartSeconds = "0.5");
    // Writes the TftpPort setting (any text, for tests of bad values).
    void writeTftpPortSetting(const QString& value);

    // A UDP port of 127.0.0.1 that nobody holds at the moment of the call.
    static quint16 freeUdpPort();

    QString filesDir() const;
    // Writes a file under filesDir() and returns its path.
    QString writeDataFile(const QString& name, const QByteArray& data);
    // Deterministic bytes that no two offsets share by accident.
    static QByteArray sampleBytes(qsizetype size, quint32 seed = 1);

    // The device's log lines containing text.
    int deviceLogCount(const QString& text) const;
    // Waits (bounded) until the device's log holds at least count lines containing text.
    bool waitForDeviceLog(const QString& text, int count = 1, int timeoutMs = 15000) const;

    // Sends one TFTP request from host (a loopback address) to the module's TFTP server; true
    // when an ERROR packet answers it, false when it is served or not answered.
    bool tftpRefused(const QByteArray& request,
                     const QString& host = QStringLiteral("127.0.0.1")) const;

    quint16 m_tftpPort = 0;
};
