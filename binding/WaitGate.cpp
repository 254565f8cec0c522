/*
 * Filters every application event to keep the user out of windows while a wait runs. Each wait
 * pushes a snapshot of the visible top-level windows and pops it when it ends. Input to a
 * snapshotted window is swallowed, except a close request, which cancels that window's request
 * chain (or every wait, for the main window). With no wait running, a press or key that starts an
 * action tells the window's request chain that an action begins.
 */
#include "binding/WaitGate.h"

#include "snmp/RequestChain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Dynamic property set by MarkCloseButton. During a wait, a click on a marked button counts as a
// close request.
constexpr const char* kClosesWindowProperty = "tarvoClosesWindow";

WaitGate* s_instance = nullptr;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// The input that starts something the user asked for.
bool beginsAction(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::KeyPress || type == QEvent::TouchBegin;
}

} // namespace

void WaitGate::Install()
{
    if (s_instance)
        return;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Owned by the application object; a second Install leaves the first instance in force.
    s_instance = new WaitGate(app);
}

void WaitGate::MarkCloseButton(QAbstractButton* button)
{
    button->setProperty(kClosesWindowProperty, true);
}

WaitGate::WaitGate(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    SnmpWait::setGate(this);
}

WaitGate::~WaitGate()
{
    SnmpWait::setGate(nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

void WaitGate::waitBegins()
{
    // The QPointer entries turn null when a window is destroyed, so a deleted window never matches
    // a later widget.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            windows.emplace_back(window);
    m_levels.push_back(std::move(windows));
}

void WaitGate::waitEnds()
{
    if (!m_levels.empty())
        m_levels.pop_back();
}

bool WaitGate::isBlocked(const QWidget* window) const
{
    return std::any_of(m_levels.begin(), m_levels.end(), [window](const auto& level) {
        return std::find(level.begin(), level.end(), window) != level.end();
    });
}

bool WaitGate::asksToClose(QWidget* widget, QWidget* window, QEvent* event) const
{
    // Escape counts as a close request only in dialogs; key presses to other windows stay blocked.
    if (event->type() == QEvent::KeyPress)
        return qobject_cast<QDialog*>(window) &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // Matches a left-button release inside an enabled marked button, the same moment at which the
    // button would report its own click.
    return button && button->property(kClosesWindowProperty).toBool() && button->isEnabled() &&
           mouse->button() == Qt::LeftButton &&
           button->rect().contains(mouse->position().toPoint());
}

bool WaitGate::cancelFor(QWidget* window)
{
    if (!window->parentWidget()) {
        SnmpWait::cancelAll(); // the main window: the module ends
        return true;
    }
    const std::shared_ptr<RequestChain> chain = RequestChain::of(window);
    // A window without a request chain is not cancelled, so its close is refused below.
    if (!chain)
        return false;
    chain->cancel();
    return true;
}

bool WaitGate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Close && !isUserInput(type))
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* window = widget->window();
    if (m_levels.empty()) {
        if (beginsAction(type))
            if (const std::shared_ptr<RequestChain> chain = RequestChain::of(window))
                chain->beginAction();
        return false;
    }
    if (!isBlocked(window))
        return false; // a window that appeared during the wait
    if (type == QEvent::Close) {
        // A child widget's close passes untouched; the window's own close passes only once its
        // waits are cancelled.
        if (widget != window || cancelFor(window))
            return false; // the window closes now; its waiting call returns as cancelled
        event->ignore();
        return true;
    }
    if (asksToClose(widget, window, event) && cancelFor(window))
        window->close();
    // Any other input to a blocked window is dropped, so no new handler starts inside the wait.
    return true;
}
