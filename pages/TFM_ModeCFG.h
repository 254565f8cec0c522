#pragma once

#include "pages/PageForm.h"
#include "pages/UnreadSettings.h"

class DeRAVARequest2Edits;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Advanced \ Mode": the operating mode of the radio (access point, bridges, repeater,
// client) and the addresses the modes need. The radio's authentication may narrow the modes
// offered. A successful write restarts the device.
class TFM_ModeCFG : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_ModeCFG(TMainForm& mainForm);
    ~TFM_ModeCFG() override;

    static constexpr int kRemoteCount = 8;

    // Items of CB_11a_APM, in the order of the mode options.
    enum ApMode
    {
        AccessPoint = 0,
        PtPBridge = 1,
        PtMPBridge = 2,
        UniversalRepeater = 3,
        WirelessClient = 4,
    };

    void Bt_ApplyClick();
    void Bt_RefreshClick();
    void CB_11a_APMChange();
    void CB_11a_APMTempChange();

private:
    void buildControls();
    void formCreate();
    // With firmware 1.x the repeater's and the client's root addresses share one place.
    void rootAddressBox();
    void presentationRule();
    void narrowingRule();
    // The narrowed list's choice selects the mode; false when it names none.
    void mapNarrowedMode();
    // The write selection of the Apply click; false when an input was refused.
    bool selectRowsToWrite();
    void emptyZeroMacs();
    QList<QLineEdit*> macEdits() const;

    bool m_oldFirmware = false;
    bool m_stringVariant = false;
    bool m_narrowed = false;
    // Settings whose last read failed: Apply writes nothing while one is unread.
    UnreadSettings m_unread;

    DeRAVARequest2Edits* m_modeRequest = nullptr;
    DeRAVARequest2Edits* m_securityRequest = nullptr;

    QTabWidget* PC_Mode = nullptr;
    QWidget* TS_80211a = nullptr;
    QComboBox* CB_11a_APM = nullptr;
    QComboBox* CB_11a_APMTemp = nullptr;
    QLineEdit* Ed_ReMAddra[kRemoteCount] = {};
    QLineEdit* Ed_RoMAddra0 = nullptr;
    QLineEdit* Ed_CRoMAddra0 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Ed_SSID = nullptr;
    QComboBox* CB_SecAutha = nullptr;
    QPushButton* Bt_Apply = nullptr;
    QPushButton* Bt_Refresh = nullptr;
    QPushButton* Bt_Close = nullptr;
};
