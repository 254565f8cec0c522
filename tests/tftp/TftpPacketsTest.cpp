// The TFTP server driven by hand-built packets: the protocol's edge cases, the
// confinement of file names, transfer identity, retransmission and failures.
#include "TftpTestPeer.h"
#include "common/TestFiles.h"
#include "snmp/DeRAVAException.h"
#include "tftp/CvTFTPServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace tftp;

namespace {

// Tests drive a CvTFTPServer on a system-chosen port with TftpTestPeer sockets that send
// hand-built RRQ, WRQ, DATA, ACK and ERROR packets, and they compare each reply byte for byte. The
// TftpPackets fixture gives every test a fresh root folder under a temporary directory, a server
// whose observer feeds a StatusLog, and one peer. A typical test announces a name, sends a request
// to the listening port, answers on the session port taken from the first reply, and then waits
// for final statuses in the log. The later tests build their own servers to cover start, stop,
// session limits, and per-device or in-memory announcements. pattern fills payloads with bytes
// that step by seven from the seed, wrapping in char, so a misplaced or repeated block changes the
// content compared at the end.
QByteArray pattern(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// Each test gets its own server and folder, so session numbers, final counts and files start from
// nothing.
class TftpPackets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary directory cannot be made, the test stops here, before a server is
        // started on a root that does not exist.
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.filePath("root");
        ASSERT_TRUE(QDir().mkpath(m_root));
        // The timeout test below gives 100 ms for a value of 10, which makes 300 about 3 s per
        // block with three tries. That is well beyond the short receive windows these tests use,
        // so retransmissions do not show up in them.
        m_server.SetTimeout(300, 3);
        m_server.SetObserver(m_log.observer());
        // Port 0 lets the system pick a free port, and port() reads it back, so tests never
        // compete for port 69.
        m_server.Start(m_root, 0);
        ASSERT_TRUE(m_server.isListening());
    }
    // The root path is joined as text, so names are placed directly below the served folder.
    QString rootFile(const QString& name) const { return m_root + "/" + name; }
    quint16 port() const { return m_server.port(); }

    // m_dir is declared first, so it is destroyed last, after the server has closed its sessions
    // and files.
    QTemporaryDir m_dir;
    QString m_root;
    CvTFTPServer m_server;
    StatusLog m_log;
    TftpTestPeer m_peer;
};

// Pins every status code to its exact text, including the trailing colon on -1101 and the missing
// space after "socket!" on -1109.
TEST_F(TftpPackets, StatusMessagesAreTheFixedTexts)
{
    const std::pair<int, const char*> table[] = {
        {3, "(CvTFTP) Success to transfer file."},
        {2, "(CvTFTP) File is transferring..."},
        {1, "(CvTFTP) A TFTP session is connected..."},
        {0, "(CvTFTP) A TFTP session is disconnected..."},
        {-1101, "(CvTFTP) Undefined error:"},
        {-1102, "(CvTFTP) File not found!"},
        {-1103, "(CvTFTP) Access violation!"},
        {-1104, "(CvTFTP) Disk full!"},
        {-1105, "(CvTFTP) Bad operation!"},
        {-1106, "(CvTFTP) Unknown port!"},
        {-1107, "(CvTFTP) File already exist!"},
        {-1108, "(CvTFTP) No such user!"},
        {-1109, "(CvTFTP) Fail to open socket!Please check if the network is ready."},
        {-1110, "(CvTFTP) Fail to send or receive socket packet!"},
        {-1111, "(CvTFTP) Socket is not ready!"},
        {-1112, "(CvTFTP) Bad packet!"},
        {-1113, "(CvTFTP) Timeout!"},
        {-1114, "(CvTFTP) Transfer has been canceled."},
    };
    // Streaming the code tells which row of the table failed.
    for (const auto& [code, text] : table)
        EXPECT_EQ(CvTFTPStatus::message(code), QString::fromLatin1(text)) << code;

    // A record that no session has filled yet reports "socket not ready", request 1, octet mode,
    // port 69 and a timeout of 1000.
    const CvTFTPMsg defaults;
    EXPECT_EQ(defaults.status, -1111);
    EXPECT_EQ(defaults.statusText, QStringLiteral("(CvTFTP) Socket is not ready!"));
    EXPECT_EQ(defaults.request, 1);
    EXPECT_EQ(defaults.mode, QStringLiteral("octet"));
    EXPECT_EQ(defaults.clientAddress, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(defaults.serverPort, 69);
    EXPECT_EQ(defaults.lastBlockSize, -1);
    EXPECT_EQ(defaults.sessionNumber, -1);
    EXPECT_EQ(defaults.timeout, 1000);
    EXPECT_EQ(defaults.tries, 0);
}

TEST_F(TftpPackets, MissingFileGetsOneFiveByteError)
{
    // The name is announced so that the refusal comes from the missing file, reported as
    // FileNotFound. An unannounced name is refused with error 2 instead.
    m_server.AnnounceRead("absent.tfp");
    m_peer.send(rrq("absent.tfp"), port());
    const auto reply = m_peer.receive();
    ASSERT_TRUE(reply);
    // The whole packet is compared, so any message text added to the error would make it differ
    // from error(1).
    EXPECT_EQ(reply->data, error(1));
    EXPECT_NE(reply->port, port()); // sent from the session's own port
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::FileNotFound);
    // Nothing follows within 100 ms, so the error is neither repeated nor followed by data.
    EXPECT_FALSE(m_peer.receive(100));
}

