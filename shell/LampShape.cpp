/*
 * Paints its whole rectangle in one colour and repaints only when that colour changes.
 */
#include "shell/LampShape.h"

#include <QPainter>

LampShape::LampShape(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills every pixel, so no background erase is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LampShape::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void LampShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}
