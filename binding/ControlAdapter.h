#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QLineEdit;
class QWidget;

// Uniform access to the controls that bound requests fill and read: a caption or text,
// a checked state, items with a selected index and an enabled state. One adapter class
// per control kind, so the binding rules are written once for all widget classes.
//
// Widget classes per kind: QLabel (label), QCheckBox (check box), QComboBox (combo box,
// drop-down list when not editable), RadioGroup (radio group), QLineEdit and
// QPlainTextEdit (edit; the latter is a memo), QTreeWidget (list view), QStatusBar.
class ControlAdapter
{
public:
    enum class Kind
    {
        Label,
        CheckBox,
        ComboBox,
        RadioGroup,
        Edit,
        Memo,
        ListView,
        StatusBar,
        Other
    };

    virtual ~ControlAdapter() = default;

    // Property of an edit whose maximum length is raised to show a longer value: the edit's
    // own limit, restored when a value that fits is shown.
    static constexpr const char* OwnMaxLengthProperty = "tarvoOwnMaxLength";

    // Shows a text in an edit whole: a text longer than the edit's own maximum length raises
    // the limit for as long as it is shown (QLineEdit would cut it, and an apply would then
    // write the cut text back); the own limit comes back with the next text that fits.
    static void ShowWhole(QLineEdit* edit, const QString& text);
    // Gives an edit its own maximum length without cutting what it shows: a longer text keeps
    // a raised limit until a text that fits is shown. The page's length check refuses a too
    // long text the user leaves.
    static void SetOwnMaxLength(QLineEdit* edit, int length);

    // The adapter for a widget; never null (unknown widgets get kind Other).
    static std::unique_ptr<ControlAdapter> create(QWidget* widget);
    static Kind kindOf(const QWidget* widget);

    Kind kind() const { return m_kind; }
    QWidget* widget() const { return m_widget; }
    // Edit or memo: a control the binding fills as an edit.
    bool isEdit() const { return m_kind == Kind::Edit || m_kind == Kind::Memo; }
    // Combo box or radio group: a control with items and an item index.
    bool hasItems() const { return m_kind == Kind::ComboBox || m_kind == Kind::RadioGroup; }

    // Caption or text; for item controls the selected item's text (empty without one).
    virtual QString text() const { return {}; }
    virtual void setText(const QString&) {}

    virtual bool isChecked() const { return false; }
    virtual void setChecked(bool) {}

    virtual void setItems(const QStringList&) {}
    virtual int itemIndex() const { return -1; }
    virtual void setItemIndex(int) {}

    // Combo box: only its items can be chosen.
    virtual void setDropDownList() {}

    void setEnabled(bool enabled);

protected:
    ControlAdapter(QWidget* widget, Kind kind) : m_widget(widget), m_kind(kind) {}

private:
    QWidget* m_widget;
    Kind m_kind;
};
