// The Tarvo-600 device-management module.
#include "app/PageList.h"
#include "device/ModuleConstants.h"
#include "pages/LiveChart.h"
#include "pages/PageForm.h"
#include "shell/PageRegistry.h"
#include "shell/ProgramOptions.h"
#include "shell/TMainForm.h"
#include "tftp/TransferServer.h"
#include "transfer/TransferPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {
// Saves a picture of a window and says so; with TARVO_SCREENSHOT_QUIT set the module then
// ends, with a failure status when the picture could not be saved.
void saveScreenshot(QWidget& window, const QString& path)
{
    const bool saved = window.grab().save(path);
    if (saved) {
        QTextStream(stdout) << "tarvo600: screenshot saved to " << path << Qt::endl;
        std::fflush(stdout);
    } else {
        QTextStream(stderr) << "tarvo600: cannot save the screenshot to " << path << Qt::endl;
    }
    if (!qEnvironmentVariableIsEmpty("TARVO_SCREENSHOT_QUIT"))
        QCoreApplication::exit(saved ? 0 : 1);
}

// TARVO_SCREENSHOT_UPLOAD=<file> with a file page: puts the file into the page's
// "Ed_UpgFile", presses its "Bt_OK" and saves the picture while the file moves (bytes so far
// against its size, once a quarter has moved), or after 30 s.
bool startUploadScreenshot(QDialog& page, const QString& path)
{
    const QString upload = qEnvironmentVariable("TARVO_SCREENSHOT_UPLOAD");
    auto* transferPage = qobject_cast<TransferPage*>(&page);
    auto* edit = page.findChild<QLineEdit*>(QStringLiteral("Ed_UpgFile"));
    auto* ok = page.findChild<QPushButton*>(QStringLiteral("Bt_OK"));
    if (upload.isEmpty() || !transferPage || !edit || !ok)
        return false;
    auto saved = std::make_shared<bool>(false);
    auto save = [&page, path, saved] {
        if (*saved)
            return;
        *saved = true;
        saveScreenshot(page, path);
    };
    QObject::connect(transferPage->transferServer(), &TransferServer::progress, &page,
                     [save](qint64 bytes, qint64 size) {
                         // A quarter of the way or more, and not yet complete.
                         if (bytes * 4 >= size && bytes < size)
                             save();
                     });
    QTimer::singleShot(30000, &page, save);
    edit->setText(upload);
    QTimer::singleShot(0, ok, &QPushButton::click);
    return true;
}

// TARVO_SCREENSHOT_LIVE=<N> with a page that has a live view: switches it on at a reading a
// second and saves the picture once its chart shows N readings, or after 60 s.
bool startLiveScreenshot(QDialog& page, const QString& path)
{
    const int readings = qEnvironmentVariableIntValue("TARVO_SCREENSHOT_LIVE");
    auto* live = page.findChild<QCheckBox*>(QStringLiteral("CB_Live"));
    auto* interval = page.findChild<QSpinBox*>(QStringLiteral("SE_LiveInterval"));
    auto* chart = page.findChild<LiveChart*>();
    if (readings <= 0 || !live || !interval || !chart)
        return false;
    interval->setValue(1);
    live->setChecked(true);
    auto* watch = new QTimer(&page);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(watch, &QTimer::timeout, &page, [&page, chart, watch, waited, readings, path] {
        qsizetype drawn = 0;
        for (const auto& run : chart->drawnRuns(0))
            drawn += run.size();
        if (drawn < readings && waited->elapsed() < 60000)
            return;
        watch->stop();
        saveScreenshot(page, path);
    });
    watch->start(100);
    return true;
}

