/*
 * Keeps a shared stack of the events the user-interface thread is dispatching. notify pushes a
 * record before passing the event on and pops it when that call returns, so nested dispatches
 * stack up. dispatchStack copies the stack under the mutex, from any thread, and turns it into
 * readable lines.
 */
#include "BenchApplication.h"

#include <QEvent>
#include <QMetaEnum>
#include <QThread>
#include <QWidget>

std::mutex BenchApplication::s_mutex;
std::vector<BenchApplication::Dispatch> BenchApplication::s_stack;

BenchApplication::BenchApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool BenchApplication::notify(QObject* receiver, QEvent* event)
{
    // Events delivered on other threads are passed on without a record, so the stack holds only
    // the user-interface thread's nesting.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    Dispatch dispatch{receiver->metaObject()->className(), receiver->objectName(), nullptr,
                      int(event->type())};
    if (receiver->isWidgetType()) {
        const QWidget* window = static_cast<QWidget*>(receiver)->window();
        if (window != receiver)
            dispatch.windowClass = window->metaObject()->className();
    } else if (const QObject* parent = receiver->parent()) {
        dispatch.windowClass = parent->metaObject()->className();
    }
    {
        std::lock_guard lock(s_mutex);
        s_stack.push_back(std::move(dispatch));
    }
    // The pop runs in a destructor, so the entry leaves the stack even when the inner notify exits
    // through an exception.
    struct Pop
    {
        ~Pop()
        {
            std::lock_guard lock(s_mutex);
            s_stack.pop_back();
        }
    } pop;
    return QApplication::notify(receiver, event);
}

QStringList BenchApplication::dispatchStack()
{
    std::vector<Dispatch> stack;
    {
        std::lock_guard lock(s_mutex);
        stack = s_stack;
    }
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    QStringList lines;
    for (const Dispatch& d : stack) {
        // Event numbers that have no name in QEvent::Type are printed as the bare number.
        const char* type = types.valueToKey(d.eventType);
        QString line = (type ? QString::fromLatin1(type) : QString::number(d.eventType)) +
                       QStringLiteral(" to ") + QString::fromLatin1(d.receiverClass);
        if (!d.receiverName.isEmpty())
            line += QStringLiteral(" \"%1\"").arg(d.receiverName);
        if (d.windowClass)
            line += QStringLiteral(" in ") + QString::fromLatin1(d.windowClass);
        lines.append(line);
    }
    return lines;
}
