#pragma once

#include <QFrame>

class QPlainTextEdit;

// The message area of a generic panel: a 50-pixel panel filled by a multi-line text box
// that receives the status lines of the panel's request.
class TMsgPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int PanelHeight = 50;

    explicit TMsgPanel(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return m_memo; }

private:
    QPlainTextEdit* m_memo;
};
