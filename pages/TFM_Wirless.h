#pragma once

#include "pages/PageForm.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

class DeRAVARequest2Controls;
class DeRAVARequest2Edits;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct DeRAVAError;

// Home \ Wireless: SSID, channel, Super G, AP mode with the WDS and repeater addresses, the
// site survey, and the radio's security (WEP keys, pass phrase, RADIUS) checked against the
// multi-SSID settings. Older firmware gets a reduced layout: SSID, broadcast, channel and
// Super G only.
class TFM_Wirless : public PageForm
{
    Q_OBJECT

public:
    // What the entries of the AP-mode list stand for; the rules follow the entry's meaning,
    // not its position, so that a list without some entries still works.
    enum class ApRole
    {
        None = -1,
        AccessPoint = 0,
        WdsWithAp = 1,
        Wds = 2,
        Repeater = 3,
        Client = 4
    };

    explicit TFM_Wirless(TMainForm& mainForm);
    ~TFM_Wirless() override;

    bool IsFullLayout() const { return m_full; }
    ApRole Role() const;

    // --- handlers ---
    void Bt_ApplyClick();
    void Bt_RefreshClick();
    void SiteScanClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // --- building ---
    void buildControls();
    void buildSecurityControls(QWidget* tab, class QVBoxLayout* column);
    void buildHiddenControls(QWidget* tab);
    void createFullRequests();
    void createSecurityRequests();
    void createBasicRequests();
    void applyReducedLayout();

    // --- rules of the basic part ---
    bool buildChannelCombo(QComboBox* combo, const QString& list, const QString& current);
    void chooseChannelList();
    void superModeChanged();
    void repeaterSuperGRule();
    void rebuildModeList();
    void selectModeFromDevice();
    void apModeLayout();
    void macRelayout();
    void emptyZeroMacs();
    void apModeChanged();
    void channelScanRule();
    void refreshRepeaterSaved();
    void setMaxLengths();

    // --- rules of the security part ---
    int methodIndexOf(const QString& entry) const;
    QString entryForMethod(int method) const;
    void syncAuthFromTemp();
    void authenticationList();
    void pskCipherList();
    void settingsGroupRule();
    void keyLists();
    void keyEditStates();
    void keyLengths();
    void keyDisplayConversion();
    void validKeyListRule();
    QLineEdit* validKeyEdit() const;
    int validKeyNumber() const;
    void refreshSecurity();
    void storeRadiusSaved();
    void afterRefreshRules();

    // --- checks and applies ---
    bool ssidChecks(QLineEdit* edit);
    bool primarySsidCheck();
    bool duplicateMacCheck();
    bool modeCheck();
    bool securityCheck();
    bool wepKeyCheck();
    bool guestKeyIndexCheck();
    bool guestStep();
    bool multiSsidStep();
    bool securityApply();
    bool applyRows(DeRAVARequest2Edits* request, const QSet<int>& rows);
    void relayoutAndEnd();

    // --- site survey ---
    void startSurvey();
    void siteScanDone(DeRAVAError* error);
    void surveyDone(DeRAVAError* error);
    void lockForSurvey(bool locked);
    void surveyRowClicked(QTreeWidgetItem* item);

    struct MultiRow
    {
        QString state, ssid, auth, encryption, keyIndex;
    };
    QList<MultiRow> multiRows() const;
    QString columnText(QTreeWidget* list, DeRAVARequest2Edits* request, QTreeWidgetItem* item,
                       int variable) const;

    // Capabilities as the page was created.
    int m_newMulti = 0;
    int m_turbo = 0;
    int m_keyTypeSup = 0;
    int m_delFunction = 0;
    bool m_full = true;
    bool m_guestRequests = false;

    // Page state.
    bool m_autoScanPresent = false;
    // Whether the last read of these settings succeeded: Apply writes only what was read.
    bool m_basicRead = false;
    bool m_apModeRead = false;
    bool m_securityRead = false;
    bool m_keyTypePresent = false;
    bool m_surveyAllowed = true;
    bool m_filling = false;
    QString m_savedRootMac, m_savedRepeaterSsid;
    QString m_savedValidKey, m_savedMethod;
    QString m_savedGroupKey, m_savedCipher;

    // Rows each apply writes, chosen by the checks.
    QSet<int> m_apModeRows, m_repeaterRows, m_securityRows, m_passRows, m_radiusRows;

