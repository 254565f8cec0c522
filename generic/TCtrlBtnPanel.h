#pragma once

#include <QFrame>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

// The command column of a generic panel, aligned to the right edge of its parent: a
// sample counter with its label, then the buttons "Refresh", "Edit", "Set Checked", "Add",
// "Delete", "Check All", "Clear Checks" and "Close", top to bottom. Hidden items take no
// room: the visible ones are stacked from the top, 5 pixels apart.
class TCtrlBtnPanel : public QFrame
{
    Q_OBJECT

public:
    enum Item
    {
        Counter,
        Samples,
        Refresh,
        Edit,
        SetChecked,
        Add,
        Delete,
        CheckAll,
        ClearChecks,
        Close,
        ItemCount
    };

    static constexpr int PanelWidth = 116;
    static constexpr int ItemLeft = 10;
    static constexpr int ItemWidth = 96;
    static constexpr int FirstTop = 10;
    static constexpr int Gap = 5;
    static constexpr int ButtonHeight = 25;

    // Buttons show the pictures found in pictureFolder ("" for the current working folder).
    explicit TCtrlBtnPanel(QWidget* parent = nullptr, const QString& pictureFolder = {});

    QWidget* item(Item which) const { return m_items[which]; }
    // The button of a button item (null for the counter and its label).
    QPushButton* button(Item which) const;
    QLabel* counter() const { return m_counter; }

    // Shows or hides an item and stacks the visible items again.
    void setItemShown(Item which, bool shown);
    bool itemShown(Item which) const;
    // Stacks the visible items from the top.
    void Arrange();
    // Height the visible items need: the lowest item's bottom plus the top margin.
    int ContentHeight() const;

    // Picture file of a button item ("Get.bmp", ...); empty for the counter items.
    static QString PictureFileName(Item which);
    static QString Caption(Item which);

private:
    void loadPicture(Item which, const QString& folder);

    std::array<QWidget*, ItemCount> m_items{};
    QLabel* m_counter = nullptr;
};
