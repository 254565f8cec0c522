/*
 * Drives the main window's menus and commands through MainFormFixture. It checks the menu tree
 * with its captions, visibility and distinct mnemonics, keyboard access, and how commands create
 * pages from PageRegistry. Tests register page factories, hook m_seam's onModal to record or
 * inspect each page as it is shown modally, and remove the factories at the end because the
 * registry is one shared instance. Two tests use a started device: one keeps a closing page busy
 * with a pending request, the other checks that the information page's buttons stay inside it at
 * its smallest size.
 */
#include "common/MainFormFixture.h"
#include "generic/InformationPage.h"
#include "generic/TConfigForm.h"
#include "shell/PageRegistry.h"
#include "shell/TAboutForm.h"
#include "snmp/DeRAVARequest.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {
using MenusTest = MainFormFixture;

// A caption as the user reads it: without the mnemonic marker.
QString caption(QString text)
{
    // remove changes only this copy, which is taken by value: "&Home" reads "Home".
    return text.remove(QLatin1Char('&'));
}

// The letter after "&", in lower case ("" when there is none).
QString mnemonic(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    // The bound check keeps a trailing "&" from reading past the end: "&Home" gives "h", "Home&"
    // gives "".
    return at >= 0 && at + 1 < text.size() ? text.mid(at + 1, 1).toLower() : QString();
}

// Fails on a caption with no mnemonic and on any letter used twice, since the set of keys is
// smaller than the list when two are equal.
void expectDistinctKeys(const QStringList& keys, const char* where)
{
    for (const QString& key : keys)
        EXPECT_FALSE(key.isEmpty()) << where << ": a caption without a mnemonic";
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
        << where << ": " << keys.join(',').toStdString();
}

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
    // The expected bar in on-screen order; the visible flags are those right after start-up, with
    // Grouping and Multi-SSID hidden.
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
    QStringList menuKeys;
    for (size_t m = 0; m < tree.size(); ++m) {
        // Menus and items are matched by position, so a reordering fails even when every name
        // exists.
        QMenu* menu = top[static_cast<qsizetype>(m)]->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), tree[m].name);
        EXPECT_EQ(caption(menu->title()), tree[m].caption);
        menuKeys << mnemonic(menu->title());
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(tree[m].items.size())) << tree[m].name;
        QStringList itemKeys;
        for (size_t i = 0; i < tree[m].items.size(); ++i) {
            const Item& want = tree[m].items[i];
            QAction* item = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(item->objectName(), want.name);
            EXPECT_EQ(caption(item->text()), want.caption);
            EXPECT_EQ(item->isVisible(), want.visible) << want.name;
            itemKeys << mnemonic(item->text());
        }
        // Mnemonics need only be unique within one menu; the bar's own letters are checked
        // separately below.
        expectDistinctKeys(itemKeys, tree[m].name);
    }
    expectDistinctKeys(menuKeys, "menu bar");
}

TEST_F(MenusTest, MenusAndCommandsFromTheKeyboard)
{
    auto form = makeForm({"/I127.0.0.1", "/t1"});
    // Registered before the key presses so the LAN command has a page to open; removed at the end
    // because the registry is one shared instance.
    PageRegistry::instance().add("TFM_LanCfg", [](TMainForm& owner) {
        auto dialog = std::make_unique<QDialog>(&owner);
        dialog->setObjectName("TFM_LanCfg");
        return dialog;
    });
    QStringList shown;
    (*m_seam)->onModal = [&](QDialog* dialog) {
        shown << dialog->objectName();
        return int(QDialog::Accepted);
    };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();

    // Alt+H opens Home, L runs its LAN command.
    QMenu* home = menu(*form, "Home1");
    QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([home] { return home->isVisible(); }, 2000));
    // The key goes to the open menu, where L is the LAN item's mnemonic.
    QTest::keyClick(home, Qt::Key_L);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 2000));
    EXPECT_EQ(shown, QStringList{"TFM_LanCfg"});

    // F10 opens the first menu too.
    ASSERT_TRUE(QTest::qWaitFor([home] { return !home->isVisible(); }, 2000));
    // F10 is pressed only after Home has closed, so its reopening comes from F10 and not from the
    // earlier Alt+H.
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([home] { return home->isVisible(); }, 2000));
    home->hide();
    PageRegistry::instance().remove("TFM_LanCfg");
}

