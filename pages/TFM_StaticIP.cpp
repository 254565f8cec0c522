/*
 * A modal dialog that edits one entry of the DHCP server's static pool. The page calls prepare,
 * and showFreeEntry when adding, before showing it; prepare keeps a copy of the controls in
 * m_opened. Apply runs check, which stops at the first failed rule and shows a refusal through
 * refuse. On success the typed values are saved, the target entry is chosen afresh, which makes
 * the binding copy that entry into the controls, the typed values are put back, and writeRequested
 * lets the page write them. finish then hides the dialog, emits applyEnded and accepts, whether or
 * not anything was written.
 */
#include "pages/TFM_StaticIP.h"

#include "binding/ControlAdapter.h"
#include "binding/MessageSeam.h"
#include "device/DhcpTables.h"
#include "device/PageChecks.h"
#include "pages/AddressProbe.h"
#include "pages/PageForm.h"
#include "shell/TMainForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Caption of the refusals about duplicates, the probe, the MAC, the pools and the system address.
// kWaring captions the refusals of single fields.
const QString kWarning = QStringLiteral("Warning");
const QString kWaring = QStringLiteral("Waring");
// The free entry's address, which also counts as "none" in the optional fields.
const QString kFreeIp = QString::fromLatin1(DhcpTables::kFreeIp);
// Fifteen characters hold the longest dotted address, as in 255.255.255.255.
constexpr int kAddressLength = 15;
constexpr int kMacLength = 12;
constexpr int kDomainLength = 63;

QLineEdit* newEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// Empty or "0.0.0.0" stands for "none" in the optional address fields.
bool isNone(const QString& text)
{
    return text.isEmpty() || text == kFreeIp;
}

} // namespace