TEST_F(TftpPackets, FileOfTwoFullBlocksEndsWithAnEmptyBlock)
{
    // 1024 bytes are exactly two 512-byte blocks, so only a third block of 0 bytes can tell the
    // client that the file has ended.
    const QByteArray content = pattern(1024, 3);
    ASSERT_TRUE(writeFile(rootFile("two.bin"), content));
    m_server.AnnounceRead("two.bin");
    m_peer.send(rrq("two.bin"), port());
    QByteArray received;
    for (quint16 block = 1; block <= 3; ++block) {
        const auto d = m_peer.receive();
        ASSERT_TRUE(d);
        EXPECT_EQ(opcode(d->data), 3);
        EXPECT_EQ(number(d->data), block);
        // Blocks 1 and 2 carry 512 bytes each and block 3 carries 0.
        EXPECT_EQ(payload(d->data).size(), block < 3 ? 512 : 0);
        received += payload(d->data);
        // No final status exists before the last ACK, so Success is reported only after the empty
        // block is acknowledged.
        EXPECT_TRUE(m_log.finals().empty());
        // ACKs go to the session's port from the DATA packet, not to the listening port.
        m_peer.send(ack(block), d->port);
    }
    EXPECT_EQ(received, content);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Success);
    EXPECT_EQ(m_log.finals()[0].bytes, 1024);
    EXPECT_FALSE(m_peer.receive(100));
}

TEST_F(TftpPackets, RetransmittedReadRequestIsIgnored)
{
    ASSERT_TRUE(writeFile(rootFile("a.bin"), pattern(700, 1)));
    m_server.AnnounceRead("a.bin");
    m_peer.send(rrq("a.bin"), port());
    // The same socket sends the request twice, as a client would after losing DATA 1.
    m_peer.send(rrq("a.bin"), port());
    const auto first = m_peer.receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(opcode(first->data), 3);
    EXPECT_EQ(number(first->data), 1);
    // Within 150 ms no second DATA 1 arrives, so the repeated request did not start another
    // session.
    EXPECT_FALSE(m_peer.receive(150)); // no second DATA 1 from a second session
    EXPECT_EQ(m_log.sessions(), 1);
    EXPECT_EQ(m_server.sessionCount(), 1);
    m_peer.send(ack(1), first->port);
    auto second = m_peer.receive();
    ASSERT_TRUE(second);
    EXPECT_EQ(number(second->data), 2);
    m_peer.send(ack(2), first->port);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Success);
}

TEST_F(TftpPackets, DuplicateAckIsNotAnswered)
{
    // 1500 bytes split into blocks of 512, 512 and 476.
    ASSERT_TRUE(writeFile(rootFile("a.bin"), pattern(1500, 1)));
    m_server.AnnounceRead("a.bin");
    m_peer.send(rrq("a.bin"), port());
    auto d1 = m_peer.receive();
    ASSERT_TRUE(d1);
    m_peer.send(ack(1), d1->port);
    auto d2 = m_peer.receive();
    ASSERT_TRUE(d2);
    EXPECT_EQ(number(d2->data), 2);
    // ACK 1 again (a delayed duplicate): no second DATA 2, no DATA 3.
    m_peer.send(ack(1), d1->port);
    // An ACK for block 0, which was never sent, is also ignored.
    m_peer.send(ack(0), d1->port);
    // Neither stale ACK draws a retransmission or moves the transfer ahead.
    EXPECT_FALSE(m_peer.receive(150));
    m_peer.send(ack(2), d1->port);
    auto d3 = m_peer.receive();
    ASSERT_TRUE(d3);
    EXPECT_EQ(number(d3->data), 3);
    // 1500 - 1024 leaves 476 bytes for the last block.
    EXPECT_EQ(payload(d3->data).size(), 1500 - 1024);
    m_peer.send(ack(3), d1->port);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Success);
}

TEST_F(TftpPackets, SilentPeerGetsTheBlockThreeTimesThenTimeout)
{
    // A value of 10 gives 100 ms per wait, with three sends of the block before the session gives
    // up.
    m_server.SetTimeout(10, 3); // 100 ms per block
    ASSERT_TRUE(writeFile(rootFile("a.bin"), pattern(600, 1)));
    m_server.AnnounceRead("a.bin");
    m_peer.send(rrq("a.bin"), port());
    int copies = 0;
    // The loop ends after 600 ms of silence. Every packet must be DATA 1, so the session also
    // sends no error packet when it gives up.
    while (auto d = m_peer.receive(600)) {
        EXPECT_EQ(opcode(d->data), 3);
        EXPECT_EQ(number(d->data), 1);
        ++copies;
    }
    EXPECT_EQ(copies, 3);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Timeout);
    EXPECT_EQ(m_log.finals()[0].statusText, QStringLiteral("(CvTFTP) Timeout!"));
    // The timed-out session is removed within a second.
    EXPECT_TRUE(spinUntil([&] { return m_server.sessionCount() == 0; }, 1000));
}

