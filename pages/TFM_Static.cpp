#include "pages/TFM_Static.h"

#include "binding/DeRAVARequest2Edits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

const SnmpVarDesc kStats[] = {
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.1.1", "TrSuccessRate", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.2.1", "TrRetryRate", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.3.1", "RxSuccessRate", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.4.1", "RxDuplicateRate", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.5.1", "RTSSuccessCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.6.1", "RTSFailureCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.7.1", "TrFrameCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.8.1", "MuticastTrFrameCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.9.1", "TrErrorCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.10.1", "TrTotalRetryCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.11.1", "TrMutiRetryCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.12.1", "RxFrameCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.13.1", "MuticastRxFrameCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.14.1", "RxFrameFCSErrorCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.15.1", "RxFrameDulicateCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.16.1", "AckRxFailureCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.17.1", "WEPExcludedFrameCount", 2, SnmpAccess::Read},
    {"1.3.6.1.4.1.32473.11.37.4.4.3.1.1.18.1", "WEPICVErrorCount", 2, SnmpAccess::Read},
    {nullptr},
};

// One shown counter: its edit, its caption, and whether it is a rate in per cent.
struct StatControl
{
    const char* edit;
    const char* caption;
    bool percent;
};

const StatControl kControls[] = {
    {"Ed_TranSuRata", "Transmit Success Rate", true},
    {"Ed_TranReRata", "Transmit Retry Rate", true},
    {"Ed_RcvSuRata", "Receive Success Rate", true},
    {"Ed_RcvDuRata", "Receive Duplicate Rate", true},
    {"Ed_RTSSuCnta", "RTS Success Count", false},
    {"Ed_RTSFaCnta", "RTS Failure Count", false},
    {"Ed_TranFrCnta", "Transmitted Frame Count", false},
    {"Ed_McastTranFrCnta", "Multicast Transmitted Frame Count", false},
    {"Ed_TranErrCnta", "Transmitted Error Count", false},
    {"Ed_TranTtlRtyCnta", "Transmitted Total Retry Count ", false},
    {"Ed_TranMulRtyCnta", "Transmitted Multiple Retry Count ", false},
    {"Ed_RcvFrmCnta", "Received Frame Count", false},
    {"Ed_MRcvFrmCnta", "Multicast Received Frame Count", false},
    {"Ed_RcvFrmErrCnta", "Received Frame FCS Error Count ", false},
    {"Ed_RcvFrmDupCnta", "Received Frame Duplicate Count ", false},
    {"Ed_AckRcvfCnta", "Ack Rcv failure Count ", false},
    {"Ed_WEPEFrmCnta", "WEP Excluded Frame Count", false},
    {"Ed_WEPIErrCnta", "WEP ICV Error Count", false},
};

// The groups of counters: caption and the first and last row of the table.
struct StatGroup
{
    const char* caption;
    int first;
    int last;
};

const StatGroup kGroups[] = {
    {"ThroughPut ", 0, 5},
    {"Transmitted Frame Count ", 6, 10},
    {"Received Frame Count", 11, 15},
    {"Wep Frame Error Count", 16, 17},
};

} // namespace

TFM_Static::TFM_Static(TMainForm& mainForm) : PageForm(mainForm, QStringLiteral("Status \\ Stats"))
{
    setObjectName(QStringLiteral("FM_Static"));
    PC_Static = new QTabWidget(this);
    PC_Static->setObjectName(QStringLiteral("PC_Static"));
    TabSheetA = new QWidget(PC_Static);
    TabSheetA->setObjectName(QStringLiteral("TabSheetA"));
    PC_Static->addTab(TabSheetA, QStringLiteral("IEEE 802.11g"));
    auto* sheet = new QGridLayout(TabSheetA);
    body()->addWidget(PC_Static);

    int labelNumber = 1;
    int groupNumber = 1;
    for (const StatGroup& group : kGroups) {
        auto* box = new QGroupBox(QString::fromLatin1(group.caption), TabSheetA);
        box->setObjectName(QStringLiteral("GroupBox%1").arg(groupNumber));
        auto* grid = new QGridLayout(box);
        for (int row = group.first; row <= group.last; ++row) {
            const StatControl& shown = kControls[row];
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QLatin1String(shown.edit));
            edit->setAlignment(Qt::AlignRight);
            SetReadOnlyLook(edit, true);
            const QByteArray labelName = "Label" + QByteArray::number(labelNumber++);
            const int line = row - group.first;
            grid->addWidget(
                Captioned(edit, QString::fromLatin1(shown.caption), labelName.constData(), box),
                line, 0);
            grid->addWidget(edit, line, 1);
            if (shown.percent)
                grid->addWidget(new QLabel(QStringLiteral("%"), box), line, 2);
            edits << edit;
        }
        grid->setColumnMinimumWidth(1, 90);
        grid->setColumnMinimumWidth(2, 12);
        grid->setRowStretch(group.last - group.first + 1, 1);
        // Two columns of groups: throughput and received frames on the left.
        sheet->addWidget(box, (groupNumber - 1) / 2, (groupNumber - 1) % 2);
        ++groupNumber;
    }
    Bt_RfrshA = new QPushButton(QStringLiteral("Refresh"), TabSheetA);
    Bt_RfrshA->setObjectName(QStringLiteral("Bt_RfrshA"));
    sheet->addWidget(Bt_RfrshA, 2, 1, Qt::AlignRight);
    connect(Bt_RfrshA, &QPushButton::clicked, this, &TFM_Static::Bt_RfrshAClick);

    OpenWith([this] {
        Guard([this] {
            m_stats = AddRequest(kStats, SnmpListKind::Instances, 0, Mode::Asynchronous);
            for (int row = 0; row < edits.size(); ++row)
                m_stats->BindFormat(row, QStringLiteral("%s"), edits[row]);
            m_stats->Refresh();
        });
    });
}

void TFM_Static::Bt_RfrshAClick()
{
    Guard([this] {
        if (m_stats)
            m_stats->Refresh();
    });
}
