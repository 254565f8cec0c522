/*
 * Drives one page at a time the way a user would and records when each thing happened. The
 * constructor hooks the seam, so that a dialog the main window opens is taken by runPage as the
 * current page, stamped into the current session and run modally with an event filter on it.
 * Clicks are queued as zero-delay single shots and counted in m_inFlight, so they run from
 * whichever event loop is active. idle() combines that count, SnmpWait and the page's own busy
 * state, and settled() requires that idleness to last kSettleTime. clickMenuItem creates the
 * sessions, and most methods check that one exists before calling session().
 */
#include "PageUser.h"

#include "AnsweringSeam.h"
#include "binding/DeRAVARequest2Edits.h"
#include "generic/TConfigForm.h"
#include "pages/PageForm.h"
#include "shell/TAboutForm.h"
#include "shell/TMainForm.h"
#include "snmp/RequestChain.h"
#include "snmp/SnmpWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

// How long nothing may run before the page counts as settled.
constexpr auto kSettleTime = std::chrono::milliseconds(30);

// Strips every ampersand and the surrounding blanks, e.g. "&Refresh " gives "Refresh"; a button
// with no text falls back to its tooltip.
QString caption(const QAbstractButton* button)
{
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    return text.isEmpty() ? button->toolTip().trimmed() : text;
}

} // namespace

PageUser::PageUser(TMainForm& form, AnsweringSeam& seam) : m_form(form), m_seam(seam)
{
    // The seam asks isPage of each dialog and, when it is true, leaves the dialog's exec to
    // runPage; both lambdas capture this, which is why the destructor clears them.
    m_seam.isPage = [this](QDialog* dialog) { return isPage(dialog); };
    m_seam.pageRunner = [this](QDialog* page) { return runPage(page); };
}

PageUser::~PageUser()
{
    // Cleared so that the seam does not call back into a destroyed PageUser.
    m_seam.isPage = nullptr;
    m_seam.pageRunner = nullptr;
}

void PageUser::post(std::function<void()> work)
{
    // With this as the context, the work is dropped if PageUser is destroyed before the event loop
    // gets to it.
    QTimer::singleShot(0, this, std::move(work));
}

QAction* PageUser::item(const QString& itemName) const
{
    return m_form.findChild<QAction*>(itemName);
}

QMenu* PageUser::menuOf(const QAction* action) const
{
    // Scans every menu of the form and returns the first that lists the action.
    for (QMenu* menu : m_form.findChildren<QMenu*>())
        if (menu->actions().contains(const_cast<QAction*>(action)))
            return menu;
    return nullptr;
}

bool PageUser::openMenu(const QString& itemName)
{
    QAction* action = item(itemName);
    QMenu* menu = action ? menuOf(action) : nullptr;
    if (!menu)
        return false;
    // The QPointer turns a menu deleted before the posted click into a no-op; an already visible
    // menu is not clicked again.
    post([this, menu = QPointer<QMenu>(menu)] {
        QMenuBar* bar = m_form.menuBar();
        if (!menu || menu->isVisible())
            return;
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
    });
    return true;
}

bool PageUser::menuShown(const QString& itemName) const
{
    QAction* action = item(itemName);
    const QMenu* menu = action ? menuOf(action) : nullptr;
    return menu && menu->isVisible();
}

void PageUser::clickMenuItem(const QString& itemName)
{
    // The session is created before the lookup, so a missing item still yields a session that
    // carries the note; resetting m_idleSince restarts settled()'s count.
    Session session;
    session.item = itemName;
    session.clicked = Clock::now();
    m_sessions.push_back(session);
    m_idleSince.reset();
    QAction* action = item(itemName);
    QMenu* menu = action ? menuOf(action) : nullptr;
    if (!action || !menu) {
        note(QStringLiteral("no menu item %1").arg(itemName));
        return;
    }
    // Stays true until the posted click returns; the command may run the page's modal loop inside
    // that click, so pageGone() can tell "not open yet" from "returned without a page".
    m_commandRunning = true;
    post([this, action = QPointer<QAction>(action), menu = QPointer<QMenu>(menu)] {
        if (action && menu) {
            if (menu->isVisible() && action->isVisible()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            } else {
                note(QStringLiteral("the menu did not show the item: the command ran directly"));
                menu->hide();
                action->trigger();
            }
        }
        m_commandRunning = false;
    });
}

bool PageUser::isPage(const QDialog* dialog) const
{
    // A dialog that opens while a page is already set, such as the page's own modal windows, is
    // not taken as a page; only children of the main form qualify, and the about box is excluded.
    return !m_page && dialog->parentWidget() == &m_form && !qobject_cast<const TAboutForm*>(dialog);
}

int PageUser::runPage(QDialog* page)
{
    m_page = page;
    if (!m_sessions.empty()) {
        Session& current = session();
        current.pageClass = QString::fromLatin1(page->metaObject()->className());
        // The handler stamps whatever session is last when the dialog is destroyed.
        connect(page, &QObject::destroyed, this, [this] { session().gone = Clock::now(); });
        if (const std::shared_ptr<RequestChain> chain = RequestChain::of(page)) {
            // Only the first change to silent is kept.
            connect(chain.get(), &RequestChain::silenceChanged, this, [this](bool silent) {
                if (silent && !session().firstSilent)
                    session().firstSilent = Clock::now();
            });
        }
    }
    page->installEventFilter(this);
    // Blocks in the page's modal loop until the page is done; the result goes back to the seam.
    return page->exec();
}