TEST_F(MenusTest, CommandsOpenRegisteredPagesModallyAndDestroyThem)
{
    auto form = makeForm({"/I127.0.0.1", "/t1"});
    QStringList created;
    QPointer<QDialog> lastPage;
    for (const char* page :
         {"TFM_LanCfg", "TFM_Admin", "TFM_AdminNew", "TFM_MultiSSIDForm", "TFM_MultiSSIDNewForm"}) {
        // Each factory checks that it gets this form as owner, records its name and keeps a
        // QPointer to the page, which turns null once the page is destroyed.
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
        // While the page runs modally, the form reports it as its open page.
        EXPECT_EQ(openPage(*form), dialog);
        return int(QDialog::Accepted);
    };

    menuItem(*form, "hLan1")->trigger();
    EXPECT_EQ(shown, QStringList{"TFM_LanCfg"});
    EXPECT_TRUE(lastPage.isNull()); // destroyed when it closed
    EXPECT_EQ(openPage(*form), nullptr);

    // A command whose page is not there opens nothing.
    shown.clear();
    // None of these commands has a registered page in this test, so triggering them must show
    // nothing.
    for (const char* item : {"Information1", "hWirelessBand1", "adMode1", "adFilters2", "Firmware1",
                             "SystemLog", "Client1"})
        menuItem(*form, item)->trigger();
    EXPECT_TRUE(shown.isEmpty());

    // Admin and Multi-SSID choose by the cells.
    form->findChild<QTimer*>("Timer1")->stop();
    shown.clear();
    // Timer1 is stopped first so that no poll rewrites these typed cells between triggers.
    form->cellEdit("Ed_Green")->setText("1");
    menuItem(*form, "tAdmin2")->trigger();
    form->cellEdit("Ed_Green")->setText("0");
    menuItem(*form, "tAdmin2")->trigger();
    form->cellEdit("NewMultiSupport")->setText("0");
    menuItem(*form, "Ad_MultiSSID")->trigger();
    form->cellEdit("NewMultiSupport")->setText("1");
    menuItem(*form, "Ad_MultiSSID")->trigger();
    form->cellEdit("NewMultiSupport")->setText("2");
    menuItem(*form, "Ad_MultiSSID")->trigger();
    // Ed_Green "1" picks TFM_AdminNew and "0" picks TFM_Admin; the three Multi-SSID triggers yield
    // only two pages, so one NewMultiSupport value opens none.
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
    menuItem(*form, "About1")->trigger();
    EXPECT_EQ((*m_seam)->modalCount, 1);
    EXPECT_EQ(title, "Help\\About");
}
// A page whose request still waits for the device's answer when the page closes.
class SlowClosingPage : public QDialog
{
public:
    explicit SlowClosingPage(QWidget* parent) : QDialog(parent)
    {
        // Ends with a null entry; one readable scalar is enough to have something to ask for.
        static const SnmpVarDesc table[] = {
            {"1.3.6.1.2.1.1.1", "sysDescr", 76, SnmpAccess::Read},
            {nullptr},
        };
        setWindowTitle("Home \\ LAN");
        // A short timeout with no retries keeps the pending request brief.
        m_request.Timeout = 150;
        m_request.Retries = 0;
        m_request.VarList.Assign(DeRAVAVarList(table, SnmpListKind::Scalars, 0));
    }
    void ask()
    {
        m_request.GetAsync([](void*, DeRAVAError*, DeRAVAVarList*) {}, nullptr, true);
    }

private:
    DeRAVARequest m_request;
};

