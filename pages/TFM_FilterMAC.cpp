/*
 * Edits the access control MAC list through two tree views placed in the same grid cell. A hidden
 * one, filled by the asynchronous table request m_list, holds every entry, including free entries
 * whose MAC reads PageChecks::kZeroMac. A visible one, filled by m_userList, leaves those free
 * entries out. Add selects the first free entry and Set selects the entry behind the chosen
 * visible line; both then open the TFM_MACAddr dialog, which is bound to m_list's entry and MAC
 * columns. Del writes the zero MAC into the selected entry. Answers come back through listDone and
 * writeDone, a successful write starts a new listing, and a busy state keeps operations from
 * overlapping.
 */
#include "pages/TFM_FilterMAC.h"

#include "binding/ControlAdapter.h"
#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "binding/New_req2Edit.h"
#include "device/FilterMacTables.h"
#include "device/PageChecks.h"
#include "pages/TFM_MACAddr.h"
#include "snmp/SnmpVarDesc.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace FilterMacTables;

const QString kListing = QStringLiteral("Listing data ... ");

} // namespace

TFM_FilterMAC::TFM_FilterMAC(PageForm& opener)
    : PageForm(opener.mainForm(), QStringLiteral("IEEE 802.11g MAC Address Table"))
{
    setObjectName(QStringLiteral("TFM_FilterMAC"));
    // The window closes also while the list is read or written.
    SetClosesWhileBusy(true);
    // A window of the filter page, above it.
    setParent(&opener, windowFlags());

    auto* heading = new QLabel(QStringLiteral("Access Control List"), this);
    heading->setObjectName(QStringLiteral("Label15"));
    LV_StaticPoolSet = new QTreeWidget(this);
    LV_StaticPoolSet->setObjectName(QStringLiteral("LV_StaticPoolSet"));
    User_ListView = new QTreeWidget(this);
    User_ListView->setObjectName(QStringLiteral("User_ListView"));
    Name(LV_StaticPoolSet, QStringLiteral("Access Control List (all entries)"));
    heading->setBuddy(User_ListView);
    Name(User_ListView, QStringLiteral("Access Control List"));
    // The full list lies exactly under the one the user sees.
    auto* lists = new QGridLayout;
    lists->addWidget(LV_StaticPoolSet, 0, 0);
    lists->addWidget(User_ListView, 0, 0);
    // The hidden list is the source for writes, and the visible list is only what the user selects
    // from.
    LV_StaticPoolSet->hide();
    User_ListView->setMinimumSize(300, 220);
    body()->addWidget(heading);
    body()->addLayout(lists, 1);

    Bt_Add = AddButton(QStringLiteral("Add"), "Bt_Add");
    Bt_Set = AddButton(QStringLiteral("Set"), "Bt_Set");
    Bt_Del = AddButton(QStringLiteral("Del"), "Bt_Del");
    Bt_Rfrsh = AddButton(QStringLiteral("Refresh"), "Bt_Rfrsh");
    connect(Bt_Add, &QPushButton::clicked, this, &TFM_FilterMAC::Bt_AddClick);
    connect(Bt_Set, &QPushButton::clicked, this, &TFM_FilterMAC::Bt_SetClick);
    connect(Bt_Del, &QPushButton::clicked, this, &TFM_FilterMAC::Bt_DelClick);
    connect(Bt_Rfrsh, &QPushButton::clicked, this, &TFM_FilterMAC::Bt_RfrshClick);
    // A double-click on a line works like the Set button.
    connect(User_ListView, &QTreeWidget::itemDoubleClicked, this, &TFM_FilterMAC::Bt_SetClick);

    OpenWith([this] { FormCreate(); });
}

TFM_FilterMAC::~TFM_FilterMAC()
{
    // The dialog's controls are bound to the list request: the request goes first.
    if (m_list)
        Release(m_list);
    if (m_userList)
        Release(m_userList);
}

