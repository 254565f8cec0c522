#pragma once

#include "generic/TSNMPPanel.h"

class TEditsPanel;

// A generic panel whose inner area is one editor with a row per variable of the request.
class TSNMPEditorPanel : public TSNMPPanel
{
    Q_OBJECT

public:
    // Builds the rows for the request, makes the message panel its status target and
    // arranges the commands. Raises DeRAVAException without a request or when a variable
    // cannot be bound.
    TSNMPEditorPanel(QWidget* owner, std::unique_ptr<DeRAVARequest2Edits> request);

    TEditsPanel* editsPanel() const { return m_edits; }

    // Gives every value control this width and lays the rows out again.
    void SetValueWidth(int width);

protected:
    QSize editorSize() const override;

private:
    TEditsPanel* m_edits;
};
