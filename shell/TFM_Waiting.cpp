/*
 * Runs the wait-for-restart dialog. A timer calls tick every TickInterval milliseconds. Each tick
 * counts the shown seconds down, holds at 1 until the device-answers callback returns true, and
 * sends a reboot command once restartDelay has run out. The dialog closes itself when the
 * countdown reaches zero while the device answers, or after six stalled ticks. Every close, from
 * the user or from code, goes through mayClose, so nothing ends the dialog before that point. The
 * width adapts to the caption and message texts on showing and on each title change.
 */
#include "shell/TFM_Waiting.h"

#include "binding/DeRAVARequest2Edits.h"
#include "shell/FrontPanelStatus.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ValueText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace {
const CvOptionDesc UpgradeCommandOptions[] = {
    {1, "Firmwareupdate"}, {2, "Configsetting"}, {3, "Configsave"}, {4, "Reboot"},
    {5, "Factoryreset"},   {6, "Nothing"},       {0, nullptr}};

// Room right of the message lines.
constexpr int kRightMargin = 7;

CvOptionList& upgradeCommandOptions()
{
    // This function-local static is built on first use, during the static initialisation of
    // UpgradeCommand below. So it exists before that table stores its address.
    static CvOptionList options(UpgradeCommandOptions);
    return options;
}

const SnmpVarDesc UpgradeCommand[] = {{"1.3.6.1.4.1.32473.11.37.4.3.3.5", "upgradesettingcommand",
                                       ValueText::Integer, SnmpAccess::ReadWrite,
                                       &upgradeCommandOptions()},
                                      {nullptr}};
} // namespace

// The parent defaults to the main form, so showEvent centres the dialog on it. The lambda keeps
// the form's address, so the form must outlive the dialog.
TFM_Waiting::TFM_Waiting(TMainForm& mainForm, QWidget* parent)
    : TFM_Waiting([form = &mainForm] { return form->frontPanelStatus().lanLampGreen(); },
                  parent ? parent : &mainForm)
{
}

TFM_Waiting::TFM_Waiting(std::function<bool()> deviceAnswers, QWidget* parent)
    : QDialog(parent), m_deviceAnswers(std::move(deviceAnswers))
{
    build();
}

TFM_Waiting::~TFM_Waiting() = default;

void TFM_Waiting::build()
{
    setObjectName(QStringLiteral("FM_Waiting"));
    setWindowTitle(QStringLiteral("Please wait"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    // This is the design size. fitTexts may only widen it, never below DesignWidth, and the height
    // stays fixed.
    setFixedSize(DesignWidth, DesignHeight);

    const auto label = [this](const char* name, const QString& text, const QRect& geometry) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geometry);
        return l;
    };
    Label2 = label("Label2", QStringLiteral("Settings saved."), QRect(12, 6, 230, 16));
    Label3 = label("Label3", QStringLiteral("The device is restarting."), QRect(12, 25, 230, 16));
    Label1 = label("Label1", QStringLiteral("Please waiting for"), QRect(12, 46, 110, 16));
    La_Time = label("La_Time", QString(), QRect(124, 46, 28, 16));
    La_Time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    seconds = label("seconds", QStringLiteral("seconds"), QRect(156, 46, 60, 16));

    m_timer = new QTimer(this);
    m_timer->setInterval(TickInterval);
    connect(m_timer, &QTimer::timeout, this, &TFM_Waiting::tick);
}

void TFM_Waiting::fitTexts()
{
    // Guards calls that arrive before build has created the labels, such as the change event from
    // build's own setWindowTitle.
    if (!Label2)
        return;
    // The caption is drawn by the window system in its own (often bold) font, beside the
    // window's icon and buttons: room for the text in a bold font and for three buttons.
    QFont captionFont = QApplication::font("QMdiSubWindowTitleBar");
    captionFont.setBold(true);
    // Three title-bar heights stand for the width of the caption's buttons.
    const int buttons = 3 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    int width = QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + buttons;
    for (QLabel* line : {Label2, Label3})
        width = std::max(width, line->x() + line->sizeHint().width() + kRightMargin);
    // Example: a 150-pixel caption plus 60 pixels of buttons gives 210. If neither message line
    // needs more, the window keeps its design width of 249.
    width = std::max(width, int(DesignWidth));
    for (QLabel* line : {Label2, Label3})
        line->resize(width - line->x() - kRightMargin, line->height());
    setFixedSize(width, DesignHeight);
}

void TFM_Waiting::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        fitTexts();
}

void TFM_Waiting::showEvent(QShowEvent* event)
{
    fitTexts(); // the opener may have changed the texts since
    QDialog::showEvent(event);
    // Centres on the frame of the owner's top-level window, not on the parent widget itself.
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    // A finished dialog shown again does not start counting again.
    if (!m_finished)
        m_timer->start();
}

void TFM_Waiting::tick()
{
    if (m_finished)
        return;
    // Without a callback the device never counts as answering, so the dialog can only end through
    // the stall limit.
    const bool answers = m_deviceAnswers && m_deviceAnswers();
    // Trace with countdown 25: ticks take it down to 1 whether or not the device answers. At 1 it
    // drops to 0 only on an answer; otherwise each tick adds a stall and the display stays at 1.
    if (countdown != 1 || answers) {
        --countdown;
        La_Time->setText(QString::number(countdown));
    } else {
        ++m_stalls;
    }
    --restartDelay;

    // Six stalls end the wait without an answer. done checks mayClose again, which sees more than
    // two stalls and forces the countdown to zero.
    if ((countdown <= 0 && answers) || m_stalls >= 6) {
        done(QDialog::Accepted);
        // Once finished, the tick ends here, so a closed dialog never sends the restart command.
        if (m_finished)
            return;
    }

    // With the default restartDelay of 2, the second tick sends the command. Clearing
    // m_restartPending limits this to one attempt, even when ownRestartRequest is false or sending
    // fails.
    if (m_restartPending && restartDelay <= 0) {
        if (ownRestartRequest)
            sendRestart();
        m_restartPending = false;
    }
}

void TFM_Waiting::sendRestart()
{
    try {
        m_restart = std::make_unique<DeRAVARequest2Edits>(this);
        // The request holds a single scalar, the upgrade command. It is bound below, as index 0
        // with format %s, to a hidden edit.
        m_restart->Request.VarList.Assign(DeRAVAVarList(UpgradeCommand, SnmpListKind::Scalars, 0));
        m_restartEdit = new QLineEdit(this);
        m_restartEdit->setObjectName(QStringLiteral("Ed_Restart"));
        m_restartEdit->setVisible(false);
        m_restart->BindFormat(0, QStringLiteral("%s"), m_restartEdit);
        // The option list turns "reboot" into its number on the way out.
        m_restartEdit->setText(QStringLiteral("reboot"));
        m_restart->Apply();
    } catch (const DeRAVAException&) {
        // The countdown goes on whether or not the command could be sent.
    }
}

bool TFM_Waiting::mayClose()
{
    // More than two stalls already allow closing. So a close from outside after three stalled
    // ticks succeeds before tick's own limit of six.
    if (m_stalls > 2)
        countdown = 0;
    return countdown <= 0;
}

void TFM_Waiting::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        // Ignoring the event keeps the window open when the user tries to close it during the
        // countdown.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFM_Waiting::done(int result)
{
    if (!mayClose())
        return;
    // This flag makes later ticks return at once and keeps showEvent from restarting the timer.
    m_finished = true;
    m_timer->stop();
    QDialog::done(result);
}
