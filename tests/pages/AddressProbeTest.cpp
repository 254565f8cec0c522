/*
 * Checks the page address helpers: AddressToNumber folds dotted groups into one number,
 * InAddressRange tests a half-open pool, and ProbeAddress/IsAddressInUse send echo requests. The
 * probe tests run against a scripted echo network and a recording seam. Both are scoped per case,
 * so each case starts with fresh answers and an empty message list. The last test uses the
 * system's real socket.
 */
#include "pages/AddressProbe.h"

#include "common/RecordingSeam.h"
#include "pages/FakeEchoNetwork.h"

#include <gtest/gtest.h>

TEST(AddressToNumber, ReadsGroupsLeftToRight)
{
    struct Case
    {
        const char* text;
        // Value counted for an empty or non-numeric group. Each group is added as
        // number*256+group, so -1 borrows from the group before it.
        qint32 emptyGroup;
        quint32 number;
    };
    // Worked: "1..2" with -1 gives 1*65536 - 256 + 2 = 0xFF02, and "1.x.2" shows that a
    // non-numeric group counts like an empty one.
    const Case cases[] = {
        {"20", 0, 20u}, // a pool size passes unchanged
        {"192.168.0.50", 0, 0xC0A80032u},
        {"", 0, 0u},
        {"1..2", 0, 0x010002u}, // an empty group counts as 0 ...
        {"1..2", -1, 0xFF02u},  // ... or as -1 where asked
        {"1.x.2", 0, 0x010002u},
        {"1.2.", 0, 0x010200u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressToNumber(QString::fromLatin1(c.text), c.emptyGroup), c.number)
            << c.text << " " << c.emptyGroup;
}

TEST(AddressToNumber, RangeIsHalfOpen)
{
    const quint32 start = AddressToNumber(QStringLiteral("192.168.0.100"));
    // Start .100 with size 20 covers .100 to .119, so .120 is the first address outside.
    for (const auto& [address, inside] : {std::pair{"192.168.0.99", false},
                                          {"192.168.0.100", true},
                                          {"192.168.0.119", true},
                                          {"192.168.0.120", false}})
        EXPECT_EQ(InAddressRange(AddressToNumber(QString::fromLatin1(address)), start, 20), inside)
            << address;
}

// Which echo requests a host answers decides the verdict: any reply of ours from that host
// means "in use", and the probe stops at the first one.
TEST(IsAddressInUse, AnyReplyOfOursFromTheHostCounts)
{
    struct Case
    {
        const char* name;
        QSet<int> answered;
        bool rawHeader;
        const char* foreign;
        AddressUse verdict;
        // Echo requests sent: three when nothing answers, and fewer when a reply stops the probe
        // early.
        int requests;
    };
    const Case cases[] = {
        {"silent host", {}, false, "", AddressUse::Free, 3},
        {"answers only the third", {3}, false, "", AddressUse::InUse, 3},
        {"answers the first two", {1, 2}, false, "", AddressUse::InUse, 1},
        {"raw socket with IP options", {2}, true, "", AddressUse::InUse, 2},
        {"another host answers first", {1}, false, "127.0.0.9", AddressUse::InUse, 1},
    };
    for (const Case& c : cases) {
        ScopedRecordingSeam seam;
        ScopedEchoScript network;
        network->answered[QStringLiteral("127.0.0.5")] = c.answered;
        network->withIpHeader = c.rawHeader;
        network->foreignReplyFrom = QString::fromLatin1(c.foreign);
        EXPECT_EQ(ProbeAddress(QStringLiteral("127.0.0.5")), c.verdict) << c.name;
        EXPECT_EQ(network->sentTo.size(), c.requests) << c.name;
        // A verdict reached through replies logs no message.
        EXPECT_TRUE(seam->messages.isEmpty()) << c.name;
    }
}

TEST(IsAddressInUse, ForeignRepliesAloneAreNoAnswer)
{
    ScopedRecordingSeam seam;
    ScopedEchoScript network;
    // 127.0.0.9 answers, but the probe asks 127.0.0.5.
    network->answered[QStringLiteral("127.0.0.9")] = {1, 2, 3};
    EXPECT_FALSE(IsAddressInUse(QStringLiteral("127.0.0.5")));
}

TEST(IsAddressInUse, NoSocketOrNoAddressIsSaid)
{
    ScopedRecordingSeam seam;
    ScopedEchoScript network;
    network->socketAllowed = false;
    EXPECT_EQ(ProbeAddress(QStringLiteral("127.0.0.5")), AddressUse::Unknown);
    ASSERT_EQ(seam->messages.size(), 1);
    EXPECT_TRUE(seam->messages[0].text.contains(QStringLiteral("cannot be checked")));

    // With a socket again, an empty address is never sent; it still reads as Free but logs the
    // resolve message.
    network->socketAllowed = true;
    EXPECT_EQ(ProbeAddress(QString()), AddressUse::Free);
    ASSERT_EQ(seam->messages.size(), 2);
    EXPECT_EQ(seam->messages[1].text, QStringLiteral("Unable to resolve "));
    EXPECT_TRUE(network->sentTo.isEmpty());
}

// The system's own echo socket, on the loopback address only.
TEST(IsAddressInUse, LoopbackAnswersTheSystemProbe)
{
    ScopedRecordingSeam seam;
    const AddressUse verdict = ProbeAddress(QStringLiteral("127.0.0.1"));
    // Unknown here means the system refused the socket, as in the scripted case above.
    if (verdict == AddressUse::Unknown)
        GTEST_SKIP() << "this system allows no ICMP socket";
    EXPECT_EQ(verdict, AddressUse::InUse);
}
