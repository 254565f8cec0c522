#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

class QDialog;
class QWidget;

// The one place where message boxes, modal windows and the beep are shown.
// Tests install their own seam to read messages and answer modal windows
// without entering a modal loop.
class MessageSeam
{
public:
    virtual ~MessageSeam() = default;

    // Shows a message box with an OK button; title and text exactly as given.
    virtual void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                             const QString& text);
    // Asks a question; returns the button pressed.
    virtual QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);
    // Runs a modal window and returns its result code.
    virtual int execModal(QDialog* dialog);
    // A short beep.
    virtual void beep();

    enum class FileChoice
    {
        Open, // an existing file to read
        Save  // a file to write (it may exist)
    };
    // Asks the user for a file; returns its path, or an empty text when the user cancelled.
    // filter as QFileDialog takes it ("Firmware image (*.tfp);;All files (*)"), may be empty.
    virtual QString chooseFile(QWidget* parent, FileChoice kind, const QString& title,
                               const QString& startPath, const QString& filter);

    // The seam in force (a plain one until a test installs another), behind a filter that
    // drops what a window shows while it closes during a wait (see WaitGate).
    static MessageSeam& current();
    // Installs a replacement and returns the previous one (null for the built-in).
    static std::unique_ptr<MessageSeam> install(std::unique_ptr<MessageSeam> seam);

    // Shortcuts through the current seam.
    static void warning(QWidget* parent, const QString& title, const QString& text)
    {
        current().showMessage(parent, QMessageBox::Warning, title, text);
    }
    static void error(QWidget* parent, const QString& title, const QString& text)
    {
        current().showMessage(parent, QMessageBox::Critical, title, text);
    }
    static void information(QWidget* parent, const QString& title, const QString& text)
    {
        current().showMessage(parent, QMessageBox::Information, title, text);
    }
    static QString openFile(QWidget* parent, const QString& title, const QString& startPath,
                            const QString& filter = {})
    {
        return current().chooseFile(parent, FileChoice::Open, title, startPath, filter);
    }
    static QString saveFile(QWidget* parent, const QString& title, const QString& startPath,
                            const QString& filter = {})
    {
        return current().chooseFile(parent, FileChoice::Save, title, startPath, filter);
    }
};
