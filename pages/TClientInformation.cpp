/*
 * A page that collects the stations associated with the device in two asynchronous steps. Applying
 * the trigger request, with the hidden IfGetInfo0 set to kAcquire, asks the device to look for
 * stations; when that write completes, the client table is refreshed into the hidden
 * ClientListView. rebuildUserList then turns those raw rows into the visible User_ListView with
 * readable band, authentication and power-saving texts. m_collecting allows one collection at a
 * time, endCollection restores the Refresh button and busy flag, and while the live poller runs,
 * each collection also adds a chart sample of the station count and each station's signal.
 */
#include "pages/TClientInformation.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/ClientTables.h"
#include "pages/LiveChart.h"
#include "pages/LivePoller.h"
#include "pages/LiveSwitch.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <cmath>

namespace {

using namespace ClientTables;

// The trigger waits long: the device answers once it has looked for its stations
// (hundredths of a second).
constexpr int kTriggerTimeout = 1000;

// Columns of the user's list.
constexpr int kMacColumn = 1;
constexpr int kSignalColumn = 4;

const QStringList kUserColumns{QStringLiteral("Index"),  QStringLiteral("Client MAC Address"),
                               QStringLiteral("Band"),   QStringLiteral("Authentication"),
                               QStringLiteral("Signal"), QStringLiteral("Power Saving Mode"),
                               QStringLiteral("SSID")};
// The last of kUserColumns; it is hidden when the device has no SSID table.
constexpr int kSsidColumn = 6;

// Unknown values show as a single blank.
const QString kUnknown = QStringLiteral(" ");

QString bandText(const QString& number)
{
    bool ok = false;
    // toInt also returns 0 on failure, so case 0 needs ok to tell band 0 from text that does not
    // parse; values 2 and 3 both show G.
    switch (number.toInt(&ok)) {
    case 0:
        return ok ? QStringLiteral("A") : kUnknown;
    case 1:
        return QStringLiteral("B");
    case 2:
    case 3:
        return QStringLiteral("G");
    default:
        return kUnknown;
    }
}

QString authenticationText(const QString& number)
{
    bool ok = false;
    const int value = number.toInt(&ok);
    // A value that is not a number or lies outside the option list shows as blank and never
    // reaches Label.
    if (!ok || value < 0 || value >= authenticationOptions().Count())
        return kUnknown;
    return authenticationOptions().Label(value);
}

QString powerSavingText(const QString& number)
{
    // Only the exact texts "0" and "1" are recognised; padded text shows as blank.
    if (number == QLatin1String("0"))
        return QStringLiteral("Off");
    if (number == QLatin1String("1"))
        return QStringLiteral("On");
    return kUnknown;
}

} // namespace

