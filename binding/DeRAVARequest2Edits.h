#pragma once

#include "binding/ControlAdapter.h"
#include "binding/CvEditConstraint.h"
#include "binding/DeRAVARequest2Controls.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class CvOptionList;
class QTreeWidget;
class QTreeWidgetItem;

// A bound request whose variables are shown in and read from controls: labels, check boxes,
// combo boxes, radio groups, edits and memos, and optionally a list view for table lists.
//
// Every bind call appends one binding record; a variable may have several (on apply they are
// merged in bind order, a later binding overwriting what an earlier one wrote). Bind errors
// and show/read errors are raised as DeRAVAException: -517 check box for this syntax,
// -519 bit beyond the value, -520 combo box or radio group without options, -521 control
// kind not supported, -522 too few controls.
class DeRAVARequest2Edits : public DeRAVARequest2Controls
{
    Q_OBJECT

public:
    using Hook = std::function<void()>;
    // A list view's own selection handler: (list view, line, whether it became selected).
    using SelectHandler = std::function<void(QTreeWidget*, QTreeWidgetItem*, bool)>;

    struct Binding
    {
        qint32 VarIndex = 0;
        qint32 Offset = 0;
        quint32 PieceSyntax = 0;
        CvOptionList* PieceOptions = nullptr;
        qint32 ControlCount = 0;
        QVector<qint32> BitIndices; // empty: none
        QList<QPointer<QWidget>> Controls;
    };

    Hook BeforeRefresh;
    Hook BeforeApply;
    Hook AfterRefresh;
    Hook AfterApply;
    SelectHandler SavedSelectHandler;
    QPointer<QTreeWidget> ListView;
    CvEditConstraint Constraints;
    quint8 EnableOnSelect = 1;

    explicit DeRAVARequest2Edits(QWidget* form);
    ~DeRAVARequest2Edits() override;

    const std::vector<Binding>& Bindings() const { return m_bindings; }

    // Whole-variable binding of variable i to one control.
    void BindControl(int i, QWidget* control);
    // As BindControl; a combo box becomes a drop-down list (only its items can be chosen).
    void BindOptionControl(int i, QWidget* control);
    // One control per specifier of format ("%s", "%u{n1x4094}", ...), the first given as
    // control and later ones in further; each edit gets the specifier's input rule.
    void BindFormat(int i, const QString& format, QWidget* control,
                    const QList<QWidget*>& further = {});
    // Check boxes bound to single bits of variable i; indices like "0,1,7" (bit 0 is the most
    // significant bit of the first byte).
    void BindIndexed(int i, const QString& indices, const QList<QWidget*>& controls);
    // The general form: a piece of variable i at a byte offset with its own syntax and
    // options, shown in control (and, for text-prefix options, the rest in secondControl).
    void AddBinding(int i, int offset, quint32 pieceSyntax, CvOptionList* pieceOptions,
                    QWidget* control, QWidget* secondControl = nullptr);
    // Removes every binding of variable i, with the input rules of its edits.
    void Unbind(int i);
    void EnableControls(bool enable);
    // Fills the controls of variable i (-1: all variables) from the Value texts.
    void ShowValues(int i = -1);
    // Reads the controls of variable i (-1: every settable variable) into the Value texts.
    void ReadControls(int i = -1);

    // Shows the table in a list view: one line per walked row; selecting a line copies it
    // into the variables and the other bound controls.
    void BindListView(QTreeWidget* listView, bool enableOnSelect = true);
    // Rebuilds the list view's columns unless it already has enough of them.
    void RebuildColumns();
    // Appends a line built from the current Value texts. During a synchronous walk the line
    // joins the list view with the next event handling or at the end of the walk.
    QTreeWidgetItem* AddRow();
    // Copies the selected line back into the Value texts (nothing without a selection).
    void ReadSelectedRow();
    // Variable shown in each list-view column, in column order.
    const QVector<int>& ColumnVariables() const { return m_columnVars; }

    void BeforeGet() override;
    void BeforeSet() override;
    void ValuesReceived() override;
    void CollectValues() override;
    void GetFinished() override;
    void SetFinished() override;
    // The list view's selection handler (slot 8): the page's own handler, then, for a
    // newly selected line, enable the controls, read the line and show it.
    virtual void ListItemSelected(QTreeWidget* listView, QTreeWidgetItem* item, bool selected);

protected:
    // The line texts of the current Value texts, in column order.
    QStringList RowTexts() const;
    // Appends a line to the list view (during a synchronous walk: with the next batch).
    void AppendRow(QTreeWidgetItem* item);
    void ShowReceivedRows(bool walkEnded) override;

private:
    void append(Binding binding);
    void checkIndex(int i) const;
    CvOptionList* optionsOf(const Binding& binding) const;
    bool isWhole(const Binding& binding) const;
    void show(const Binding& binding);
    void read(const Binding& binding, QByteArray& bytes, bool& replaced);
    void onSelectionChanged(const class QItemSelection& selected,
                            const class QItemSelection& deselected);

    std::vector<Binding> m_bindings;
    QVector<int> m_columnVars;
    QMetaObject::Connection m_selectionConnection;
    bool m_clearing = false;
    // Lines of a synchronous walk not yet in the list view: one insertion per batch costs
    // the view far less than one per line, and lines below the visible ones only change the
    // scroll bar, not worth a repaint of the whole list each time.
    QList<QTreeWidgetItem*> m_receivedRows;
    QElapsedTimer m_rowsShown; // since the last batch
};
