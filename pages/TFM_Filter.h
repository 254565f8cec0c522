#pragma once

#include "pages/PageForm.h"

class DeRAVARequest2Edits;
class QComboBox;
class QPushButton;
class QTabWidget;

// "Advanced \ Filter": wireless access control by MAC list, internal station connection and
// Ethernet-to-WLAN access of the radio; opens the MAC list window. A write restarts the device.
class TFM_Filter : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Filter(TMainForm& mainForm);
    ~TFM_Filter() override;

    void Bt_ApplyClick();
    void Bt_RefreshClick();
    void Bt_CloseClick();
    void CB_ACaChange();
    void Bt_MacTabaClick();

private:
    void FormCreate();
    // Reads the device; Apply is offered only while the shown values are the device's.
    void readSettings();
    void buttonRule();

    DeRAVARequest2Edits* m_filter = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* CB_ACa = nullptr;
    QComboBox* CB_InSCa = nullptr;
    QComboBox* CB_E2WAa = nullptr;
    QComboBox* CB_InSCBa = nullptr;
    QPushButton* Bt_MacTaba = nullptr;
    QPushButton* Bt_Apply = nullptr;
    QPushButton* Bt_Refresh = nullptr;
    QPushButton* Bt_Close = nullptr;
};
