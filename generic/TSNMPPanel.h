#pragma once

#include <QFrame>
#include <QPointer>
#include <QSize>
#include <memory>

class DeRAVARequest2Edits;
class QSplitter;
class TCtrlBtnPanel;
class TMsgPanel;

// Base of the generic panels: owns a bound request and shows it with a command column on
// the right (behind a 5-pixel splitter) and an inner area whose bottom is the message
// panel, the request's status target. Derived panels put their editor into the inner area.
class TSNMPPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int SplitterWidth = 5;
    static constexpr int ExtraWidth = 3;
    static constexpr int MaxClientWidth = 800;
    static constexpr int MaxClientHeight = 550;

    TSNMPPanel(QWidget* owner, std::unique_ptr<DeRAVARequest2Edits> request);
    // The request is destroyed first (it waits for answers on their way), then the controls.
    ~TSNMPPanel() override;

    DeRAVARequest2Edits* request() const { return m_request.get(); }
    TCtrlBtnPanel* ctrlPanel() const { return m_ctrlPanel; }
    TMsgPanel* msgPanel() const { return m_msgPanel; }

    // The size the panel wants: editor, splitter and command column side by side, the
    // message panel under the editor, never lower than the command column.
    QSize PanelSize() const;

    // Centres window on the main window, grows its client area to the panel's size (at
    // most 800 x 550) and lets the panel fill it.
    void AttachToWindow(QWidget* window);
    QWidget* attachedWindow() const { return m_window; }

    // Refreshes the request; failures go to the message panel.
    void RefreshRequest();
    // Closes the window that holds the panel.
    void CloseWindow();

    // Centres window on its parent's window (the main window).
    static void CenterOnMainWindow(QWidget* window);

protected:
    // Puts the editor into the inner area above the message panel.
    void setEditor(QWidget* editor);
    virtual QSize editorSize() const;
    // Called when the editor's size changed: the attached window grows to fit.
    void editorResized();

private:
    void growWindow();

    std::unique_ptr<DeRAVARequest2Edits> m_request;
    TCtrlBtnPanel* m_ctrlPanel;
    TMsgPanel* m_msgPanel;
    QSplitter* m_outer;
    QSplitter* m_inner;
    QWidget* m_editor = nullptr;
    QPointer<QWidget> m_window;
};
