#include "binding/New_req2Edit.h"

#include <QTreeWidget>

New_req2Edit::New_req2Edit(QWidget* form) : DeRAVARequest2Edits(form) {}

New_req2Edit::~New_req2Edit()
{
    StopTraffic();
}

void New_req2Edit::ValuesReceived()
{
    if (!ListView) {
        ShowValues(-1);
        return;
    }
    const DeRAVAVarList& list = Request.VarList;
    const bool skip =
        SkipColumn >= 0 && SkipColumn < list.Count() && list.Item(SkipColumn).Value == SkipValue;
    if (!skip) {
        AddNumberedRow();
        ++RowNumber;
    }
    if (!Async)
        ProcessPendingMessages();
}

QTreeWidgetItem* New_req2Edit::AddNumberedRow()
{
    if (!ListView)
        return nullptr;
    QStringList texts = RowTexts();
    if (texts.isEmpty())
        texts << QString();
    const QString firstValue = texts[0];
    texts[0] = QString::number(RowNumber);
    auto* item = new QTreeWidgetItem(texts);
    // The line shows its number; the row's own value stays with it, so that reading the
    // selected line back (and an apply of it) addresses the device's row, not the number.
    item->setData(0, Qt::UserRole, firstValue);
    AppendRow(item);
    return item;
}
