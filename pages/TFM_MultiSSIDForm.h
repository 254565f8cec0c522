#pragma once

#include "pages/PageForm.h"
#include "pages/UnreadSettings.h"

#include <array>

class DeRAVARequest2Edits;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Advanced\Multi-SSID for devices with a fixed set of SSIDs: the master SSID shown read-only
// and three guest SSIDs, each with its own SSID, WEP security, key and VLAN group ID, and the
// device's VLAN switch. Apply checks everything, writes the SSIDs one request after the other
// (stopping at the first failure) and restarts the device.
class TFM_MultiSSIDForm : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_MultiSSIDForm(TMainForm& mainForm);
    ~TFM_MultiSSIDForm() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kGuestCount = 3;

    // The controls and the request of one guest SSID.
    struct Guest
    {
        QGroupBox* group = nullptr;
        QCheckBox* check = nullptr;
        QLineEdit* ssid = nullptr;
        QComboBox* security = nullptr;
        QComboBox* keyType = nullptr;
        QComboBox* keySize = nullptr;
        QComboBox* keyIndex = nullptr;
        QLineEdit* key = nullptr;
        QLineEdit* vlanId = nullptr;
        QComboBox* state = nullptr;      // hidden, bound
        QComboBox* auth = nullptr;       // hidden, bound
        QComboBox* encryption = nullptr; // hidden, bound
        DeRAVARequest2Edits* request = nullptr;
    };
    // Outcome of the hexadecimal key test.
    enum class KeyTest
    {
        Refused,
        Unchanged,
        Changed
    };

    void buildControls();
    void buildGuest(int n, QWidget* parent);
    void FormCreate();

    // --- handlers ---
    void Bt_RefreshClick();
    void Bt_ApplyClick();
    void CheckBox1Click();
    void GuestCheckBoxClick(int n);
    void GuestSecurityChange(int n);
    void GuestKeyIndexChange(int n);
    void GuestSSIDEditExit(int n);

    // --- rules ---
    void resetKeyLists();
    void vlanDisplay();
    void guestDisplay();
    void guestRule(int n);
    void guestKeyRule(int n);
    void securityLists();
    void maximumLengths();
    void keyLengths();
    void keySizesFromKeys();
    void afterRead();

    // --- checks (false: refused, with its message shown) ---
    bool keyIndexCheck(int n);
    bool ssidCheck(int n);
    bool ssidFieldsCheck();
    bool vlanIdsCheck();
    bool guestKeyCheck(int n);
    KeyTest hexKeyTest(int n);
    bool writeAll(bool modeToo);

    // Shows a key text without cutting it to the edit's maximum length.
    static void setKeyText(QLineEdit* edit, const QString& text);
    static void setKeyMaxLength(QLineEdit* edit, int length);

    DeRAVARequest2Edits* m_vlanRequest = nullptr;
    DeRAVARequest2Edits* m_masterRequest = nullptr;
    DeRAVARequest2Edits* m_modeRequest = nullptr;
    // Settings whose last read failed: Apply writes nothing while one is unread.
    UnreadSettings m_unread;
    bool m_checking = false;
    std::array<Guest, kGuestCount> m_guests{};

    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* MasterSSIDEdit = nullptr;
    QComboBox* SecurityBox = nullptr;
    QComboBox* DefaultKey = nullptr;
    QLineEdit* GroupIDBox = nullptr;
    QComboBox* VLan_State = nullptr;
    QComboBox* AP_ModeComboBox = nullptr;
    QComboBox* Encryption_ComboBox = nullptr;
    QComboBox* Supermode_ComboBox = nullptr;
    QPushButton* Bt_Refresh = nullptr;
    QPushButton* Bt_Apply = nullptr;
    QPushButton* Bt_Close = nullptr;
};