TEST_F(TftpPackets, WriteAcceptsOnlyTheNextBlock)
{
    ASSERT_TRUE(writeFile(rootFile("up.dcf"), "previous"));
    m_server.AnnounceWrite("up.dcf");
    m_peer.send(wrq("up.dcf"), port());
    auto a0 = m_peer.receive();
    ASSERT_TRUE(a0);
    EXPECT_EQ(a0->data, ack(0));
    // Every later packet goes to this session port, which is the transfer identity.
    const quint16 tid = a0->port;
    const QByteArray b1 = pattern(512, 1), b2 = pattern(512, 2), b3 = pattern(100, 3);

    // Block 2 before block 1 gets no reply at all.
    m_peer.send(data(2, b2), tid); // skips ahead: ignored
    EXPECT_FALSE(m_peer.receive(100));
    m_peer.send(data(1, b1), tid);
    auto a1 = m_peer.receive();
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->data, ack(1));
    // The duplicate carries different bytes. The final comparison with b1 + b2 + b3 shows they
    // were acknowledged but not written.
    m_peer.send(data(1, pattern(512, 9)), tid); // duplicate: acknowledged again, not written
    auto a1again = m_peer.receive();
    ASSERT_TRUE(a1again);
    EXPECT_EQ(a1again->data, ack(1));
    m_peer.send(data(2, b2), tid);
    auto a2 = m_peer.receive();
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->data, ack(2));
    // After two full blocks the old content is still in place, so the upload is written somewhere
    // else until it is complete.
    EXPECT_EQ(readFile(rootFile("up.dcf")), QByteArray("previous")); // not yet replaced
    m_peer.send(data(3, b3), tid);
    auto a3 = m_peer.receive();
    ASSERT_TRUE(a3);
    EXPECT_EQ(a3->data, ack(3));
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Success);
    // 512 + 512 + 100 = 1124 bytes.
    EXPECT_EQ(m_log.finals()[0].bytes, 1124);
    EXPECT_EQ(readFile(rootFile("up.dcf")), b1 + b2 + b3);
    // Exactly one file remains, counting hidden ones, so nothing from the upload is left beside
    // it.
    EXPECT_EQ(QDir(m_root).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(TftpPackets, RetransmittedWriteRequestGetsAckZeroAgain)
{
    m_server.AnnounceWrite("up.dcf");
    m_peer.send(wrq("up.dcf"), port());
    auto a0 = m_peer.receive();
    ASSERT_TRUE(a0);
    // A second WRQ on the listening port, as a client would send if it never saw ACK 0.
    m_peer.send(wrq("up.dcf"), port()); // as if ACK 0 was lost
    auto again = m_peer.receive();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data, ack(0));
    // The same session port shows that the existing session answered rather than a new one.
    EXPECT_EQ(again->port, a0->port);
    EXPECT_EQ(m_log.sessions(), 1);
    // A 4-byte block is shorter than 512, so it both fills and ends the upload.
    m_peer.send(data(1, "tail"), a0->port);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(readFile(rootFile("up.dcf")), QByteArray("tail"));
}

TEST_F(TftpPackets, ForeignTransferIdentityGetsErrorFiveAndChangesNothing)
{
    const QByteArray content = pattern(700, 5);
    ASSERT_TRUE(writeFile(rootFile("a.bin"), content));
    m_server.AnnounceRead("a.bin");
    m_peer.send(rrq("a.bin"), port());
    auto d1 = m_peer.receive();
    ASSERT_TRUE(d1);

    // A second socket has a different source port, so its packets do not match the session's
    // identity.
    TftpTestPeer intruder;
    intruder.send(ack(1), d1->port);
    auto refused = intruder.receive();
    ASSERT_TRUE(refused);
    // Error 5 goes only to the stranger, and the session keeps running for its own client.
    EXPECT_EQ(refused->data, error(5));
    EXPECT_FALSE(intruder.receive(100));
    // The stranger's ACK 1 did not make the session send DATA 2.
    EXPECT_FALSE(m_peer.receive(100)); // the intruder's ACK moved nothing

    m_peer.send(ack(1), d1->port);
    auto d2 = m_peer.receive();
    ASSERT_TRUE(d2);
    EXPECT_EQ(number(d2->data), 2);
    m_peer.send(ack(2), d1->port);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Success);
    // The two payloads, 512 + 188 bytes, rebuild the 700-byte file.
    EXPECT_EQ(payload(d1->data) + payload(d2->data), content);
}

TEST_F(TftpPackets, ForeignDataCannotEnterAnUpload)
{
    m_server.AnnounceWrite("up.dcf");
    m_peer.send(wrq("up.dcf"), port());
    auto a0 = m_peer.receive();
    ASSERT_TRUE(a0);
    TftpTestPeer intruder;
    intruder.send(data(1, "evil"), a0->port);
    auto refused = intruder.receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->data, error(5));
    m_peer.send(data(1, "good"), a0->port);
    auto a1 = m_peer.receive();
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->data, ack(1));
    ASSERT_TRUE(m_log.waitForFinals(1));
    // Only the rightful client's bytes end up in the file.
    EXPECT_EQ(readFile(rootFile("up.dcf")), QByteArray("good"));
}

