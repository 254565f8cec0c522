#pragma once

#include <QObject>

class QWidget;

// Keeps a page window from being shrunk until its buttons are cut off: once the page is on
// screen and laid out, its minimum size grows to hold every visible button (Close, Apply, the
// check boxes and radio buttons) with a small margin. Never more than the size the page opened
// with, so the floor itself never forces a page to grow.
class PageSizeFloor : public QObject
{
    Q_OBJECT
public:
    // Watches the page; the floor lives as long as the page.
    static void Install(QWidget& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PageSizeFloor(QWidget& page);
    void apply();

    QWidget& m_page;
    bool m_applied = false;
};
