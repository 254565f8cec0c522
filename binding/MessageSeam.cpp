#include "binding/MessageSeam.h"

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
    auto& installed = installedSeam();
    return installed ? *installed : builtinSeam();
}

std::unique_ptr<MessageSeam> MessageSeam::install(std::unique_ptr<MessageSeam> seam)
{
    auto previous = std::move(installedSeam());
    installedSeam() = std::move(seam);
    return previous;
}