// Names that must never reach a file, whether read or written, even when a page
// announced exactly that name.
TEST_F(TftpPackets, UnsafeNamesAreRefusedWithAccessViolation)
{
    // The file x sits beside the root folder, the target that the escaping names below aim at.
    ASSERT_TRUE(writeFile(m_dir.filePath("x"), "outside"));
    ASSERT_TRUE(QDir().mkpath(m_root + "/a"));
    // The list covers parent steps with either slash, absolute paths, drive prefixes, control
    // characters, a bare ".." and a 300-byte name.
    const QByteArray names[] = {
        "../x",   "..\\x", "a/../../x", "....//x", "/etc/passwd",        "\\x", "C:x", "c:\\x",
        "x\x01y", "x\ty",  "x\x7fy",    "..",      QByteArray(300, 'n'),
    };
    // Every refusal still opens and ends a session, so the expected number of final statuses grows
    // by one each time.
    int expectedSessions = 0;
    for (const QByteArray& name : names) {
        // Every name is tried as a read and as a write, both without and with an announcement, so
        // the refusal cannot depend on the announcement list.
        for (const quint16 op : {quint16(1), quint16(2)}) {
            for (const bool announced : {false, true}) {
                SCOPED_TRACE(name.toStdString() + (op == 1 ? " read" : " write") +
                             (announced ? " announced" : ""));
                if (announced)
                    op == 1 ? m_server.AnnounceRead(QString::fromUtf8(name))
                            : m_server.AnnounceWrite(QString::fromUtf8(name));
                else
                    m_server.WithdrawAnnouncements();
                // A fresh peer for each attempt gives a new source port, so no attempt can be
                // taken for a repeat of an earlier one.
                TftpTestPeer peer;
                peer.send(request(op, name), port());
                auto reply = peer.receive();
                ASSERT_TRUE(reply);
                // Error 2 is the access violation code, and it matches the AccessViolation status
                // checked below.
                EXPECT_EQ(reply->data, error(2));
                ++expectedSessions;
                ASSERT_TRUE(m_log.waitForFinals(size_t(expectedSessions)));
                EXPECT_EQ(m_log.finals().back().status, CvTFTPStatus::AccessViolation);
            }
        }
    }
    // The outside file keeps its content, the parent folder holds only that file, and the root
    // holds no files, only the folder a.
    EXPECT_EQ(readFile(m_dir.filePath("x")), QByteArray("outside"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x"});
    EXPECT_TRUE(QDir(m_root).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(TftpPackets, OnlyTheAnnouncedFileIsServed)
{
    ASSERT_TRUE(writeFile(rootFile("offered.tfp"), "offered"));
    ASSERT_TRUE(writeFile(rootFile("other.tfp"), "other"));
    m_server.AnnounceRead("offered.tfp");

    // The refused cases are another file in the folder, the same name in other letter case, the
    // announced file in the wrong direction, and an unannounced upload.
    const std::pair<quint16, QByteArray> refused[] = {
        {1, "other.tfp"},   // another file in the folder
        {1, "OFFERED.TFP"}, // another spelling
        {2, "offered.tfp"}, // offered for reading, not writing
        {2, "new.dcf"},
    };
    for (const auto& [op, name] : refused) {
        TftpTestPeer peer;
        peer.send(request(op, name), port());
        auto reply = peer.receive();
        ASSERT_TRUE(reply) << name.toStdString();
        EXPECT_EQ(reply->data, error(2)) << name.toStdString();
    }
    // The four refusals are checked only after all four have been logged.
    ASSERT_TRUE(m_log.waitForFinals(4));
    for (const CvTFTPMsg& m : m_log.finals())
        EXPECT_EQ(m.status, CvTFTPStatus::AccessViolation);
    EXPECT_EQ(readFile(rootFile("offered.tfp")), QByteArray("offered"));
    EXPECT_FALSE(QFile::exists(rootFile("new.dcf")));

    // The exact announced name and direction are served.
    m_peer.send(rrq("offered.tfp"), port());
    auto d = m_peer.receive();
    ASSERT_TRUE(d);
    EXPECT_EQ(payload(d->data), QByteArray("offered"));
    m_peer.send(ack(1), d->port);
    // Four refusals plus this transfer make five finals.
    ASSERT_TRUE(m_log.waitForFinals(5));
    EXPECT_EQ(m_log.finals().back().status, CvTFTPStatus::Success);

    // Nothing announced: nothing served.
    m_server.WithdrawAnnouncements();
    // A new peer makes this a new request rather than a repeat of the last one.
    TftpTestPeer late;
    late.send(rrq("offered.tfp"), port());
    auto reply = late.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, error(2));
}

TEST_F(TftpPackets, EmptyRootAcceptsOnlyTheAnnouncedAbsolutePath)
{
    // cleanPath gives the exact text that is announced and that the last request repeats.
    const QString logPath = QDir::cleanPath(m_dir.filePath("logs/LogFile.RD"));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("logs")));
    // Starting with an empty root leaves names unjoined, so only absolute announced paths can
    // match.
    m_server.Start(QString(), 0);
    EXPECT_TRUE(m_server.rootFolder().isEmpty());
    m_server.AnnounceWrite(logPath);

    // The refused requests are a bare file name, another file in the same folder, and two
    // spellings of the announced path with "/../" or "//". Names are compared as text, not
    // resolved.
    const QByteArray refused[] = {
        "LogFile.RD",
        QDir::cleanPath(m_dir.filePath("logs/other.RD")).toUtf8(),
        (m_dir.path() + "/logs/../logs/LogFile.RD").toUtf8(),
        (m_dir.path() + "//logs/LogFile.RD").toUtf8(),
    };
    for (const QByteArray& name : refused) {
        TftpTestPeer peer;
        peer.send(wrq(name), port());
        auto reply = peer.receive();
        ASSERT_TRUE(reply) << name.toStdString();
        EXPECT_EQ(reply->data, error(2)) << name.toStdString();
    }
    m_peer.send(wrq(logPath.toUtf8()), port());
    auto a0 = m_peer.receive();
    ASSERT_TRUE(a0);
    EXPECT_EQ(a0->data, ack(0));
    m_peer.send(data(1, "10:02:03 AM\t[SYSACT]Station associated\n"), a0->port);
    auto a1 = m_peer.receive();
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->data, ack(1));
    // Four refusals plus the upload make five finals.
    ASSERT_TRUE(m_log.waitForFinals(5));
    EXPECT_EQ(m_log.finals().back().status, CvTFTPStatus::Success);
    EXPECT_EQ(readFile(logPath), QByteArray("10:02:03 AM\t[SYSACT]Station associated\n"));
    // The refused writes created nothing in the logs folder.
    EXPECT_EQ(QDir(m_dir.filePath("logs")).entryList(QDir::Files), QStringList{"LogFile.RD"});
}

