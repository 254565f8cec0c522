#pragma once

#include <QApplication>
#include <QStringList>
#include <mutex>
#include <vector>

// The application object of the benchmark. It notes what the user-interface thread is
// dispatching (receiver and event, nested dispatches included), so that another thread can
// tell where the user-interface thread is while it does not return to its event loop.
class BenchApplication : public QApplication
{
public:
    BenchApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The dispatches on the user-interface thread's stack now, outermost first, one line
    // each ("MouseButtonRelease to QPushButton \"Bt_Apply\" in TFM_Wirless"). Any thread.
    static QStringList dispatchStack();

private:
    struct Dispatch
    {
        const char* receiverClass;
        QString receiverName;
        const char* windowClass; // the receiver's window, or its parent's class
        int eventType;
    };

    static std::mutex s_mutex;
    static std::vector<Dispatch> s_stack;
};
