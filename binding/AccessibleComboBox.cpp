/*
 * Gives QComboBox an accessibility interface in place of Qt's: Install() registers a factory once,
 * and the factory answers only for the class name "QComboBox" with a widget object. Every method
 * looks the box up again through object(), so a box that is gone gives no children, an empty text
 * and the base state. The list view is child 0 and, for an editable box, its line edit is child 1;
 * childCount, child, indexOfChild, childAt and focusChild all keep this numbering. The open-list
 * action toggles the popup, and its key binding is the Down key.
 */
#include "binding/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace {

QAccessibleInterface* comboBoxFactory(const QString& className, QObject* object)
{
    // Any other class name, or an object that is not a widget, gets null, which leaves the answer
    // to other factories.
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    return new AccessibleComboBox(static_cast<QComboBox*>(object));
}

} // namespace

AccessibleComboBox::AccessibleComboBox(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

void AccessibleComboBox::Install()
{
    // Factories installed later are asked first: this one comes before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QComboBox* AccessibleComboBox::comboBox() const
{
    return qobject_cast<QComboBox*>(object());
}

// Children as Qt gives them: the drop-down list, then the line edit of an editable box.
int AccessibleComboBox::childCount() const
{
    const QComboBox* box = comboBox();
    return box ? (box->isEditable() ? 2 : 1) : 0;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    QComboBox* box = comboBox();
    if (!box)
        return nullptr;
    if (index == 0)
        return QAccessible::queryAccessibleInterface(box->view());
    if (index == 1 && box->isEditable())
        return QAccessible::queryAccessibleInterface(box->lineEdit());
    return nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    const QComboBox* box = comboBox();
    if (!box || !child)
        return -1;
    if (child->object() == box->view())
        return 0;
    if (box->isEditable() && child->object() == box->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface* AccessibleComboBox::childAt(int x, int y) const
{
    const QComboBox* box = comboBox();
    // Only the line edit is found by position; any other point, including one over the list, gives
    // null.
    if (box && box->isEditable() && box->lineEdit()->rect().contains(x, y))
        return child(1);
    return nullptr;
}

QAccessibleInterface* AccessibleComboBox::focusChild() const
{
    // An editable box is its line edit's focus proxy: the edit is the focused child.
    const QComboBox* box = comboBox();
    return box && box->isEditable() ? child(1) : nullptr;
}

QString AccessibleComboBox::text(QAccessible::Text t) const
{
    const QComboBox* box = comboBox();
    if (!box)
        return {};
    switch (t) {
    case QAccessible::Value:
        return box->isEditable() ? box->lineEdit()->text() : box->currentText();
    case QAccessible::Accelerator:
        return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
    default:
        // The name: the accessible name, else the caption of the label it is the buddy of.
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (const QComboBox* box = comboBox()) {
        s.expandable = true;
        // Expanded only while the box is shown and its popup view is visible.
        s.expanded = box->isVisible() && box->view()->isVisible();
        s.editable = box->isEditable();
    }
    return s;
}

QStringList AccessibleComboBox::actionNames() const
{
    // The focus action of every focusable widget, then opening the list.
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

QString AccessibleComboBox::localizedActionDescription(const QString& actionName) const
{
    if (actionName == showMenuAction() || actionName == pressAction())
        return QComboBox::tr("Open the combo box selection popup");
    return QAccessibleWidget::localizedActionDescription(actionName);
}

void AccessibleComboBox::doAction(const QString& actionName)
{
    QComboBox* box = comboBox();
    // A disabled box ignores every action, the inherited focus action included.
    if (!box || !box->isEnabled())
        return;
    if (actionName == showMenuAction() || actionName == pressAction()) {
        // The same action closes an open list and opens a closed one.
        if (box->view()->isVisible())
            box->hidePopup();
        else
            box->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleComboBox::keyBindingsForAction(const QString& actionName) const
{
    // Both open-list names share one binding: the Down key's native text, as text(Accelerator)
    // gives it.
    if (actionName == showMenuAction() || actionName == pressAction())
        return {text(QAccessible::Accelerator)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
