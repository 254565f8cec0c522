#pragma once

#include "pages/PageForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Advanced \ Grouping": load balancing with a per-access-point user limit, link integrity
// and the Ethernet link status. The settings can be changed only while the radio works as
// an access point; a write restarts the device.
class TFM_Group : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Group(TMainForm& mainForm);

    void Bt_ApplyClick();
    void Bt_RefreshClick();
    void Bt_CancelClick();
    void CB_LoadBChange();

    QLabel* Label5 = nullptr;
    QComboBox* CB_LoadB = nullptr;
    QLineEdit* Ed_UsrL = nullptr;
    QComboBox* CB_LinkInt = nullptr;
    QLineEdit* Ed_EthLS = nullptr;
    QComboBox* CB_APMode = nullptr;
    QPushButton* Bt_Apply = nullptr;
    QPushButton* Bt_Refresh = nullptr;
    QPushButton* Bt_Cancel = nullptr;

private:
    // Which settings may be changed now, from the radio's mode and the load balance.
    void groupingRule();

    DeRAVARequest2Edits* m_grouping = nullptr;
    DeRAVARequest2Edits* m_mode = nullptr;
};
