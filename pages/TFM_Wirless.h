#pragma once

#include "pages/PageForm.h"
#include "pages/UnreadSettings.h"
#include "pages/WirelessApRole.h"

#include <QSet>
#include <QString>
#include <array>

class DeRAVARequest2Edits;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class WirelessSecurity;
class WirelessSurvey;

// Home \ Wireless: SSID, channel, Super G, AP mode with the WDS and repeater addresses, the
// site survey, and the radio's security (WEP keys, pass phrase, RADIUS) checked against the
// multi-SSID settings. Older firmware gets a reduced layout: SSID, broadcast, channel and
// Super G only. The security settings (WirelessSecurity) and the site survey (WirelessSurvey)
// are parts the page owns; the page calls them at its creation, Refresh and Apply steps.
class TFM_Wirless : public PageForm
{
    Q_OBJECT

public:
    using ApRole = WirelessApRole;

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
    void buildHiddenControls(QWidget* tab);
    void createFullRequests();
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
    // The rules that follow a Refresh.
    void afterRefreshRules();

    // --- checks of Apply ---
    bool ssidChecks(QLineEdit* edit);
    bool duplicateMacCheck();
    bool modeCheck();
    void relayoutAndEnd();

    // Capabilities as the page was created.
    int m_newMulti = 0;
    int m_turbo = 0;
    int m_delFunction = 0;
    bool m_full = true;

    // Page state.
    bool m_autoScanPresent = false;
    // Settings whose last read failed: Apply writes nothing while one of them is unread.
    UnreadSettings m_unread;
    bool m_surveyAllowed = true;
    bool m_filling = false;
    QString m_savedRootMac, m_savedRepeaterSsid;

    // Rows each apply writes, chosen by the checks.
    QSet<int> m_apModeRows, m_repeaterRows;

    // Parts of the page (children of it).
    WirelessSecurity* m_securityPart = nullptr;
    WirelessSurvey* m_surveyPart = nullptr;

    // Requests (owned by PageForm).
    DeRAVARequest2Edits* m_basic = nullptr;
    DeRAVARequest2Edits* m_superMode = nullptr;
    DeRAVARequest2Edits* m_dynChannels = nullptr;
    DeRAVARequest2Edits* m_statChannels = nullptr;
    DeRAVARequest2Edits* m_radio = nullptr;
    DeRAVARequest2Edits* m_autoScan = nullptr;
    DeRAVARequest2Edits* m_apMode = nullptr;
    DeRAVARequest2Edits* m_repeater = nullptr;

    // Controls.
    QTabWidget* PC_Wirless = nullptr;
    QWidget* TS_11a = nullptr;
    QWidget* TS_11g = nullptr;
    QPushButton *Bt_Apply = nullptr, *Bt_Refresh = nullptr, *Bt_Close = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label24 = nullptr, *ED_ApMode = nullptr;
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
    QComboBox* CbxRadio = nullptr;
    // Second tab (instance 2): never shown.
    QLineEdit *Ed_SSIDg = nullptr, *Ed_Chang = nullptr, *Ed_ChanListg = nullptr,
              *Ed_RaFreqg = nullptr;
    QComboBox *CB_SSIDBcastg = nullptr, *CB_Chang = nullptr;
};
