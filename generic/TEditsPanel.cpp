/*
 * Builds one row per variable of the bound request (check box, caption and value control), lays
 * the rows out inside a scroll area, sets up the command column to suit them, and carries out "Set
 * Checked". Row i always describes the variable at index i of the request's list, which SetChecked
 * relies on when it switches variables off. Locked rows, which are read-only or table keys, cannot
 * be checked or edited; skipped rows, which are index columns, are hidden and take no room. After
 * each refresh, a hook chained in the constructor moves value edits back to their start and may
 * signal that a wider value column is wanted.
 */
#include "generic/TEditsPanel.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "generic/GenericErrors.h"
#include "generic/RequestFailureCapture.h"
#include "generic/TCtrlBtnPanel.h"
#include "snmp/DeRAVAException.h"
#include "snmp/SnmpVarDesc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {

// Value controls lower than this are made RaisedHeight high.
constexpr int MinValueHeight = 20;
constexpr int RaisedHeight = 21;

// Text is always black, so it stays readable on the white of editable controls and on the button
// colour of locked ones.
void setColours(QWidget* control, const QColor& base)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, Qt::black);
    control->setPalette(palette);
}

// Undoes what "Set Checked" changes on the request for the duration of one set: the
// temporary exclusions and the synchronous mode.
class SetCheckedScope
{
public:
    // With Async cleared, Apply finishes before the scope ends, so its result and any failure are
    // known at once.
    explicit SetCheckedScope(DeRAVARequest2Edits& request)
        : m_request(request), m_savedAsync(request.Async)
    {
        m_request.Async = 0;
    }
    // Clears Off only on the variables this scope switched off; the index check covers a list that
    // has become shorter in the meantime.
    ~SetCheckedScope()
    {
        DeRAVAVarList& list = m_request.Request.VarList;
        for (int i : m_excluded) {
            if (i < list.Count())
                list.Item(i).Access &= ~SnmpAccess::Off;
        }
        m_request.Async = m_savedAsync;
    }
    SetCheckedScope(const SetCheckedScope&) = delete;
    SetCheckedScope& operator=(const SetCheckedScope&) = delete;

    void exclude(int i)
    {
        SnmpVar& var = m_request.Request.VarList.Item(i);
        // Such a variable is not recorded, so the destructor leaves it switched off.
        if (var.Access & SnmpAccess::Off)
            return; // switched off by the page: stays off
        var.Access |= SnmpAccess::Off;
        m_excluded.push_back(i);
    }

private:
    DeRAVARequest2Edits& m_request;
    quint8 m_savedAsync;
    std::vector<int> m_excluded;
};

// Only line edits and combo boxes can count as empty; any other control counts as filled.
bool isEmptyValue(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text().isEmpty();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText().isEmpty();
    return false;
}

} // namespace

