#pragma once

#include "transfer/LogLine.h"
#include "transfer/TransferPage.h"

#include <QStringList>

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class TLogSetForm;
struct DeRAVAError;

// "Status \ Log": fetches the device's log as a file through the page's own TFTP server and
// shows it as a table (time, type, message); clears the device's log; opens the log settings.
//
// "Get Log" announces the one file the device is to write, tells the device where to send its
// log, and waits for the transfer: the log is shown when the server reports that file complete.
// A transfer that fails, or that has not begun or made progress for GetDeadline seconds, ends
// with "Get fail." and nothing is read from disk; the previous file there is never shown as if
// it were fresh. A transfer arriving after that is refused.
class TLogForm : public TransferPage
{
    Q_OBJECT

public:
    using LogRow = LogLine::Row;

    explicit TLogForm(TMainForm& mainForm);
    ~TLogForm() override;

    // "time<TAB>[type]message" (see LogLine::Parse).
    static LogRow ParseLogLine(const QString& line) { return LogLine::Parse(line); }
    // The log file the device writes (LogFolder() and "LogFile.RD"), module-wide.
    static QString LogFilePath();
    // The folder of the log file: the program's folder, unless the module may not write there
    // or it is a folder of the system's shared by all programs (/usr/bin for the installed
    // module); then, and without a program folder, the working folder.
    static QString LogFolder(const QString& programDirectory);

    // "Clear"
    void Clear_BtnClick();
    // "Log Settings"
    void SetBtnClick();
    // "Get Log"
    void GetBtnClick();
    // "Close"
    void CloseBtnClick();
    // One tick of Timer1 while a log is awaited.
    void Timer1Timer();

    // True while a "Get Log" waits for the device's file.
    bool IsGettingLog() const { return m_waiting; }
    // Also waits for the device's file.
    bool IsIdle() const override;
    // Seconds a transfer may take to begin, and between two of its blocks.
    int GetDeadline = 5;

    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTreeWidget* ViewListView = nullptr;
    QWidget* ButtonPanel = nullptr;
    QPushButton* Clear_Btn = nullptr;
    QPushButton* SetBtn = nullptr;
    QPushButton* GetBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QStringList LBLog; // raw lines of the last log file loaded
    QLineEdit* ServerEdit = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QComboBox* GetCoBox = nullptr;
    QComboBox* Bt_Clear = nullptr;
    QTimer* Timer1 = nullptr;
    TLogSetForm* LogSetForm = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeButtons();
    // Builds the requests; false when one of them could not be created.
    bool buildRequests();
    // The announced log file moved (bytes so far) or its transfer ended.
    void onProgress();
    void onFinished(bool ok);
    // Ends the wait: the file is read only after a complete transfer.
    void finishGet(bool transferred);
    // Replaces LBLog with the file's lines; false when it cannot be read.
    bool loadFile(const QString& path);
    // Fills the table from LBLog and enables "Log Settings".
    void showLog();
    void clearDone(DeRAVAError* error);

    DeRAVARequest2Edits* m_fetch = nullptr;
    DeRAVARequest2Edits* m_settings = nullptr;
    DeRAVARequest2Edits* m_clear = nullptr;
    bool m_waiting = false;
    int m_countdown = 0;
    QString m_expected; // path the device is to write
};
