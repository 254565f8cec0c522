#include "transfer/TLogForm.h"

#include "binding/DeRAVARequest2Edits.h"
#include "binding/GridLineDelegate.h"
#include "binding/MessageSeam.h"
#include "binding/WaitGate.h"
#include "device/LogTables.h"
#include "device/PathUtil.h"
#include "shell/TMainForm.h"
#include "snmp/CvOptionList.h"
#include "snmp/DeRAVAError.h"
#include "snmp/DeRAVAException.h"
#include "tftp/TransferServer.h"
#include "transfer/TLogSetForm.h"
#include "transfer/TransferProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using namespace LogTables;

// Per-block wait of the log transfers (10-ms units) and DATA sends per block.
constexpr int kTftpTimeout = 5000;
// Under the 10 ms units above, 5000 is a 50 s wait per block.
constexpr int kTftpTries = 3;

const QString kRefreshing = QStringLiteral("Refresh...!");
const QString kGetOk = QStringLiteral("Get OK.");
const QString kGetFail = QStringLiteral("Get fail.");
const QString kLogFileName = QStringLiteral("LogFile.RD");
constexpr int kMessageColumn = 2;

// A function-local static, so every log page shares one path; the constructor sets it before any
// Get.
QString& logFilePath()
{
    static QString path;
    return path;
}

} // namespace