bool PageUser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && !m_sessions.empty()) {
        Session& current = session();
        // Only the first Show and the first Hide are kept; a Hide with no close request means the
        // page closed on its own.
        if (event->type() == QEvent::Show && !current.shown)
            current.shown = Clock::now();
        else if (event->type() == QEvent::Hide && !current.hidden) {
            current.hidden = Clock::now();
            if (!current.closeRequested)
                note(QStringLiteral("the page closed by itself"));
        }
    }
    // Never consumes the event.
    return QObject::eventFilter(watched, event);
}

QAbstractButton* PageUser::button(const QStringList& captions) const
{
    if (!m_page)
        return nullptr;
    for (QAbstractButton* button : m_page->findChildren<QAbstractButton*>()) {
        // window() == m_page leaves out buttons of the page's child windows; the match is on the
        // normalized caption, and the first hit in findChildren order wins.
        if (button->window() == m_page && button->isVisible() && captions.contains(caption(button)))
            return button;
    }
    return nullptr;
}

void PageUser::click(QAbstractButton* button)
{
    // The settled time stays empty until settled() stamps the last action.
    if (!m_sessions.empty())
        session().actions.push_back({caption(button), Clock::now(), std::nullopt});
    // Raised before posting and lowered only after the click returns, so a handler that runs a
    // nested loop keeps idle() false throughout.
    ++m_inFlight;
    m_idleSince.reset();
    post([this, button = QPointer<QAbstractButton>(button)] {
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        --m_inFlight;
    });
}

void PageUser::showTab(int index)
{
    auto* tabs = m_page ? m_page->findChild<QTabWidget*>() : nullptr;
    // Notes and does nothing when the page has no tab control or the index is at or past its tab
    // count.
    if (!tabs || index >= tabs->count()) {
        note(QStringLiteral("no tab %1").arg(index));
        return;
    }
    ++m_inFlight;
    m_idleSince.reset();
    post([this, tabs = QPointer<QTabWidget>(tabs), index] {
        if (tabs) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        }
        --m_inFlight;
    });
}

void PageUser::requestClose()
{
    // Does nothing without a session, a live page or a visible window; a repeated request only
    // counts up closeRequests.
    if (m_sessions.empty() || pageGone() || !m_page || !m_page->isVisible())
        return;
    Session& current = session();
    if (!current.closeRequested)
        current.closeRequested = Clock::now();
    ++current.closeRequests;
    QAbstractButton* closer = button({QStringLiteral("Close"), QStringLiteral("Cancel")});
    if (closer && closer->isEnabled()) {
        current.closedWith = caption(closer);
        click(closer);
        // Otherwise settled() would stamp the close as the last action.
        session().actions.pop_back(); // the close is no action of its own
        return;
    }
    if (closer)
        note(QStringLiteral("%1 was disabled").arg(caption(closer)));
    current.closedWith = QStringLiteral("the window's close button");
    // The QPointer copy makes the post a no-op if the page is destroyed first; close() acts like
    // the window's own close button.
    post([page = m_page] {
        if (page)
            page->close();
    });
}

void PageUser::forceClose()
{
    if (!m_page)
        return;
    note(QStringLiteral("could not be closed: the benchmark ended its modal loop"));
    post([page = m_page] {
        if (!page)
            return;
        // The chain is cancelled first, so its waits stop before done() ends the exec in runPage.
        if (const std::shared_ptr<RequestChain> chain = RequestChain::of(page))
            chain->cancel();
        page->done(QDialog::Rejected);
    });
}

bool PageUser::pageShown() const
{
    return m_page && m_page->isVisible();
}

bool PageUser::pageGone() const
{
    if (m_sessions.empty())
        return true;
    // Also true once the command has returned and m_page is null, whether no dialog opened or the
    // dialog is already destroyed.
    return m_sessions.back().gone.has_value() || (!m_commandRunning && !m_page);
}

bool PageUser::idle() const
{
    // Pending posted clicks or any SNMP wait rule out idleness; with no page, idle follows from
    // these alone.
    if (m_inFlight > 0 || SnmpWait::isWaiting())
        return false;
    if (!m_page)
        return true;
    // A PageForm reports its own idleness, and a TConfigForm is idle when none of its requests is
    // Busy; any other dialog counts as idle.
    if (const auto* page = qobject_cast<const PageForm*>(m_page.data()))
        return page->IsIdle();
    if (const auto* form = qobject_cast<const TConfigForm*>(m_page.data())) {
        const auto& requests = form->Requests();
        return std::none_of(requests.begin(), requests.end(),
                            [](const DeRAVARequest2Edits* request) { return request->Busy; });
    }
    return true;
}

bool PageUser::settled()
{
    const Clock::time_point now = Clock::now();
    // Any busy check restarts the quiet span. E.g. idle at t=0 ms gives false at 10 and 20 ms and
    // true at 30 ms.
    if (!idle()) {
        m_idleSince.reset();
        return false;
    }
    if (!m_idleSince)
        m_idleSince = now;
    if (now - *m_idleSince < kSettleTime)
        return false;
    if (!m_sessions.empty()) {
        Session& current = session();
        // The stamp is the start of the quiet span, not now, so the 30 ms of waiting is not
        // counted; each stamp is set only once.
        if (!current.idle)
            current.idle = m_idleSince;
        if (!current.actions.empty() && !current.actions.back().settled)
            current.actions.back().settled = m_idleSince;
    }
    return true;
}

QString PageUser::statusText() const
{
    // Looks the bar up by object name; the result is empty when there is none.
    const QStatusBar* bar =
        m_page ? m_page->findChild<QStatusBar*>(QStringLiteral("StatusBar1")) : nullptr;
    return bar ? bar->currentMessage() : QString();
}

void PageUser::note(const QString& text)
{
    // Duplicate notes are dropped, as are notes made before any session.
    if (!m_sessions.empty() && !session().notes.contains(text))
        session().notes.append(text);
}
