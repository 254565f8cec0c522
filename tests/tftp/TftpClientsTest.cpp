// The TFTP server against the TFTP clients of the system: curl, tftp-hpa and atftp
// read and write files of several sizes, which must arrive byte-identical.
#include "TftpTestPeer.h"
#include "common/TestFiles.h"
#include "tftp/CvTFTPServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The order matters: caseName indexes its name table with the enum value.
enum class Client
{
    Curl,
    TftpHpa,
    Atftp
};

struct ClientCase
{
    Client client;
    qint64 size;
};

// Gives the executable name to look up on PATH. The tftp-hpa client is installed as "tftp".
QString clientName(Client c)
{
    switch (c) {
    case Client::Curl:
        return QStringLiteral("curl");
    case Client::TftpHpa:
        return QStringLiteral("tftp");
    case Client::Atftp:
        return QStringLiteral("atftp");
    }
    return {};
}

// Rounds the word count up so fillRange always covers size bytes, then keeps only the first size
// bytes. Size 511 fills 128 words (512 bytes) and keeps 511, and size 0 fills one word and gives
// an empty array. A fixed seed makes every run use the same content.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    std::vector<quint32> words(size_t(size / 4 + 1));
    QRandomGenerator(seed).fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), size);
}

// Runs a client to completion while the server keeps working on this thread.
int runClient(const QString& program, const QStringList& args, QString* output)
{
    // Merged channels put stderr into the output that failing checks print.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // The results are -1 if the client does not start within 5 s, and -2 if it is still running
    // after 60 s, in which case it is killed. They are -3 for an abnormal exit and otherwise the
    // client's exit code.
    if (!process.waitForStarted(5000))
        return -1;
    spinUntil([&] { return process.state() == QProcess::NotRunning; }, 60000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return -2;
    }
    *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

QStringList getArgs(Client c, quint16 port, const QString& name, const QString& local)
{
    const QString p = QString::number(port);
    switch (c) {
    case Client::Curl:
        return {"-sS", "-o", local, QStringLiteral("tftp://127.0.0.1:%1/%2").arg(p, name)};
    case Client::TftpHpa:
        return {"127.0.0.1", p, "-m", "binary", "-c", "get", name, local};
    case Client::Atftp:
        return {"-g", "-r", name, "-l", local, "127.0.0.1", p};
    }
    return {};
}

// Builds the same three command lines as getArgs for an upload of local under the server-side
// name.
QStringList putArgs(Client c, quint16 port, const QString& name, const QString& local)
{
    const QString p = QString::number(port);
    switch (c) {
    case Client::Curl:
        return {"-sS", "-T", local, QStringLiteral("tftp://127.0.0.1:%1/%2").arg(p, name)};
    case Client::TftpHpa:
        return {"127.0.0.1", p, "-m", "binary", "-c", "put", local, name};
    case Client::Atftp:
        return {"-p", "-l", local, "-r", name, "127.0.0.1", p};
    }
    return {};
}

class TftpClients : public ::testing::TestWithParam<ClientCase>
{
protected:
    // A client that is not on PATH skips the test instead of failing it. The server starts on port
    // 0, and the tests read the actual port from port().
    void SetUp() override
    {
        m_program = QStandardPaths::findExecutable(clientName(GetParam().client));
        if (m_program.isEmpty())
            GTEST_SKIP() << "client not installed: " << clientName(GetParam().client).toStdString();
        ASSERT_TRUE(m_root.isValid() && m_local.isValid());
        m_server.SetTimeout(300, 3);
        m_server.SetObserver(m_log.observer());
        m_server.Start(m_root.path(), 0);
        ASSERT_TRUE(m_server.isListening());
    }

    QString m_program;
    // m_root and m_local are declared before m_server, so they are destroyed after it and the
    // served folder outlives the server.
    QTemporaryDir m_root;
    QTemporaryDir m_local;
    CvTFTPServer m_server;
    StatusLog m_log;
};

TEST_P(TftpClients, ReadArrivesByteIdentical)
{
    // The seed differs from the write test's, so the two tests never use the same content.
    const QByteArray content = randomBytes(GetParam().size, quint32(GetParam().size) + 1);
    ASSERT_TRUE(writeFile(m_root.filePath("image.tfp"), content));
    // The file is announced to the server before the client asks for it.
    m_server.AnnounceRead(QStringLiteral("image.tfp"));

    const QString local = m_local.filePath("fetched.bin");
    QString output;
    const int rc = runClient(
        m_program, getArgs(GetParam().client, m_server.port(), "image.tfp", local), &output);
    EXPECT_EQ(rc, 0) << output.toStdString();
    // Waits for the server's final status before the downloaded file is read and the log is
    // checked.
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(readFile(local), content);
    const auto finals = m_log.finals();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].status, CvTFTPStatus::Success);
    EXPECT_EQ(finals[0].statusText, QStringLiteral("(CvTFTP) Success to transfer file."));
    EXPECT_EQ(finals[0].bytes, content.size());
    EXPECT_EQ(finals[0].request, CvTFTPMsg::ReadRequest);
    EXPECT_EQ(finals[0].fileName, QStringLiteral("image.tfp"));
    EXPECT_EQ(finals[0].clientAddress, QStringLiteral("127.0.0.1"));
}

