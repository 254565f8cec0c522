#pragma once

#include "snmp/SnmpWait.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QAbstractButton;
class QWidget;

// Keeps user input away from the windows while the user-interface thread waits for the
// device, so that nothing the user does re-enters a handler that is waiting: the windows
// repaint and the main window's poll goes on, but clicks and keys are dropped. Windows that
// appear during the wait (a message box, say) work as usual.
//
// Closing stays possible at once. Closing a window that has a request chain (its close
// button, a button marked with MarkCloseButton, Escape in a dialog) cancels the chain: the
// waiting call returns as cancelled, the rest of the handler sends nothing, and the window
// closes right away; it is destroyed as soon as the handler has returned. Closing the main
// window (a window without parent) cancels every wait and ends the module.
//
// Outside waits it marks where a user's action begins: the first mouse press or key press a
// window with a chain gets begins a new action of that chain.
class WaitGate : public QObject, public SnmpWait::Gate
{
    Q_OBJECT

public:
    // Installs the gate for the application (once; needs the widgets application).
    static void Install();
    // A button that closes its window (a page's Close or Cancel).
    static void MarkCloseButton(QAbstractButton* button);

    ~WaitGate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WaitGate(QObject* parent);
    void waitBegins() override;
    void waitEnds() override;
    bool isBlocked(const QWidget* window) const;
    // Whether the event, sent to widget in window, asks to close the window.
    bool asksToClose(QWidget* widget, QWidget* window, QEvent* event) const;
    // Cancels what waits for window before it closes; false when it cannot close during a
    // wait (a window without a request chain).
    bool cancelFor(QWidget* window);

    // Per wait level: the windows on screen when that level began.
    std::vector<std::vector<QPointer<QWidget>>> m_levels;
};
