#pragma once

#include "binding/DeRAVARequest2Edits.h"

// A bound table request whose list view shows numbered lines and leaves out the rows whose
// value in one column is a filler (unused entries of a fixed-size table).
class New_req2Edit : public DeRAVARequest2Edits
{
    Q_OBJECT

public:
    qint32 RowNumber = 1;                    // shown in the first column of the next line
    QString SkipValue = QStringLiteral("0"); // a row whose SkipColumn value equals it is left out
    qint32 SkipColumn = 1;                   // variable index tested against SkipValue

    explicit New_req2Edit(QWidget* form);
    ~New_req2Edit() override;

    void ValuesReceived() override;
    // Appends a line like AddRow, with RowNumber in the first column (the row's own value
    // is kept with the line and read back by ReadSelectedRow).
    virtual QTreeWidgetItem* AddNumberedRow();
};