TClientInformation::TClientInformation(TMainForm& mainForm)
    : PageForm(mainForm, QStringLiteral("Status \\ Client Info")),
      m_samples({QStringLiteral("Associated stations")},
                int(LiveWindowMs / LivePoller::DefaultIntervalMs))
{
    setObjectName(QStringLiteral("ClientInformation"));
    // The window closes also while a collection runs: what the device still sends is dropped.
    SetClosesWhileBusy(true);
    setSizeGripEnabled(true);
    // Only cell value 1 selects the table with SSID and the SSID column; an empty or other value
    // means no SSID.
    m_withSsid = capabilityNumber(QStringLiteral("Ed_ClientAddSSID"), 0) == 1;

    auto* heading = new QHBoxLayout;
    Label15 = new QLabel(QStringLiteral("Client Information "), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    NumOfRecord = new QLabel(this);
    NumOfRecord->setObjectName(QStringLiteral("NumOfRecord"));
    Label2 = new QLabel(QStringLiteral("Station(s)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    heading->addWidget(Label15);
    heading->addWidget(NumOfRecord);
    heading->addWidget(Label2);
    heading->addStretch(1);
    body()->addLayout(heading);

    ClientListView = new QTreeWidget(this);
    ClientListView->setObjectName(QStringLiteral("ClientListView"));
    // ClientListView only holds the raw table rows bound below; the user sees User_ListView.
    ClientListView->setVisible(false);
    Name(ClientListView, QStringLiteral("Client rows as read"));
    User_ListView = new QTreeWidget(this);
    User_ListView->setObjectName(QStringLiteral("User_ListView"));
    User_ListView->setRootIsDecorated(false);
    User_ListView->setHeaderLabels(kUserColumns);
    User_ListView->setMinimumSize(600, 160);
    Name(User_ListView, QStringLiteral("Client Information"));
    Label15->setBuddy(User_ListView);
    body()->addWidget(User_ListView, 1);

    IfGetInfo0 = new QComboBox(this);
    IfGetInfo0->setObjectName(QStringLiteral("IfGetInfo0"));
    IfGetInfo0->setVisible(false);
    Name(IfGetInfo0, QStringLiteral("Collect clients"));

    m_chart = new LiveChart(QStringLiteral("Associated stations"), QStringLiteral("clients"), this);
    m_chart->setObjectName(QStringLiteral("LiveChart"));
    m_chart->addAxis(QStringLiteral("stations"), Qt::AlignLeft);
    m_signalAxis = m_chart->addAxis(QStringLiteral("signal %"), Qt::AlignRight, 100.0);
    m_chart->hide();
    body()->addWidget(m_chart, 1);

    m_liveSwitch = new LiveSwitch(*this, this);
    m_live = m_liveSwitch->poller();
    buttonRow()->addWidget(m_liveSwitch->checkBox());
    buttonRow()->addWidget(m_liveSwitch->intervalBox());
    Bt_Rfrsh = AddButton(QStringLiteral("Refresh"), "Bt_Rfrsh");
    Bt_Close = AddButton(QStringLiteral("Close"), "Bt_Close");
    buttonRow()->addStretch(1);

    connect(m_liveSwitch, &LiveSwitch::intervalChanged, this,
            [this](int intervalMs) { m_samples.setCapacity(int(LiveWindowMs / intervalMs)); });
    connect(m_liveSwitch, &LiveSwitch::starting, m_chart, &QWidget::show);
    // A reading that falls due during a collection is acknowledged at once so the poller goes on;
    // otherwise a fresh action begins, so an earlier time-out does not fail this reading.
    connect(m_live, &LivePoller::readingDue, this, [this] {
        if (m_collecting) {
            m_live->readingDone(); // the one on its way is this reading
            return;
        }
        BeginAction();
        startCollection(true);
    });
    connect(Bt_Rfrsh, &QPushButton::clicked, this, &TClientInformation::Bt_RfrshClick);
    connect(Bt_Close, &QPushButton::clicked, this, &TClientInformation::Bt_CloseClick);

    // If building the requests throws, the message goes to the status bar, built is false, and no
    // collection starts.
    const bool built = Guard([this] {
        m_trigger =
            AddRequest(kTrigger, SnmpListKind::Instances, 1, Mode::Asynchronous, kTriggerTimeout);
        m_trigger->BindOptionControl(0, IfGetInfo0);
        // The trigger's write completing continues the collection; the table read completing
        // finishes it.
        m_trigger->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            triggerDone(error);
        };
        m_clients = AddRequest(m_withSsid ? kClientTableWithSsid : kClientTable,
                               SnmpListKind::TableRow, 1, Mode::Asynchronous);
        m_clients->OnGetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            tableDone(error);
        };
        m_clients->BindListView(ClientListView, true);
    });
    if (m_withSsid)
        User_ListView->resizeColumnToContents(kSsidColumn);
    else
        User_ListView->setColumnHidden(kSsidColumn, true);
    if (built)
        startCollection();
}

void TClientInformation::startCollection(bool live)
{
    // A second collection, or one without a trigger request, is refused, but a live caller still
    // reports its reading done.
    if (m_collecting || !m_trigger) {
        if (live)
            m_live->readingDone();
        return;
    }
    m_collecting = true;
    // Only a collection the user started marks the page busy.
    SetBusy(!live);
    Bt_Rfrsh->setEnabled(false);
    // The hidden combo holds the value that the trigger's Apply writes.
    IfGetInfo0->setCurrentIndex(kAcquire);
    // A live collection keeps the list until the new one is read.
    if (!live) {
        ShowStatus(QStringLiteral("Detect Client Info..."));
        User_ListView->clear();
    }
    bool started = false;
    // The result tells whether the trigger started; its completion arrives later through
    // OnSetDone.
    Guard([this, &started] { started = m_trigger->Apply(true, true, QString()); });
    // A trigger that could not start ends the collection here: nothing else would.
    if (!started)
        endCollection();
}

void TClientInformation::endCollection(bool read)
{
    // The count comes from the visible list, so a failed live reading shows the count of the list
    // it kept.
    NumOfRecord->setText(QString::number(User_ListView->topLevelItemCount()));
    m_collecting = false;
    SetBusy(false);
    Bt_Rfrsh->setEnabled(true);
    if (m_live->isRunning())
        addLiveSample(read);
}

void TClientInformation::addLiveSample(bool read)
{
    m_live->readingDone();
    // Every value starts as NaN, so a failed reading or an unparsed signal leaves a gap; index 0
    // is the station count.
    std::vector<double> values(size_t(m_samples.names().size()), std::nan(""));
    if (read) {
        values[0] = double(User_ListView->topLevelItemCount());
        for (int i = 0; i < User_ListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = User_ListView->topLevelItem(i);
            const QString mac = row->text(kMacColumn);
            int series = m_stationSeries.value(mac, -1);
            if (series < 0) {
                // Only MaxChartedStations stations get a series; MACs seen later are left off the
                // chart, while known ones keep theirs.
                if (m_stationSeries.size() >= MaxChartedStations)
                    continue;
                series = m_samples.addSeries(mac);
                m_stationSeries.insert(mac, series);
                m_chart->setSeriesAxis(series, m_signalAxis);
                // values grows by one NaN so that it has a slot for the series just added.
                values.push_back(std::nan(""));
            }
            bool ok = false;
            // The signal cell reads like "57  %"; its first space-separated section is the number.
            const double signal =
                row->text(kSignalColumn).section(QLatin1Char(' '), 0, 0).toDouble(&ok);
            if (ok)
                values[size_t(series)] = signal;
        }
    }
    m_samples.add(m_live->now(), std::move(values));
    m_chart->draw(m_samples, LiveWindowMs);
}

void TClientInformation::triggerDone(DeRAVAError* error)
{
    // A trigger error, such as no answer within kTriggerTimeout (10 s), ends the collection, and
    // its message is appended to "Detect timed out!".
    if (error && error->Code != 0) {
        ShowStatus(QStringLiteral("Detect timed out!") + error->Message);
        endCollection();
        return;
    }
    bool started = false;
    // Refresh only starts the asynchronous table read, which tableDone finishes; if it cannot
    // start, nothing else would end the collection.
    Guard([this, &started] { started = m_clients->Refresh(); });
    if (!started) {
        endCollection();
        return;
    }
    if (!m_live->isRunning())
        ShowStatus(QStringLiteral("Get Client info...!"));
}

void TClientInformation::tableDone(DeRAVAError* error)
{
    // The completion's own status line replaces "Get Client info...!".
    if (error)
        m_clients->ShowStatus(error->Message);
    // A null error counts as a successful read; only then are the raw rows turned into the user
    // list.
    const bool read = !error || error->Code == 0;
    if (read)
        rebuildUserList();
    endCollection(read);
}

void TClientInformation::rebuildUserList()
{
    User_ListView->clear();
    const QVector<int>& columns = m_clients->ColumnVariables();
    // A variable missing from the table's columns gives index -1, for which text returns an empty
    // string.
    const auto columnOf = [&columns](int variable) { return int(columns.indexOf(variable)); };
    const auto text = [](QTreeWidgetItem* row, int column) {
        return column >= 0 ? row->text(column) : QString();
    };
    int number = 0;
    for (int i = 0; i < ClientListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* raw = ClientListView->topLevelItem(i);
        const QString mac = text(raw, columnOf(kMacVar));
        // Rows whose MAC is twelve zeros are skipped and not numbered.
        if (mac == QLatin1String("000000000000"))
            continue;
        const QString authentication = text(raw, columnOf(kAuthenticationVar));
        // With the SSID table the authentication cell is shown as read; otherwise it is mapped
        // through the option list.
        QStringList shown{
            QString::number(++number),
            mac,
            bandText(text(raw, columnOf(kBandVar))),
            m_withSsid ? authentication : authenticationText(authentication),
            text(raw, columnOf(kSignalVar)) + QStringLiteral("  %"),
            powerSavingText(text(raw, columnOf(kPowerSavingVar))),
        };
        if (m_withSsid)
            shown << text(raw, columnOf(kSsidVar));
        User_ListView->addTopLevelItem(new QTreeWidgetItem(shown));
    }
    // Hidden columns are skipped, so the SSID column stays hidden.
    for (int column = 0; column < User_ListView->columnCount(); ++column)
        if (!User_ListView->isColumnHidden(column))
            User_ListView->resizeColumnToContents(column);
}

void TClientInformation::Bt_RfrshClick()
{
    startCollection();
}

void TClientInformation::Bt_CloseClick()
{
    close();
}
