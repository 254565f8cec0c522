#pragma once

#include "pages/PageForm.h"
#include "pages/UnreadSettings.h"

#include <QPointer>
#include <functional>

class DeRAVARequest2Edits;
struct DeRAVAError;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// "Advanced \ Performance": the radio's transmission parameters (data rate, beacon interval,
// DTIM, fragment and RTS thresholds, transmit power, radio on/off), the optional features
// the device may answer (802.11g only, XR, WMM, preamble) and, when the device supports it,
// the enabling of each of the twelve data rates. A successful write restarts the device.
class TFM_Performace : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Performace(TMainForm& mainForm);
    ~TFM_Performace() override;

    static constexpr int kRateCount = 12;

    // Handlers, public so that tests and the menu work them the way the user does.
    void Bt_Apply_aClick();
    void Bt_Refresh_aClick();
    void BT_RDateRateClick();
    void CB_DateStatusChange();

    // "5.5 Mb" -> "5.5", "Auto" -> "Auto": the data rate entry as the device takes it.
    static QString RateValue(const QString& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void formCreate();
    void fillDataRates();
    void rateRules();
    // The radio's mode and Super G, on which the rate rules depend, were read.
    bool modeRead() const;
    // The rate-control rule; fromChange: run by the user's change of "Enable Data Rate
    // Control" (the data rate list may then become free again).
    void rateControlRule(bool fromChange);
    void dataRatesDone(DeRAVAError* error);
    // Writes the twelve rate rows shown in the combo boxes, one apply per row; done(ok) runs
    // once every write has completed, ok when all of them succeeded.
    void writeRates(std::function<void(bool)> done);
    void rateWritten(bool ok);
    // The chained writes after the rates; the Please-wait window when all succeeded.
    void applyChain();
    void finishApply(bool ok);
    void setButtonsEnabled(bool enabled);
    // A range check of the Apply click: a refusal shows its message and empties the edit.
    bool applyCheck(QLineEdit* edit, int low, int high, const QString& message);
    // A check when an edit loses the focus.
    void exitCheck(QLineEdit* edit);

    // Requests (owned by the page).
    DeRAVARequest2Edits* m_modeRequest = nullptr;
    DeRAVARequest2Edits* m_gonlyRequest = nullptr;
    DeRAVARequest2Edits* m_xrRequest = nullptr;
    DeRAVARequest2Edits* m_scanRequest = nullptr;
    DeRAVARequest2Edits* m_wmmRequest = nullptr;
    DeRAVARequest2Edits* m_preambleRequest = nullptr;
    DeRAVARequest2Edits* m_radioRequest = nullptr;
    DeRAVARequest2Edits* m_secondModeRequest = nullptr;
    DeRAVARequest2Edits* m_superModeRequest = nullptr;
    DeRAVARequest2Edits* m_mainRequest = nullptr;
    DeRAVARequest2Edits* m_supportRequest = nullptr;
    DeRAVARequest2Edits* m_rateControlRequest = nullptr;
    DeRAVARequest2Edits* m_dataRateRequest = nullptr;

    // Support flags: the optional object answered its first read.
    bool m_gonly = false;
    bool m_xr = false;
    bool m_wmm = false;
    bool m_preamble = false;
    // The device offers per-rate settings (dataratecontrolsupport reads 1).
    bool m_rateControl = false;
    // Settings whose last read failed: Apply writes nothing while one it needs is unread.
    UnreadSettings m_unread;

    // The rate writes running: how many are outstanding, whether one failed, what follows.
    int m_ratesPending = 0;
    bool m_ratesFailed = false;
    std::function<void(bool)> m_ratesDone;

    QTabWidget* PC_Performace = nullptr;
    QWidget* TabSheetA = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* CB_DtRta = nullptr;
    QLineEdit* Ed_BeInta = nullptr;
    QLineEdit* Ed_DTIMa = nullptr;
    QLineEdit* Ed_FragLena = nullptr;
    QLineEdit* Ed_RTSa = nullptr;
    QComboBox* CB_TranPa = nullptr;
    QComboBox* CB_RadWava = nullptr;
    QLabel* La_Gonly = nullptr;
    QComboBox* CB_Gonly = nullptr;
    QLabel* La_XRa = nullptr;
    QComboBox* CB_XRa = nullptr;
    QLabel* La_WMM = nullptr;
    QComboBox* CB_WMM = nullptr;
    QLabel* La_Preamble = nullptr;
    QComboBox* CB_Preamble = nullptr;
    QComboBox* CB_ApMode = nullptr;
    QComboBox* CB_SupModea = nullptr;
    QComboBox* CB_AuSc = nullptr;
    QLineEdit* Ed_dataratecontrolsupport = nullptr;
    QLineEdit* Ed_Freqa = nullptr;
    QLineEdit* Ed_DtRta = nullptr;
    QLineEdit* Ed_DtLista = nullptr;
    QComboBox* CB_DateStatus = nullptr;
    QComboBox* CB_DRate[kRateCount] = {};
    QPushButton* BT_RDateRate = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Bt_Apply_a = nullptr;
    QPushButton* Bt_Refresh_a = nullptr;
};