TEditsPanel::TEditsPanel(QWidget* parent, DeRAVARequest2Edits* editCtrl)
    : QScrollArea(parent), m_editCtrl(editCtrl), m_content(new QWidget)
{
    setObjectName(QStringLiteral("EditsPanel"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    m_content->setObjectName(QStringLiteral("EditsContent"));
    setWidget(m_content); // the scroll area owns it
    buildRows();
    LayoutRows();
    // Any AfterRefresh already set runs first, then the beginnings are shown.
    if (m_editCtrl) {
        // Values longer than their edit show their beginning, not their end.
        auto previous = m_editCtrl->AfterRefresh;
        m_editCtrl->AfterRefresh = [this, previous] {
            if (previous)
                previous();
            showValueBeginnings();
        };
    }
}

void TEditsPanel::showValueBeginnings()
{
    int needed = 0;
    for (const Row& row : m_rows) {
        auto* edit = qobject_cast<QLineEdit*>(row.Value);
        if (!edit)
            continue;
        // The edit the user is typing in keeps its cursor.
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
        // Locked edits take no focus, so their text cannot be scrolled; they get the tool tip and
        // the width request. Skipped rows are hidden and need neither.
        if (!row.Locked || row.Skipped)
            continue;
        // A locked value can always be read whole: as the tool tip and by assistive
        // technology, and on screen as far as the window may grow.
        edit->setToolTip(edit->text());
        edit->setAccessibleDescription(edit->text());
        needed = std::max(needed, WholeTextWidth(edit));
    }
    // Emitted only when the text is wider than the current value column; the receiver decides how
    // far to grow.
    if (needed > m_valueWidth)
        emit lockedValuesNeedWidth(needed);
}

int TEditsPanel::WholeTextWidth(const QWidget* value)
{
    const auto* edit = qobject_cast<const QLineEdit*>(value);
    if (!edit)
        return value->sizeHint().width();
    // The text, the edit's text margins, its frame and the inner margin QLineEdit keeps on
    // both sides, and a little room for the cursor.
    constexpr int kInnerMargins = 2 * 2 + 2;
    const QMargins margins = edit->textMargins();
    // The frame width counts once for each side.
    const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    return edit->fontMetrics().horizontalAdvance(edit->text()) + margins.left() + margins.right() +
           frame + kInnerMargins;
}

void TEditsPanel::buildRows()
{
    if (!m_editCtrl)
        return;
    DeRAVAVarList& list = m_editCtrl->Request.VarList;
    const QColor white(Qt::white);
    for (int i = 0; i < list.Count(); ++i) {
        const SnmpVar& var = list.Item(i);
        const bool writable = list.IsSettable(i);
        // In a table list, the first KeyCount variables are its key columns.
        const bool key = list.IsTable() && i < list.KeyCount;
        Row row;
        // Example: a writable variable with options gets a combo box; a read-only one with options
        // still gets a read-only line edit in the branch below.
        row.Kind = writable ? (var.Options ? WritableCombo : WritableEdit)
                            : (var.Options ? ReadOnlyOptions : ReadOnlyEdit);
        row.Locked = !writable || key;
        row.Skipped = (var.Access & SnmpAccess::IndexColumn) != 0;

        row.Check = new QCheckBox(m_content);
        row.Check->setObjectName(QStringLiteral("CB_Row%1").arg(i));
        row.Caption = new QLabel(var.Name, m_content);
        row.Caption->setObjectName(QStringLiteral("La_Row%1").arg(i));

        if (row.Kind == WritableCombo) {
            auto* combo = new QComboBox(m_content);
            row.Value = combo;
            m_editCtrl->BindOptionControl(i, combo);
            combo->setEnabled(!row.Locked);
            if (!row.Locked)
                setColours(combo, white);
        } else {
            auto* edit = new QLineEdit(m_content);
            row.Value = edit;
            m_editCtrl->BindFormat(i, row.Format, edit);
            if (row.Locked) {
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::NoFocus);
                // Locked edits are read-only, take no focus and use the button colour as
                // background to show they cannot be changed.
                setColours(edit, edit->palette().color(QPalette::Button));
            } else {
                edit->setMaxLength(MaxTextLength);
                setColours(edit, white);
            }
        }
        row.Value->setObjectName(QStringLiteral("Ed_Row%1").arg(i));

        // Every row starts unchecked; locked rows get a check box that is disabled and hidden.
        row.Check->setChecked(false);
        row.Check->setEnabled(!row.Locked);
        row.Check->setHidden(row.Locked);
        // Toggled, not clicked: checking a row by keyboard or accessibility counts too.
        connect(row.Check, &QCheckBox::toggled, this, [this] { updateSetButton(); });
        // The row's caption names its check box and value for assistive technology.
        row.Caption->setBuddy(row.Value);
        row.Value->setAccessibleName(var.Name);
        row.Check->setAccessibleName(var.Name);
        // Skipped rows are built but hidden; LayoutRows, OpenRowCount and the caption width pass
        // them over.
        if (row.Skipped) {
            row.Check->hide();
            row.Caption->hide();
            row.Value->hide();
        }
        // Appended in list order, keeping row index equal to variable index.
        m_rows.push_back(row);
    }
}

int TEditsPanel::OpenRowCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const Row& row) { return !row.Locked && !row.Skipped; }));
}

