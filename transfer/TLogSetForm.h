#pragma once

#include <QDialog>

class DeRAVARequest2Edits;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TMainForm;
struct DeRAVAError;

// "Status \ Log \  Log Setting": which kinds of activity the device logs and the remote log
// server. The log page owns the request bound to these controls and hands it over; Apply
// checks the server address, writes the settings and, once the device took them, covers its
// restart with the Please-wait window.
class TLogSetForm : public QDialog
{
    Q_OBJECT

public:
    TLogSetForm(TMainForm& mainForm, QWidget* parent);

    // The settings request (owned by the log page); null when it could not be created.
    void SetRequest(DeRAVARequest2Edits* request);

    // "Apply"
    void Button2Click();
    // "Cancel"
    void Button1Click();
    // Completion of the settings write.
    void SettingsDone(DeRAVAError* error);

    QLineEdit* LogServerEdit = nullptr;
    QCheckBox* SysLevCeBox = nullptr;
    QCheckBox* WirelessLevCeBox = nullptr;
    QCheckBox* NoticeLevCeBox = nullptr;
    QComboBox* LocalStateComBox = nullptr;
    QComboBox* RemoteStateComBox = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    TMainForm& m_mainForm;
    DeRAVARequest2Edits* m_request = nullptr;
};
