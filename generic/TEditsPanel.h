#pragma once

#include <QScrollArea>
#include <QSize>
#include <QString>
#include <vector>

class DeRAVARequest2Edits;
class QCheckBox;
class QLabel;
class TCtrlBtnPanel;

// A scrolling editor with one row per variable of a bound request: check box, caption and
// value control, the value control bound to its variable. Read-only and key variables get
// locked rows (no check box, value not editable); the others open rows whose check box
// chooses whether "Set Checked" sends the variable.
class TEditsPanel : public QScrollArea
{
    Q_OBJECT

public:
    // Row kinds.
    enum Kind
    {
        ReadOnlyEdit = 1,    // read-only, no option list: edit
        WritableEdit = 2,    // writable, no option list: edit
        WritableCombo = 3,   // writable, option list: combo box
        ReadOnlyOptions = 4, // read-only, option list: edit showing the label
    };

    struct Row
    {
        int Kind = ReadOnlyEdit;
        QString Format = QStringLiteral("%s");
        QWidget* Value = nullptr; // QLineEdit or QComboBox
        QCheckBox* Check = nullptr;
        QLabel* Caption = nullptr;
        bool Locked = true;
        bool Skipped = false; // key-flag variable: not laid out
    };

    static constexpr int DefaultValueWidth = 121;
    static constexpr int MaxTextLength = 42;
    static constexpr int FirstTop = 20;
    static constexpr int RowGap = 5;
    static constexpr int CheckLeft = 20;
    static constexpr int CheckWidth = 20;
    static constexpr int Spacing = 5;
    static constexpr int Margin = 40;

    // Builds and binds one row per variable of editCtrl's list (none without a request).
    TEditsPanel(QWidget* parent, DeRAVARequest2Edits* editCtrl);

    DeRAVARequest2Edits* EditCtrl() const { return m_editCtrl; }
    const std::vector<Row>& Rows() const { return m_rows; }
    int OpenRowCount() const;

    // Gives every value control this width and lays the rows out again.
    void SetValueWidth(int width);
    int ValueWidth() const { return m_valueWidth; }
    // Places the rows; the editor's size follows from them.
    void LayoutRows();
    // Right-most and lowest value-control edges plus the margin.
    QSize EditorSize() const { return m_editorSize; }

    // Shows the commands that fit these rows in the command column and wires the check
    // boxes to "Set Checked". Raises DeRAVAException without a request.
    void ArrangeCtrlBtn(TCtrlBtnPanel* buttons);

    void CheckAll();
    void ClearChecks();
    // Sends the variables of the checked rows (see the source for the exact steps).
    void SetChecked();

    // The width a value control needs to show its whole text (edits; others their size hint).
    static int WholeTextWidth(const QWidget* value);

signals:
    // A refresh showed a locked value wider than the value controls: the width that shows
    // every locked value whole.
    void lockedValuesNeedWidth(int width);

private:
    void buildRows();
    void setChecks(bool checked);
    void showValueBeginnings();
    // Enables "Set Checked" when at least one visible box is checked.
    void updateSetButton();
    static bool isShownAndEnabled(const QCheckBox* box);

    DeRAVARequest2Edits* m_editCtrl;
    TCtrlBtnPanel* m_buttons = nullptr;
    QWidget* m_content;
    std::vector<Row> m_rows;
    int m_valueWidth = DefaultValueWidth;
    QSize m_editorSize;
};