    // Requests (owned by PageForm).
    DeRAVARequest2Edits* m_basic = nullptr;
    DeRAVARequest2Edits* m_superMode = nullptr;
    DeRAVARequest2Edits* m_dynChannels = nullptr;
    DeRAVARequest2Edits* m_statChannels = nullptr;
    DeRAVARequest2Edits* m_radio = nullptr;
    DeRAVARequest2Edits* m_autoScan = nullptr;
    DeRAVARequest2Edits* m_apMode = nullptr;
    DeRAVARequest2Edits* m_repeater = nullptr;
    DeRAVARequest2Edits* m_siteScan = nullptr;
    DeRAVARequest2Edits* m_survey = nullptr;
    DeRAVARequest2Edits* m_security = nullptr;
    DeRAVARequest2Edits* m_keyType = nullptr;
    DeRAVARequest2Edits* m_radius = nullptr;
    DeRAVARequest2Edits* m_passPhrase = nullptr;
    DeRAVARequest2Edits* m_guestState = nullptr;
    DeRAVARequest2Edits* m_guestKeyIndex = nullptr;
    DeRAVARequest2Edits* m_multiState = nullptr;
    DeRAVARequest2Edits* m_multiTable = nullptr;
    DeRAVARequest2Edits* m_multiEncryption = nullptr;
    DeRAVARequest2Edits* m_multiAuth = nullptr;

    // Controls.
    QTabWidget* PC_Wirless = nullptr;
    QWidget* TS_11a = nullptr;
    QWidget* TS_11g = nullptr;
    QPushButton *Bt_Apply = nullptr, *Bt_Refresh = nullptr, *Bt_Close = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label24 = nullptr, *ED_ApMode = nullptr,
           *Authentication = nullptr;
    QLineEdit* Ed_SSIDa = nullptr;
    QComboBox* CB_SSIDBcasta = nullptr;
    QComboBox* CB_Chana = nullptr;
    QLineEdit *Ed_Chana = nullptr, *Ed_ChanLista = nullptr, *Ed_RaFreqa = nullptr;
    QCheckBox* CB_AuSc = nullptr;
    QLineEdit *Ed_DynChLista = nullptr, *Ed_StatChLista = nullptr;
    QComboBox *AD_SuperMode = nullptr, *CB_SuModeRpt = nullptr, *CB_SupModeusa = nullptr;
    QComboBox *ED_APModeTempComboBox = nullptr, *ED_APModeComboBox = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    std::array<QLineEdit*, 8> Ed_ReMAddra{};
    QLineEdit *Ed_RoMAddra0 = nullptr, *Ed_SSID = nullptr, *Ed_CRoMAddra0 = nullptr;
    QPushButton* SiteScan = nullptr;
    QTreeWidget* SiteServeyListView = nullptr;
    QComboBox *SiteScanComboBox = nullptr, *CbxRadio = nullptr;
    // Second tab (instance 2): never shown.
    QLineEdit *Ed_SSIDg = nullptr, *Ed_Chang = nullptr, *Ed_ChanListg = nullptr,
              *Ed_RaFreqg = nullptr;
    QComboBox *CB_SSIDBcastg = nullptr, *CB_Chang = nullptr;
    // Security.
    QComboBox *Ed_SecAuthaTemp = nullptr, *Ed_SecAutha = nullptr;
    QGroupBox *GroupBox4 = nullptr, *GroupBox5 = nullptr, *GroupBox6 = nullptr;
    QComboBox *Ed_SecEncypa = nullptr, *Ed_KeyType = nullptr, *Ed_KeySize = nullptr,
              *Ed_SecValKeya = nullptr;
    std::array<QLineEdit*, 4> Ed_Key{};
    QComboBox* CiphertypeComboBox = nullptr;
    QLineEdit *GroupKeyEdit = nullptr, *RadiusServerEdit = nullptr, *RadiusportEdit = nullptr,
              *RadiusSecretEdit = nullptr;
    QComboBox* CipherforPSKBox = nullptr;
    QLineEdit *GroupKeyPSKEdit = nullptr, *PassPhrasePSKEdit = nullptr;
    QComboBox* Master_ComboBox = nullptr;
    std::array<QComboBox*, 3> Guest_ComboBox{}, GuestEncry_ComboBox{}, GuestKeyIndex_ComboBox{};
    QComboBox* CB_MultEnable = nullptr;
    QTreeWidget* LV_Multi2 = nullptr;
    std::array<QComboBox*, 7> CB_MultEncyt{}, CB_MultiAuth{};
};
