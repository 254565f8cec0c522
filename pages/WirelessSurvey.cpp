/*
 * Runs the Wireless page's site survey as a chain of asynchronous requests. Scan writes the hidden
 * scan option, and when that write completes, the survey table is read into the list view. When
 * the read completes, the chart is redrawn from the list rows and the channel list. lock ties the
 * page's busy state to Scan and the other locked buttons. Each path that starts a request keeps
 * the lock until a done callback releases it, or releases it at once when nothing was sent.
 * CreateRequests binds controls made by BuildControls, so it must run after it.
 */
#include "pages/WirelessSurvey.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/OptionTables.h"
#include "device/WirelessTables.h"
#include "pages/ChannelList.h"
#include "pages/PageForm.h"
#include "pages/SurveyChart.h"
#include "pages/SurveyPlot.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAError.h"
#include "snmp/SnmpVarDesc.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using namespace SnmpAccess;
using namespace WirelessTables;

} // namespace

WirelessSurvey::WirelessSurvey(PageForm& page, QLineEdit* rootMac, QLineEdit* ssid)
    : QObject(&page), m_page(page), m_rootMac(rootMac), m_ssid(ssid)
{
}

WirelessSurvey::~WirelessSurvey() = default;

QGroupBox* WirelessSurvey::BuildControls(QWidget* tab)
{
    auto* group = new QGroupBox(QStringLiteral(" Site Survey "), tab);
    group->setObjectName(QStringLiteral("GroupBox3"));
    auto* besides = new QHBoxLayout(group);
    auto* survey = new QVBoxLayout;
    besides->addLayout(survey, 2);
    SiteScan = new QPushButton(QStringLiteral("Scan"), group);
    SiteScan->setObjectName(QStringLiteral("SiteScan"));
    SiteServeyListView = new QTreeWidget(group);
    SiteServeyListView->setObjectName(QStringLiteral("SiteServeyListView"));
    PageForm::Name(SiteServeyListView, QStringLiteral("Site Survey"));
    SiteServeyListView->setMinimumHeight(110);
    survey->addWidget(SiteServeyListView);
    auto* scanRow = new QHBoxLayout;
    scanRow->addStretch(1);
    scanRow->addWidget(SiteScan);
    survey->addLayout(scanRow);
    m_chart = new SurveyChart(group);
    besides->addWidget(m_chart, 3);

    // The scan command is a hidden combo bound to option 0 of the scan request, so the entry
    // selected here is the value Scan writes.
    SiteScanComboBox = new QComboBox(tab);
    SiteScanComboBox->setObjectName(QStringLiteral("SiteScanComboBox"));
    SiteScanComboBox->setEditable(false);
    PageForm::Name(SiteScanComboBox, QStringLiteral("Site scan"));
    SiteScanComboBox->hide();

    connect(SiteScan, &QPushButton::clicked, this, [this] { SiteScanClick(); });
    connect(SiteServeyListView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { rowClicked(item); });
    // The current item can become null, for example when the list is cleared; the check skips
    // those changes.
    connect(SiteServeyListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                if (item)
                    rowClicked(item);
            });
    return group;
}

void WirelessSurvey::CreateRequests()
{
    // Both requests are asynchronous, so their results arrive through the OnSetDone and OnGetDone
    // callbacks rather than as return values.
    m_siteScan =
        m_page.AddRequest(kSiteScan, SnmpListKind::Scalars, 0, PageForm::Mode::Asynchronous, 1000);
    m_siteScan->BindOptionControl(0, SiteScanComboBox);
    m_siteScan->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
        siteScanDone(error);
    };
    m_survey =
        m_page.AddRequest(kSurvey, SnmpListKind::TableRow, 1, PageForm::Mode::Asynchronous, 1000);
    m_survey->BindListView(SiteServeyListView, true);
    SiteServeyListView->hideColumn(0);
    m_survey->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
        surveyDone(error);
    };
}