// LA_Index is never shown; it holds the edited entry's device index, which check compares against
// the list's index column.
TFM_StaticIP::TFM_StaticIP(PoolFacts facts, QWidget* parent)
    : QDialog(parent), m_facts(std::move(facts))
{
    setObjectName(QStringLiteral("TFM_StaticIP"));
    setWindowTitle(QStringLiteral("Static Pool Settings"));
    setModal(true);

    LA_Index = new QLabel(this);
    LA_Index->setObjectName(QStringLiteral("LA_Index"));
    LA_Index->hide();
    Ed_AsgIP = newEdit("Ed_AsgIP", kAddressLength, this);
    Ed_AsgMac = newEdit("Ed_AsgMac", kMacLength, this);
    Ed_SubMask = newEdit("Ed_SubMask", kAddressLength, this);
    Ed_Gatway = newEdit("Ed_Gatway", kAddressLength, this);
    Ed_DNS = newEdit("Ed_DNS", kAddressLength, this);
    Ed_Wins = newEdit("Ed_Wins", kAddressLength, this);
    Ed_DomNa = newEdit("Ed_DomNa", kDomainLength, this);
    CB_Stat = new QComboBox(this);
    CB_Stat->setObjectName(QStringLiteral("CB_Stat"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setContentsMargins(11, 11, 11, 0);
    // Each row gets a caption label named as given, with the control as its field.
    const auto row = [&](QWidget* control, const char* caption, const char* labelName) {
        form->addRow(PageForm::Captioned(control, QString::fromLatin1(caption), labelName, this),
                     control);
    };
    row(Ed_AsgIP, "Assigned IP", "Label1");
    row(Ed_AsgMac, "Assigned MAC Address", "Label2");
    row(Ed_SubMask, "SubMask", "Label3");
    row(Ed_Gatway, "Gateway", "Label4");
    row(Ed_DNS, "DNS", "Label5");
    row(Ed_Wins, "Wins", "Label6");
    row(Ed_DomNa, "Domain Name", "Label7");
    row(CB_Stat, "Status", "Label8");
    Ed_AsgIP->setMinimumWidth(160);
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(11, 0, 11, 6);
    buttons->addStretch(1);
    Apply = new QPushButton(QStringLiteral("Apply"), this);
    Apply->setObjectName(QStringLiteral("Apply"));
    buttons->addWidget(Apply);
    outer->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
}

// The current texts of the seven edits and the status index, in Entry's field order.
TFM_StaticIP::Entry TFM_StaticIP::entry() const
{
    return {Ed_AsgIP->text(), Ed_AsgMac->text(), Ed_SubMask->text(), Ed_Gatway->text(),
            Ed_DNS->text(),   Ed_Wins->text(),   Ed_DomNa->text(),   CB_Stat->currentIndex()};
}

void TFM_StaticIP::showEntry(const Entry& values)
{
    Ed_AsgIP->setText(values.ip);
    Ed_AsgMac->setText(values.mac);
    Ed_SubMask->setText(values.mask);
    Ed_Gatway->setText(values.gateway);
    Ed_DNS->setText(values.dns);
    Ed_Wins->setText(values.wins);
    Ed_DomNa->setText(values.domain);
    CB_Stat->setCurrentIndex(values.status);
}

// A free MAC and the free address in every address field, with an empty domain and status item 0.
void TFM_StaticIP::showFreeEntry()
{
    showEntry({kFreeIp, QString::fromLatin1(DhcpTables::kFreeMac), kFreeIp, kFreeIp, kFreeIp,
               kFreeIp, QString(), 0});
}

void TFM_StaticIP::prepare(Purpose purpose)
{
    m_purpose = purpose;
    setWindowTitle(purpose == Purpose::Adding ? QStringLiteral("Static IP Pool Adding")
                                              : QStringLiteral("Static IP Pool Setting"));
    ControlAdapter::SetOwnMaxLength(Ed_AsgMac, kMacLength); // the entry's MAC stays whole
    // A snapshot of the controls as they stand now, restored by ApplyClick when a Setting changes
    // the MAC of an unchanged IP.
    m_opened = entry();
    // The IP and MAC edits are given their editable look again for the new purpose.
    for (QLineEdit* edit : {Ed_AsgIP, Ed_AsgMac})
        PageForm::SetReadOnlyLook(edit, false);
    StatusBar1->clearMessage();
}

void TFM_StaticIP::refuse(const QString& caption, const QString& text, QLineEdit* clear,
                          QLineEdit* focus)
{
    // The message comes first; then an optional field is emptied and an optional one takes the
    // focus.
    MessageSeam::current().showMessage(this, QMessageBox::Warning, caption, text);
    if (clear)
        clear->clear();
    if (focus)
        focus->setFocus();
}

QTreeWidgetItem* TFM_StaticIP::targetRow() const
{
    QTreeWidget* list = m_facts.entries;
    // An entry that already holds this MAC wins over the selection. Null comes back when no entry
    // matches and nothing is selected.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (PageChecks::SameMac(Ed_AsgMac->text(), item->text(DhcpTables::ColumnMac)))
            return item;
    }
    const QList<QTreeWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? nullptr : chosen.front();
}

bool TFM_StaticIP::check()
{
    const QString ip = Ed_AsgIP->text();
    QTreeWidget* list = m_facts.entries;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        // The free address never counts as a duplicate, and neither does the row with this
        // dialog's own index, so an entry keeping its IP passes.
        if (item->text(DhcpTables::ColumnIp) == ip && ip != kFreeIp &&
            item->text(DhcpTables::ColumnIndex) != LA_Index->text()) {
            refuse(kWarning, QStringLiteral("Reject: The IP has already existed. "));
            return false;
        }
    }
    // An empty or free mask means none and is not checked.
    if (!isNone(Ed_SubMask->text()) && !TMainForm::IsValidSubnetMask(Ed_SubMask->text())) {
        refuse(kWaring, QStringLiteral("Please input valid SubMask."), Ed_SubMask, Ed_SubMask);
        return false;
    }
    const std::pair<QLineEdit*, const char*> optional[] = {
        {Ed_Gatway, "Please input valid Gateway."},
        {Ed_Wins, "Please input valid Wins."},
        {Ed_DNS, "Please input valid DNS."},
    };
    // Checked in the order gateway, WINS, DNS; the first bad one is emptied, focused and stops the
    // checks.
    for (const auto& [edit, text] : optional) {
        if (!isNone(edit->text()) && !TMainForm::IsValidIPAddress(edit->text())) {
            refuse(kWaring, QString::fromLatin1(text), edit, edit);
            return false;
        }
    }
    if (!TMainForm::IsValidIPAddress(ip)) {
        refuse(kWaring, QStringLiteral("Please input valid IP address"), Ed_AsgIP, Ed_AsgIP);
        return false;
    }
    // The probe asks only for a new address of the entry: the entry's own client may be
    // online and still have its entry edited.
    const QTreeWidgetItem* target = targetRow();
    // Probed when there is no target entry, or when the target's IP differs from the typed one.
    if (!target || target->text(DhcpTables::ColumnIp) != ip) {
        switch (ProbeAddress(ip, this)) {
        case AddressUse::InUse:
            refuse(kWarning, QStringLiteral("Reject: The IP already has been used."), nullptr,
                   Ed_AsgIP);
            return false;
        // Unknown ends the checks with no refusal shown here.
        case AddressUse::Unknown:
            return false;
        case AddressUse::Free:
            break;
        }
    }
    // The MAC must be valid and must also not be the unset MAC.
    if (!PageChecks::IsValidMac(Ed_AsgMac->text()) || PageChecks::IsUnsetMac(Ed_AsgMac->text())) {
        refuse(kWarning, QStringLiteral("Please input valid MAC."));
        return false;
    }
    // The pool start and its size from the page decide whether the IP falls into the dynamic pool.
    if (InAddressRange(AddressToNumber(ip), AddressToNumber(m_facts.poolStart()),
                       AddressToNumber(m_facts.poolRange()))) {
        refuse(kWarning, QStringLiteral("Reject: The IP has already existed in IP Dynamic pool."));
        return false;
    }
    // The entry may not take the device's own address: without it nothing can be judged.
    const QString systemAddress = m_facts.systemAddress();
    if (systemAddress.isEmpty()) {
        refuse(kWarning, QStringLiteral("The device's own address could not be read, so the IP "
                                        "cannot be checked. Nothing was written."));
        return false;
    }
    if (ip == systemAddress) {
        refuse(kWarning, QStringLiteral("Reject: The IP is the system IP."));
        return false;
    }
    return true;
}