TEST_F(TftpPackets, UnterminatedRequestsAreRefused)
{
    ASSERT_TRUE(writeFile(rootFile("a.bin"), "abc"));
    m_server.AnnounceRead("a.bin");
    // u16(1) is the read opcode as two bytes. Each packet lacks a zero terminator or the mode
    // field.
    const QByteArray requests[] = {
        u16(1) + "a.bin",                              // name without its zero
        u16(1) + "a.bin" + QByteArray(1, 0) + "octet", // mode without its zero
        u16(1) + "a.bin" + QByteArray(1, 0),           // no mode at all
    };
    int n = 0;
    for (const QByteArray& packet : requests) {
        TftpTestPeer peer;
        peer.send(packet, port());
        auto reply = peer.receive();
        ASSERT_TRUE(reply) << n;
        // A malformed request still opens a session, which is refused with error 2 and reported as
        // an access violation.
        EXPECT_EQ(reply->data, error(2)) << n;
        ++n;
        ASSERT_TRUE(m_log.waitForFinals(size_t(n)));
        EXPECT_EQ(m_log.finals().back().status, CvTFTPStatus::AccessViolation);
    }
}

TEST_F(TftpPackets, NonRequestsOnTheServerPortAreIgnored)
{
    // The packets are an opcode alone, an opcode with an empty name, ACK, DATA and ERROR on the
    // listening port, and opcode 9.
    const QByteArray packets[] = {
        QByteArray("\x00\x01", 2), QByteArray("\x00\x01\x00", 3), ack(1), data(1, "x"), error(0),
        u16(9) + "x\0octet\0"};
    for (const QByteArray& packet : packets)
        m_peer.send(packet, port());
    EXPECT_FALSE(m_peer.receive(150));
    // The log has no entries at all, not even Connected, so none of these packets started a
    // session.
    EXPECT_TRUE(m_log.entries.empty());
    EXPECT_EQ(m_server.sessionCount(), 0);
}

TEST_F(TftpPackets, ReadErrorSendsErrorZero)
{
    // Reading the process's own memory file at offset 0 fails with an I/O error.
    m_server.Start("/proc/self", 0);
    // The name is resolved against the /proc/self root, so the file opens but the read fails.
    m_server.AnnounceRead("mem");
    m_peer.send(rrq("mem"), port());
    auto reply = m_peer.receive();
    ASSERT_TRUE(reply);
    // A local read failure is sent as error 0 and reported as Undefined.
    EXPECT_EQ(reply->data, error(0));
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Undefined);
}

TEST_F(TftpPackets, UploadIntoAMissingFolderIsRefused)
{
    // The root is a plain file, so nothing can be created below it.
    ASSERT_TRUE(writeFile(rootFile("plain"), "file"));
    // Start accepts a plain file as root. The refusal only comes when the write request is made.
    m_server.Start(rootFile("plain"), 0);
    m_server.AnnounceWrite("up.dcf");
    m_peer.send(wrq("up.dcf"), port());
    auto reply = m_peer.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, error(2));
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::AccessViolation);
}

// A small file system that fills up: a 64 KiB tmpfs when mounting is possible,
// otherwise a file-size limit on this process.
class FullDisk
{
public:
    // Mounting needs privileges. When mount fails, m_mounted stays false and limitFileSize is used
    // instead.
    explicit FullDisk(const QString& folder) : m_folder(folder)
    {
        m_mounted = ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
    }
    // This must be called after the previous file is written, or setting up the test would hit the
    // limit.
    void limitFileSize()
    {
        if (m_mounted)
            return;
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process. Server and test share this process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limits are saved so the destructor can put them back.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        m_limited = true;
    }
    // The limit is restored first. MNT_DETACH unmounts even if something still holds a file on the
    // tmpfs.
    ~FullDisk()
    {
        if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_saved);
        if (m_mounted)
            ::umount2(m_folder.toLocal8Bit().constData(), MNT_DETACH);
    }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    // Holds the limits from before limitFileSize, and is used only when m_limited is set.
    rlimit m_saved{};
};

TEST_F(TftpPackets, FullDiskEndsWithErrorThreeAndKeepsThePreviousFile)
{
    const QString folder = m_dir.filePath("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mount comes before the previous file is written, so when it succeeds that file lives on
    // the 64 KiB tmpfs.
    FullDisk disk(folder);
    const QByteArray previous = pattern(4000, 4);
    // 4000 bytes are written before any limit applies.
    ASSERT_TRUE(writeFile(folder + "/saved.dcf", previous));
    disk.limitFileSize();
    m_server.Start(folder, 0);
    m_server.AnnounceWrite("saved.dcf");

    m_peer.send(wrq("saved.dcf"), port());
    auto reply = m_peer.receive();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data, ack(0));
    const quint16 tid = reply->port;
    bool refused = false;
    // Up to 399 × 512 + 10 = 204,298 bytes, far over 64 KiB, so error 3 must come. About block
    // 128, at 65,536 bytes, is where the limit is reached.
    for (quint16 block = 1; block <= 400 && !refused; ++block) {
        // Seeding each block with its number makes every block different.
        m_peer.send(data(block, pattern(block < 400 ? 512 : 10, char(block))), tid);
        reply = m_peer.receive();
        ASSERT_TRUE(reply) << block;
        if (reply->data == error(3))
            refused = true;
        else
            ASSERT_EQ(reply->data, ack(block));
    }
    EXPECT_TRUE(refused);
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::DiskFull);
    EXPECT_EQ(m_log.finals()[0].statusText, QStringLiteral("(CvTFTP) Disk full!"));
    // The failed upload leaves the old file whole, and no partial or temporary file remains.
    EXPECT_EQ(readFile(folder + "/saved.dcf"), previous);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.dcf"});
}

