/*
 * An event filter parented to its page, so it is deleted with it. On the first Show it defers
 * apply, which raises the page's minimum size to cover the visible buttons.
 */
#include "shell/PageSizeFloor.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kMargin = 8;
} // namespace

PageSizeFloor::PageSizeFloor(QWidget& page) : QObject(&page), m_page(page)
{
    page.installEventFilter(this);
}

void PageSizeFloor::Install(QWidget& page)
{
    new PageSizeFloor(page);
}

bool PageSizeFloor::eventFilter(QObject* watched, QEvent* event)
{
    // m_applied makes later Show events leave the floor as it is.
    if (watched == &m_page && event->type() == QEvent::Show && !m_applied) {
        m_applied = true;
        // After the show has been handled: layouts and hand-placed panels have their places.
        QTimer::singleShot(0, this, &PageSizeFloor::apply);
    }
    return QObject::eventFilter(watched, event);
}

void PageSizeFloor::apply()
{
    QSize floor = m_page.minimumSize();
    const auto buttons = m_page.findChildren<QAbstractButton*>();
    for (const QAbstractButton* button : buttons) {
        if (!button->isVisibleTo(&m_page))
            continue;
        const QRect area(button->mapTo(&m_page, QPoint(0, 0)), button->size());
        floor = floor.expandedTo(QSize(area.right() + 1 + kMargin, area.bottom() + 1 + kMargin));
    }
    // Worked example: a button at (300, 400) sized 80 x 24 asks for 388 x 432. On a page opened at
    // 360 x 500 that is cut to 360 x 432, and never lowered below the old minimum.
    m_page.setMinimumSize(floor.boundedTo(m_page.size()).expandedTo(m_page.minimumSize()));
}
