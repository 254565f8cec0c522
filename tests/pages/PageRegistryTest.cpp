#include "shell/PageRegistry.h"

#include "app/PageList.h"

#include <gtest/gtest.h>

namespace {

// Pages whose window is still to be built; each name leaves this list when its page lands.
// clang-format off
const QStringList kNotYetBuilt{
};
// clang-format on

} // namespace

// Every window class a menu command can open is registered under its exact (odd) spelling,
// so that no command silently opens nothing.
TEST(PageRegistry, EveryMenuPageIsRegistered)
{
    RegisterPages();
    const PageRegistry& registry = PageRegistry::instance();
    for (const QString& name : MenuPageNames()) {
        if (kNotYetBuilt.contains(name))
            EXPECT_FALSE(registry.contains(name)) << name.toStdString() << " is built: drop it "
                                                  << "from the list of pages still to build";
        else
            EXPECT_TRUE(registry.contains(name)) << name.toStdString() << " is not registered";
    }
    for (const QString& name : kNotYetBuilt)
        EXPECT_TRUE(MenuPageNames().contains(name)) << name.toStdString();
}

#include "common/PageFixture.h"

using PageFixtureSmoke = PageFixture;

// The page fixture opens a page by its menu command and reads the device's stored values.
TEST_F(PageFixtureSmoke, OpensPageByCommandAndReadsDeviceState)
{
    startModule({QStringLiteral("--profile"), QStringLiteral("A")});
    ASSERT_NE(openCommand(QStringLiteral("Information1")), nullptr);
    EXPECT_EQ(m_page->windowTitle(), QStringLiteral("Home \\ Information"));
    EXPECT_EQ(deviceState(QStringLiteral("sysName.0")), QStringLiteral("Tarvo-600"));
    EXPECT_TRUE(closePage());
}
