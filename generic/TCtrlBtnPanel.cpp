/*
 * Builds the command column from the kItems table, whose order matches the Item enum, so one Item
 * value indexes both kItems and m_items. The constructor makes a label for each of the two counter
 * items and a push button for every other item, loads each button's picture when one is found,
 * hides the items the editor does not use and stacks the rest. Arrange, ContentHeight and
 * setItemShown all depend on visibility, so a change of visibility needs Arrange afterwards to
 * close or open the gap.
 */
#include "generic/TCtrlBtnPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// One kItems entry: the shown caption, the object name, and a picture file name, which is null for
// the two counter items.
struct ItemInfo
{
    const char* caption;
    const char* objectName;
    const char* picture;
};

// In column order.
constexpr ItemInfo kItems[TCtrlBtnPanel::ItemCount] = {
    {"0", "La_Counter", nullptr},
    {"Samples", "La_Samples", nullptr},
    {"Refresh", "Bt_Refresh", "Get.bmp"},
    {"Edit", "Bt_Edit", "Set.bmp"},
    {"Set Checked", "Bt_SetChecked", "SetCheck.bmp"},
    {"Add", "Bt_Add", "Add.bmp"},
    {"Delete", "Bt_Delete", "Delete.bmp"},
    {"Check All", "Bt_CheckAll", "SelectAll.bmp"},
    {"Clear Checks", "Bt_ClearChecks", "SelectNone.bmp"},
    {"Close", "Bt_Close", "Close.bmp"},
};

} // namespace

TCtrlBtnPanel::TCtrlBtnPanel(QWidget* parent, const QString& pictureFolder) : QFrame(parent)
{
    setObjectName(QStringLiteral("CtrlBtnPanel"));
    setFixedWidth(PanelWidth);
    // An empty folder means the working directory current at the time of construction.
    const QString folder = pictureFolder.isEmpty() ? QDir::currentPath() : pictureFolder;

    for (int i = 0; i < ItemCount; ++i) {
        const auto which = static_cast<Item>(i);
        const ItemInfo& info = kItems[i];
        QWidget* widget = nullptr;
        if (which == Counter || which == Samples) {
            auto* label = new QLabel(QString::fromLatin1(info.caption), this);
            if (which == Counter) {
                label->setFrameShape(QFrame::Panel);
                label->setFrameShadow(QFrame::Sunken);
                label->setAlignment(Qt::AlignCenter);
                m_counter = label;
            }
            widget = label;
        } else {
            auto* button = new QPushButton(QString::fromLatin1(info.caption), this);
            // Keeps each button from becoming the dialog's default, which Enter would otherwise
            // press.
            button->setAutoDefault(false);
            widget = button;
        }
        widget->setObjectName(QString::fromLatin1(info.objectName));
        m_items[i] = widget;
        // Only button entries have a picture, so button() inside loadPicture finds a push button.
        if (info.picture)
            loadPicture(which, folder);
    }
    // The editor shows neither the counter nor the hidden commands.
    for (Item hidden : {Counter, Samples, Edit, Add, Delete})
        m_items[hidden]->hide();
    Arrange();
}

QPushButton* TCtrlBtnPanel::button(Item which) const
{
    return qobject_cast<QPushButton*>(m_items[which]);
}

QString TCtrlBtnPanel::PictureFileName(Item which)
{
    const char* picture = kItems[which].picture;
    return picture ? QString::fromLatin1(picture) : QString();
}

QString TCtrlBtnPanel::Caption(Item which)
{
    return QString::fromLatin1(kItems[which].caption);
}

void TCtrlBtnPanel::loadPicture(Item which, const QString& folder)
{
    const QString path = folder + QLatin1Char('/') + PictureFileName(which);
    // A missing picture file leaves the button with its caption.
    if (!QFileInfo::exists(path))
        return;
    QPixmap picture;
    if (!picture.load(path) || picture.isNull())
        return; // an unreadable picture leaves the caption
    QPushButton* bt = button(which);
    bt->setIcon(QIcon(picture));
    bt->setIconSize(picture.size());
    // The caption moves to the tool tip, so a button showing only its picture still names its
    // command.
    bt->setToolTip(bt->text());
    bt->setText(QString());
}

void TCtrlBtnPanel::setItemShown(Item which, bool shown)
{
    m_items[which]->setHidden(!shown);
    Arrange();
}

bool TCtrlBtnPanel::itemShown(Item which) const
{
    return !m_items[which]->isHidden();
}

void TCtrlBtnPanel::Arrange()
{
    int top = FirstTop;
    for (QWidget* widget : m_items) {
        if (widget->isHidden())
            continue;
        // Example: a button with a 32-pixel-high icon gets max(25, 40) = 40 pixels; a text button
        // keeps 25, and a label takes its size hint but at least 17.
        int height = ButtonHeight;
        if (auto* bt = qobject_cast<QPushButton*>(widget); bt && !bt->icon().isNull())
            height = std::max(height, bt->iconSize().height() + 8);
        else if (!qobject_cast<QPushButton*>(widget))
            height = std::max(widget->sizeHint().height(), 17);
        widget->setGeometry(ItemLeft, top, ItemWidth, height);
        // Example: with FirstTop 10, two 25-pixel buttons sit at 10 and 40.
        top += height + Gap;
    }
}

int TCtrlBtnPanel::ContentHeight() const
{
    int bottom = 0;
    for (QWidget* widget : m_items) {
        if (!widget->isHidden())
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
    }
    // Adding FirstTop leaves the same margin below as above. Example: the last item at top 40 with
    // height 25 has bottom() 64, giving 65 + 10 = 75.
    return bottom + FirstTop;
}
