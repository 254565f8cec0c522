#include "generic/TConfigForm.h"

#include "binding/DeRAVARequest2Edits.h"
#include "generic/GenericErrors.h"
#include "generic/TSNMPEditorPanel.h"
#include "snmp/DeRAVAException.h"
#include "snmp/RequestChain.h"

#include <QTimer>

TConfigForm::TConfigForm(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_chain(std::make_shared<RequestChain>())
{
    setObjectName(QStringLiteral("ConfigForm"));
    RequestChain::attach(*this, m_chain);
    resize(InitialWidth, InitialHeight);
    TSNMPPanel::CenterOnMainWindow(this);
}

TConfigForm::~TConfigForm()
{
    releaseRequests();
}

TSNMPEditorPanel* TConfigForm::AddEditorPanel(std::unique_ptr<DeRAVARequest2Edits> request)
{
    if (FormType != NoPanel)
        throw DeRAVAException(GenericPageErrorCode,
                              QStringLiteral("Can not change Type of a Config Form!"));
    DeRAVARequest2Edits* added = request.get();
    auto* panel = new TSNMPEditorPanel(this, std::move(request));
    FormType = EditorPanel;
    m_editorPanel = panel;
    if (added) {
        added->Request.Chain = m_chain;
        m_requests.append(added);
        // A refresh asked for while the request was busy runs once it has finished.
        for (auto* event : {&added->OnGetDone, &added->OnSetDone}) {
            auto previous = *event;
            *event = [this, previous](DeRAVARequest2Controls* sender, DeRAVAError* error) {
                if (previous)
                    previous(sender, error);
                if (m_refreshPending && !m_closing)
                    QTimer::singleShot(0, this, [this] { runPendingRefresh(); });
            };
        }
    }
    panel->AttachToWindow(this);
    return panel;
}

void TConfigForm::RefreshCurrent()
{
    switch (FormType) {
    case NoPanel:
        return;
    case EditorPanel:
        break;
    default:
        throw DeRAVAException(GenericPageErrorCode,
                              QStringLiteral("Refresh a Form with unknown Form Type!"));
    }
    if (m_requests.isEmpty() || m_closing)
        return;
    DeRAVARequest2Edits* first = m_requests.front();
    if (m_active && m_active != first)
        m_active->Request.Enabled = 0;
    m_active = first;
    first->Request.Enabled = 1;
    if (first->Busy) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    m_editorPanel->RefreshRequest();
}

void TConfigForm::runPendingRefresh()
{
    if (!m_refreshPending || m_closing)
        return;
    try {
        RefreshCurrent();
    } catch (const DeRAVAException& e) {
        if (m_active)
            m_active->ShowStatus(e.message());
    }
}

void TConfigForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The frame is known now: centre the whole window, frame included.
    TSNMPPanel::CenterOnMainWindow(this);
    // Refresh once more when the window is up, from its own event loop.
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = true;
        runPendingRefresh();
    });
}

void TConfigForm::releaseRequests()
{
    m_closing = true;
    m_refreshPending = false;
    // Answers still on their way are dropped when they come: the window is going, and a
    // silent device must not keep it for a whole time-out.
    for (DeRAVARequest2Edits* request : m_requests)
        request->Request.AbandonPending();
    m_requests.clear();
    m_active = nullptr;
    // The panel owns the request: destroying it destroys the request before its controls.
    delete m_editorPanel;
    m_editorPanel = nullptr;
}
