/*
 * Puts a TEditsPanel into the base panel's editor slot, wires the Set Checked, Check All and Clear
 * Checks buttons to it, and widens its value column when locked values need room, growing the
 * window after each change of width.
 */
#include "generic/TSNMPEditorPanel.h"

#include "binding/DeRAVARequest2Edits.h"
#include "generic/TCtrlBtnPanel.h"
#include "generic/TEditsPanel.h"

#include <QPushButton>
#include <algorithm>

TSNMPEditorPanel::TSNMPEditorPanel(QWidget* owner, std::unique_ptr<DeRAVARequest2Edits> request)
    : TSNMPPanel(owner, std::move(request))
{
    setObjectName(QStringLiteral("SNMPEditorPanel"));
    // Created without a parent; setEditor inserts it into the inner splitter, which reparents it.
    m_edits = new TEditsPanel(nullptr, this->request());
    setEditor(m_edits);
    m_edits->ArrangeCtrlBtn(ctrlPanel());

    TCtrlBtnPanel* buttons = ctrlPanel();
    connect(buttons->button(TCtrlBtnPanel::SetChecked), &QPushButton::clicked, m_edits,
            &TEditsPanel::SetChecked);
    connect(buttons->button(TCtrlBtnPanel::CheckAll), &QPushButton::clicked, m_edits,
            &TEditsPanel::CheckAll);
    connect(buttons->button(TCtrlBtnPanel::ClearChecks), &QPushButton::clicked, m_edits,
            &TEditsPanel::ClearChecks);
    // Long read-only values are shown whole: the value column grows as far as the window
    // may (their tool tip holds the rest).
    connect(m_edits, &TEditsPanel::lockedValuesNeedWidth, this, [this](int width) {
        // Room is the window limit minus everything except the value column: with a PanelSize
        // width of 600 and a value width of 121, room is 800 - 479 = 321, so a request for 400
        // becomes 321, and the column never shrinks here.
        const int room = MaxClientWidth - (PanelSize().width() - m_edits->ValueWidth());
        const int wanted = std::min(width, room);
        if (wanted > m_edits->ValueWidth())
            SetValueWidth(wanted);
    });
}

QSize TSNMPEditorPanel::editorSize() const
{
    return m_edits->EditorSize();
}

void TSNMPEditorPanel::SetValueWidth(int width)
{
    m_edits->SetValueWidth(width);
    editorResized();
}
