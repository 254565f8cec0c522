#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Help\About": model, release, the maker's notice and the module icon. Shift+Alt+F3 on the
// focused OK button reveals the build line.
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* buildLine() const { return m_buildLine; }
    QPushButton* okButton() const { return m_ok; }

    static QString NoticeText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_buildLine = nullptr;
    QPushButton* m_ok = nullptr;
};
