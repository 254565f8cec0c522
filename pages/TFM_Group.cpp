/*
 * Runs the grouping page: two requests are bound to its controls, one to the grouping scalars
 * (load balance, user limit, link integrate, link status) and one to the radio's mode, held in the
 * hidden CB_APMode. groupingRule turns the mode and the load-balance choice into which controls
 * may be edited, and it runs again after every read and every load-balance change. Apply first
 * checks the user limit and then writes the grouping request. After a successful write it opens a
 * modal wait window that restarts the device after a longer delay.
 */
#include "pages/TFM_Group.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "device/GroupTables.h"
#include "device/OptionTables.h"
#include "device/PageChecks.h"
#include "shell/TFM_Waiting.h"
#include "snmp/CvOptionList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

namespace {

using namespace GroupTables;

// Upper bound for the user limit in Bt_ApplyClick; with the edit's two-character limit it matches
// the "0-64" caption.
constexpr int kMaxUserLimit = 64;
// Ticks of the wait window before it sends the restart: the device needs longer to store
// the grouping settings.
constexpr int kGroupingRestartDelay = 5;

} // namespace

TFM_Group::TFM_Group(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Advanced \\ Grouping"))
{
    setObjectName(QStringLiteral("FM_Group"));
    Label5 = new QLabel(QStringLiteral("AP Grouping Settings:(For AP Mode Only)"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont heading = Label5->font();
    heading.setBold(true);
    Label5->setFont(heading);
    body()->addWidget(Label5);

    auto* grid = new QGridLayout;
    body()->addLayout(grid);
    CB_LoadB = new QComboBox(this);
    CB_LoadB->setObjectName(QStringLiteral("CB_LoadB"));
    Ed_UsrL = new QLineEdit(this);
    Ed_UsrL->setObjectName(QStringLiteral("Ed_UsrL"));
    CB_LinkInt = new QComboBox(this);
    CB_LinkInt->setObjectName(QStringLiteral("CB_LinkInt"));
    Ed_EthLS = new QLineEdit(this);
    Ed_EthLS->setObjectName(QStringLiteral("Ed_EthLS"));
    // The link status is only shown, never typed.
    SetReadOnlyLook(Ed_EthLS, true);
    grid->addWidget(Captioned(CB_LoadB, QStringLiteral("Load Balance"), "Label1", this), 0, 0);
    grid->addWidget(CB_LoadB, 0, 1);
    grid->addWidget(Captioned(Ed_UsrL, QStringLiteral("User Limit (0-64)"), "Label2", this), 1, 0);
    grid->addWidget(Ed_UsrL, 1, 1);
    grid->addWidget(Captioned(CB_LinkInt, QStringLiteral("Link Integrate"), "Label3", this), 2, 0);
    grid->addWidget(CB_LinkInt, 2, 1);
    grid->addWidget(Captioned(Ed_EthLS, QStringLiteral("Ethernet Link Status"), "Label4", this), 3,
                    0);
    grid->addWidget(Ed_EthLS, 3, 1);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnStretch(1, 1);

    CB_APMode = new QComboBox(this);
    CB_APMode->setObjectName(QStringLiteral("CB_APMode"));
    // Never shown; groupingRule only reads its index to tell whether the radio is an access point.
    CB_APMode->setVisible(false);
    Name(CB_APMode, QStringLiteral("AP Mode"));

    Bt_Apply = AddButton(QStringLiteral("Apply"), "Bt_Apply");
    Bt_Refresh = AddButton(QStringLiteral("Refresh"), "Bt_Refresh");
    Bt_Cancel = AddButton(QStringLiteral("Cancel"), "Bt_Cancel");

    connect(Bt_Apply, &QPushButton::clicked, this, &TFM_Group::Bt_ApplyClick);
    connect(Bt_Refresh, &QPushButton::clicked, this, &TFM_Group::Bt_RefreshClick);
    connect(Bt_Cancel, &QPushButton::clicked, this, &TFM_Group::Bt_CancelClick);
    connect(CB_LoadB, &QComboBox::currentIndexChanged, this, &TFM_Group::CB_LoadBChange);

    // Two characters still allow 65 to 99; InRange refuses those.
    Ed_UsrL->setMaxLength(2);
    // groupingRule sits outside the guarded block, so the enabling always follows whatever the
    // reads left in the boxes, including nothing.
    OpenWith([this] {
        Guard([this] {
            m_grouping = AddRequest(kGrouping, SnmpListKind::Scalars);
            m_grouping->BindOptionControl(kLoadBalanceRow, CB_LoadB);
            m_grouping->BindFormat(kUserLimitRow, QStringLiteral("%u"), Ed_UsrL);
            m_grouping->BindOptionControl(kLinkIntegrateRow, CB_LinkInt);
            m_grouping->BindFormat(kLinkStatusRow, QStringLiteral("%s"), Ed_EthLS);
            m_grouping->Refresh();

            // The mode is read second; groupingRule, which needs both reads, runs only after this
            // block.
            m_mode = AddRequest(kMode, SnmpListKind::Instances);
            m_mode->BindOptionControl(kApModeRow, CB_APMode);
            m_mode->Refresh();
        });
        groupingRule();
    });
}

void TFM_Group::groupingRule()
{
    // An unread mode leaves index -1, which counts as not an access point, so both boxes stay
    // locked.
    const bool accessPoint = CB_APMode->currentIndex() == kAccessPoint;
    const QPalette standard = style()->standardPalette();
    for (QComboBox* box : {CB_LoadB, CB_LinkInt}) {
        box->setEnabled(accessPoint);
        QPalette palette = box->palette();
        // Locked boxes take the standard Button colour as their base, so they look greyed and not
        // only disabled.
        palette.setColor(QPalette::Base,
                         standard.color(accessPoint ? QPalette::Base : QPalette::Button));
        box->setPalette(palette);
    }
    // An index that is neither enable nor disable, such as -1 after a failed read, leaves the
    // user-limit look unchanged.
    if (CB_LoadB->currentIndex() == kEnable)
        SetReadOnlyLook(Ed_UsrL, false);
    else if (CB_LoadB->currentIndex() == kDisable)
        SetReadOnlyLook(Ed_UsrL, true);
}

void TFM_Group::CB_LoadBChange()
{
    groupingRule();
}

void TFM_Group::Bt_RefreshClick()
{
    Guard([this] {
        // Either pointer stays null when AddRequest failed inside the opening Guard.
        if (m_grouping)
            m_grouping->Refresh();
        if (m_mode)
            m_mode->Refresh();
    });
    groupingRule();
}

void TFM_Group::Bt_CancelClick()
{
    close();
}

void TFM_Group::Bt_ApplyClick()
{
    // A blank limit is written back into the box as "0", and the check below tests that "0".
    if (Ed_UsrL->text().isEmpty())
        Ed_UsrL->setText(QStringLiteral("0"));
    if (!PageChecks::InRange(Ed_UsrL->text(), 0, kMaxUserLimit)) {
        Fail(QStringLiteral("Error"), QStringLiteral("Please input a number between 0 and 64."));
        // The refused text is cleared, so the user types the limit again.
        Ed_UsrL->clear();
        return;
    }
    Guard([this] {
        if (!m_grouping)
            return;
        // A box left empty by a failed read sends nothing: the binding leaves blanks out.
        if (!m_grouping->Apply(true, true, QString())) {
            ShowStatus(QStringLiteral("Setting Error!"));
            return;
        }
        ShowStatus(QStringLiteral("Setting OK!"));
        // The wait window sends the restart only after kGroupingRestartDelay ticks, and execModal
        // blocks until it closes.
        TFM_Waiting waiting(mainForm(), this);
        waiting.restartDelay = kGroupingRestartDelay;
        MessageSeam::current().execModal(&waiting);
    });
}
