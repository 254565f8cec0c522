#include "binding/MessageSeam.h"

#include "snmp/RequestChain.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

namespace {
MessageSeam& builtinSeam()
{
    static MessageSeam seam;
    return seam;
}

std::unique_ptr<MessageSeam>& installedSeam()
{
    static std::unique_ptr<MessageSeam> seam;
    return seam;
}

MessageSeam& seamInForce()
{
    auto& installed = installedSeam();
    return installed ? *installed : builtinSeam();
}

// Whether parent's window is closing while its handler still runs (its request chain was
// cancelled): nothing more is shown for it.
bool closing(const QWidget* parent)
{
    if (!parent)
        return false;
    const std::shared_ptr<RequestChain> chain = RequestChain::of(parent->window());
    return chain && chain->isCancelled();
}

// Stands between the windows and the seam in force: a closing window's messages are dropped,
// its questions answered with the most cautious button and its modal windows and file
// choosers cancelled, so that the rest of its handler runs out without the user.
class ClosingWindowFilter : public MessageSeam
{
public:
    void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text) override
    {
        if (!closing(parent))
            seamInForce().showMessage(parent, icon, title, text);
    }
    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override
    {
        if (!closing(parent))
            return seamInForce().ask(parent, icon, title, text, buttons, defaultButton);
        for (QMessageBox::StandardButton cautious :
             {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close})
            if (buttons.testFlag(cautious))
                return cautious;
        return defaultButton;
    }
    int execModal(QDialog* dialog) override
    {
        if (closing(dialog->parentWidget()))
            return QDialog::Rejected;
        return seamInForce().execModal(dialog);
    }
    void beep() override { seamInForce().beep(); }
    QString chooseFile(QWidget* parent, FileChoice kind, const QString& title,
                       const QString& startPath, const QString& filter) override
    {
        if (closing(parent))
            return {};
        return seamInForce().chooseFile(parent, kind, title, startPath, filter);
    }
};
} // namespace

void MessageSeam::showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                              const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox::StandardButton MessageSeam::ask(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int MessageSeam::execModal(QDialog* dialog)
{
    return dialog->exec();
}

void MessageSeam::beep()
{
    QApplication::beep();
}

QString MessageSeam::chooseFile(QWidget* parent, FileChoice kind, const QString& title,
                                const QString& startPath, const QString& filter)
{
    // The toolkit's own dialog: it behaves the same on every desktop and in tests' offscreen
    // runs, and a save over an existing file is confirmed by the dialog itself.
    const QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    if (kind == FileChoice::Open)
        return QFileDialog::getOpenFileName(parent, title, startPath, filter, nullptr, options);
    return QFileDialog::getSaveFileName(parent, title, startPath, filter, nullptr, options);
}

MessageSeam& MessageSeam::current()
{
    static ClosingWindowFilter filter;
    return filter;
}

std::unique_ptr<MessageSeam> MessageSeam::install(std::unique_ptr<MessageSeam> seam)
{
    auto previous = std::move(installedSeam());
    installedSeam() = std::move(seam);
    return previous;
}