TEST_F(TftpPackets, AbandonedUploadKeepsThePreviousFile)
{
    m_server.SetTimeout(10, 3);
    ASSERT_TRUE(writeFile(rootFile("saved.dcf"), "previous"));
    m_server.AnnounceWrite("saved.dcf");
    m_peer.send(wrq("saved.dcf"), port());
    auto a0 = m_peer.receive();
    ASSERT_TRUE(a0);
    m_peer.send(data(1, pattern(512, 1)), a0->port);
    // ACK 1 arrives, then the peer goes silent, and at 100 ms per wait the session times out.
    ASSERT_TRUE(m_peer.receive());
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Timeout);
    // A timed-out upload does not replace the file and leaves nothing behind.
    EXPECT_EQ(readFile(rootFile("saved.dcf")), QByteArray("previous"));
    EXPECT_EQ(QDir(m_root).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.dcf"});
}

TEST_F(TftpPackets, PeerErrorEndsTheSession)
{
    ASSERT_TRUE(writeFile(rootFile("a.bin"), pattern(2000, 1)));
    m_server.AnnounceRead("a.bin");
    m_peer.send(rrq("a.bin"), port());
    auto d1 = m_peer.receive();
    ASSERT_TRUE(d1);
    // The client sends error 3 instead of ACK 1.
    m_peer.send(error(3), d1->port);
    ASSERT_TRUE(m_log.waitForFinals(1));
    // The peer's error code becomes the session's status, here DiskFull.
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::DiskFull);
    EXPECT_FALSE(m_peer.receive(100)); // no answer to an error
}

TEST_F(TftpPackets, ObserverCancelEndsTheTransfer)
{
    ASSERT_TRUE(writeFile(rootFile("a.bin"), pattern(2000, 1)));
    m_server.AnnounceRead("a.bin");
    // cancel is an out-parameter that the server reads after each report. Here it is set on the
    // Transferring status.
    m_log.onStatus = [](const CvTFTPMsg& msg, bool& cancel) {
        if (msg.status == CvTFTPStatus::Transferring)
            cancel = true;
    };
    m_peer.send(rrq("a.bin"), port());
    auto d1 = m_peer.receive();
    ASSERT_TRUE(d1);
    m_peer.send(ack(1), d1->port);
    auto reply = m_peer.receive();
    ASSERT_TRUE(reply);
    // After ACK 1 the canceled session sends error 0 instead of DATA 2 and reports Canceled.
    EXPECT_EQ(reply->data, error(0));
    ASSERT_TRUE(m_log.waitForFinals(1));
    EXPECT_EQ(m_log.finals()[0].status, CvTFTPStatus::Canceled);
}

TEST_F(TftpPackets, SessionsReportTheirRecord)
{
    ASSERT_TRUE(writeFile(rootFile("a.bin"), "abc"));
    // The record should echo 3000 as given, not 1000 or a value in another unit.
    m_server.SetTimeout(3000, 3);
    m_server.AnnounceRead("a.bin");
    // Each round uses a new peer, so the session numbers must count 0 and then 1 on this server.
    for (int i = 0; i < 2; ++i) {
        TftpTestPeer peer;
        peer.send(rrq("a.bin"), port());
        auto d = peer.receive();
        ASSERT_TRUE(d);
        peer.send(ack(1), d->port);
        ASSERT_TRUE(m_log.waitForFinals(size_t(i + 1)));
        const CvTFTPMsg m = m_log.finals().back();
        EXPECT_EQ(m.sessionNumber, i);
        EXPECT_EQ(m.clientPort, peer.port());
        EXPECT_EQ(m.serverPort, port());
        EXPECT_EQ(m.timeout, 3000);
        // "abc" goes in one short block of 3 bytes.
        EXPECT_EQ(m.lastBlockSize, 3);
        EXPECT_EQ(m.mode, QStringLiteral("octet"));
    }
    // Statuses 1 and 2 come before the end.
    ASSERT_GE(m_log.entries.size(), 3u);
    EXPECT_EQ(m_log.entries[0].status, CvTFTPStatus::Connected);
    EXPECT_EQ(m_log.entries[1].status, CvTFTPStatus::Transferring);
}

TEST(TftpServer, StartFailsWhenThePortIsTaken)
{
    QUdpSocket holder;
    // Binding without address sharing makes the server's bind on this port fail.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    CvTFTPServer server;
    try {
        server.Start(QString(), holder.localPort());
        FAIL() << "Start succeeded on a taken port";
    } catch (const DeRAVAException& e) {
        // The exception carries the same code and text as row -1109 of the status table.
        EXPECT_EQ(e.code(), -1109);
        EXPECT_EQ(e.message(), QStringLiteral("(CvTFTP) Fail to open socket!Please check if the "
                                              "network is ready."));
    }
    // A failed Start leaves the server not listening.
    EXPECT_FALSE(server.isListening());
}