void TEditsPanel::SetValueWidth(int width)
{
    m_valueWidth = width;
    LayoutRows();
}

void TEditsPanel::LayoutRows()
{
    // The widest visible caption sets the column where all values start, so the values line up.
    int captionWidth = 0;
    for (const Row& row : m_rows) {
        if (!row.Skipped)
            captionWidth = std::max(captionWidth, row.Caption->sizeHint().width());
    }
    const int captionLeft = CheckLeft + CheckWidth + Spacing;
    const int valueLeft = captionLeft + captionWidth + Spacing;
    int top = FirstTop;
    int right = 0;
    int bottom = 0;
    for (const Row& row : m_rows) {
        if (row.Skipped)
            continue;
        int height = row.Value->sizeHint().height();
        // Example: a size hint of 18 is raised to 21; a size hint of 24 stays as it is.
        if (height < MinValueHeight)
            height = RaisedHeight;
        row.Value->setGeometry(valueLeft, top, m_valueWidth, height);
        const int checkHeight = row.Check->sizeHint().height();
        // The check box and the caption are centred on the value's height. Example: a 21-pixel row
        // with a 13-pixel check box puts the box 4 pixels down.
        row.Check->setGeometry(CheckLeft, top + (height - checkHeight) / 2, CheckWidth,
                               checkHeight);
        const int captionHeight = row.Caption->sizeHint().height();
        row.Caption->setGeometry(captionLeft, top + (height - captionHeight) / 2, captionWidth,
                                 captionHeight);
        right = std::max(right, valueLeft + m_valueWidth);
        bottom = std::max(bottom, top + height);
        top += height + RowGap;
    }
    // The content widget is resized by hand because the scroll area does not resize it, and the
    // scroll bars follow this size.
    m_editorSize = QSize(right + Margin, bottom + Margin);
    m_content->resize(m_editorSize);
}

bool TEditsPanel::isShownAndEnabled(const QCheckBox* box)
{
    return !box->isHidden() && box->isEnabled();
}

void TEditsPanel::ArrangeCtrlBtn(TCtrlBtnPanel* buttons)
{
    // Throws when no request is bound; with a null buttons argument it only clears m_buttons.
    if (!m_editCtrl)
        throw DeRAVAException(GenericPageErrorCode,
                              QStringLiteral("TEditsPanel:ArrangeCtrlBtn - EditCtrl is NULL!"));
    m_buttons = buttons;
    if (!buttons)
        return;
    for (auto item : {TCtrlBtnPanel::Refresh, TCtrlBtnPanel::SetChecked, TCtrlBtnPanel::CheckAll,
                      TCtrlBtnPanel::ClearChecks, TCtrlBtnPanel::Close})
        buttons->item(item)->show();
    QPushButton* set = buttons->button(TCtrlBtnPanel::SetChecked);

    // With no open row there is nothing to set, so only Refresh and Close stay visible.
    if (OpenRowCount() == 0) {
        for (auto item :
             {TCtrlBtnPanel::SetChecked, TCtrlBtnPanel::CheckAll, TCtrlBtnPanel::ClearChecks})
            buttons->item(item)->hide();
    } else {
        const auto shown = std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) {
            return isShownAndEnabled(row.Check);
        });
        // Example: a page with one writable row gets an enabled "Set", that row checked, and its
        // check box hidden.
        if (shown <= 1) {
            // One value to send: a plain "Set" that sends it, no choice to make.
            buttons->item(TCtrlBtnPanel::CheckAll)->hide();
            buttons->item(TCtrlBtnPanel::ClearChecks)->hide();
            // A button showing a picture has no text, so the new name goes to its tool tip.
            if (set->icon().isNull())
                set->setText(QStringLiteral("Set"));
            else
                set->setToolTip(QStringLiteral("Set"));
            set->setEnabled(true);
            int checked = 0;
            for (const Row& row : m_rows) {
                if (isShownAndEnabled(row.Check)) {
                    row.Check->setChecked(true);
                    ++checked;
                }
            }
            // With one row or none checked, the check boxes serve no purpose and are all hidden.
            if (checked <= 1) {
                for (const Row& row : m_rows)
                    row.Check->hide();
            }
        } else {
            // With several rows, Set stays disabled until a box is checked and updateSetButton
            // enables it.
            set->setEnabled(false);
        }
    }
    // Shown and hidden items change, so the column is stacked again.
    buttons->Arrange();
}

