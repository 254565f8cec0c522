#pragma once

#include "pages/PageForm.h"

struct DeRAVAError;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Status \ Client Info": the wireless stations associated with the access point. The
// device is first told to collect them (the trigger write), then its client table is read
// into a raw list, from which the list the user sees is built: rows numbered without gaps,
// unused entries left out, numbers turned into words. The window cannot be closed while a
// collection runs.
class TClientInformation : public PageForm
{
    Q_OBJECT

public:
    explicit TClientInformation(TMainForm& mainForm);

    void Bt_RfrshClick();
    void Bt_CloseClick();

    QLabel* Label15 = nullptr;
    QLabel* NumOfRecord = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* ClientListView = nullptr; // raw rows as read, hidden
    QTreeWidget* User_ListView = nullptr;
    QComboBox* IfGetInfo0 = nullptr; // hidden: the trigger value
    QPushButton* Bt_Rfrsh = nullptr;
    QPushButton* Bt_Close = nullptr;

private:
    void startCollection();
    // The end of a collection, successful or not: the count is shown.
    void endCollection();
    void triggerDone(DeRAVAError* error);
    void tableDone(DeRAVAError* error);
    void rebuildUserList();

    bool m_withSsid = false;
    DeRAVARequest2Edits* m_trigger = nullptr;
    DeRAVARequest2Edits* m_clients = nullptr;
};
