// OID texts: a text made from a nearby OID's text is exactly the one written from scratch,
// and parsing tells whether a text is written that way.
#include "snmp/NetsnmpConversions.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace NetsnmpConversions;

// Returns the parsed subidentifiers, or an empty vector when parseOid rejects the text. When
// canonical is given, it receives parseOid's verdict on whether the text is written the way the
// layer writes it.
std::vector<oid> parsed(const char* text, bool* canonical = nullptr)
{
    // The parse target is a fixed buffer of MAX_OID_LEN subidentifiers, and parseOid reports how
    // many of them it filled through length.
    oid name[MAX_OID_LEN];
    size_t length = 0;
    if (!parseOid(QString::fromLatin1(text), name, length, canonical))
        return {};
    return {name, name + length};
}

TEST(NetsnmpConversions, TextFromANearbyOidIsTheTextWrittenFromScratch)
{
    struct Case
    {
        const char* nearText;
        const char* oidText;
    } cases[] = {
        {"1.3.6.1.4.1.32473.2.8.1.1", "1.3.6.1.4.1.32473.2.8.1.2"},   // next row
        {"1.3.6.1.4.1.32473.2.8.1", "1.3.6.1.4.1.32473.2.8.1.1"},     // first row
        {"1.3.6.1.4.1.32473.2.8.1.9", "1.3.6.1.4.1.32473.2.8.1.10"},  // one digit more
        {"1.3.6.1.4.1.32473.2.8.1.10", "1.3.6.1.4.1.32473.2.8.2.1"},  // next column
        {"1.3.6.1.4.1.32473.2.8.1.1.5", "1.3.6.1.4.1.32473.2.8.1.2"}, // shorter
        {"1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.5.0"},                   // the same
        {"1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.6"},                     // a prefix of it
        {"1.3.6.1.2.1.1.5.0", "2.1"},                                 // nothing shared
        {"1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.5.0.4294967295.0.12"},   // longer
    };
    for (const Case& c : cases) {
        const std::vector<oid> nearName = parsed(c.nearText);
        const std::vector<oid> name = parsed(c.oidText);
        ASSERT_FALSE(nearName.empty() || name.empty()) << c.nearText;
        // oidTextNear may reuse the text of the nearby OID, but its result must equal what oidText
        // writes with no hint at all. This holds for a shared prefix, for a change in digit count
        // (9 to 10), for a shorter or longer OID, and for an OID with nothing in common with the
        // nearby one.
        EXPECT_EQ(oidTextNear(QString::fromLatin1(c.nearText), nearName.data(), nearName.size(),
                              name.data(), name.size()),
                  oidText(name.data(), name.size()))
            << c.nearText << " -> " << c.oidText;
        // Each case's second text must come back unchanged from oidText, so every case is in the
        // written form. This includes the subidentifier 4294967295, the largest that fits in 32
        // bits.
        EXPECT_EQ(oidText(name.data(), name.size()), QString::fromLatin1(c.oidText));
    }
}

TEST(NetsnmpConversions, ParsingTellsWhetherATextIsWrittenAsTheLayerWritesIt)
{
    const struct
    {
        const char* text;
        bool canonical;
    } cases[] = {
        {"1.3.6.1.2.1.1.5.0", true}, {"0.0", true},     {".1.3.6.1", false},
        {"1.3.06.1", false},         {"01.3.6", false}, {"1.3.6.1.00", false},
        {"1.3.6.10.100", true},
    };
    for (const auto& c : cases) {
        // canonical starts at the opposite of the expected verdict, so the check can only pass if
        // parseOid actually writes the flag.
        bool canonical = !c.canonical;
        ASSERT_FALSE(parsed(c.text, &canonical).empty()) << c.text;
        EXPECT_EQ(canonical, c.canonical) << c.text;
    }
    // Rejected texts are the empty text, a lone dot, an empty component, a trailing dot, a letter,
    // and a subidentifier one past the 32-bit range. Each one must yield an empty result.
    for (const char* bad : {"", ".", "1..3", "1.3.", "1.a", "1.4294967296"})
        EXPECT_TRUE(parsed(bad).empty()) << bad;
}

} // namespace
