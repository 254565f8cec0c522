#pragma once

#include "common/RecordingSeam.h"

#include <QString>
#include <functional>

// The message seam of the benchmark: records every message box, question, modal window and
// file chooser, and answers them at once as a user who goes ahead would: questions with OK or
// Yes, file choosers with the files given here, the Please-wait window and the page's other
// modal windows by closing them. The page window itself (the modal window a menu command
// opens) is handed to pageRunner, which runs it for real.
class AnsweringSeam : public RecordingSeam
{
public:
    // Runs the page's own modal loop and returns its result (not counted in modalCount);
    // null: pages are answered too.
    std::function<int(QDialog* page)> pageRunner;
    // Whether a modal window is the page a menu command opens.
    std::function<bool(QDialog* dialog)> isPage;

    // Files handed to the file choosers: an image to open (".tfp"), a configuration file to
    // open (".dcf"), a place to save to.
    QString imageFile;
    QString configurationFile;
    QString saveFile;

    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    int execModal(QDialog* dialog) override;
    QString chooseFile(QWidget* parent, FileChoice kind, const QString& title,
                       const QString& startPath, const QString& filter) override;
};
