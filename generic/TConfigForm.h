#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class DeRAVARequest2Edits;
class RequestChain;
class TSNMPEditorPanel;

// An empty page window that becomes a page once a generic panel is added to it. Centred
// on the main window; refreshes its request once more when it is shown; closing it waits
// (bounded) for a request still on its way before destroying it.
class TConfigForm : public QDialog
{
    Q_OBJECT

public:
    enum FormTypes
    {
        NoPanel = 0,
        EditorPanel = 1
    };

    static constexpr int InitialWidth = 159;
    static constexpr int InitialHeight = 105;

    explicit TConfigForm(QWidget* mainWindow);
    ~TConfigForm() override;

    int FormType = NoPanel;

    // Puts an editor panel for request on the window and grows the window to it. Allowed
    // once; a second panel raises DeRAVAException "Can not change Type of a Config Form!".
    TSNMPEditorPanel* AddEditorPanel(std::unique_ptr<DeRAVARequest2Edits> request);

    // Makes the first request the active one and refreshes it (nothing without a panel);
    // failures go to the message panel. When that request is still busy, the refresh runs
    // as soon as it has finished. Raises DeRAVAException for an unknown form type.
    void RefreshCurrent();

    const QList<DeRAVARequest2Edits*>& Requests() const { return m_requests; }
    DeRAVARequest2Edits* ActiveRequest() const { return m_active; }
    TSNMPEditorPanel* editorPanel() const { return m_editorPanel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runPendingRefresh();
    void releaseRequests();

    QList<DeRAVARequest2Edits*> m_requests; // owned by their panels
    DeRAVARequest2Edits* m_active = nullptr;
    TSNMPEditorPanel* m_editorPanel = nullptr;
    bool m_shownOnce = false;
    bool m_refreshPending = false;
    bool m_closing = false;
    // Shared by the window's requests: closing it during a wait cancels them.
    std::shared_ptr<RequestChain> m_chain;
};
