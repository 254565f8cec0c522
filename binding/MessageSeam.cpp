#include "binding/MessageSeam.h"

#include <QApplication>
#include <QDialog>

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
