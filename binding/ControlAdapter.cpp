/*
 * Maps each widget to one adapter subclass that forwards the ControlAdapter calls to that widget
 * class, so binding code reads and writes every control through one interface. create() asks
 * kindOf() and casts to the matching class. Calls an adapter does not override keep the base
 * defaults: empty text, unchecked, no items, index -1, and setters that do nothing. Each adapter
 * keeps a plain pointer to its widget and never deletes it. ShowWhole and SetOwnMaxLength share
 * OwnMaxLengthProperty on a line edit, which holds the edit's own limit while a raised limit shows
 * a longer text.
 */
#include "binding/ControlAdapter.h"

#include "binding/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

class LabelAdapter final : public ControlAdapter
{
public:
    explicit LabelAdapter(QLabel* label) : ControlAdapter(label, Kind::Label), m_label(label) {}
    QString text() const override { return m_label->text(); }
    void setText(const QString& text) override { m_label->setText(text); }

private:
    QLabel* m_label;
};

class CheckBoxAdapter final : public ControlAdapter
{
public:
    explicit CheckBoxAdapter(QCheckBox* box) : ControlAdapter(box, Kind::CheckBox), m_box(box) {}
    QString text() const override { return m_box->text(); }
    void setText(const QString& text) override { m_box->setText(text); }
    bool isChecked() const override { return m_box->isChecked(); }
    void setChecked(bool checked) override { m_box->setChecked(checked); }

private:
    QCheckBox* m_box;
};

class ComboBoxAdapter final : public ControlAdapter
{
public:
    explicit ComboBoxAdapter(QComboBox* box) : ControlAdapter(box, Kind::ComboBox), m_box(box) {}
    QString text() const override { return m_box->currentText(); }
    void setText(const QString& text) override
    {
        const int index = m_box->findText(text);
        // A text found among the items selects it. A text not found clears the selection of a
        // drop-down list (index -1) but becomes the edit text of an editable box: with items
        // Enable and Disable, "Auto" leaves a drop-down list with nothing selected and shows
        // "Auto" in an editable box.
        if (index >= 0 || !m_box->isEditable())
            m_box->setCurrentIndex(index);
        else
            m_box->setEditText(text);
    }
    void setItems(const QStringList& items) override
    {
        m_box->clear();
        m_box->addItems(items);
        // Adding items to an empty box makes the first one current; this resets it, so no item is
        // selected until the binding picks one.
        m_box->setCurrentIndex(-1);
    }
    int itemIndex() const override { return m_box->currentIndex(); }
    void setItemIndex(int index) override
    {
        // An index outside 0..count-1 clears the selection instead of being passed on: with 3
        // items, both 3 and -2 give -1.
        m_box->setCurrentIndex(index >= 0 && index < m_box->count() ? index : -1);
    }
    void setDropDownList() override { m_box->setEditable(false); }

private:
    QComboBox* m_box;
};

class RadioGroupAdapter final : public ControlAdapter
{
public:
    explicit RadioGroupAdapter(RadioGroup* group)
        : ControlAdapter(group, Kind::RadioGroup), m_group(group)
    {
    }
    QString text() const override { return m_group->itemText(m_group->itemIndex()); }
    void setText(const QString& text) override
    {
        // A text that is not among the items passes -1 from indexOf to the group.
        m_group->setItemIndex(int(m_group->items().indexOf(text)));
    }
    void setItems(const QStringList& items) override { m_group->setItems(items); }
    int itemIndex() const override { return m_group->itemIndex(); }
    void setItemIndex(int index) override { m_group->setItemIndex(index); }

private:
    RadioGroup* m_group;
};

class LineEditAdapter final : public ControlAdapter
{
public:
    explicit LineEditAdapter(QLineEdit* edit) : ControlAdapter(edit, Kind::Edit), m_edit(edit) {}
    QString text() const override { return m_edit->text(); }
    // Goes through ShowWhole, so a value longer than the edit's limit is shown uncut.
    void setText(const QString& text) override { ShowWhole(m_edit, text); }

private:
    QLineEdit* m_edit;
};

class MemoAdapter final : public ControlAdapter
{
public:
    explicit MemoAdapter(QPlainTextEdit* memo) : ControlAdapter(memo, Kind::Memo), m_memo(memo) {}
    QString text() const override { return m_memo->toPlainText(); }
    void setText(const QString& text) override { m_memo->setPlainText(text); }

private:
    QPlainTextEdit* m_memo;
};

class ListViewAdapter final : public ControlAdapter
{
public:
    // Adds nothing: a list view keeps every base default, and only its kind tells the binding what
    // it is.
    explicit ListViewAdapter(QTreeWidget* view) : ControlAdapter(view, Kind::ListView) {}
};

