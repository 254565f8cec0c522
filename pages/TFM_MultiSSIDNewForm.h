#pragma once

#include "pages/PageForm.h"
#include "pages/UnreadSettings.h"

#include <QString>
#include <array>

class DeRAVAError;
class DeRAVARequest2Edits;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Advanced \ Multi-SSID for devices with the multi-SSID table: the primary SSID and seven
// secondary SSIDs, each with its own state, SSID, security and VLAN ID. The page switches the
// multi-SSID and VLAN functions, lists the enabled SSIDs, and edits one SSID at a time: Save
// writes it in two steps (the SSID first, then the rest of the row), Delete disables a
// secondary SSID, Apply writes the two switches and restarts the device.
class TFM_MultiSSIDNewForm : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_MultiSSIDNewForm(TMainForm& mainForm);
    ~TFM_MultiSSIDNewForm() override;

private:
    // Rows of the multi-SSID table request (also the columns of the hidden table view).
    enum Row
    {
        kIfIndex = 0,
        kSsidIndex = 1,
        kState = 2,
        kSsid = 3,
        kAuth = 4,
        kEncryption = 5,
        kKeyIndex = 6,
        kKey = 7,
        kVlanTag = 8,
        kCipher = 9,
        kPassPhrase = 10,
        kKeyType = 11,
        kRowCount = 12
    };
    // What the WEP key check decided.
    enum class KeyOutcome
    {
        Refused,
        NotEdited,
        Unchanged,
        Changed
    };

    void buildControls();
    void FormCreate();

    // --- handlers ---
    void CB_IdxChange();
    void LV_MultiSSID_UserClick();
    void IfEnabMuSSIDClick();
    void CB_VLanStateClick();
    void CB_SecChange();
    void CB_SecShowChange();
    void CB_IdxTmpChange();
    void CB_KeySizeChange();
    void SaveButtonClick();
    void DelButtonClick();
    void ApplyBtnClick();
    void readDone(DeRAVAError* error);
    void saveDone(DeRAVAError* error);

    // --- rules ---
    void rebuildUserList();
    void securityListRule();
    void groupBoxRule();
    void keyLengthRule();
    void enableRule();
    void firstEnableWarning();
    KeyOutcome keyCheck();
    bool saveSecondary();
    // Both switches were read (a save and an Apply write them); refuses otherwise.
    bool switchesRead();
    // Writes the multi-SSID and VLAN switches (a save's first step); "Set error!" when the
    // device refused one.
    bool writeSwitches();
    // Starts an apply of the table request without refresh; on a refusal the page may close
    // again and the reason is shown.
    bool startTableApply();
    void setRowAccess(int from, int to, quint32 access);
    void setRowAccess(int row, quint32 access) { setRowAccess(row, row, access); }
    void restoreRowAccess();
    void setMayClose(bool mayClose);

    // --- helpers ---
    QTreeWidgetItem* tableRow(int row) const;
    QString tableCell(int row, int column) const;
    int selectedIndex() const;
    int secIndex() const;
    bool keySettingShown() const;
    bool pskShown() const;
    // A user-list line's table row: 0 for "Primary", the digit after "Multi-SSID" otherwise.
    static int userLineRow(const QString& caption);

    // Bound requests (owned by the page).
    DeRAVARequest2Edits* m_modeRequest = nullptr;
    DeRAVARequest2Edits* m_switchRequest = nullptr;
    DeRAVARequest2Edits* m_vlanRequest = nullptr;
    DeRAVARequest2Edits* m_groupKeyRequest = nullptr;
    DeRAVARequest2Edits* m_radiusRequest = nullptr;
    DeRAVARequest2Edits* m_tableRequest = nullptr;

    // Page state.
    bool m_firstEnableWarning = false;
    bool m_vlanEnabled = false;
    bool m_radiusRead = false;
    // Settings whose last read failed.
    UnreadSettings m_unread;
    QString m_savedGroupKey;
    int m_savePhase = 0;
    std::array<quint32, kRowCount> m_savedAccess{};
    bool m_wpaInUse = false;
    bool m_listClick = false;

    // Controls.
    QCheckBox* IfEnabMuSSID = nullptr;
    QCheckBox* CB_VLanState = nullptr;
    QComboBox* BandComboBox = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* CB_Idx = nullptr;
    QLineEdit* Ed_SSID = nullptr;
    QComboBox* CB_Sec = nullptr;
    QComboBox* CB_SecShow = nullptr;
    QLineEdit* Ed_WLANID = nullptr;
    QPushButton* SaveButton = nullptr;
    QLabel* Lab_IfIdx = nullptr;
    QLabel* Lab_Idx = nullptr;
    QGroupBox* GP_KeySetting = nullptr;
    QComboBox* CB_KeyType = nullptr;
    QComboBox* CB_KeySize = nullptr;
    QLineEdit* Ed_KeyValue = nullptr;
    QComboBox* CB_IdxTmp = nullptr;
    QComboBox* CB_KeyIndex = nullptr;
    QGroupBox* GP_PSK = nullptr;
    QComboBox* CB_CipherType = nullptr;
    QLineEdit* Ed_GrpKey = nullptr;
    QLabel* Lab_PassPhrase = nullptr;
    QLineEdit* Ed_PassPhrase = nullptr;
    QLabel* Lab_RadiusServ = nullptr;
    QLineEdit* Ed_RiduisServ = nullptr;
    QLabel* Lab_RadiusPort = nullptr;
    QLineEdit* Ed_RadiusPort = nullptr;
    QLabel* Lab_RadiusSec = nullptr;
    QLineEdit* Ed_RadiusSec = nullptr;
    QGroupBox* MultiGroupBox = nullptr;
    QTreeWidget* LV_MultiSSID_User = nullptr;
    QPushButton* DelButton = nullptr;
    QTreeWidget* MulSSIDListView = nullptr;
    QComboBox* CB_MultiIndex = nullptr;
    QComboBox* CB_Security = nullptr;
    QComboBox* CB_Encry = nullptr;
    QComboBox* CB_IdvState = nullptr;
    QComboBox* CB_ApMode = nullptr;
    QComboBox* CB_SuperMode = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
