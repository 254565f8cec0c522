#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

class AnsweringSeam;
class QAbstractButton;
class QAction;
class QDialog;
class QMenu;
class TMainForm;

// A user who works one page at a time in the main window: opens the page with its menu
// command, presses its buttons by caption and closes it, with mouse clicks posted to the
// event loop (so that they arrive as the user's do, through the application's event
// handling); and what that user sees, with the times it happened.
class PageUser : public QObject
{
public:
    using Clock = std::chrono::steady_clock;
    using Time = std::optional<Clock::time_point>;

    // A button pressed, and when its work ended.
    struct Action
    {
        QString caption;
        Clock::time_point clicked;
        Time settled;
    };

    // One opening of a page, from the click on its menu item until it is destroyed.
    struct Session
    {
        QString item;
        QString pageClass;
        Clock::time_point clicked;
        Time shown;
        Time idle;        // the opening's work ended
        Time firstSilent; // the page's requests first took the device as not answering
        Time closeRequested;
        Time hidden;
        Time gone;
        QString closedWith; // the button or the window's close
        int closeRequests = 0;
        std::vector<Action> actions;
        QStringList notes;
    };

    PageUser(TMainForm& form, AnsweringSeam& seam);
    ~PageUser() override;

    // --- what the user does: posted, returns at once ---
    // Clicks the menu bar's title of the item's menu; false when there is no such item.
    bool openMenu(const QString& itemName);
    bool menuShown(const QString& itemName) const;
    // Clicks the item in its open menu and starts a new session. When the menu does not
    // show the item (gated off) the command is run directly, with a note.
    void clickMenuItem(const QString& itemName);
    // A visible button of the page window with one of the captions (the first in the
    // window's order), null when there is none.
    QAbstractButton* button(const QStringList& captions) const;
    void click(QAbstractButton* button);
    // Clicks the tab of the page's tab control (the first one), when it has that many.
    void showTab(int index);
    // The page's own Close or Cancel button when it can be pressed, else the window's close
    // button; the time of the session's first close request is kept. Asked again, as an
    // impatient user does, while the window is still on screen.
    void requestClose();
    // The benchmark's last resort for a page that cannot be closed: cancels what waits for
    // it and ends its modal loop.
    void forceClose();

    // --- what the user sees ---
    QDialog* page() const { return m_page; }
    bool pageShown() const;
    // The session's page has been destroyed, or its command has returned without a page.
    bool pageGone() const;
    // Nothing runs on the page: the clicks have returned, no request waits, and the page says
    // it is idle, for a moment on end (work that goes on in posted steps is not taken for
    // the end). The first time in a session also notes the opening's end.
    bool settled();
    QString statusText() const;

    Session& session() { return m_sessions.back(); }
    const std::vector<Session>& sessions() const { return m_sessions; }
    bool hasSession() const { return !m_sessions.empty(); }
    void note(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* item(const QString& itemName) const;
    QMenu* menuOf(const QAction* action) const;
    bool isPage(const QDialog* dialog) const;
    int runPage(QDialog* page);
    bool idle() const;
    // Posts work as user input: it runs from the event loop, not inside the caller.
    void post(std::function<void()> work);

    TMainForm& m_form;
    AnsweringSeam& m_seam;
    QPointer<QDialog> m_page;
    std::vector<Session> m_sessions;
    int m_inFlight = 0;            // posted clicks that have not returned
    bool m_commandRunning = false; // a menu command on the stack (it returns with the page)
    Time m_idleSince;
};