TLogForm::TLogForm(TMainForm& mainForm)
    : TransferPage(mainForm, QStringLiteral("Status \\ Log"), kTftpTimeout, kTftpTries)
{
    setObjectName(QStringLiteral("LogForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    GroupBox1 = new QGroupBox(QStringLiteral("View Log"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    ViewListView = new QTreeWidget(GroupBox1);
    ViewListView->setObjectName(QStringLiteral("ViewListView"));
    ViewListView->setRootIsDecorated(false);
    ViewListView->setHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Type"), QStringLiteral("Message")});
    ViewListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ViewListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ViewListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ViewListView->setAllColumnsShowFocus(true);
    ViewListView->setItemDelegate(new GridLineDelegate(ViewListView));
    ViewListView->header()->setStretchLastSection(true);
    for (int column = 0; column < 3; ++column)
        ViewListView->resizeColumnToContents(column);
    Name(ViewListView, QStringLiteral("View Log"));
    groupLayout->addWidget(ViewListView);
    panelLayout->addWidget(GroupBox1);
    body()->addWidget(Panel1, 1);
    body()->addWidget(transferProgress());

    // The buttons sit at fixed fractions of the window's width.
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    Clear_Btn = new QPushButton(QStringLiteral("Clear"), ButtonPanel);
    Clear_Btn->setObjectName(QStringLiteral("Clear_Btn"));
    SetBtn = new QPushButton(QStringLiteral("Log Settings"), ButtonPanel);
    SetBtn->setObjectName(QStringLiteral("SetBtn"));
    SetBtn->setEnabled(false);
    GetBtn = new QPushButton(QStringLiteral("Get Log"), ButtonPanel);
    GetBtn->setObjectName(QStringLiteral("GetBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), ButtonPanel);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // Treats the Close button as usable while the page is waiting.
    WaitGate::MarkCloseButton(CloseBtn); // it closes the page also while it waits
    int buttonHeight = 0;
    for (QPushButton* button : {Clear_Btn, SetBtn, GetBtn, CloseBtn})
        buttonHeight = qMax(buttonHeight, button->sizeHint().height());
    ButtonPanel->setFixedHeight(buttonHeight + 4);
    // Narrow enough to keep the buttons at their fractions without overlapping.
    ButtonPanel->setMinimumWidth(440);
    // The filter catches the panel's resizes so placeButtons can run.
    ButtonPanel->installEventFilter(this);
    body()->addWidget(ButtonPanel);

    // Value holders of the requests.
    ServerEdit = new QLineEdit(this);
    ServerEdit->setObjectName(QStringLiteral("ServerEdit"));
    ServerEdit->setVisible(false);
    Name(ServerEdit, QStringLiteral("Log server"));
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    FileNameEdit->setVisible(false);
    Name(FileNameEdit, QStringLiteral("Log file name"));
    GetCoBox = new QComboBox(this);
    GetCoBox->setObjectName(QStringLiteral("GetCoBox"));
    GetCoBox->setVisible(false);
    Name(GetCoBox, QStringLiteral("Get log"));
    Bt_Clear = new QComboBox(this);
    Bt_Clear->setObjectName(QStringLiteral("Bt_Clear"));
    Bt_Clear->setVisible(false);
    Name(Bt_Clear, QStringLiteral("Clear log"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(Clear_Btn, &QPushButton::clicked, this, &TLogForm::Clear_BtnClick);
    connect(SetBtn, &QPushButton::clicked, this, &TLogForm::SetBtnClick);
    connect(GetBtn, &QPushButton::clicked, this, &TLogForm::GetBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TLogForm::CloseBtnClick);
    connect(Timer1, &QTimer::timeout, this, &TLogForm::Timer1Timer);
    connect(transferServer(), &TransferServer::progress, this, &TLogForm::onProgress);
    connect(transferServer(), &TransferServer::finished, this,
            [this](bool ok, const QString&) { onFinished(ok); });

    resize(479, 390);

    // The settings window lives as long as this page, which owns its request.
    LogSetForm = new TLogSetForm(mainForm, this);
    logFilePath() = QDir::cleanPath(
        QDir(LogFolder(mainForm.programDirectory())).absoluteFilePath(kLogFileName));
    // Once the requests exist, the server starts and a first Get runs; if building them fails,
    // neither happens.
    OpenWith([this] {
        if (!buildRequests())
            return;
        StartServer();
        GetBtnClick();
    });
}

TLogForm::~TLogForm()
{
    Timer1->stop();
    // A transfer still running is cancelled rather than waited for.
    if (m_waiting)
        transferServer()->Withdraw();
    m_waiting = false;
    Detach({m_fetch, m_settings, m_clear});
}

bool TLogForm::IsIdle() const
{
    // The page is busy while a log is awaited, in addition to the base class's own checks.
    return !m_waiting && PageForm::IsIdle();
}

QString TLogForm::LogFolder(const QString& programDirectory)
{
    // Without a program folder, the working folder is used.
    if (programDirectory.isEmpty())
        return QDir::currentPath();
    const QFileInfo folder(programDirectory);
    // canonicalFilePath resolves links and is empty for a path that does not exist; an empty path
    // matches no system folder and then fails isDir, which also falls back to the working folder.
    const QString path = folder.canonicalFilePath();
    for (const char* system : {"/usr", "/bin", "/sbin"}) {
        const QString systemFolder = QString::fromLatin1(system);
        // The appended "/" makes "/usr/bin" match but not "/usrlocal"; both "/usr/bin" and "/usr"
        // itself lead to the working folder.
        if (path == systemFolder || path.startsWith(systemFolder + QLatin1Char('/')))
            return QDir::currentPath();
    }
    // For example, a writable "/opt/app" is used as is, while a read-only folder falls back to the
    // working folder.
    return folder.isDir() && folder.isWritable() ? programDirectory : QDir::currentPath();
}

QString TLogForm::LogFilePath()
{
    return logFilePath();
}

bool TLogForm::buildRequests()
{
    // Guard's result is the return value, so a failure to build any request makes the constructor
    // skip the server and the first Get.
    return Guard([this] {
        m_fetch = AddRequest(kFetch, SnmpListKind::Instances);
        m_fetch->BindFormat(kServerRow, QStringLiteral("%s"), ServerEdit);
        m_fetch->BindFormat(kFileNameRow, QStringLiteral("%s"), FileNameEdit);
        m_fetch->BindOptionControl(kGetLogRow, GetCoBox);
        m_fetch->Refresh();

        m_settings = AddRequest(kSettings, SnmpListKind::Instances, 0, Mode::Asynchronous);
        m_settings->BindControl(kSystemRow, LogSetForm->SysLevCeBox);
        m_settings->BindControl(kWirelessRow, LogSetForm->WirelessLevCeBox);
        m_settings->BindControl(kNoticeRow, LogSetForm->NoticeLevCeBox);
        m_settings->BindOptionControl(kRemoteStateRow, LogSetForm->RemoteStateComBox);
        m_settings->BindFormat(kLogServerRow, QStringLiteral("%s"), LogSetForm->LogServerEdit);
        m_settings->SetStatusTarget(LogSetForm->StatusBar1);
        m_settings->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            LogSetForm->SettingsDone(error);
        };
        // The settings form applies m_settings itself, and its completion is forwarded back to
        // that form.
        LogSetForm->SetRequest(m_settings);
        m_settings->Refresh();

        m_clear = AddRequest(kClear, SnmpListKind::Scalars, 0, Mode::Asynchronous);
        m_clear->BindOptionControl(0, Bt_Clear);
        m_clear->OnSetDone = [this](DeRAVARequest2Controls*, DeRAVAError* error) {
            clearDone(error);
        };
        m_clear->Refresh();
    });
}

bool TLogForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ButtonPanel && event->type() == QEvent::Resize)
        placeButtons();
    // Every event, including the panel's resize, is still passed on to the base class.
    return PageForm::eventFilter(watched, event);
}

void TLogForm::placeButtons()
{
    // Left edges at fixed fractions of the client width, as in the window's design.
    const int width = this->width();
    // The panel's own x offset is subtracted, since the buttons are placed relative to the panel
    // while the fractions refer to the page.
    const int offset = ButtonPanel->mapTo(this, QPoint(0, 0)).x();
    const int fractions[] = {40, 142, 252, 368};
    QPushButton* buttons[] = {Clear_Btn, SetBtn, GetBtn, CloseBtn};
    for (int i = 0; i < 4; ++i) {
        // Example: at a width of 478 with offset 0 the left edges are 40, 142, 252 and 368; at 956
        // they are 80, 284, 504 and 736.
        const int left = width * fractions[i] / 478 - offset;
        buttons[i]->setGeometry(left, 2, buttons[i]->sizeHint().width(),
                                buttons[i]->sizeHint().height());
    }
}

void TLogForm::GetBtnClick()
{
    Guard([this] {
        ShowStatus(kRefreshing);
        // Without its request the page cannot ask for anything.
        if (!m_fetch) {
            ShowStatus(kGetFail);
            return;
        }
        // The device is sent the full station path as the file name, and the server is told to
        // expect the same string.
        m_expected = LogFilePath();
        FileNameEdit->setText(m_expected);
        // Without a station address the device can reach, or when the server cannot listen,
        // the device is told nothing (the status bar says why).
        if (!PickStation(ServerEdit))
            return;
        // The server takes exactly this file from the device, and only from now on.
        if (!ExpectFile(QString(), m_expected))
            return;
        // The wait state is set before Apply, so a transfer that finishes during Apply is still
        // handled by onFinished.
        m_waiting = true;
        m_countdown = GetDeadline;
        GetBtn->setEnabled(false);
        Timer1->start();

        GetCoBox->setCurrentIndex(kGetItem);
        bool sent = false;
        try {
            sent = m_fetch->Apply(false, true, QString());
        } catch (...) {
            // The wait is undone before the exception goes on to Guard, so the button is not left
            // disabled.
            finishGet(false);
            throw;
        }
        if (!sent)
            finishGet(false);
        else if (m_waiting)
            ShowStatus(kRefreshing);
    });
}

void TLogForm::onProgress()
{
    // The device is still sending: the deadline counts from its latest block.
    if (m_waiting)
        m_countdown = GetDeadline;
}

void TLogForm::onFinished(bool ok)
{
    if (m_waiting)
        finishGet(ok);
}

void TLogForm::Timer1Timer()
{
    if (!m_waiting) {
        Timer1->stop();
        return;
    }
    // One tick per second; with GetDeadline 5, five ticks with no progress end the Get as failed.
    if (--m_countdown <= 0)
        finishGet(false);
}

void TLogForm::finishGet(bool transferred)
{
    // The first of finisher, timer or send failure wins; later calls do nothing.
    if (!m_waiting)
        return;
    m_waiting = false;
    Timer1->stop();
    // A transfer that comes too late is refused and never replaces the file.
    transferServer()->Withdraw();
    GetBtn->setEnabled(true);
    // A failed transfer never reads the file, so an old file on disk is not loaded.
    const bool loaded = transferred && loadFile(m_expected);
    // The table is rebuilt from LBLog even on failure; LBLog then keeps the lines from the last
    // successful load.
    showLog();
    ShowStatus(loaded ? kGetOk : kGetFail);
    // A device that never reached the station is told apart from a failed transfer.
    if (!loaded) {
        // This line is shown only when NoRequestLine returns text.
        if (const QString line = NoRequestLine(ServerEdit); !line.isEmpty())
            transferProgress()->showText(line);
    }
}

bool TLogForm::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    // A read error leaves LBLog unchanged.
    if (file.error() != QFileDevice::NoError)
        return false;
    LBLog = LogLine::SplitLines(content);
    return true;
}

void TLogForm::showLog()
{
    ViewListView->clear();
    QList<QTreeWidgetItem*> items;
    for (const QString& line : std::as_const(LBLog)) {
        // Blank lines are skipped and produce no row.
        if (line.isEmpty())
            continue;
        const LogRow row = ParseLogLine(line);
        auto* item = new QTreeWidgetItem(QStringList{row.time, row.type, row.message});
        // A long message is cut at the window's edge; its whole text is one hover away, and
        // assistive technology reads it whole.
        item->setToolTip(kMessageColumn, row.message);
        item->setData(kMessageColumn, Qt::AccessibleDescriptionRole, row.message);
        items.append(item);
    }
    // All rows are added in one call instead of one at a time.
    ViewListView->addTopLevelItems(items);
    // Only time and type are fitted to their contents; the message column takes the rest through
    // the stretched last section.
    for (int column = 0; column < 2; ++column)
        ViewListView->resizeColumnToContents(column);
    // "Log Settings" becomes available only after the first table fill.
    SetBtn->setEnabled(true);
}

void TLogForm::Clear_BtnClick()
{
    Guard([this] {
        if (!m_clear)
            return;
        // Choosing the clear item and applying the request sends the clear command; the result
        // comes back in clearDone.
        Bt_Clear->setCurrentIndex(kClearItem);
        m_clear->Apply(false, true, QString());
    });
}

void TLogForm::clearDone(DeRAVAError* error)
{
    // The binding has shown a failure in the status bar; the table stays as it was.
    if (error && error->Code != 0)
        return;
    // The device's log is empty now; the file on the station is left alone.
    LBLog.clear();
    ViewListView->clear();
}

void TLogForm::SetBtnClick()
{
    // With remote logging set to "disable", the server field is emptied before the dialog opens.
    if (LogSetForm->RemoteStateComBox->currentText() == QLatin1String("disable"))
        LogSetForm->LogServerEdit->clear();
    MessageSeam::current().execModal(LogSetForm);
}

void TLogForm::CloseBtnClick()
{
    close();
}