TEST_P(TftpClients, WriteArrivesByteIdentical)
{
    // Size+7 seeds content that differs from the read test's.
    const QByteArray content = randomBytes(GetParam().size, quint32(GetParam().size) + 7);
    const QString local = m_local.filePath("config.dcf");
    ASSERT_TRUE(writeFile(local, content));
    // An older file of the same name is replaced.
    ASSERT_TRUE(writeFile(m_root.filePath("saved.dcf"), "old contents"));
    m_server.AnnounceWrite(QStringLiteral("saved.dcf"));

    QString output;
    const int rc = runClient(
        m_program, putArgs(GetParam().client, m_server.port(), "saved.dcf", local), &output);
    EXPECT_EQ(rc, 0) << output.toStdString();
    ASSERT_TRUE(m_log.waitForFinals(1));
    // The old content must be gone, and the file must hold exactly the uploaded bytes.
    EXPECT_EQ(readFile(m_root.filePath("saved.dcf")), content);
    const auto finals = m_log.finals();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].status, CvTFTPStatus::Success);
    EXPECT_EQ(finals[0].bytes, content.size());
    EXPECT_EQ(finals[0].request, CvTFTPMsg::WriteRequest);
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(m_root.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A fixture of its own, so the error test gets its own instantiation with one case per client.
class TftpClientErrors : public TftpClients
{
};

TEST_P(TftpClientErrors, MissingFileIsReportedToTheClient)
{
    m_server.AnnounceRead(QStringLiteral("absent.tfp"));
    const QString local = m_local.filePath("absent.bin");
    QString output;
    // The client's result is not checked because a client may exit nonzero on a TFTP error. Only
    // the server's status and the local file count.
    runClient(m_program, getArgs(GetParam().client, m_server.port(), "absent.tfp", local), &output);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::FileNotFound);
    // Some clients may create an empty local file before the error arrives, so only a non-empty
    // leftover fails.
    EXPECT_FALSE(QFile::exists(local) && QFileInfo(local).size() > 0);
}

// Block numbers roll over to 0 after 65535, as the common clients expect, so files
// beyond 32 MiB arrive whole.
TEST(TftpLargeFiles, BlockNumbersRollOver)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    const QString tftp = QStandardPaths::findExecutable("tftp");
    if (curl.isEmpty() || tftp.isEmpty())
        GTEST_SKIP() << "curl and tftp are needed";
    QTemporaryDir root, local;
    // 65537 full 512-byte blocks plus 100 bytes, so block numbers must pass 65535 in both
    // directions.
    const QByteArray content = randomBytes(65537 * 512 + 100, 77);
    ASSERT_TRUE(writeFile(root.filePath("big.tfp"), content));
    ASSERT_TRUE(writeFile(local.filePath("up.bin"), content));
    CvTFTPServer server;
    StatusLog log;
    server.SetObserver(log.observer());
    server.Start(root.path(), 0);

    QString output;
    server.AnnounceRead("big.tfp");
    EXPECT_EQ(runClient(curl,
                        getArgs(Client::Curl, server.port(), "big.tfp", local.filePath("down.bin")),
                        &output),
              0)
        << output.toStdString();
    ASSERT_TRUE(log.waitForFinals(1));
    EXPECT_EQ(log.finals()[0].status, CvTFTPStatus::Success);
    // EXPECT_TRUE with == keeps a failure from printing both arrays, about 33 MB each, through the
    // hex PrintTo.
    EXPECT_TRUE(readFile(local.filePath("down.bin")) == content);

    server.AnnounceWrite("big.dcf");
    EXPECT_EQ(
        runClient(tftp,
                  putArgs(Client::TftpHpa, server.port(), "big.dcf", local.filePath("up.bin")),
                  &output),
        0)
        << output.toStdString();
    // The write is the second transfer on the same server, so its status is the second final.
    ASSERT_TRUE(log.waitForFinals(2));
    EXPECT_EQ(log.finals()[1].status, CvTFTPStatus::Success);
    EXPECT_TRUE(readFile(root.filePath("big.dcf")) == content);
}