void TFM_FilterMAC::FormCreate()
{
    // Busy is set and all buttons are off while the requests are built, so nothing can be pressed
    // before the first listing.
    SetBusy(true);
    setButtons(false, false, false, false);
    const bool built = Guard([this] {
        m_list = AddRequest(kMacList, SnmpListKind::Table, 1, Mode::Asynchronous);
        // In asynchronous mode the read and write answers arrive later through these callbacks
        // instead of through the return value of Refresh or Apply.
        m_list->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            listDone(error);
        };
        m_list->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            writeDone(error);
        };
        m_list->BindListView(LV_StaticPoolSet, true);

        // The dialog's index label and MAC edit are bound to the list request, so the currently
        // selected hidden line supplies the entry that the dialog shows and writes.
        m_dialog = std::make_unique<TFM_MACAddr>(*m_list, *LV_StaticPoolSet, *this);
        m_list->BindControl(kEntryColumn, m_dialog->LA_Index);
        m_list->BindFormat(kMacColumn, QStringLiteral("%h"), m_dialog->Ed_MACAddr);

        auto userList = std::make_unique<New_req2Edit>(this);
        // Reads the same table row by row and skips any row whose value is the zero MAC, so free
        // entries never reach the visible list.
        userList->Request.VarList = DeRAVAVarList(kMacList, SnmpListKind::TableRow, 1);
        userList->SkipValue = PageChecks::kZeroMac;
        m_userList = Adopt(std::move(userList));
        m_userList->BindListView(User_ListView, false);
        m_userList->SavedSelectHandler = [this](QTreeWidget*, QTreeWidgetItem*, bool) {
            User_ListViewSelectItem();
        };
    });
    // If building failed, only busy is cleared: the buttons stay off and no listing starts.
    if (!built) {
        SetBusy(false);
        return;
    }
    startListing();
}

void TFM_FilterMAC::setButtons(bool add, bool set, bool del, bool refresh)
{
    Bt_Add->setEnabled(add);
    Bt_Set->setEnabled(set);
    Bt_Del->setEnabled(del);
    Bt_Rfrsh->setEnabled(refresh);
}

void TFM_FilterMAC::startListing()
{
    SetBusy(true);
    setButtons(false, false, false, false);
    ShowStatus(kListing);
    bool started = false;
    Guard([this, &started] {
        started = m_list->Refresh();
        // Row numbering restarts at 1 for each listing, so the visible list is numbered afresh.
        m_userList->RowNumber = 1;
        m_userList->Refresh();
    });
    if (!started && !m_list->Busy) {
        // No answer will come to end the listing.
        SetBusy(false);
        Bt_Rfrsh->setEnabled(true);
    }
}

void TFM_FilterMAC::listDone(DeRAVAError* error)
{
    // The message is shown whenever an error record arrives, including one with Code 0.
    if (error)
        m_list->ShowStatus(error->Message);
    SetBusy(false);
    Bt_Rfrsh->setEnabled(true);
    // Add, Set and Del are turned back on only for a record with Code 0. With no record or any
    // other code, they stay as startListing left them, which is off.
    if (!error || error->Code != 0)
        return;
    // Add needs a free entry. For example, if the second of three entries reads the zero MAC, the
    // loop stops there and Add is enabled.
    bool freeEntry = false;
    for (int i = 0; i < LV_StaticPoolSet->topLevelItemCount() && !freeEntry; ++i)
        freeEntry = LV_StaticPoolSet->topLevelItem(i)->text(kMacColumn) == PageChecks::kZeroMac;
    Bt_Add->setEnabled(freeEntry);
    const bool selected = !User_ListView->selectedItems().isEmpty();
    Bt_Set->setEnabled(selected);
    Bt_Del->setEnabled(selected);
}

void TFM_FilterMAC::writeDone(DeRAVAError* error)
{
    if (error)
        m_list->ShowStatus(error->Message);
    if (!error || error->Code != 0)
        return;
    // The visible list is emptied before the new listing, so entries that were just freed do not
    // stay in it.
    User_ListView->clear();
    startListing();
}

void TFM_FilterMAC::User_ListViewSelectItem()
{
    // Set and Del stay off while the page is busy, even when a line is selected.
    const bool enable = !User_ListView->selectedItems().isEmpty() && !IsBusy();
    Bt_Set->setEnabled(enable);
    Bt_Del->setEnabled(enable);
}

