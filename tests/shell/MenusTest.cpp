#include "shell/PageRegistry.h"
#include "shell/TAboutForm.h"
#include "common/MainFormFixture.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

namespace {
using MenusTest = MainFormFixture;

struct Item
{
    const char* name;
    const char* caption;
    bool visible;
};

struct Menu
{
    const char* name;
    const char* caption;
    std::vector<Item> items;
};

TEST_F(MenusTest, MenuTree)
{
    auto form = makeForm({"/I127.0.0.1", "/t1"});
    const std::vector<Menu> tree = {
        {"Home1",
         "Home",
         {{"Information1", "Information", true},
          {"hWirelessBand1", "Wireless", true},
          {"hLan1", "LAN", true}}},
        {"advanced2",
         "Advanced",
         {{"adMode1", "Mode", true},
          {"adPerformance1", "Performance", true},
          {"adFilters2", "Filter", true},
          {"adEncryption2", "Encryption", true},
          {"adGrouping2", "Grouping", false},
          {"adDHCPServer2", "DHCP Server", true},
          {"Ad_MultiSSID", "Multi-SSID", false}}},
        {"tools2",
         "Tools",
         {{"tAdmin2", "Admin", true},
          {"tSystem2", "System", true},
          {"Firmware1", "Firmware", true},
          {"tUpdate2", "Configuration File", true},
          {"tMisc1", "Miscellaneous", true}}},
        {"status2",
         "Status",
         {{"stDeviceInfo2", "Device Info", true},
          {"stStats1", "Stats", true},
          {"Client1", "Client Info", true},
          {"SystemLog", "Log", true}}},
        {"Help", "Help", {{"About1", "About", true}}},
    };
    const QList<QAction*> top = form->menuBar()->actions();
    ASSERT_EQ(top.size(), static_cast<qsizetype>(tree.size()));
    for (size_t m = 0; m < tree.size(); ++m) {
        QMenu* menu = top[static_cast<qsizetype>(m)]->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), tree[m].name);
        EXPECT_EQ(menu->title(), tree[m].caption);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(tree[m].items.size())) << tree[m].name;
        for (size_t i = 0; i < tree[m].items.size(); ++i) {
            const Item& want = tree[m].items[i];
            QAction* item = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(item->objectName(), want.name);
            EXPECT_EQ(item->text(), want.caption);
            EXPECT_EQ(item->isVisible(), want.visible) << want.name;
        }
    }
}

TEST_F(MenusTest, CommandsOpenRegisteredPagesModallyAndDestroyThem)
{
    auto form = makeForm({"/I127.0.0.1", "/t1"});
    QStringList created;
    QPointer<QDialog> lastPage;
    for (const char* page :
         {"TFM_LanCfg", "TFM_Admin", "TFM_AdminNew", "TFM_MultiSSIDForm", "TFM_MultiSSIDNewForm"}) {
        PageRegistry::instance().add(page, [&, name = QString(page)](TMainForm& owner) {
            EXPECT_EQ(&owner, form.get());
            created << name;
            auto dialog = std::make_unique<QDialog>(&owner);
            dialog->setObjectName(name);
            lastPage = dialog.get();
            return dialog;
        });
    }
    QStringList shown;
    (*m_seam)->onModal = [&](QDialog* dialog) {
        shown << dialog->objectName();
        EXPECT_EQ(form->currentPage(), dialog);
        return int(QDialog::Accepted);
    };

    form->menuItem("hLan1")->trigger();
    EXPECT_EQ(shown, QStringList{"TFM_LanCfg"});
    EXPECT_TRUE(lastPage.isNull()); // destroyed when it closed
    EXPECT_EQ(form->currentPage(), nullptr);

    // A command whose page is not there opens nothing.
    shown.clear();
    for (const char* item : {"Information1", "hWirelessBand1", "adMode1", "adFilters2", "Firmware1",
                             "SystemLog", "Client1"})
        form->menuItem(item)->trigger();
    EXPECT_TRUE(shown.isEmpty());

    // Admin and Multi-SSID choose by the cells.
    form->capabilityTimer()->stop();
    shown.clear();
    form->cellEdit("Ed_Green")->setText("1");
    form->menuItem("tAdmin2")->trigger();
    form->cellEdit("Ed_Green")->setText("0");
    form->menuItem("tAdmin2")->trigger();
    form->cellEdit("NewMultiSupport")->setText("0");
    form->menuItem("Ad_MultiSSID")->trigger();
    form->cellEdit("NewMultiSupport")->setText("1");
    form->menuItem("Ad_MultiSSID")->trigger();
    form->cellEdit("NewMultiSupport")->setText("2");
    form->menuItem("Ad_MultiSSID")->trigger();
    EXPECT_EQ(shown, QStringList({"TFM_AdminNew", "TFM_Admin", "TFM_MultiSSIDForm",
                                  "TFM_MultiSSIDNewForm"}));

    for (const char* page :
         {"TFM_LanCfg", "TFM_Admin", "TFM_AdminNew", "TFM_MultiSSIDForm", "TFM_MultiSSIDNewForm"})
        PageRegistry::instance().remove(page);
}

TEST_F(MenusTest, AboutBox)
{
    auto form = makeForm({"/I127.0.0.1", "/t1"});
    QString title;
    (*m_seam)->onModal = [&](QDialog* dialog) {
        title = dialog->windowTitle();
        EXPECT_TRUE(qobject_cast<TAboutForm*>(dialog));
        return int(QDialog::Accepted);
    };
    form->menuItem("About1")->trigger();
    EXPECT_EQ((*m_seam)->modalCount, 1);
    EXPECT_EQ(title, "Help\\About");
}
} // namespace
