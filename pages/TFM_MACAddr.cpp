/*
 * Edits one entry of the MAC access list in a dialog owned by the list window. Apply refuses a
 * text that is not exactly twelve characters, refuses the all-zero MAC, and refuses a MAC that any
 * other line of the full list already holds, ignoring letter case. It then starts the write
 * through the shared request. The dialog ends Accepted only when that write started, and Rejected
 * otherwise.
 */
#include "pages/TFM_MACAddr.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/PageChecks.h"
#include "pages/PageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Column of the full list holding the MAC text.
constexpr int kMacColumn = 1;
// Column holding the entry index, compared with LA_Index to find this dialog's own entry.
constexpr int kIndexColumn = 0;
} // namespace

TFM_MACAddr::TFM_MACAddr(DeRAVARequest2Edits& list, QTreeWidget& fullList, PageForm& owner)
    : QDialog(&owner), m_list(list), m_fullList(fullList), m_owner(owner)
{
    setObjectName(QStringLiteral("TFM_MACAddr"));
    setWindowTitle(QStringLiteral("MAC Address"));
    auto* layout = new QVBoxLayout(this);
    Ed_MACAddr = new QLineEdit(this);
    Ed_MACAddr->setObjectName(QStringLiteral("Ed_MACAddr"));
    // Twelve characters are the only length Apply accepts.
    Ed_MACAddr->setMaxLength(12);
    Label1 =
        PageForm::Captioned(Ed_MACAddr, QStringLiteral("Please input MAC Address"), "Label1", this);
    LA_Index = new QLabel(this);
    LA_Index->setObjectName(QStringLiteral("LA_Index"));
    // Never shown; its text names the entry being edited.
    LA_Index->hide();
    Bt_Apply = new QPushButton(QStringLiteral("Apply"), this);
    Bt_Apply->setObjectName(QStringLiteral("Bt_Apply"));
    Bt_Apply->setDefault(true);
    layout->addWidget(Label1);
    auto* row = new QHBoxLayout;
    row->addWidget(Ed_MACAddr, 1);
    row->addWidget(Bt_Apply);
    layout->addLayout(row);
    layout->addWidget(LA_Index);
    setMinimumWidth(260);
    connect(Bt_Apply, &QPushButton::clicked, this, &TFM_MACAddr::Bt_ApplyClick);
}

TFM_MACAddr::~TFM_MACAddr() = default;

void TFM_MACAddr::Bt_ApplyClick()
{
    const QString mac = Ed_MACAddr->text();
    // Length alone is checked here; the characters themselves are not checked.
    if (mac.size() != 12) {
        m_owner.Fail(QStringLiteral("Error"), QStringLiteral("The length is 12 in MAC Address."));
        return;
    }
    // The all-zero value is what a free entry holds, so writing it would not add an address.
    if (mac == PageChecks::kZeroMac) {
        m_owner.Warn(QStringLiteral("Warning"),
                     QStringLiteral("Please input a valid MAC Address."));
        return;
    }
    // Every other entry, whatever the letter case it was typed in.
    const QString ownEntry = LA_Index->text();
    for (int i = 0; i < m_fullList.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* line = m_fullList.topLevelItem(i);
        // The entry being edited is skipped, so applying its own MAC again is not taken as a
        // duplicate.
        if (line->text(kIndexColumn) == ownEntry)
            continue;
        if (PageChecks::SameMac(line->text(kMacColumn), mac)) {
            m_owner.Warn(QStringLiteral("Warning"),
                         QStringLiteral("Reject: The MAC already exists "));
            return;
        }
    }
    bool started = false;
    // started stays false when Guard stops the call or Apply reports that nothing was started.
    m_owner.Guard([this, &started] { started = m_list.Apply(false, true, QString()); });
    // A write that did not start is a cancelled entry: the list window stays usable.
    done(started ? QDialog::Accepted : QDialog::Rejected);
}
