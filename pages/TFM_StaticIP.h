#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
class TFM_DHCP;

// The entry dialog of the DHCP server's static pool: one client MAC bound to one IP address
// with its own mask, gateway, WINS, DNS, domain and status. Its visible controls are bound to
// the DHCP page's static pool request: choosing an entry copies it in, applying writes them
// into the chosen entry. Created once by the page and living as long as it.
class TFM_StaticIP : public QDialog
{
    Q_OBJECT

public:
    explicit TFM_StaticIP(TFM_DHCP& page);

    enum class Purpose
    {
        Adding,
        Setting,
    };
    // Prepares the dialog for adding into the chosen free entry, or for setting the chosen
    // entry (its values as they are now are kept to be restored after a refusal).
    void prepare(Purpose purpose);
    // Puts the values of a free entry into the controls.
    void showFreeEntry();

    // Bound controls, by their form names.
    QLabel* LA_Index = nullptr;
    QLineEdit* Ed_AsgIP = nullptr;
    QLineEdit* Ed_AsgMac = nullptr;
    QLineEdit* Ed_SubMask = nullptr;
    QLineEdit* Ed_Gatway = nullptr;
    QLineEdit* Ed_DNS = nullptr;
    QLineEdit* Ed_Wins = nullptr;
    QLineEdit* Ed_DomNa = nullptr;
    QComboBox* CB_Stat = nullptr;
    QPushButton* Apply = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    // The texts of the seven edits and the status item, to carry the user's values across a
    // change of the chosen entry, or to restore an entry's values after a refusal.
    struct Entry
    {
        QString ip, mac, mask, gateway, dns, wins, domain;
        int status = 0;
    };
    Entry entry() const;
    void showEntry(const Entry& values);

    void ApplyClick();
    // The checks; false after a refusal was shown.
    bool check();
    // The entry the values go to: the one holding this MAC, else the chosen one.
    QTreeWidgetItem* targetRow() const;
    void refuse(const QString& caption, const QString& text, QLineEdit* clear = nullptr,
                QLineEdit* focus = nullptr);
    void finish();

    TFM_DHCP& m_page;
    Purpose m_purpose = Purpose::Adding;
    Entry m_opened;
};
