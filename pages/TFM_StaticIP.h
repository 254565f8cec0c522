#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The entry dialog of the DHCP server's static pool: one client MAC bound to one IP address
// with its own mask, gateway, WINS, DNS, domain and status. Its visible controls are bound to
// the DHCP page's static pool request: choosing an entry of the page's full list copies it in,
// and the page writes them into the chosen entry when the dialog asks (writeRequested).
// Created once by the page and living as long as it.
class TFM_StaticIP : public QDialog
{
    Q_OBJECT

public:
    // What the checks of Apply need from the page.
    struct PoolFacts
    {
        // Every entry of the static pool with its device index (first column), IP and MAC.
        QTreeWidget* entries = nullptr;
        // The dynamic pool's start address and size as the page shows them.
        std::function<QString()> poolStart;
        std::function<QString()> poolRange;
        // The device's own address; empty when it is not known (then Apply refuses).
        std::function<QString()> systemAddress;
    };

    TFM_StaticIP(PoolFacts facts, QWidget* parent);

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
    // Chooses an entry of the full list: the binding copies it into the controls.
    static void ChooseEntry(QTreeWidget* entries, QTreeWidgetItem* item);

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

signals:
    // The checks passed and the values are in the controls, with the entry they go to chosen:
    // the page writes them now (before this signal returns).
    void writeRequested();
    // Apply has ended its work (also when nothing was written): the page shows its wait for
    // the lists to be read again; the dialog closes right after.
    void applyEnded();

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

    PoolFacts m_facts;
    Purpose m_purpose = Purpose::Adding;
    Entry m_opened;
};
