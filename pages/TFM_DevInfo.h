#pragma once

#include "pages/PageForm.h"

class QLineEdit;
class QPushButton;
class QComboBox;
class QTabWidget;

// "Status \ Device Info": a summary of the radio (SSID, channel, super mode, rate,
// security), the firmware and MAC address, and the Ethernet address settings. Read only.
class TFM_DevInfo : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_DevInfo(TMainForm& mainForm);

    void Bt_RefaClick();

    QTabWidget* PC_WirlessTraffic = nullptr;
    QWidget* TabSheetA = nullptr;
    QLineEdit* Ed_SSIDa = nullptr;
    QLineEdit* Ed_Channela = nullptr;
    QLineEdit* Ed_SupModa = nullptr;   // hidden: the super mode as read
    QLineEdit* Ed_SupModusa = nullptr; // the super mode as shown
    QLineEdit* Ed_DatRata = nullptr;
    QLineEdit* Ed_SecLevAutha = nullptr;
    QLineEdit* Ed_SecLevPria = nullptr;
    QPushButton* Bt_Refa = nullptr;
    QLineEdit* Ed_Firmware = nullptr;
    QLineEdit* Ed_Mac = nullptr;
    QLineEdit* Ed_GetIP = nullptr;
    QLineEdit* Ed_IPaddr = nullptr;
    QLineEdit* Ed_SubMask = nullptr;
    QLineEdit* Ed_Gate = nullptr;
    QComboBox* CB_ApModea = nullptr; // hidden: the radio's mode

private:
    void build();
    void readAll();
    // The super mode in the words that suit the device's generation and mode.
    QString shownSuperMode() const;

    DeRAVARequest2Edits* m_radio = nullptr;
    // The reads the shown super mode is derived from succeeded.
    bool m_superModeRead = false;
    bool m_radioRead = false;
    bool m_modeRead = false;
};
