#pragma once

#include <QColor>
#include <QWidget>

// One front-panel lamp: a filled rectangle without outline.
class LampShape : public QWidget
{
    Q_OBJECT
public:
    explicit LampShape(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};
