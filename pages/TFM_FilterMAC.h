#pragma once

#include "pages/PageForm.h"

#include <memory>

struct DeRAVAError;
class DeRAVARequest2Controls;
class New_req2Edit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFM_MACAddr;

// The MAC access list of the radio: a fixed-size table on the device whose free entries hold
// "000000000000". The user sees the used entries numbered from 1 (User_ListView); the full
// table lies hidden under it (LV_StaticPoolSet) and is the one written: Add fills a free
// entry, Set changes an entry, Del frees it. Closing is refused while a listing runs.
class TFM_FilterMAC : public PageForm
{
    Q_OBJECT

public:
    // A window over the MAC list, owned by the filter page that opens it.
    explicit TFM_FilterMAC(PageForm& opener);
    ~TFM_FilterMAC() override;

    void Bt_AddClick();
    void Bt_SetClick();
    void Bt_DelClick();
    void Bt_RfrshClick();
    void User_ListViewSelectItem();

    TFM_MACAddr* entryDialog() const { return m_dialog.get(); }
    DeRAVARequest2Edits* listRequest() const { return m_list; }
    QTreeWidget* fullList() const { return LV_StaticPoolSet; }

protected:
    void done(int result) override;

private:
    void FormCreate();
    void listDone(DeRAVAError* error);
    void writeDone(DeRAVAError* error);
    // Busy, buttons off, both lists read again. A listing that cannot start leaves the window
    // idle with only Refresh offered.
    void startListing();
    void setButtons(bool add, bool set, bool del, bool refresh);
    // Selects the line of the full list for the entry of the selected user line; false
    // without one.
    bool selectEntryOfUserLine();
    // Shows the entry dialog; true when the user applied a write.
    bool showEntryDialog(const QString& caption);

    DeRAVARequest2Edits* m_list = nullptr;
    New_req2Edit* m_userList = nullptr;
    std::unique_ptr<TFM_MACAddr> m_dialog;
    QTreeWidget* LV_StaticPoolSet = nullptr;
    QTreeWidget* User_ListView = nullptr;
    QPushButton* Bt_Add = nullptr;
    QPushButton* Bt_Set = nullptr;
    QPushButton* Bt_Del = nullptr;
    QPushButton* Bt_Rfrsh = nullptr;
};
