// Texts the pages read from the device's lists and from what the user types.
#include "pages/ChannelList.h"
#include "device/PageChecks.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ChannelListTest, BlanksSeparateChannels)
{
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("1 2 3"), {"1", "2", "3"}},
        {QStringLiteral("  36\t40  44 \n"), {"36", "40", "44"}},
        {QString(), {}},
        {QStringLiteral("   "), {}},
    };
    for (const auto& [list, channels] : cases)
        EXPECT_EQ(ChannelList::Parse(list), channels) << list.toStdString();
}

TEST(PageChecksTest, NumbersAreDigitsOnly)
{
    EXPECT_EQ(PageChecks::NumberOf(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(PageChecks::NumberOf(QStringLiteral("-7")), -7);
    for (const QString& text :
         {QStringLiteral(""), QStringLiteral("4 2"), QStringLiteral("0x10"), QStringLiteral("1e3"),
          // The toolkit's conversion would stop at the zero character.
          QStringLiteral("     2") + QChar(0) + QStringLiteral("534")})
        EXPECT_FALSE(PageChecks::NumberOf(text).has_value()) << text.toStdString();
    EXPECT_FALSE(PageChecks::InRange(QStringLiteral("2") + QChar(0) + QStringLiteral("9"), 0, 10));
}
