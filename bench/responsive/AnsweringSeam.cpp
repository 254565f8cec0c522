/*
 * Each prompt is first passed to RecordingSeam to be recorded, then answered at once. Questions
 * get the first go-ahead button they offer. A modal window goes to pageRunner when isPage picks it
 * out, and is otherwise closed. A file chooser gets the file that matches its kind or filter.
 */
#include "AnsweringSeam.h"

#include "shell/TFM_Waiting.h"

QMessageBox::StandardButton AnsweringSeam::ask(QWidget* parent, QMessageBox::Icon icon,
                                               const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    RecordingSeam::ask(parent, icon, title, text, buttons, defaultButton);
    // Ok is tried before Yes, so a box offering both gets Ok. A question with neither, such as
    // No/Cancel, returns its own defaultButton.
    for (QMessageBox::StandardButton goAhead : {QMessageBox::Ok, QMessageBox::Yes})
        if (buttons.testFlag(goAhead))
            return goAhead;
    return defaultButton;
}

int AnsweringSeam::execModal(QDialog* dialog)
{
    if (pageRunner && isPage && isPage(dialog))
        return pageRunner(dialog);
    ++modalCount;
    // The Please-wait window is answered at once, as when the device is back; any other
    // window of a page is cancelled.
    if (qobject_cast<TFM_Waiting*>(dialog))
        return QDialog::Accepted;
    return QDialog::Rejected;
}

QString AnsweringSeam::chooseFile(QWidget* parent, FileChoice kind, const QString& title,
                                  const QString& startPath, const QString& filter)
{
    RecordingSeam::chooseFile(parent, kind, title, startPath, filter);
    if (kind == FileChoice::Save)
        return saveFile;
    if (filter.contains(QStringLiteral(".tfp")))
        return imageFile;
    if (filter.contains(QStringLiteral(".dcf")))
        return configurationFile;
    return {};
}
