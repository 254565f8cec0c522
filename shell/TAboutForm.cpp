/*
 * Builds the fixed-size About dialog from labels placed at fixed positions: icon, product name,
 * release, notice and a build line that starts hidden. The dialog filters key presses on its own
 * OK button. Shift+Alt+F3 there reveals the build line, while clicking OK accepts the dialog.
 */
#include "shell/TAboutForm.h"

#include "device/ModuleConstants.h"
#include "shell/FrontPanelArt.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("Help\\About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Every child below has an absolute geometry inside this 350 by 98 box, so longer texts or
    // larger fonts need the coordinates changed with them.
    setFixedSize(350, 98);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(12, 12, 32, 32);
    icon->setPixmap(FrontPanelArt::RenderIcon(32));

    auto* title =
        new QLabel(ModuleConstants::ModelName + QStringLiteral(" Management Module"), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(56, 8, 280, 18);

    auto* version =
        new QLabel(QStringLiteral("Release Version: ") + ModuleConstants::ReleaseText, this);
    version->setObjectName(QStringLiteral("Version"));
    version->setGeometry(56, 27, 150, 16);

    m_buildLine = new QLabel(ModuleConstants::BuildText, this);
    m_buildLine->setObjectName(QStringLiteral("BuildLine"));
    m_buildLine->setStyleSheet(QStringLiteral("color: red;"));
    m_buildLine->setGeometry(206, 27, 130, 16);
    // It stays hidden until eventFilter sees the key combination, and nothing hides it again while
    // the dialog lives.
    m_buildLine->setVisible(false);

    auto* notice = new QLabel(NoticeText(), this);
    notice->setObjectName(QStringLiteral("Copyright"));
    notice->setGeometry(56, 45, 286, 16);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setGeometry(137, 67, 75, 25);
    m_ok->setDefault(true);
    // The filter sits on the button, not the dialog, so the combination only works while OK has
    // keyboard focus.
    m_ok->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString TAboutForm::NoticeText()
{
    // One line that fits the box whole.
    return QStringLiteral("Manages one Tarvo-600 access point.");
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ok && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers wanted = Qt::ShiftModifier | Qt::AltModifier;
        // Masking with wanted only requires Shift and Alt to be held, so extra modifiers still
        // count: Ctrl+Shift+Alt+F3 also reveals the line.
        if (key->key() == Qt::Key_F3 && (key->modifiers() & wanted) == wanted) {
            m_buildLine->setVisible(true);
            // Returning true consumes the press, so the button and dialog do not also handle that
            // F3.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