void TEditsPanel::updateSetButton()
{
    if (!m_buttons)
        return;
    const bool any = std::any_of(m_rows.begin(), m_rows.end(), [](const Row& row) {
        // Hidden check boxes do not count, even when they are checked.
        return !row.Check->isHidden() && row.Check->isChecked();
    });
    m_buttons->button(TCtrlBtnPanel::SetChecked)->setEnabled(any);
}

void TEditsPanel::setChecks(bool checked)
{
    for (const Row& row : m_rows) {
        // Disabled boxes belong to locked rows and keep their state.
        if (row.Check->isEnabled())
            row.Check->setChecked(checked);
    }
    updateSetButton();
}

void TEditsPanel::CheckAll()
{
    setChecks(true);
}

void TEditsPanel::ClearChecks()
{
    setChecks(false);
}

// "Set Checked":
//  1. the request runs synchronously for the duration;
//  2. the bound controls are read into the variables;
//  3. variables of unchecked rows are switched off for the moment; an empty value among the
//     rest refuses the set with a warning;
//  4. the set goes out without reading the controls again and without a refresh after it;
//  5. the temporary exclusions and the request's mode are restored in every case.
void TEditsPanel::SetChecked()
{
    if (!m_editCtrl)
        return;
    DeRAVARequest2Edits& request = *m_editCtrl;
    // A busy request is turned down with the catalog's "transport in use" text, and nothing is
    // changed.
    if (request.Busy) {
        request.MessageKind = 1;
        request.ShowStatus(RequestStillRunningText());
        return;
    }
    // Created outside the try block, so the exclusions and the mode are restored on every way out,
    // including the warning return and exceptions.
    SetCheckedScope scope(request);
    try {
        request.MessageKind = 1;
        request.CollectValues();
        DeRAVAVarList& list = request.Request.VarList;
        // The smaller of the two counts guards against a list and a row set of different sizes.
        const int count = std::min<int>(list.Count(), int(m_rows.size()));
        for (int i = 0; i < count; ++i) {
            if (!m_rows[size_t(i)].Check->isChecked())
                scope.exclude(i);
        }
        bool anyToSend = false;
        for (int i = 0; i < count; ++i) {
            // Rows that are not settable or are locked are passed over; an empty value is judged
            // by the control's current text.
            if (!list.IsSettable(i) || m_rows[size_t(i)].Locked)
                continue;
            if (isEmptyValue(m_rows[size_t(i)].Value)) {
                MessageSeam::warning(window(), QStringLiteral("Warning"),
                                     QStringLiteral("Some items are empty!"));
                return;
            }
            anyToSend = true;
        }
        // When nothing is left to send, the method returns silently and the scope restores the
        // request.
        if (!anyToSend)
            return;
        // The capture covers only this Apply, so a failure kept from earlier reports cannot show
        // up here.
        RequestFailureCapture capture(request.Request);
        const bool ok = request.Apply(false, false);
        // The captured message is shown only when Apply fails and a failure was reported through
        // the status callback.
        if (!ok && capture.failed())
            request.ShowStatus(capture.failure().Message);
    } catch (const DeRAVAException& e) {
        request.ShowStatus(e.message());
    }
}
