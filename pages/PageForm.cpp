/*
 * Implements the base dialog of the device pages: it lays out a body, a button row and a status
 * bar, and reads the main form's capability cells for the page to query. It owns the page's
 * requests, which share one RequestChain with it. That chain carries cancellation on closing
 * (StopForClosing, IsClosing), the action start (BeginAction) and the silence signal that shows
 * the "does not answer" note. The work a page gives to OpenWith() runs once, after the next show,
 * inside Guard(), so exceptions become status text. Static helpers make, caption and name controls
 * for assistive technology.
 */
#include "pages/PageForm.h"

#include "binding/AccessibleComboBox.h"
#include "binding/DeRAVARequest2Edits.h"
#include "binding/MessageSeam.h"
#include "binding/WaitGate.h"
#include "shell/TFM_Waiting.h"
#include "shell/TMainForm.h"
#include "snmp/DeRAVAException.h"
#include "snmp/RequestChain.h"
#include "snmp/SnmpWait.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kSilentDevice = QStringLiteral("The device does not answer.");
const QString kUnreadRefusal =
    QStringLiteral("Nothing was written: some settings could not be read from the device. ");
const QString kRereadByRefresh = QStringLiteral("Press Refresh when the device answers again.");
const QString kRereadByReopening =
    QStringLiteral("Close this page and open it again when the device answers again.");
} // namespace

PageForm::PageForm(TMainForm& mainForm, const QString& caption)
    : QDialog(&mainForm, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint),
      m_mainForm(mainForm), m_chain(std::make_shared<RequestChain>())
{
    RequestChain::attach(*this, m_chain);
    // The page's combo boxes are named by their caption for assistive technology.
    AccessibleComboBox::Install();
    setWindowTitle(caption);
    setModal(true);
    // Each cell listed by CellNames() is read once, here.
    for (const QString& name : TMainForm::CellNames())
        m_cells.insert(name, mainForm.cell(name));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    m_body = new QVBoxLayout;
    contentLayout->addLayout(m_body);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    contentLayout->addLayout(m_buttons);
    outer->addWidget(content, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    outer->addWidget(m_statusBar);
    // A permanent widget, so showMessage() text does not cover it; silenceChanged() shows and
    // hides it.
    m_silentNote = new QLabel(kSilentDevice, m_statusBar);
    m_silentNote->setObjectName(QStringLiteral("DeviceSilent"));
    m_silentNote->hide();
    m_statusBar->addPermanentWidget(m_silentNote);
    connect(m_chain.get(), &RequestChain::silenceChanged, m_silentNote, &QLabel::setVisible);
    // The window never shrinks below what its controls need.
    outer->setSizeConstraint(QLayout::SetMinimumSize);
}

QPushButton* PageForm::AddButton(const QString& caption, const char* objectName)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(objectName));
    m_buttons->addWidget(button);
    // A page's Close and Cancel buttons close it, also while it waits for the device.
    if (caption == QLatin1String("Close") || caption == QLatin1String("Cancel"))
        WaitGate::MarkCloseButton(button);
    return button;
}

PageForm::~PageForm()
{
    // Requests first, while their controls exist. Answers still on their way are dropped
    // when they come: nobody reads them, and a silent device must not keep the page alive.
    for (const auto& request : m_requests)
        request->Request.AbandonPending();
    m_requests.clear();
}

QString PageForm::capability(const QString& cell) const
{
    return m_cells.value(cell);
}