// TARVO_SCREENSHOT_PAGE=<window class>: once the capability cells are read, opens that page
// without a modal loop and saves its picture (instead of the main window's) when its values
// have arrived, or after 20 s. With TARVO_SCREENSHOT_PRESS=<button>[,<button>...] the buttons
// are pressed in turn, each in the window on top once its values have arrived (the page, then
// the windows the presses open), and the picture is of the last window opened.
void arrangePageScreenshot(TMainForm& form, const QString& pageName, const QString& path)
{
    auto* timer = new QTimer(&form);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    auto page = std::make_shared<std::unique_ptr<QDialog>>();
    const QStringList presses =
        qEnvironmentVariable("TARVO_SCREENSHOT_PRESS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto pressed = std::make_shared<qsizetype>(0);
    auto shown = std::make_shared<QPointer<QWidget>>();
    const auto fail = [timer](const QString& text) {
        timer->stop();
        QTextStream(stderr) << "tarvo600: " << text << Qt::endl;
        QCoreApplication::exit(1);
    };
    QObject::connect(
        timer, &QTimer::timeout, &form,
        [&form, timer, waited, page, pageName, path, presses, pressed, shown, fail] {
            if (!*page) {
                if (!form.cell(QStringLiteral("Ed_FwVer")).startsWith(QLatin1Char('v')) &&
                    waited->elapsed() < 10000)
                    return;
                *page = PageRegistry::instance().create(pageName, form);
                if (!*page)
                    return fail(QStringLiteral("no page ") + pageName);
                (*page)->show();
                *shown = page->get();
                waited->restart();
                if (startUploadScreenshot(**page, path))
                    timer->stop();
                return;
            }
            // The window on top: the page, or the modal window a press opened.
            QWidget* top = QApplication::activeModalWidget();
            if (!top)
                top = page->get();
            if (top != *shown) {
                *shown = top;
                waited->restart();
                return;
            }
            auto* pageForm = qobject_cast<PageForm*>(top);
            if (pageForm && !pageForm->IsIdle() && waited->elapsed() < 20000)
                return;
            if (*pressed < presses.size()) {
                const QString name = presses.at((*pressed)++);
                auto* button = top->findChild<QAbstractButton*>(name);
                if (!button || !button->isEnabled())
                    return fail(QStringLiteral("no enabled button ") + name +
                                QStringLiteral(" in ") + top->objectName());
                waited->restart();
                // The press may open a modal window: its loop runs this timer on.
                QTimer::singleShot(0, button, &QAbstractButton::click);
                return;
            }
            timer->stop();
            if (auto* dialog = qobject_cast<QDialog*>(shown->data());
                dialog && startLiveScreenshot(*dialog, path))
                return;
            // One more round of events so that the last values are painted.
            QTimer::singleShot(300, &form, [shown, path] {
                if (*shown)
                    saveScreenshot(**shown, path);
            });
        });
    timer->start(100);
}

// TARVO_SCREENSHOT=<file>: saves a picture of the main window once the first answered poll
// has finished its flicker (or after 5 s without an answer).
void arrangeScreenshot(TMainForm& form)
{
    const QString path = qEnvironmentVariable("TARVO_SCREENSHOT");
    if (path.isEmpty())
        return;
    const QString pageName = qEnvironmentVariable("TARVO_SCREENSHOT_PAGE");
    if (!pageName.isEmpty()) {
        arrangePageScreenshot(form, pageName, path);
        return;
    }
    auto done = std::make_shared<bool>(false);
    auto save = [&form, path] { saveScreenshot(form, path); };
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

// --help and --version: the text on standard output, before any window system is needed.
// Returns the exit status, or none when the module is to start.
std::optional<int> answerProgramOptions(int argc, char* argv[])
{
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters.append(QString::fromLocal8Bit(argv[i]));
    QString text;
    switch (ProgramOptions::Find(parameters)) {
    case ProgramOptions::Request::None:
        return std::nullopt;
    case ProgramOptions::Request::Help:
        text = ProgramOptions::HelpText();
        break;
    case ProgramOptions::Request::Version:
        text = ProgramOptions::VersionText(QStringLiteral(TARVO_VERSION));
        break;
    }
    const QByteArray bytes = text.toLocal8Bit();
    // A text that could not be written (a full disk, a closed pipe) is a failure.
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
        std::fflush(stdout) == 0;
    return written ? 0 : 1;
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
    if (const auto status = answerProgramOptions(argc, argv))
        return *status;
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
