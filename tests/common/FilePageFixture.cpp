/*
 * Extends the page fixture for file pages. startFileModule picks a free UDP port and writes it
 * into settings.ini beside the profile path. It passes the same port to the simulator as
 * --station-port, then starts the device and main window. Data files go under the temporary
 * folder's files directory, and sampleBytes makes repeatable content for them. Device log checks
 * read the simulator's dumped state, and tftpRefused sends one raw request from a test peer to
 * m_tftpPort.
 */
#include "common/FilePageFixture.h"

#include "tftp/TftpTestPeer.h"
#include "tftp/TransferServer.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUdpSocket>

void FilePageFixture::writeTftpPortSetting(const QString& value)
{
    // The whole settings.ini is rewritten, so the MibFile path from MainFormFixture::SetUp is
    // written again here; the port text goes in unchecked.
    writeFile(QStringLiteral("settings.ini"),
              "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=" + profileFolder().toUtf8() +
                  "\n[SOFTWARE\\Corvane\\Modules\\Tarvo600]\n" +
                  TransferServer::PortValueName.toUtf8() + "=" + value.toUtf8() + "\n");
}

void FilePageFixture::startFileModule(const QStringList& simArgs, const QString& restartSeconds)
{
    // The setting, the simulator's --station-port and tftpRefused all use this one port, so it is
    // chosen before anything starts.
    m_tftpPort = freeUdpPort();
    ASSERT_NE(m_tftpPort, 0);
    writeTftpPortSetting(QString::number(m_tftpPort));
    startModule(QStringList{QStringLiteral("--station-port"), QString::number(m_tftpPort),
                            QStringLiteral("--restart-time"), restartSeconds} +
                simArgs);
}

quint16 FilePageFixture::freeUdpPort()
{
    return SimDevice::freeUdpPort();
}

QString FilePageFixture::filesDir() const
{
    const QString dir = m_dir.filePath(QStringLiteral("files"));
    // Created on every call, so callers can write into it without checking.
    QDir().mkpath(dir);
    return dir;
}

QString FilePageFixture::writeDataFile(const QString& name, const QByteArray& data)
{
    const QString path = QDir(filesDir()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray FilePageFixture::sampleBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed is mixed once; each byte is then the top 8 bits of the state after one
    // multiply-and-add step, so a size and seed always give the same bytes.
    quint32 state = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

int FilePageFixture::deviceLogCount(const QString& text) const
{
    int count = 0;
    const QHash<QString, QString> state = deviceState();
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (it.key().startsWith(QStringLiteral("log.")) && it.value().contains(text))
            ++count;
    }
    return count;
}

bool FilePageFixture::waitForDeviceLog(const QString& text, int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return deviceLogCount(text) >= count; }, timeoutMs);
}

bool FilePageFixture::tftpRefused(const QByteArray& request, const QString& host) const
{
    TftpTestPeer peer{QHostAddress(host)};
    peer.send(request, m_tftpPort);
    const auto answer = peer.receive();
    // A missing answer and any reply other than opcode 5 (TFTP's ERROR) both give false.
    return answer && tftp::opcode(answer->data) == 5;
}
