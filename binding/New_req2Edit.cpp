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
    texts[0] = QString::number(RowNumber);
    auto* item = new QTreeWidgetItem(texts);
    ListView->addTopLevelItem(item);
    return item;
}