class StatusBarAdapter final : public ControlAdapter
{
public:
    explicit StatusBarAdapter(QStatusBar* bar) : ControlAdapter(bar, Kind::StatusBar), m_bar(bar) {}
    QString text() const override { return m_bar->currentMessage(); }
    // showMessage without a timeout keeps the text until the next message or a clear.
    void setText(const QString& text) override { m_bar->showMessage(text); }

private:
    QStatusBar* m_bar;
};

class OtherAdapter final : public ControlAdapter
{
public:
    explicit OtherAdapter(QWidget* widget) : ControlAdapter(widget, Kind::Other) {}
};

} // namespace

// The first cast that succeeds decides the kind; a widget of none of these classes is Other.
ControlAdapter::Kind ControlAdapter::kindOf(const QWidget* widget)
{
    if (qobject_cast<const QLabel*>(widget))
        return Kind::Label;
    if (qobject_cast<const QCheckBox*>(widget))
        return Kind::CheckBox;
    if (qobject_cast<const QComboBox*>(widget))
        return Kind::ComboBox;
    if (qobject_cast<const RadioGroup*>(widget))
        return Kind::RadioGroup;
    if (qobject_cast<const QLineEdit*>(widget))
        return Kind::Edit;
    if (qobject_cast<const QPlainTextEdit*>(widget))
        return Kind::Memo;
    if (qobject_cast<const QTreeWidget*>(widget))
        return Kind::ListView;
    if (qobject_cast<const QStatusBar*>(widget))
        return Kind::StatusBar;
    return Kind::Other;
}

std::unique_ptr<ControlAdapter> ControlAdapter::create(QWidget* widget)
{
    switch (kindOf(widget)) {
    case Kind::Label:
        return std::make_unique<LabelAdapter>(static_cast<QLabel*>(widget));
    case Kind::CheckBox:
        return std::make_unique<CheckBoxAdapter>(static_cast<QCheckBox*>(widget));
    case Kind::ComboBox:
        return std::make_unique<ComboBoxAdapter>(static_cast<QComboBox*>(widget));
    case Kind::RadioGroup:
        return std::make_unique<RadioGroupAdapter>(static_cast<RadioGroup*>(widget));
    case Kind::Edit:
        return std::make_unique<LineEditAdapter>(static_cast<QLineEdit*>(widget));
    case Kind::Memo:
        return std::make_unique<MemoAdapter>(static_cast<QPlainTextEdit*>(widget));
    case Kind::ListView:
        return std::make_unique<ListViewAdapter>(static_cast<QTreeWidget*>(widget));
    case Kind::StatusBar:
        return std::make_unique<StatusBarAdapter>(static_cast<QStatusBar*>(widget));
    case Kind::Other:
        break;
    }
    // Other falls out of the switch, so every path, including any kind the switch does not list,
    // returns an adapter.
    return std::make_unique<OtherAdapter>(widget);
}

void ControlAdapter::ShowWhole(QLineEdit* edit, const QString& text)
{
    // A valid property means a raised limit is in force, and the property holds the edit's own
    // limit; without it, the current maxLength is the own limit.
    const QVariant saved = edit->property(OwnMaxLengthProperty);
    const int limit = saved.isValid() ? saved.toInt() : edit->maxLength();
    // Trace with an own limit of 10: a 15-character text stores 10 in the property and raises the
    // limit to 15; a later 20-character text keeps 10 stored and raises it to 20; a later
    // 8-character text is set, then the limit goes back to 10 and the property is cleared.
    if (text.size() > limit) {
        if (!saved.isValid())
            edit->setProperty(OwnMaxLengthProperty, limit);
        edit->setMaxLength(int(text.size()));
        edit->setText(text);
        return;
    }
    // The new text goes in while the raised limit still stands; lowering the limit first would cut
    // the old, longer text.
    edit->setText(text);
    if (saved.isValid()) {
        edit->setMaxLength(limit);
        edit->setProperty(OwnMaxLengthProperty, QVariant());
    }
}

void ControlAdapter::SetOwnMaxLength(QLineEdit* edit, int length)
{
    // Example: an edit showing 12 characters and given length 8 stores 8 as its own limit and
    // keeps 12 as the limit, so nothing is cut; ShowWhole restores 8 once a text that fits is
    // shown.
    if (edit->text().size() > length) {
        edit->setProperty(OwnMaxLengthProperty, length);
        edit->setMaxLength(int(edit->text().size()));
        return;
    }
    edit->setProperty(OwnMaxLengthProperty, QVariant());
    edit->setMaxLength(length);
}

void ControlAdapter::setEnabled(bool enabled)
{
    // Does nothing for an adapter made without a widget.
    if (m_widget)
        m_widget->setEnabled(enabled);
}
