#pragma once

#include "pages/PageForm.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

// "Status \ Stats": eighteen counters and rates of the radio, shown as the device reports
// them.
class TFM_Static : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Static(TMainForm& mainForm);

    void Bt_RfrshAClick();

    QTabWidget* PC_Static = nullptr;
    QWidget* TabSheetA = nullptr;
    QPushButton* Bt_RfrshA = nullptr;
    // The edits in table order (TrSuccessRate first).
    QList<QLineEdit*> edits;

private:
    DeRAVARequest2Edits* m_stats = nullptr;
};