// A fast transfer is served in short slices: the window's other work goes on.
TEST(TftpResponsiveness, EventLoopKeepsRunningDuringATransfer)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty())
        GTEST_SKIP() << "curl is needed";
    QTemporaryDir root, local;
    // 20 MB makes the transfer long enough for many 1 ms timer ticks.
    const QByteArray content = randomBytes(20000000, 5);
    ASSERT_TRUE(writeFile(root.filePath("image.tfp"), content));
    CvTFTPServer server;
    StatusLog log;
    server.SetObserver(log.observer());
    server.Start(root.path(), 0);
    server.AnnounceRead("image.tfp");

    // The longest stretch without a timer tick while blocks were moving, against the
    // whole transfer: a transfer that kept the thread would be one long stretch.
    QElapsedTimer clock;
    qint64 firstBlock = -1, lastBlock = -1, lastTick = -1, longestGap = 0;
    QTimer timer;
    // Gaps between ticks are counted only after the first Transferring status. Earlier ticks still
    // update lastTick, so the first counted gap starts at a real tick.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (firstBlock >= 0 && lastTick >= 0)
            longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    clock.start();
    timer.start(1);
    // The status hook records when the transfer started moving blocks and when it reported
    // Success. That span is the duration compared below.
    log.onStatus = [&](const CvTFTPMsg& msg, bool&) {
        if (msg.status == CvTFTPStatus::Transferring && firstBlock < 0)
            firstBlock = clock.elapsed();
        if (msg.status == CvTFTPStatus::Success)
            lastBlock = clock.elapsed();
    };
    QString output;
    EXPECT_EQ(
        runClient(curl,
                  getArgs(Client::Curl, server.port(), "image.tfp", local.filePath("down.bin")),
                  &output),
        0);
    ASSERT_TRUE(log.waitForFinals(1));
    EXPECT_EQ(log.finals()[0].status, CvTFTPStatus::Success);
    const qint64 duration = lastBlock - firstBlock;
    std::cout << "transfer " << duration << " ms, longest gap " << longestGap << " ms\n";
    // The check fails if the longest gap reaches a quarter of the transfer time.
    EXPECT_LT(longestGap * 4, duration);
}

std::vector<ClientCase> allCases()
{
    std::vector<ClientCase> cases;
    // Three clients times five sizes give 15 cases. 0, 511, 512 and 1024 lie around the 512-byte
    // TFTP block size, where a size that is a multiple of 512 ends with an empty block.
    for (Client c : {Client::Curl, Client::TftpHpa, Client::Atftp})
        for (qint64 size : {0, 511, 512, 1024, 5000000})
            cases.push_back({c, size});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<ClientCase>& info)
{
    // gtest case names allow only letters, digits and underscores, hence "tftp_hpa".
    static const char* const names[] = {"curl", "tftp_hpa", "atftp"};
    return std::string(names[int(info.param.client)]) + "_" + std::to_string(info.param.size);
}

INSTANTIATE_TEST_SUITE_P(AllClientsAndSizes, TftpClients, ::testing::ValuesIn(allCases()),
                         caseName);
// Size 0 is unused by the error test but keeps the case names distinct per client.
INSTANTIATE_TEST_SUITE_P(AllClients, TftpClientErrors,
                         ::testing::Values(ClientCase{Client::Curl, 0},
                                           ClientCase{Client::TftpHpa, 0},
                                           ClientCase{Client::Atftp, 0}),
                         caseName);

} // namespace