void TFM_FilterMAC::Bt_RfrshClick()
{
    if (!m_list)
        return;
    // A listing or write is still running, so only Set and Del are turned off and no new listing
    // is started.
    if (m_list->Busy) {
        Bt_Set->setEnabled(false);
        Bt_Del->setEnabled(false);
        return;
    }
    startListing();
}

bool TFM_FilterMAC::selectEntryOfUserLine()
{
    const QList<QTreeWidgetItem*> chosen = User_ListView->selectedItems();
    if (chosen.isEmpty())
        return false;
    // The user line shows its number; the entry number stays with the line.
    const QString entry = chosen.front()->data(kEntryColumn, Qt::UserRole).toString();
    // The match uses the hidden list's entry column text against the number stored in the visible
    // line's user data. If nothing matches, nothing is selected and the caller stops.
    for (int i = 0; i < LV_StaticPoolSet->topLevelItemCount(); ++i) {
        QTreeWidgetItem* line = LV_StaticPoolSet->topLevelItem(i);
        if (line->text(kEntryColumn) != entry)
            continue;
        // Selected afresh, so that the entry is copied into the dialog even when it was
        // chosen before.
        LV_StaticPoolSet->clearSelection();
        LV_StaticPoolSet->setCurrentItem(line);
        return true;
    }
    return false;
}

bool TFM_FilterMAC::showEntryDialog(const QString& caption)
{
    m_dialog->setWindowTitle(caption);
    ControlAdapter::SetOwnMaxLength(m_dialog->Ed_MACAddr, 12); // the entry's MAC stays whole
    // The MAC text is selected and focused so that typing replaces it.
    m_dialog->Ed_MACAddr->selectAll();
    m_dialog->Ed_MACAddr->setFocus();
    return MessageSeam::current().execModal(m_dialog.get()) == QDialog::Accepted;
}

void TFM_FilterMAC::Bt_AddClick()
{
    if (!m_list || m_list->Busy)
        return;
    QTreeWidgetItem* freeLine = nullptr;
    for (int i = 0; i < LV_StaticPoolSet->topLevelItemCount() && !freeLine; ++i)
        if (LV_StaticPoolSet->topLevelItem(i)->text(kMacColumn) == PageChecks::kZeroMac)
            freeLine = LV_StaticPoolSet->topLevelItem(i);
    if (!freeLine)
        return;
    // The free line is made the current item so that the dialog takes its entry number.
    LV_StaticPoolSet->clearSelection();
    LV_StaticPoolSet->setCurrentItem(freeLine);
    SetBusy(true);
    // Only a cancelled dialog clears busy here. After the dialog is accepted, the page stays busy.
    if (!showEntryDialog(QStringLiteral("Adding MAC Address")))
        SetBusy(false); // cancelled: nothing is being written
}

void TFM_FilterMAC::Bt_SetClick()
{
    if (!m_list || m_list->Busy || IsBusy())
        return;
    if (!selectEntryOfUserLine())
        return;
    showEntryDialog(QStringLiteral("Set MAC Address"));
}

void TFM_FilterMAC::Bt_DelClick()
{
    if (!m_list || m_list->Busy || IsBusy())
        return;
    if (!selectEntryOfUserLine())
        return;
    SetBusy(true);
    // The edit is bound to the MAC column, so Apply writes the zero MAC into the selected entry,
    // which turns it into a free entry that Add can use.
    m_dialog->Ed_MACAddr->setText(PageChecks::kZeroMac);
    bool started = false;
    Guard([this, &started] { started = m_list->Apply(false, true, QString()); });
    // Busy is cleared here only when no answer is pending. Otherwise the answer path clears it.
    if (!started && !m_list->Busy)
        SetBusy(false);
}

void TFM_FilterMAC::done(int result)
{
    // Nothing the requests still receive is acted on.
    StopForClosing();
    // Switching both requests off means answers that arrive after closing are not acted on.
    if (m_list)
        m_list->Request.Enabled = 0;
    if (m_userList)
        m_userList->Request.Enabled = 0;
    PageForm::done(result);
}
