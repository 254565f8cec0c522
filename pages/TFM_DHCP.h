#pragma once

#include "pages/PageForm.h"

#include <memory>

class DeRAVARequest2Edits;
struct DeRAVAError;
class New_req2Edit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFM_StaticIP;

// Advanced \ DHCP Server: the server switch and the dynamic pool; the static pool (a fixed
// MAC-to-address table edited through the entry dialog TFM_StaticIP); the addresses handed
// out now.
class TFM_DHCP : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_DHCP(TMainForm& mainForm);
    ~TFM_DHCP() override;

    TFM_StaticIP* entryDialog() const { return m_dialog; }
    // The static pool lists are being read again after a write (or were never read).
    bool isStale() const { return m_stale; }

private:
    void buildDynamicTab(QWidget* tab);
    void buildStaticTab(QWidget* tab);
    void buildMappingTab(QWidget* tab);
    void FormCreate();
    void createEntryDialog();
    // Writes the entry dialog's values into the chosen entry (the lists are read again when
    // the write has completed).
    void writeStaticEntry();
    // The dialog's apply has ended: the wait for the lists, then the page is usable again.
    void entryApplyEnded();
    // The device's own address, read again when it is not known yet; empty when unknown.
    QString knownSystemAddress();
    // Waits for a read of the static pool still on its way; true when the list holds the
    // device's current entries.
    bool staticPoolCurrent();

    void staticReadDone(DeRAVAError* error);
    void staticWriteDone(DeRAVAError* error);
    // Reads the static pool and the user list again; the page stays stale until it is done.
    void reloadStaticPool();
    void showStaticStatus(DeRAVAError* error);
    void staticControls(bool on);
    void enableRule();
    void paintUserList(bool enabled);

    void CB_Fuction1Change();
    void CB_Fuction2Change();
    void PageControl1Change();
    void User_ListViewSelectItem();
    void Bt_ApplyClick();
    void StaticApplyClick();
    void Bt_AddClick();
    void Bt_SetClick();
    void Bt_DelClick();
    // The static pool entry of the line chosen in the user list; null when none.
    QTreeWidgetItem* chosenEntry() const;

    DeRAVARequest2Edits* m_pool = nullptr;
    DeRAVARequest2Edits* m_switch = nullptr;
    DeRAVARequest2Edits* m_static = nullptr;
    New_req2Edit* m_users = nullptr;
    New_req2Edit* m_dynamicMap = nullptr;
    New_req2Edit* m_staticMap = nullptr;
    DeRAVARequest2Edits* m_address = nullptr;
    TFM_StaticIP* m_dialog = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QComboBox* CB_Fuction1 = nullptr;
    QComboBox* CB_Fuction2 = nullptr;
    QLineEdit* Ed_IPAF = nullptr;
    QLineEdit* Ed_PoolRan = nullptr;
    QLineEdit* Ed_SubMask = nullptr;
    QLineEdit* Ed_Gateway = nullptr;
    QLineEdit* Ed_Wins = nullptr;
    QLineEdit* Ed_DNS = nullptr;
    QLineEdit* Ed_DomNa = nullptr;
    QLineEdit* Ed_Lease = nullptr;
    QComboBox* CB_Status = nullptr;
    QLineEdit* Ed_ext = nullptr;
    QLineEdit* IPTemp = nullptr;
    QPushButton* Bt_Apply = nullptr;
    QPushButton* Bt_Cancel = nullptr;
    QPushButton* Bt_Refresh = nullptr;
    QPushButton* Bt_Rfrsh = nullptr;
    QTreeWidget* User_ListView = nullptr;
    QTreeWidget* LV_StaticPoolSet = nullptr;
    QPushButton* Bt_Add = nullptr;
    QPushButton* Bt_Set = nullptr;
    QPushButton* Bt_Del = nullptr;
    QPushButton* StaticApply = nullptr;
    QStatusBar* StatusBar2 = nullptr;
    QTreeWidget* LV_DynPool = nullptr;
    QTreeWidget* LV_StaticPool = nullptr;
    QStatusBar* StatusBar3 = nullptr;
    QStatusBar* StatusBar4 = nullptr;
    QPushButton* Bt_RefreshDynamicPool = nullptr;
    QPushButton* Bt_RefreshStaticPool = nullptr;

    bool m_stale = true;
    bool m_reloadPending = false;
    // The last read of each succeeded (what the page shows is the device's).
    bool m_poolRead = false;
    bool m_switchRead = false;
    bool m_staticRead = false;
    bool m_addressRead = false;
};
