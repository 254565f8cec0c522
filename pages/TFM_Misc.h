#pragma once

#include "pages/PageForm.h"

class QComboBox;
class QGroupBox;
class QPushButton;

// "Tools \ Misc.": the Telnet console on or off and its idle timeout. A write restarts the
// device.
class TFM_Misc : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Misc(TMainForm& mainForm);

    void Bt_RfreshClick();
    void Bt_ApplyClick();
    void CB_StatusChange();

    QGroupBox* GB_Telnet = nullptr;
    QComboBox* CB_Status = nullptr;
    QComboBox* CB_Timeout = nullptr;
    QPushButton* Bt_Rfresh = nullptr;
    QPushButton* Bt_Apply = nullptr;

private:
    // The timeout means nothing while Telnet is off.
    void timeoutRule();

    DeRAVARequest2Edits* m_console = nullptr;
};
