/*
 * Fills a margin-free frame with a read-only plain text box that wraps at the widget's width.
 */
#include "generic/TMsgPanel.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TMsgPanel::TMsgPanel(QWidget* parent) : QFrame(parent), m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("MsgPanel"));
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
    // Sets only the height; the width keeps its current value.
    resize(width(), PanelHeight);
}
