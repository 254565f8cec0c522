#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A titled group of radio buttons addressed by item index, the way option lists fill
// and select them: item i is the i-th label; index -1 means no button is checked.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(QWidget* parent = nullptr);
    explicit RadioGroup(const QString& title, QWidget* parent = nullptr);

    // Replaces all buttons by one per label, in order; nothing is checked afterwards.
    void setItems(const QStringList& labels);
    QStringList items() const { return m_labels; }
    int count() const { return int(m_labels.size()); }
    QString itemText(int index) const;

    // The checked item, or -1.
    int itemIndex() const;
    // Checks item index (any value outside the items unchecks every button). Emits no
    // itemClicked: that signal reports the user's clicks only.
    void setItemIndex(int index);

    // Buttons are laid out in this many columns (1 by default).
    void setColumns(int columns);
    int columns() const { return m_columns; }

    QRadioButton* button(int index) const;

signals:
    // The user clicked item index.
    void itemClicked(int index);

private:
    void relayout();

    QStringList m_labels;
    QList<QRadioButton*> m_buttons;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    int m_columns = 1;
};
