#pragma once

#include "pages/PageForm.h"
#include "pages/UnreadSettings.h"

class DeRAVARequest2Edits;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReadSequence;

// "Advanced \ Encryption": the radio's security in its compact form: the authentication
// method, WEP with four keys that are never shown, the WPA pass phrase, cipher and group key
// interval, and the DNS and RADIUS servers that WPA-EAP uses. A successful Apply restarts
// the device.
class TFM_Encrypt : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Encrypt(TMainForm& mainForm);
    ~TFM_Encrypt() override;

    static constexpr int kKeyCount = 4;

    // The authentication method by the text of its entry.
    enum Method
    {
        OpenSystem = 0, // also any text not listed below
        SharedKey = 1,
        OpenOrShared = 2,
        WpaPsk = 3,
        WpaEap = 4,
    };
    static Method MethodOf(const QString& authentication);

    void Bt_ApplyClick();
    void Bt_RefClick();

private:
    void buildControls();
    void formCreate();
    // Reads the security server; addresses it could not read are shown empty.
    void readServer(ReadSequence& reads);
    void dnsLessLayout();
    void keySizeFromValidKey();
    void keyDisplayRule();
    void authenticationListRule();
    void layoutRule();
    // Runs before an Apply with WPA-EAP; false when an input was refused.
    bool serverCheck();
    // Runs before an Apply with a WEP method and encryption on; false when a key was refused.
    bool keyLengthCheck();
    // The rows a Refresh reads: every bound row (an Apply switches rows off).
    void readBoundRows();
    void showPleaseWait();

    QString m_savedAuthentication;
    // Settings whose last read failed: Apply does not write them back.
    UnreadSettings m_unread;

    DeRAVARequest2Edits* m_securityRequest = nullptr;
    DeRAVARequest2Edits* m_passPhraseRequest = nullptr;
    DeRAVARequest2Edits* m_serverRequest = nullptr;
    DeRAVARequest2Edits* m_apModeRequest = nullptr;
    DeRAVARequest2Edits* m_codebaseRequest = nullptr;

    QTabWidget* PC_Encryption = nullptr;
    QWidget* TS_80211a = nullptr;
    QComboBox* CB_SecAutha = nullptr;
    QComboBox* CB_SecEncypa = nullptr;
    QComboBox* CB_SecValKeya = nullptr;
    QComboBox* CB_KeyTypeA = nullptr;
    QComboBox* CB_KeySizeA = nullptr;
    QGroupBox* GB_KeyTaba = nullptr;
    QLineEdit* Ed_Keya[kKeyCount] = {};
    QLineEdit* Ed_Keyt[kKeyCount] = {};
    QLineEdit* Ed_PassPha = nullptr;
    QComboBox* CB_CipherTypea = nullptr;
    QLineEdit* Ed_GKUIa = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QLineEdit* Ed_DNSIP = nullptr;
    QLabel* Label24 = nullptr;
    QLineEdit* Ed_DNS = nullptr;
    QLineEdit* Ed_RadiusSrv2 = nullptr;
    QLineEdit* Ed_RadiusSrv = nullptr;
    QLineEdit* Ed_RadiusPort = nullptr;
    QLineEdit* Ed_RadiusSec = nullptr;
    QComboBox* CB_11a_APM = nullptr;
    QLineEdit* Codebase = nullptr;
    QPushButton* Bt_Adv = nullptr;
    QPushButton* Bt_Ref = nullptr;
    QPushButton* Bt_Apply = nullptr;
    QPushButton* Bt_Cancel = nullptr;
};
