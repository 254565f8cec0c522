#include "snmp/SnmpEventProcessor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>

namespace {
std::atomic<int> g_queued{0};
}

SnmpEventProcessor::SnmpEventProcessor(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SnmpEventProcessor"));
}

SnmpEventProcessor& SnmpEventProcessor::instance()
{
    // One object for the whole process, living on the application's thread.
    static SnmpEventProcessor processor;
    static const bool moved = [] {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && processor.thread() != app->thread())
            processor.moveToThread(app->thread());
        return true;
    }();
    Q_UNUSED(moved);
    return processor;
}

void SnmpEventProcessor::post(std::function<void()> completion)
{
    ++g_queued;
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(completion)] {
            --g_queued;
            completion();
        },
        Qt::QueuedConnection);
}

int SnmpEventProcessor::queuedCount() const
{
    return g_queued.load();
}