TEST(TftpServer, StartAgainChangesTheRootButNotThePort)
{
    QTemporaryDir a, b;
    CvTFTPServer server;
    server.Start(a.path(), 0);
    const quint16 port = server.port();
    // A second Start while listening keeps the socket and only switches the root folder.
    server.Start(b.path(), 0);
    EXPECT_EQ(server.port(), port);
    // The root is stored with a trailing slash.
    EXPECT_EQ(server.rootFolder(), b.path() + "/");
    server.Stop();
    EXPECT_FALSE(server.isListening());
}

TEST(TftpServer, StopLetsARunningTransferFinish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("a.bin"), pattern(700, 1)));
    CvTFTPServer server;
    StatusLog log;
    server.SetObserver(log.observer());
    server.Start(dir.path(), 0);
    server.AnnounceRead("a.bin");
    TftpTestPeer peer;
    peer.send(rrq("a.bin"), server.port());
    auto d1 = peer.receive();
    ASSERT_TRUE(d1);
    // The device finishes while Stop waits.
    QTimer::singleShot(50, [&] { peer.send(ack(1), d1->port); });
    QTimer::singleShot(150, [&] { peer.send(ack(2), d1->port); });
    server.Stop();
    // When Stop returns, the session has finished with Success and none are left.
    EXPECT_EQ(server.sessionCount(), 0);
    ASSERT_EQ(log.finals().size(), 1u);
    EXPECT_EQ(log.finals()[0].status, CvTFTPStatus::Success);
}

} // namespace

namespace {
TEST(TftpServer, RequestFloodIsBounded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("a.bin"), pattern(2000, 1)));
    CvTFTPServer server;
    // 100 gives one second with a single try, so the flood clears quickly.
    server.SetTimeout(100, 1); // 1 s
    server.Start(dir.path(), 0);
    server.AnnounceRead("a.bin");
    std::vector<std::unique_ptr<TftpTestPeer>> peers;
    // 100 distinct source ports each ask for a session.
    for (int i = 0; i < 100; ++i) {
        peers.push_back(std::make_unique<TftpTestPeer>());
        peers.back()->send(rrq("a.bin"), server.port());
    }
    // After reaching the cap, an extra 100 ms checks that the count stays at MaxSessions and does
    // not go past it.
    spinUntil([&] { return server.sessionCount() >= int(CvTFTPServer::MaxSessions); }, 2000);
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(server.sessionCount(), int(CvTFTPServer::MaxSessions));
    // Once they have timed out, a new request is served again.
    EXPECT_TRUE(spinUntil([&] { return server.sessionCount() == 0; }, 6000));
    TftpTestPeer late;
    late.send(rrq("a.bin"), server.port());
    auto d = late.receive();
    ASSERT_TRUE(d);
    EXPECT_EQ(tftp::opcode(d->data), 3);
}
} // namespace

namespace {
TEST(TftpServer, PerDeviceAnnouncementsServeOnlyTheirDevice)
{
    QTemporaryDir dir;
    CvTFTPServer server;
    StatusLog log;
    server.SetObserver(log.observer());
    server.Start(QString(), 0);
    const QHostAddress device(QStringLiteral("127.0.0.2"));
    const QString target = dir.filePath("a.dcf");
    // This announces a write (2) of the name for one device only, to a separate target path. A
    // nonzero result is the announcement's id, and 0 means it was refused, as the next check
    // shows.
    const int announcement = server.AnnounceFor(device, 2, "dev-a-1f2e.dcf", target);
    ASSERT_NE(announcement, 0);
    // A name is one device's: announcing it again is refused.
    EXPECT_EQ(server.AnnounceFor(QHostAddress(QStringLiteral("127.0.0.3")), 2, "dev-a-1f2e.dcf",
                                 dir.filePath("b.dcf")),
              0);

    // Another host that knows the name is refused, and nothing is written.
    TftpTestPeer hostile;
    // The hostile peer uses the default loopback address, so only its source address differs from
    // the device's.
    hostile.send(wrq("dev-a-1f2e.dcf"), server.port());
    auto refused = hostile.receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->data, error(2));
    EXPECT_FALSE(QFile::exists(target));
    // A refused request still counts as a request from its host, while the device has sent none
    // yet.
    EXPECT_TRUE(server.HasRequestFrom(QHostAddress(QHostAddress::LocalHost)));
    EXPECT_FALSE(server.HasRequestFrom(device));

    // The device it was announced for writes it.
    TftpTestPeer peer(device);
    peer.send(wrq("dev-a-1f2e.dcf"), server.port());
    auto ack0 = peer.receive();
    ASSERT_TRUE(ack0);
    EXPECT_EQ(ack0->data, ack(0));
    peer.send(data(1, "config"), ack0->port);
    auto ack1 = peer.receive();
    ASSERT_TRUE(ack1);
    EXPECT_EQ(ack1->data, ack(1));
    // The hostile refusal and this upload make two finals, and the last one carries the
    // announcement's id.
    ASSERT_TRUE(log.waitForFinals(2));
    EXPECT_EQ(log.finals().back().status, CvTFTPStatus::Success);
    EXPECT_EQ(log.finals().back().announcement, announcement);
    EXPECT_EQ(readFile(target), QByteArray("config"));
    EXPECT_TRUE(server.HasRequestFrom(device));

