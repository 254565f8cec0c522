#pragma once

#include <QStyledItemDelegate>

// Paints the cells of a report-style list view with grid lines on their right and bottom
// edges (the item views of Qt have no grid lines of their own).
class GridLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
