/*
 * Builds the generic panel: an outer horizontal splitter holds an inner vertical splitter (editor
 * above, message panel below) and the command column, and the request writes its status into the
 * message memo. Refresh and Close buttons drive RefreshRequest and CloseWindow. A derived panel
 * calls setEditor; AttachToWindow then grows the host window to PanelSize and divides it between
 * the splitters, and editorResized repeats that whenever the editor changes size.
 */
#include "generic/TSNMPPanel.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "generic/RequestFailureCapture.h"
#include "generic/TCtrlBtnPanel.h"
#include "generic/TMsgPanel.h"
#include "snmp/DeRAVAException.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Writes the failure of an asynchronous refresh or set to the request's status target.
void showFailure(DeRAVARequest2Controls* request, DeRAVAError* error)
{
    // A zero code means success, so nothing is written; a null request or error is ignored as
    // well.
    if (request && error && error->Code != 0)
        request->ShowStatus(error->Message);
}

} // namespace

TSNMPPanel::TSNMPPanel(QWidget* owner, std::unique_ptr<DeRAVARequest2Edits> request)
    : QFrame(owner), m_request(std::move(request)), m_ctrlPanel(new TCtrlBtnPanel),
      m_msgPanel(new TMsgPanel), m_outer(new QSplitter(Qt::Horizontal, this)),
      m_inner(new QSplitter(Qt::Vertical))
{
    setObjectName(QStringLiteral("SNMPPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);

    m_outer->setHandleWidth(SplitterWidth);
    m_outer->setChildrenCollapsible(false);
    m_outer->addWidget(m_inner);
    m_outer->addWidget(m_ctrlPanel);
    m_outer->setStretchFactor(0, 1);
    m_outer->setStretchFactor(1, 0);

    m_inner->setHandleWidth(SplitterWidth);
    m_inner->setChildrenCollapsible(false);
    m_inner->addWidget(m_msgPanel);
    // Keeps at least half the panel height, 25 pixels, when the splitter is dragged.
    m_msgPanel->setMinimumHeight(TMsgPanel::PanelHeight / 2);

    connect(m_ctrlPanel->button(TCtrlBtnPanel::Refresh), &QPushButton::clicked, this,
            [this] { RefreshRequest(); });
    connect(m_ctrlPanel->button(TCtrlBtnPanel::Close), &QPushButton::clicked, this,
            [this] { CloseWindow(); });

    if (m_request) {
        m_request->SetStatusTarget(m_msgPanel->memo());
        // Failures of asynchronous refreshes and sets end in these events only: show them.
        auto previousGet = m_request->OnGetDone;
        // The callback installed before runs first and the failure is shown after it, so earlier
        // listeners keep working.
        m_request->OnGetDone = [previousGet](DeRAVARequest2Controls* sender, DeRAVAError* error) {
            if (previousGet)
                previousGet(sender, error);
            showFailure(sender, error);
        };
        auto previousSet = m_request->OnSetDone;
        m_request->OnSetDone = [previousSet](DeRAVARequest2Controls* sender, DeRAVAError* error) {
            if (previousSet)
                previousSet(sender, error);
            showFailure(sender, error);
        };
    }
}

TSNMPPanel::~TSNMPPanel()
{
    m_request.reset();
}

void TSNMPPanel::setEditor(QWidget* editor)
{
    m_editor = editor;
    // Index 0 puts the editor above the message panel; with stretch 1 against 0 the editor takes
    // every change of height.
    m_inner->insertWidget(0, editor);
    m_inner->setStretchFactor(0, 1);
    m_inner->setStretchFactor(1, 0);
}

QSize TSNMPPanel::editorSize() const
{
    return m_editor ? m_editor->sizeHint() : QSize(0, 0);
}

QSize TSNMPPanel::PanelSize() const
{
    const QSize editor = editorSize();
    // For an editor of 400 x 300 the width is 408 plus the command column width, and the height is
    // the larger of 355 and the command column's content height.
    const int width = editor.width() + TCtrlBtnPanel::PanelWidth + SplitterWidth + ExtraWidth;
    const int height = std::max(editor.height() + SplitterWidth + TMsgPanel::PanelHeight,
                                m_ctrlPanel->ContentHeight());
    return {width, height};
}

void TSNMPPanel::CenterOnMainWindow(QWidget* window)
{
    if (!window)
        return;
    QWidget* parent = window->parentWidget();
    if (!parent)
        return;
    const QRect main = parent->window()->frameGeometry();
    const QSize frame = window->frameGeometry().size();
    // Puts the frame's centre on the main window's centre: a 500 x 300 frame on a main window
    // centred at (640, 400) moves to (390, 250).
    window->move(main.center().x() - frame.width() / 2, main.center().y() - frame.height() / 2);
}

void TSNMPPanel::AttachToWindow(QWidget* window)
{
    if (!window)
        return;
    m_window = window;
    if (parentWidget() != window)
        setParent(window);
    auto* layout = qobject_cast<QVBoxLayout*>(window->layout());
    // A layout of any other kind is deleted and replaced by a margin-free vertical one; an
    // existing vertical layout keeps its margins.
    if (!layout) {
        delete window->layout();
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(this);
    growWindow();
    show();
}

void TSNMPPanel::editorResized()
{
    // m_window is a guarded pointer, so nothing happens before attaching or after the window has
    // been deleted.
    if (m_window)
        growWindow();
}

void TSNMPPanel::growWindow()
{
    const QSize wanted = PanelSize().boundedTo(QSize(MaxClientWidth, MaxClientHeight));
    // The window never shrinks: a panel wanting 900 x 400 in a 600 x 300 window is capped to 800 x
    // 400, and the window becomes 800 x 400.
    const QSize size = m_window->size().expandedTo(wanted);
    m_window->resize(size);
    // Editor gets the room above the message panel, the command column its fixed width.
    m_inner->setSizes({std::max(1, size.height() - SplitterWidth - TMsgPanel::PanelHeight),
                       TMsgPanel::PanelHeight});
    m_outer->setSizes(
        {std::max(1, size.width() - TCtrlBtnPanel::PanelWidth - SplitterWidth - ExtraWidth),
         TCtrlBtnPanel::PanelWidth});
    CenterOnMainWindow(m_window);
}

void TSNMPPanel::RefreshRequest()
{
    if (!m_request)
        return;
    try {
        // The capture lives only for this block, so it records just the failure of this refresh.
        RequestFailureCapture capture(m_request->Request);
        const bool ok = m_request->Refresh();
        // Synchronous refreshes report their failures only through the result.
        if (!ok && !m_request->Async && capture.failed())
            m_request->ShowStatus(capture.failure().Message);
    } catch (const DeRAVAException& e) {
        // Exceptions from the refresh are shown in the message panel rather than leaving the slot.
        m_request->ShowStatus(e.message());
    }
}

void TSNMPPanel::CloseWindow()
{
    try {
        if (QWidget* holder = window())
            holder->close();
    } catch (...) {
        MessageSeam::information(window(), QGuiApplication::applicationDisplayName(),
                                 QStringLiteral("Please initial close form"));
    }
}
