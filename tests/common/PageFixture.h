#pragma once

#include "common/MainFormFixture.h"

#include <QDialog>
#include <QHash>
#include <QStatusBar>
#include <memory>
#include <ostream>

class PageForm;

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A main window started against a simulated device, and one page opened by its menu command
// the way the user opens it, but shown without a modal loop so that the test can work it.
// Tests assert what the simulated device holds afterwards (deviceState) and what the user
// sees (the status bar, the recorded message boxes).
class PageFixture : public MainFormFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulated device with simulator options (profile "--profile B", faults, ...)
    // and the main window for it, and waits until the capability cells are read.
    void startModule(const QStringList& simArgs = {});
    // Simulator options that put the device on the 192.168.0.x network a real one leaves the
    // factory with (the simulator's own default is the 127.0.0.1/8 it answers on); options
    // given after them win.
    static QStringList factoryLan();
    // Opens the page that the menu command (menu item name, "adPerformance1") opens now and
    // waits until its values arrived. Null when the command opens no registered page.
    QDialog* openCommand(const QString& itemName, int timeoutMs = 15000);
    template <class Page> Page* open(const QString& itemName, int timeoutMs = 15000)
    {
        return qobject_cast<Page*>(openCommand(itemName, timeoutMs));
    }
    // Ends the page, the main window and the simulated device, whose stored state goes with
    // it (the next start begins with factory values), and forgets the recorded messages.
    void endModule();
    // Opens the page window by its name ("TFM_Wirless"), whatever the menus offer for the
    // device, and waits until its values arrived. Null when no such page is registered.
    QDialog* openPageNamed(const QString& pageName, int timeoutMs = 15000);
    // Closes the page as the close button does; true when it closed.
    bool closePage();
    // Presses a button of the open page with the mouse, as the user does: the press and
    // release go through the application's event handling (the button's click is a new user
    // action of the page).
    void press(const char* buttonName);
    // Waits until the open page runs nothing (no busy request, no busy flag).
    bool waitIdle(int timeoutMs = 15000);

    // A control of the open page by object name.
    template <class Widget> Widget* control(const char* name) const
    {
        return m_page ? m_page->findChild<Widget*>(QLatin1String(name)) : nullptr;
    }
    // The open page's status bar text ("StatusBar1").
    QString statusText() const;

    // The simulated device's stored values, "name.instance" -> value text, as its state file
    // holds them now (a set is stored before its answer leaves). Texts come unquoted.
    QHash<QString, QString> deviceState() const;
    QString deviceState(const QString& key) const { return deviceState().value(key); }

    // Expects each object to hold its value on the device now ("name.instance" -> value;
    // a null value: what it held in before).
    using ExpectedValues = QList<std::pair<const char*, const char*>>;
    void expectDevice(const QHash<QString, QString>& before, const ExpectedValues& expected) const;

    RecordingSeam& seam() const { return **m_seam; }
    // The texts of the recorded message boxes, in order.
    QStringList messageTexts() const;

    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<QDialog> m_page;
};
