#pragma once

#include "pages/UnreadSettings.h"
#include "pages/WirelessApRole.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>

class DeRAVARequest2Edits;
class PageForm;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// The radio's security on the Wireless page: the authentication, WEP keys, the pass-phrase
// and RADIUS settings, and the checks that keep the primary SSID consistent with the guest
// SSIDs of older firmware and the multi-SSID table of newer firmware. The page owns it, calls
// it at its creation, Refresh and Apply steps, and tells it the AP-mode entry and Super G
// choice through the controls it names.
class WirelessSecurity : public QObject
{
    Q_OBJECT

public:
    // The page's controls the security rules read.
    struct PageControls
    {
        QComboBox* modeList = nullptr;    // the AP-mode entry the user chose
        QComboBox* superMode = nullptr;   // Super G
        QLineEdit* primarySsid = nullptr; // the primary SSID
    };

    // full: the page has its full layout (the rules run only there).
    WirelessSecurity(PageForm& page, const PageControls& controls, bool full);
    ~WirelessSecurity() override;

    // --- building ---
    // The authentication row and the key, RADIUS and pass-phrase groups, added to column;
    // captions line up with those of basics, whose widest is widestCaption.
    void BuildControls(QWidget* tab, QVBoxLayout* column, QGridLayout* basics,
                       QWidget* widestCaption);
    // The hidden controls of the guest SSIDs and the multi-SSID table.
    void BuildHiddenControls(QWidget* tab);
    // The reduced layout shows no security.
    void Hide();
    // Creates and reads the security, key-type, guest or multi-SSID, RADIUS and pass-phrase
    // requests.
    void CreateRequests();
    // Creates and reads the secondary SSIDs' encryption request, creates their
    // authentication request (newer firmware only).
    void CreateMultiSsidRequests();
    bool HasRequests() const { return m_security != nullptr; }

    // --- rules ---
    void KeyLists();
    void KeyEditStates();
    void KeyLengths();
    void KeyDisplayConversion();
    void SettingsGroupRule();
    void AuthenticationList();
    void PskCipherList();
    void SetMaxLengths();
    // The bound authentication follows the entry chosen in the visible list.
    void SyncAuthFromTemp();
    // Reads the security settings again (the page's Refresh).
    void Refresh();
    // The settings Apply writes were read at their last refresh.
    bool IsRead() const { return m_security && m_securityRead && m_unread.AllRead(); }
    // The device's multi-SSID function is on.
    bool MultiSsidOn() const;

    // --- checks and writes of Apply ---
    bool PrimarySsidCheck();
    bool SecurityCheck();
    bool GuestStep();
    bool MultiSsidStep();
    bool Apply();
    // Writes the key type when the device has one; true when there is nothing to write.
    bool ApplyKeyType();

private:
    WirelessApRole role() const;
    QString modeText() const;
    int methodIndexOf(const QString& entry) const;
    QString entryForMethod(int method) const;
    void validKeyListRule();
    QLineEdit* validKeyEdit() const;
    int validKeyNumber() const;
    void refreshSecurity();
    void storeRadiusSaved();
    bool wepKeyCheck();
    bool guestKeyIndexCheck();

    struct MultiRow
    {
        QString state, ssid, auth, encryption, keyIndex;
    };
    QList<MultiRow> multiRows() const;

    PageForm& m_page;
    PageControls m_controls;
    bool m_full = true;
    // Capabilities as the page was created.
    int m_newMulti = 0;
    int m_keyTypeSup = 0;
    bool m_guestRequests = false;

    bool m_securityRead = false;
    // Settings whose last read failed.
    UnreadSettings m_unread;
    bool m_keyTypePresent = false;
    bool m_filling = false;
    QString m_savedValidKey, m_savedMethod;
    QString m_savedGroupKey, m_savedCipher;
    // Rows each apply writes, chosen by the checks.
    QSet<int> m_securityRows, m_passRows, m_radiusRows;

    // Requests (owned by the page).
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

    // Controls (children of the page's tab).
    QLabel* Authentication = nullptr;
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