// Inside onModal the page is first on screen, where the command brings it forward. It is then
// hidden with a request pending, and a 50 ms timer retries the command while the form waits for
// the page to finish closing.
TEST_F(MenusTest, CommandWhileAPageIsOpenOrClosingIsNotIgnored)
{
    startDevice();
    auto form = makeDeviceForm();
    ASSERT_TRUE(waitForPoll(*form, true, 5000));
    int created = 0;
    // Counts creations, so a second page made by either retry would show as 2.
    PageRegistry::instance().add("TFM_LanCfg", [&created](TMainForm& owner) {
        ++created;
        return std::make_unique<SlowClosingPage>(&owner);
    });
    // The device stops answering, so the page's request stays pending after the page hides.
    ASSERT_TRUE(m_device.setSilent(true));
    bool askedWhileClosing = false;
    (*m_seam)->onModal = [&](QDialog* dialog) {
        // On screen: the command brings this page forward and opens no second one.
        dialog->show();
        form->runCommand("hLan1");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE((*m_seam)->messages.isEmpty());
        dialog->hide();
        // Closed, but its request waits for the silent device: the command says so.
        static_cast<SlowClosingPage*>(dialog)->ask();
        // Runs after onModal has returned, while the form is still waiting on the hidden page;
        // openPage still names the page then.
        QTimer::singleShot(50, form.get(), [&] {
            askedWhileClosing = openPage(*form) != nullptr;
            menuItem(*form, "hLan1")->trigger();
        });
        return int(QDialog::Accepted);
    };
    menuItem(*form, "hLan1")->trigger();
    // True only if the timer fired before the trigger above returned, so the form handles events
    // while it waits for the closing page.
    EXPECT_TRUE(askedWhileClosing);
    EXPECT_EQ(created, 1);
    EXPECT_EQ((*m_seam)->modalCount, 1);
    ASSERT_EQ((*m_seam)->messages.size(), 1);
    EXPECT_EQ((*m_seam)->messages[0].title, "Tarvo-600");
    // The retry was refused with a message naming the page's window title, and the page was gone
    // by the end.
    EXPECT_EQ((*m_seam)->messages[0].text, TMainForm::PageClosingMessage("Home \\ LAN"));
    EXPECT_EQ(openPage(*form), nullptr);
    PageRegistry::instance().remove("TFM_LanCfg");
}

// True when every button the page shows lies wholly inside it.
bool buttonsInside(QWidget& page)
{
    const auto buttons = page.findChildren<QAbstractButton*>();
    for (const QAbstractButton* button : buttons) {
        // Buttons hidden inside the page are skipped; only what the user can see must fit.
        if (!button->isVisibleTo(&page))
            continue;
        if (!page.rect().contains(QRect(button->mapTo(&page, QPoint(0, 0)), button->size())))
            return false;
    }
    // A page with no buttons counts as failing, so an empty page cannot pass.
    return !buttons.isEmpty();
}

TEST_F(MenusTest, PagesCannotBeShrunkUntilTheirButtonsAreCutOff)
{
    startDevice();
    auto form = makeDeviceForm();
    PageRegistry::instance().add("Information", [](TMainForm& owner) {
        return std::unique_ptr<QDialog>(CreateInformationPage(&owner));
    });
    bool opened = false;
    (*m_seam)->onModal = [&](QDialog* dialog) {
        opened = true;
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(buttonsInside(*dialog));
        // The user drags the window as small as it goes.
        EXPECT_TRUE(QTest::qWaitFor(
            [dialog] {
                // Resizing to 1 x 1 on each try leaves the page at its minimum size; the wait
                // succeeds once the layout has settled with every button inside.
                dialog->resize(1, 1);
                return buttonsInside(*dialog);
            },
            3000));
        dialog->hide();
        return int(QDialog::Accepted);
    };
    menuItem(*form, "Information1")->trigger();
    EXPECT_TRUE(opened);
    PageRegistry::instance().remove("Information");
}
} // namespace
