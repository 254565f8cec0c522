/*
 * Checks CvDateTime's default value, its text round trip and its byte form, and CvNumList's
 * parsing, clamping and lookup. Cases start from a known value, so a failed read can be shown to
 * leave that value as it was.
 */
#include "TextTestSupport.h"
#include "snmp/CvDateTime.h"
#include "snmp/CvNumList.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(CvDateTimeTest, NewValueIsLocalNowWithoutOffset)
{
    // Reading the date before and after construction lets the year check pass even when a new year
    // begins between the two reads.
    const QDate before = QDate::currentDate();
    const CvDateTime now;
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(now.Year == before.year() || now.Year == after.year());
    EXPECT_EQ(now.DeciSeconds, 0);
    EXPECT_EQ(now.Direction, '+');
    EXPECT_EQ(now.UtcHours, 0);
    EXPECT_EQ(now.UtcMinutes, 0);
    // A zero offset is left out of the text form, so no '+' may appear.
    EXPECT_FALSE(now.toText().contains(QLatin1Char('+')));
}

TEST(CvDateTimeTest, TextForms)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* written; // text written back after reading
    };
    // Written text drops a zero offset of either sign and pads no field, as in "2026-01-02"
    // becoming "2026-1-2"; a space before a '-' fails, while spaces after a separator are
    // accepted.
    const Case cases[] = {
        {"2026-12-12,13:5:9.3,-5:0", true, "2026-12-12,13:5:9.3,-5:0"},
        {"2026-12-12,13:5:9.3,+5:30", true, "2026-12-12,13:5:9.3,+5:30"},
        {"2026-12-12,13:5:9.3,+0:0", true, "2026-12-12,13:5:9.3"},
        {"2026-12-12,13:5:9.3,-0:0", true, "2026-12-12,13:5:9.3"},
        {" 2026-01-02,03:04:05.6 ", true, "2026-1-2,3:4:5.6"},
        {"0-0-0,0:0:0.0", true, "0-0-0,0:0:0.0"},
        {"2026- 12- 12, 13: 5: 9. 3,- 5: 0", true, "2026-12-12,13:5:9.3,-5:0"},
        {"2026 -12-12,13:5:9.3", false, nullptr},
        {"2026-12-12", false, nullptr},
        {"2026-12-12,13:5:9", false, nullptr},
        {"2026-12-12,13:5:9.3,5:0", false, nullptr},
        {"2026-300-12,13:5:9.3", false, nullptr},
        {"65536-1-1,0:0:0.0", false, nullptr},
        {"x", false, nullptr},
    };
    for (const Case& c : cases) {
        // Starting from a value unlike any case means a failed fromText that wrote even one field
        // would break the equality check below.
        CvDateTime dt(1999, 1, 2, 3, 4, 5, 6);
        const CvDateTime before = dt;
        EXPECT_EQ(dt.fromText(c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(dt.toText(), QString::fromLatin1(c.written)) << c.text;
        } else {
            EXPECT_TRUE(dt == before) << c.text;
        }
    }
}

TEST(CvDateTimeTest, WireForm)
{
    CvDateTime dt(2026, 12, 12, 13, 5, 9, 3, '-', 5, 0);
    const QByteArray bytes = dt.toBytes();
    // The full form is eleven bytes, and reading it back must give a value equal to the original.
    EXPECT_EQ(bytes, QByteArray::fromHex("07ea0c0c0d0509032d0500"));
    CvDateTime back(1, 1, 1, 1, 1, 1);
    ASSERT_TRUE(back.fromBytes(bytes));
    EXPECT_TRUE(back == dt);
    // Eight bytes: no offset.
    ASSERT_TRUE(back.fromBytes(bytes.left(8)));
    EXPECT_EQ(back.toText(), QStringLiteral("2026-12-12,13:5:9.3"));
    // Seven bytes are too few even for the form without offset, so fromBytes refuses them.
    EXPECT_FALSE(back.fromBytes(bytes.left(7)));
}

TEST(CvNumListTest, ParseAndIndexOf)
{
    // The comma is passed explicitly here; the unsigned list below shows that '.' is the default
    // delimiter.
    CvNumList<int> list(QLatin1Char(','));
    EXPECT_TRUE(list.Parse("1,3,7"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[2], 7);
    EXPECT_EQ(list.IndexOf(3), 1);
    EXPECT_EQ(list.IndexOf(9), -1);

    EXPECT_TRUE(list.Parse(""));
    EXPECT_EQ(list.Count(), 0);

    // A number per delimiter plus one, whatever the pieces hold.
    EXPECT_FALSE(list.Parse("1,,2"));
    // A failed parse still leaves one item per piece, with the empty piece stored as 0.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], 0);
    EXPECT_FALSE(list.Parse("a"));
    EXPECT_EQ(list.Count(), 1);

    // A "." that is not the delimiter starts a dropped fraction.
    EXPECT_TRUE(list.Parse("12.7, 3"));
    EXPECT_EQ(list.Items(), (QList<int>{12, 3}));
    EXPECT_TRUE(list.Parse("-5,-2147483648"));
    EXPECT_EQ(list.Items(), (QList<int>{-5, -2147483647 - 1}));
    // The overflowing number fails, but the item is kept at the largest int instead of wrapping.
    EXPECT_FALSE(list.Parse("2147483648"));
    EXPECT_EQ(list[0], 2147483647);

    CvNumList<unsigned int> dotted;
    EXPECT_EQ(dotted.Delimiter, QLatin1Char('.'));
    EXPECT_TRUE(dotted.Parse("192.168.0.1"));
    EXPECT_EQ(dotted.Items(), (QList<unsigned int>{192, 168, 0, 1}));
    EXPECT_TRUE(dotted.Parse("4294967295"));
    EXPECT_EQ(dotted[0], 4294967295u);
    // The unsigned list clamps at its maximum in the same way, and rejects a minus sign outright.
    EXPECT_FALSE(dotted.Parse("4294967296"));
    EXPECT_EQ(dotted[0], 4294967295u);
    EXPECT_FALSE(dotted.Parse("-5"));
}

} // namespace
