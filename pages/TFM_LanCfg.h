#pragma once

#include "pages/PageForm.h"

class DeRAVARequest2Edits;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Home \ LAN: how the device gets its own address (fixed or by DHCP) and, when fixed, the
// address, mask and gateway. A fixed address inside the device's DHCP pools, equal to a static
// pool entry or answered by another host is refused. Every change restarts the device.
class TFM_LanCfg : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_LanCfg(TMainForm& mainForm);

    // The address and the source ("Get IP From" item) the device holds as far as the page
    // knows: read at creation, then what the last successful write set.
    const QString& rememberedAddress() const { return m_rememberedAddress; }
    int rememberedSource() const { return m_rememberedSource; }

private:
    enum Source
    {
        Static = 0,
        Dynamic = 1,
    };

    void FormCreate();
    void CB_IPFromChange();
    void BT_LanCfgOkClick();
    void applyStatic();
    void applyDynamic();
    void applyVisibility();
    // Refuses with a message box; the edit is cleared (when given).
    void refuse(const QString& text, QLineEdit* clear = nullptr);
    // The refusals after which the device's values return to the controls.
    void refuseAndReread(const QString& text);
    // Waits for an asynchronous read to end and reads again, synchronously, when it failed;
    // true when the request holds the device's values (false also when the page closes).
    bool ensureRead(DeRAVARequest2Edits* request, bool& readOk);
    void remember();

    DeRAVARequest2Edits* m_main = nullptr;
    DeRAVARequest2Edits* m_pool = nullptr;
    DeRAVARequest2Edits* m_static = nullptr;
    QComboBox* CB_IPFrom = nullptr;
    QLineEdit* ED_IpAddr = nullptr;
    QLineEdit* ED_SubMask = nullptr;
    QLineEdit* ED_DefGw = nullptr;
    QComboBox* ED_Restart = nullptr;
    QLineEdit* Ed_IPAF = nullptr;
    QLineEdit* Ed_PoolRan = nullptr;
    QTreeWidget* Static_ListView = nullptr;
    QLabel* LA_IPAddress = nullptr;
    QLabel* LA_SubnetMask = nullptr;
    QLabel* LA_DefGW = nullptr;
    QPushButton* BT_LanCfgOk = nullptr;
    QPushButton* BT_LanCfgCancel = nullptr;

    QString m_rememberedAddress;
    int m_rememberedSource = Static;
    bool m_mainRead = false;
    bool m_poolRead = false;
    bool m_staticRead = false;
};