int PageForm::capabilityNumber(const QString& cell, int defaultValue) const
{
    bool ok = false;
    // Spaces around the number are allowed; anything else gives defaultValue: " 12 " gives 12,
    // "12a" or an absent cell gives the default.
    const int value = m_cells.value(cell).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QString PageForm::firmwareVersionNumber() const
{
    // Characters 1 to 4; a shorter cell gives what there is, possibly nothing.
    return capability(QStringLiteral("Ed_FwVer")).mid(1, 4);
}

std::optional<int> PageForm::firmwareMajorDigit() const
{
    const QString cell = capability(QStringLiteral("Ed_FwVer"));
    // Character 1 must be a digit; "x3..." gives 3.
    if (cell.size() < 2 || !cell[1].isDigit())
        return std::nullopt;
    return cell[1].digitValue();
}

DeRAVARequest2Edits* PageForm::AddRequest(const SnmpVarDesc* table, quint8 kind, int keyCount,
                                          Mode mode, int timeout)
{
    auto request = std::make_unique<DeRAVARequest2Edits>(this);
    request->Request.VarList = DeRAVAVarList(table, kind, keyCount);
    request->Async = mode == Mode::Asynchronous ? 1 : 0;
    // A negative timeout keeps the request's own default.
    if (timeout >= 0)
        request->Request.Timeout = timeout;
    return Adopt(std::move(request));
}

void PageForm::adopt(std::unique_ptr<DeRAVARequest2Controls> request)
{
    // Each adopted request reports to this page's status bar and shares the page's chain.
    request->SetStatusTarget(m_statusBar);
    request->Request.Chain = m_chain;
    m_requests.push_back(std::move(request));
}

void PageForm::Release(DeRAVARequest2Controls* request)
{
    const auto at = std::find_if(m_requests.begin(), m_requests.end(),
                                 [request](const auto& owned) { return owned.get() == request; });
    // A request not owned here is ignored.
    if (at != m_requests.end())
        m_requests.erase(at);
}

bool PageForm::ApplyRows(DeRAVARequest2Edits* request, const QSet<int>& rows)
{
    // No request: nothing to write, counted as success.
    if (!request)
        return true;
    DeRAVAVarList& list = request->Request.VarList;
    // Each row's access is saved, then only the chosen rows become read-write and the rest Off, so
    // Apply() writes just those: rows {0, 2} of three leave row 1 Off.
    std::vector<quint32> saved;
    for (int i = 0; i < list.Count(); ++i) {
        saved.push_back(list.Item(i).Access);
        list.Item(i).Access = rows.contains(i) ? SnmpAccess::ReadWrite : SnmpAccess::Off;
    }
    // Runs on both the normal and the exception path, so the list keeps its access settings for
    // later reads.
    const auto restore = [&list, &saved] {
        for (int i = 0; i < list.Count(); ++i)
            list.Item(i).Access = saved[size_t(i)];
    };
    bool ok = false;
    try {
        ok = request->Apply();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return ok;
}

bool PageForm::Guard(const std::function<void()>& body)
{
    // Only DeRAVAException and std::exception are caught; anything else reaches the caller.
    try {
        body();
        return true;
    } catch (const DeRAVAException& e) {
        ShowStatus(e.message());
    } catch (const std::exception& e) {
        ShowStatus(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void PageForm::ShowStatus(const QString& text)
{
    m_statusBar->showMessage(text);
}

bool PageForm::IsIdle() const
{
    // A page still waiting for its opening, or busy with its own work, is not idle; otherwise it
    // is idle when no request is busy.
    if (m_busy || !m_opened)
        return false;
    return std::none_of(m_requests.begin(), m_requests.end(),
                        [](const auto& request) { return request->Busy != 0; });
}

void PageForm::ShowPleaseWait(int countdown, bool ownRestart, const QString& line2,
                              const QString& line3)
{
    TFM_Waiting waiting(m_mainForm, this);
    waiting.countdown = countdown;
    waiting.ownRestartRequest = ownRestart;
    // Empty texts keep the dialog's own lines.
    if (!line2.isEmpty())
        waiting.Label2->setText(line2);
    if (!line3.isEmpty())
        waiting.Label3->setText(line3);
    MessageSeam::current().execModal(&waiting);
}

bool PageForm::WaitUntilDone(DeRAVARequest2Controls* request, int timeoutMs)
{
    // Pumps events in slices of up to 50 ms until the request is done, the deadline passes or the
    // page starts closing; the result only says whether the request finished.
    const QDeadlineTimer deadline(timeoutMs);
    SnmpWait::GateScope gate;
    while (request->Busy && !deadline.hasExpired() && !IsClosing())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return !request->Busy;
}

void PageForm::RefuseUnread(Reread reread)
{
    const QString text =
        kUnreadRefusal + (reread == Reread::ByRefresh ? kRereadByRefresh : kRereadByReopening);
    ShowStatus(text);
    Warn(QStringLiteral("Warning"), text);
}

void PageForm::Warn(const QString& caption, const QString& text)
{
    MessageSeam::current().showMessage(this, QMessageBox::Warning, caption, text);
}

void PageForm::Fail(const QString& caption, const QString& text)
{
    MessageSeam::current().showMessage(this, QMessageBox::Critical, caption, text);
}

void PageForm::Tell(const QString& text)
{
    MessageSeam::current().showMessage(this, QMessageBox::Information,
                                       QCoreApplication::applicationName(), text);
}

void PageForm::SetReadOnlyLook(QLineEdit* edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    QPalette palette = edit->palette();
    // The style's standard palette is used, not the edit's, so the base becomes the button colour
    // when read-only and the normal base otherwise, whatever palette the edit had.
    const QPalette standard = edit->style() ? edit->style()->standardPalette() : QPalette();
    palette.setColor(QPalette::Base,
                     readOnly ? standard.color(QPalette::Button) : standard.color(QPalette::Base));
    edit->setPalette(palette);
}

void PageForm::ShowUnread(QCheckBox* box)
{
    // Setting PartiallyChecked also makes the box tristate.
    box->setCheckState(Qt::PartiallyChecked);
    // The user's first click chooses a state; from then on it has two.
    QObject::connect(
        box, &QCheckBox::clicked, box, [box] { box->setTristate(false); },
        Qt::SingleShotConnection);
}

void PageForm::Name(QWidget* control, const QString& caption)
{
    QString name = caption.trimmed();
    // Surrounding spaces and trailing colons go: " Speed : " gives "Speed".
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control->setAccessibleName(name.trimmed());
}

QComboBox* PageForm::NewComboBox(QWidget* parent, const char* objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setEditable(false);
    return box;
}

QLineEdit* PageForm::NewEdit(QWidget* parent, const char* objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    return edit;
}

QCheckBox* PageForm::ShowToggle(QLineEdit* edit, const char* objectName, QWidget* parent)
{
    // Starts hidden; the Show box switches the echo mode both ways.
    edit->setEchoMode(QLineEdit::Password);
    auto* show = new QCheckBox(QStringLiteral("Show"), parent);
    show->setObjectName(QLatin1String(objectName));
    // The name follows the edit's accessible name, so the edit should be named before this call.
    Name(show, QStringLiteral("Show ") + edit->accessibleName());
    connect(show, &QCheckBox::toggled, edit, [edit](bool shown) {
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    return show;
}

QLabel* PageForm::Captioned(QWidget* control, const QString& caption, const char* labelName,
                            QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(labelName));
    // The buddy lets the label's mnemonic focus the control, and the caption becomes the control's
    // accessible name.
    label->setBuddy(control);
    Name(control, caption);
    return label;
}

bool PageForm::IsClosing() const
{
    return m_chain->isCancelled();
}

void PageForm::StopForClosing()
{
    m_chain->cancel();
    // Clearing m_busy lets closeEvent() and reject() proceed while the page's own work is still
    // running.
    m_busy = false;
}

void PageForm::BeginAction()
{
    m_chain->beginAction();
}

void PageForm::OpenWith(std::function<void()> opening)
{
    // With m_opened false, IsIdle() reports busy until runOpening() has run.
    m_opening = std::move(opening);
    m_opened = false;
}

void PageForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_opening)
        QTimer::singleShot(0, this, [this] { runOpening(); });
}

void PageForm::runOpening()
{
    if (!m_opening)
        return;
    // Moved out and cleared first, so a later show or a nested call does not run it again.
    const std::function<void()> opening = std::move(m_opening);
    m_opening = nullptr;
    // A page closing before its opening ran skips that work but is still marked opened.
    if (!IsClosing()) {
        m_chain->beginAction();
        Guard(opening);
    }
    // The rows the opening showed or hid count at once (the window's size hint, say).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    m_opened = true;
}

void PageForm::closeEvent(QCloseEvent* event)
{
    // A page allowed to close while busy cancels its chain first, so IsClosing() is true and the
    // close goes through.
    if (m_closesWhileBusy)
        StopForClosing();
    // Busy with a chain of its own: closing waits, unless the page closes during a wait.
    if (m_busy && !IsClosing()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PageForm::reject()
{
    if (m_closesWhileBusy)
        StopForClosing();
    // Same rule as closeEvent(): Escape or Cancel does nothing while the page is busy.
    if (m_busy && !IsClosing())
        return;
    QDialog::reject();
}