// Every lock(true) must be matched by lock(false), either here on a path where nothing was sent or
// in a done callback; otherwise the page stays busy and its buttons stay disabled.
void WirelessSurvey::lock(bool locked)
{
    m_page.SetBusy(locked);
    SiteScan->setEnabled(!locked);
    for (QPushButton* button : m_locked)
        button->setEnabled(!locked);
}

void WirelessSurvey::SiteScanClick()
{
    if (!m_siteScan || m_page.IsBusy())
        return;
    m_page.statusBar()->showMessage(QStringLiteral("Detecting..."));
    SiteScanComboBox->setCurrentIndex(1);
    lock(true);
    bool started = false;
    // started says whether the request was sent. If it was not, but Busy shows one is already
    // pending, the lock is kept for that request's callback.
    m_page.Guard([this, &started] { started = m_siteScan->Apply(); });
    // Not sent at all (refused or failed at once): the page is given back.
    if (!started && !m_siteScan->Busy)
        lock(false);
}

void WirelessSurvey::siteScanDone(DeRAVAError* error)
{
    // Only a nonzero Code counts as failure here. A failed scan ends the chain without reading the
    // list.
    if (error && error->Code != 0) {
        lock(false);
        m_page.statusBar()->showMessage(error->Message);
        return;
    }
    bool started = false;
    // On success the lock stays held across the list read, and surveyDone releases it.
    m_page.Guard([this, &started] { started = m_survey->Refresh(); });
    if (started || m_survey->Busy)
        m_page.statusBar()->showMessage(QStringLiteral("Refresh...!"));
    else
        lock(false);
}

void WirelessSurvey::Start()
{
    if (!m_survey)
        return;
    lock(true);
    bool started = false;
    m_page.Guard([this, &started] { started = m_survey->Refresh(); });
    // Column 0 is hidden again after each refresh, as in CreateRequests and surveyDone.
    SiteServeyListView->hideColumn(0);
    if (started || m_survey->Busy)
        m_page.statusBar()->showMessage(QStringLiteral("Refresh..."));
    else
        lock(false);
}

void WirelessSurvey::surveyDone(DeRAVAError* error)
{
    // The lock is released on error too, and the chart is redrawn from whatever rows the list
    // holds.
    lock(false);
    SiteServeyListView->hideColumn(0);
    drawChart();
    if (error && !error->Message.isEmpty())
        m_page.statusBar()->showMessage(error->Message);
}

void WirelessSurvey::rowClicked(QTreeWidgetItem* item)
{
    if (!item || !m_survey)
        return;
    // This needs m_survey because columnText looks up columns through it.
    m_rootMac->setText(columnText(item, SurveyBssid));
    m_ssid->setText(columnText(item, SurveySsid));
}

QString WirelessSurvey::columnText(QTreeWidgetItem* item, int variable) const
{
    // The column is the variable's position among the request's column variables. If it is absent,
    // indexOf gives -1 and the text is empty.
    const int column = int(m_survey->ColumnVariables().indexOf(variable));
    return column >= 0 ? item->text(column) : QString();
}

void WirelessSurvey::drawChart()
{
    QList<SurveyPlot::Row> rows;
    for (int i = 0; i < SiteServeyListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = SiteServeyListView->topLevelItem(i);
        rows.append({columnText(item, SurveyChannel), columnText(item, SurveySignal),
                     columnText(item, SurveySsid), columnText(item, SurveyBssid)});
    }
    QList<int> channels;
    // Without a channel-list edit the list is empty. Entries that aren't whole numbers after
    // trimming are dropped.
    const QString list = m_channelList ? m_channelList->text() : QString();
    for (const QString& channel : ChannelList::Parse(list)) {
        bool ok = false;
        const int number = channel.trimmed().toInt(&ok);
        if (ok)
            channels << number;
    }
    m_chart->draw(SurveyPlot::fromRows(rows, channels));
}
