/*
 * Wraps a group box of exclusive radio buttons so they can be set and read by item index. setItems
 * rebuilds the buttons and gives each one its index as its button-group id, so the group's checked
 * id and clicked id are the item index with no mapping. relayout then places the buttons in a grid
 * that fills column by column.
 */
#include "binding/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget* parent) : RadioGroup(QString(), parent) {}

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

void RadioGroup::setItems(const QStringList& labels)
{
    for (QRadioButton* button : std::as_const(m_buttons)) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
    m_labels = labels;
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QRadioButton(labels.at(i), this);
        // The id equals the item index, so checkedId and idClicked report indices directly.
        m_group->addButton(button, i);
        m_buttons.push_back(button);
    }
    relayout();
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < m_labels.size() ? m_labels.at(index) : QString();
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group does not let the last checked button go: lift it for a moment.
    m_group->setExclusive(false);
    for (QRadioButton* button : std::as_const(m_buttons))
        button->setChecked(false);
    m_group->setExclusive(true);
}

void RadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    relayout();
}

QRadioButton* RadioGroup::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void RadioGroup::relayout()
{
    // Rows per column, rounded up. For example, 5 buttons in 2 columns gives 3 rows, which puts
    // buttons 0 to 2 in column 0 and buttons 3 to 4 in column 1.
    const int rows = (int(m_buttons.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_layout->addWidget(m_buttons.at(i), rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
}
