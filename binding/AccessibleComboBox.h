#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What assistive technology sees of a combo box: named by its caption (its accessible name,
// or the text of the label whose buddy it is), its value the current item, and able to take
// the focus through the "SetFocus" action besides opening its list.
//
// Qt's own interface for QComboBox names a combo box by its current item on Unix desktops
// (the name falls through to the value there) and offers no focus action, so a screen reader
// heard "Enable" instead of "SSID Broadcast" and could not move to the box. Install() puts
// this interface in place of Qt's for every QComboBox of the process.
class AccessibleComboBox : public QAccessibleWidget
{
public:
    explicit AccessibleComboBox(QComboBox* box);

    // Installs the interface factory once; later calls do nothing. Combo boxes asked for
    // before the first call keep the interface they were given.
    static void Install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& actionName) const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QComboBox* comboBox() const;
};
