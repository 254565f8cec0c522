// The Tarvo-600 device-management module.
#include "app/PageList.h"
#include "shell/ModuleConstants.h"
#include "shell/TMainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {
// TARVO_SCREENSHOT=<file>: saves a picture of the main window once the first answered poll
// has finished its flicker (or after 5 s without an answer); with TARVO_SCREENSHOT_QUIT set
// the module then ends.
void arrangeScreenshot(TMainForm& form)
{
    const QString path = qEnvironmentVariable("TARVO_SCREENSHOT");
    if (path.isEmpty())
        return;
    auto save = [&form, path] {
        if (form.grab().save(path)) {
            QTextStream(stdout) << "tarvo600: screenshot saved to " << path << Qt::endl;
            std::fflush(stdout);
        }
        if (!qEnvironmentVariableIsEmpty("TARVO_SCREENSHOT_QUIT"))
            QCoreApplication::quit();
        else
            QTextStream(stderr) << "tarvo600: cannot save the screenshot to " << path << Qt::endl;
    };
    auto done = std::make_shared<bool>(false);
    QObject::connect(&form, &TMainForm::pollCompleted, &form, [save, done](int code) {
        if (code != 0 || *done)
            return;
        *done = true;
        QTimer::singleShot(1000, save);
    });
    QTimer::singleShot(5000, &form, [save, done] {
        if (!*done) {
            *done = true;
            save();
        }
    });
}

// TARVO_TIMING=1: prints the time from program start to the first answered poll.
void arrangeTiming(TMainForm& form, const QElapsedTimer& sinceStart)
{
    if (qEnvironmentVariableIsEmpty("TARVO_TIMING"))
        return;
    auto reported = std::make_shared<bool>(false);
    QObject::connect(&form, &TMainForm::pollCompleted, &form, [&sinceStart, reported](int code) {
        if (code != 0 || *reported)
            return;
        *reported = true;
        QTextStream(stdout) << "tarvo600: start-up to first answered poll: "
                            << sinceStart.nsecsElapsed() / 1000000.0 << " ms" << Qt::endl;
        std::fflush(stdout);
    });
}
} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ModuleConstants::ModelName);

    RegisterPages();

    TMainForm form(TMainForm::Environment::FromApplication());
    if (form.moduleEnded())
        return form.outcome() == TMainForm::Outcome::Failed ? 1 : 0;
    arrangeScreenshot(form);
    arrangeTiming(form, sinceStart);
    form.show();
    return app.exec();
}