void TFM_StaticIP::ApplyClick()
{
    if (!check())
        return;
    // Setting an entry to its own IP with another MAC is refused, and the values it was opened
    // with come back first.
    if (m_purpose == Purpose::Setting && Ed_AsgIP->text() == m_opened.ip &&
        !PageChecks::SameMac(Ed_AsgMac->text(), m_opened.mac)) {
        showEntry(m_opened);
        refuse(kWarning,
               QStringLiteral("Reject: DHCPS static IP already exists in static DHCP server!"));
        return;
    }
    // The values go once into their entry: the one holding the MAC already, else the chosen
    // one. Choosing an entry copies it into the controls, so the user's values are carried
    // across. An empty list has no entry and nothing is written.
    if (QTreeWidgetItem* target = targetRow()) {
        // Saved before ChooseEntry, because choosing makes the binding overwrite the controls with
        // the entry's values.
        Entry typed = entry();
        // Empty address fields are written as the free address. The domain may stay empty.
        for (QString* address : {&typed.mask, &typed.gateway, &typed.wins, &typed.dns})
            if (address->isEmpty())
                *address = kFreeIp;
        ChooseEntry(m_facts.entries, target);
        showEntry(typed);
        emit writeRequested();
    }
    // The dialog ends even when the list had no target and nothing was written.
    finish();
}

void TFM_StaticIP::ChooseEntry(QTreeWidget* entries, QTreeWidgetItem* item)
{
    // Chosen afresh, so that the entry's values are copied in even when it was chosen before.
    entries->clearSelection();
    // Made current and selected again after clearing, so the selection changes even when the item
    // was already chosen.
    entries->setCurrentItem(item);
    item->setSelected(true);
}

void TFM_StaticIP::finish()
{
    // Hidden before applyEnded, so the page's wait is not covered by the dialog; accept then ends
    // its modal run.
    hide();
    emit applyEnded();
    accept();
}