    // Taken back: the device itself is refused now.
    server.Withdraw(announcement);
    // After Withdraw the same device is refused, and the target keeps its earlier content.
    TftpTestPeer again(device);
    again.send(wrq("dev-a-1f2e.dcf"), server.port());
    auto late = again.receive();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->data, error(2));
    EXPECT_EQ(readFile(target), QByteArray("config"));
}

// A write kept in memory: the announced device's file arrives whole (two full blocks and an
// empty one), another host is refused, and a file over the limit ends with error 3 and leaves
// nothing to take.
TEST(TftpServer, InMemoryWritesKeepTheWholeFileOnlyUpToTheirLimit)
{
    CvTFTPServer server;
    StatusLog log;
    server.SetObserver(log.observer());
    server.Start(QString(), 0);
    const QHostAddress device(QStringLiteral("127.0.0.2"));
    // Up to 1024 bytes are kept in memory for this device. A second announcement of the same name
    // returns 0.
    const int announcement = server.AnnounceWriteInMemoryFor(device, "dev-a.dcf", 1024);
    ASSERT_NE(announcement, 0);
    // Memory is for writes only, and a name is one device's.
    EXPECT_EQ(server.AnnounceWriteInMemoryFor(device, "dev-a.dcf", 1024), 0);

    TftpTestPeer hostile;
    hostile.send(wrq("dev-a.dcf"), server.port());
    auto refused = hostile.receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->data, error(2));

    // A file of exactly 1024 bytes fits, and it needs blocks of 512, 512 and 0.
    const QByteArray file = pattern(1024, 3);
    TftpTestPeer peer(device);
    peer.send(wrq("dev-a.dcf"), server.port());
    auto reply = peer.receive();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data, ack(0));
    const quint16 tid = reply->port;
    for (quint16 block = 1; block <= 3; ++block) {
        peer.send(data(block, file.mid((block - 1) * 512, 512)), tid);
        reply = peer.receive();
        ASSERT_TRUE(reply) << block;
        EXPECT_EQ(reply->data, ack(block));
    }
    ASSERT_TRUE(log.waitForFinals(2));
    EXPECT_EQ(log.finals().back().status, CvTFTPStatus::Success);
    // TakeReceived hands the bytes over once, and a second call returns empty.
    EXPECT_EQ(server.TakeReceived(announcement), file);
    EXPECT_TRUE(server.TakeReceived(announcement).isEmpty()) << "taken once";

    // One byte over the limit.
    const int small = server.AnnounceWriteInMemoryFor(device, "dev-b.dcf", 600);
    TftpTestPeer second(device);
    second.send(wrq("dev-b.dcf"), server.port());
    reply = second.receive();
    ASSERT_TRUE(reply);
    const quint16 tid2 = reply->port;
    // 512 + 89 = 601 bytes is one byte over the 600 limit, so block 2 gets error 3 instead of ACK
    // 2.
    second.send(data(1, pattern(512, 1)), tid2);
    reply = second.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, ack(1));
    second.send(data(2, pattern(89, 2)), tid2);
    reply = second.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, error(3));
    ASSERT_TRUE(log.waitForFinals(3));
    EXPECT_EQ(log.finals().back().status, CvTFTPStatus::DiskFull);
    // An upload that went over the limit leaves nothing to take.
    EXPECT_TRUE(server.TakeReceived(small).isEmpty());
}

// A session that has ended makes room at once: at the limit, a device that asks right after
// another device's transfer ended is served, not left to its retry.
TEST(TftpServer, EndedSessionsMakeRoomAtOnce)
{
    CvTFTPServer server;
    StatusLog log;
    server.SetObserver(log.observer());
    // With only one session allowed, the second transfer is served only if the first one's slot is
    // freed at once.
    server.SetMaxSessions(1);
    server.Start(QString(), 0);
    const QHostAddress device(QStringLiteral("127.0.0.2"));
    // The second request follows the first one's final ACK with no pause. If the ended session
    // still held the slot, the second request would be refused.
    for (const char* name : {"dev-a.dcf", "dev-b.dcf"}) {
        const int announcement = server.AnnounceWriteInMemoryFor(device, name, 1024);
        ASSERT_NE(announcement, 0) << name;
        TftpTestPeer peer(device);
        peer.send(wrq(name), server.port());
        auto reply = peer.receive();
        ASSERT_TRUE(reply) << name;
        ASSERT_EQ(reply->data, ack(0)) << name;
        peer.send(data(1, "config"), reply->port);
        reply = peer.receive();
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(reply->data, ack(1)) << name;
        EXPECT_EQ(server.TakeReceived(announcement), QByteArray("config")) << name;
    }
}

TEST(TftpServer, SessionLimitFollowsItsOwner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("a.bin"), pattern(2000, 1)));
    CvTFTPServer server;
    server.SetTimeout(100, 1);
    // Six requests arrive, but only three sessions exist after the wait plus another 100 ms.
    server.SetMaxSessions(3);
    server.Start(dir.path(), 0);
    server.AnnounceRead("a.bin");
    std::vector<std::unique_ptr<TftpTestPeer>> peers;
    for (int i = 0; i < 6; ++i) {
        peers.push_back(std::make_unique<TftpTestPeer>());
        peers.back()->send(rrq("a.bin"), server.port());
    }
    spinUntil([&] { return server.sessionCount() >= 3; }, 2000);
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(server.sessionCount(), 3);
}
} // namespace
