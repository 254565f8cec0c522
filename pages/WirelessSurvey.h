#pragma once

#include <QList>
#include <QObject>

class DeRAVARequest2Edits;
class PageForm;
class QComboBox;
class SurveyChart;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct DeRAVAError;

// The Wireless page's site survey: Scan asks the device to scan, then the list shows the
// access points it found, and a chart beside it shows them per channel; a row fills the root
// AP's address and SSID. While a survey runs the page is busy: its buttons are disabled and it
// cannot be closed.
class WirelessSurvey : public QObject
{
    Q_OBJECT

public:
    // rootMac and ssid receive a chosen row's BSSID and SSID.
    WirelessSurvey(PageForm& page, QLineEdit* rootMac, QLineEdit* ssid);
    ~WirelessSurvey() override;

    // The group box " Site Survey " with the list and Scan, and the hidden scan command.
    QGroupBox* BuildControls(QWidget* tab);
    // Buttons of the page disabled while a survey runs (Scan is always one of them).
    void SetLockedButtons(const QList<QPushButton*>& buttons) { m_locked = buttons; }
    // The edit with the device's channel list: the channels the chart spans.
    void SetChannelList(const QLineEdit* list) { m_channelList = list; }
    // Creates the scan and survey requests (neither is sent now).
    void CreateRequests();
    bool HasRequests() const { return m_survey != nullptr; }

    // Scan: the device scans, then the list is read.
    void SiteScanClick();
    // Reads the list the device holds (the automatic survey after a Refresh).
    void Start();

    SurveyChart* chart() const { return m_chart; }

private:
    void siteScanDone(DeRAVAError* error);
    void surveyDone(DeRAVAError* error);
    void lock(bool locked);
    void rowClicked(QTreeWidgetItem* item);
    // The text of a list row's column of the given survey variable.
    QString columnText(QTreeWidgetItem* item, int variable) const;
    void drawChart();

    PageForm& m_page;
    QLineEdit* m_rootMac;
    QLineEdit* m_ssid;
    const QLineEdit* m_channelList = nullptr;
    SurveyChart* m_chart = nullptr;
    QList<QPushButton*> m_locked;
    // Requests (owned by the page).
    DeRAVARequest2Edits* m_siteScan = nullptr;
    DeRAVARequest2Edits* m_survey = nullptr;

    QPushButton* SiteScan = nullptr;
    QTreeWidget* SiteServeyListView = nullptr;
    QComboBox* SiteScanComboBox = nullptr;
};
