#pragma once

#include <QDialog>

class DeRAVARequest2Edits;
class PageForm;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The entry dialog of the MAC list window: one MAC address for the entry selected in the full
// list. Apply checks the text, refuses a MAC that another entry holds, and writes the entry.
class TFM_MACAddr : public QDialog
{
    Q_OBJECT

public:
    // list: the full list's bound request; fullList: its list view; owner: the list window
    // (its status bar shows failures).
    TFM_MACAddr(DeRAVARequest2Edits& list, QTreeWidget& fullList, PageForm& owner);
    ~TFM_MACAddr() override;

    void Bt_ApplyClick();

    QLabel* Label1 = nullptr;
    QLineEdit* Ed_MACAddr = nullptr;
    QLabel* LA_Index = nullptr;
    QPushButton* Bt_Apply = nullptr;

private:
    DeRAVARequest2Edits& m_list;
    QTreeWidget& m_fullList;
    PageForm& m_owner;
};
