#pragma once

#include "pages/PageForm.h"

class QComboBox;
class QPushButton;

// "Tools \ System": restarts the device, or restores its factory settings and restarts it.
// The two hidden combo boxes carry the values written: Restart = True, and FactoryDefault
// True for a restore, False for a plain restart.
class TFM_Sytem : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Sytem(TMainForm& mainForm);

    // "Restart"
    void Button1Click();
    // "Restore"
    void Button2Click();

    QComboBox* CB_Restart = nullptr;
    QComboBox* CB_Restore = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    // Asks before anything is written; true when the user pressed OK.
    bool confirmReboot();
    // Writes the two values synchronously; true when the device took them.
    bool writeSystem(bool restore);

    DeRAVARequest2Edits* m_system = nullptr;
};
