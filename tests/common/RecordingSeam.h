#pragma once

#include "binding/MessageSeam.h"

#include <QDialog>
#include <QStringList>
#include <functional>

// A message seam for tests: records every message and beep, answers questions with
// a preset button, and hands modal windows to a callback instead of a modal loop.
class RecordingSeam : public MessageSeam
{
public:
    struct Message
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    void showMessage(QWidget*, QMessageBox::Icon icon, const QString& title,
                     const QString& text) override
    {
        messages.push_back({icon, title, text});
    }
    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        messages.push_back({icon, title, text});
        return answer;
    }
    int execModal(QDialog* dialog) override
    {
        ++modalCount;
        return onModal ? onModal(dialog) : int(QDialog::Rejected);
    }
    void beep() override { ++beeps; }
    // Answers file choosers from fileAnswers, first to last; an empty answer or none left
    // is a cancel.
    QString chooseFile(QWidget*, FileChoice kind, const QString& title, const QString&,
                       const QString& filter) override
    {
        fileRequests.push_back({kind, title, filter});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    struct FileRequest
    {
        FileChoice kind;
        QString title;
        QString filter;
    };

    QList<Message> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::function<int(QDialog*)> onModal;
    int modalCount = 0;
    int beeps = 0;
    QStringList fileAnswers;
    QList<FileRequest> fileRequests;
};

// Installs a RecordingSeam for the lifetime of a test and restores the previous seam.
class ScopedRecordingSeam
{
public:
    ScopedRecordingSeam()
    {
        auto seam = std::make_unique<RecordingSeam>();
        m_seam = seam.get();
        m_previous = MessageSeam::install(std::move(seam));
    }
    ~ScopedRecordingSeam() { MessageSeam::install(std::move(m_previous)); }
    RecordingSeam* operator->() const { return m_seam; }
    RecordingSeam& operator*() const { return *m_seam; }

private:
    RecordingSeam* m_seam;
    std::unique_ptr<MessageSeam> m_previous;
};
