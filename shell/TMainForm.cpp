/*
 * Builds and runs the module's main window. It holds a fixed-size front-panel picture with three
 * lamps, a menu bar built from a static table, and hidden line edits (cells) handed to the
 * capability probe. The constructor starts the front-panel poll and a two-second timer, then runs
 * the start-up: catalogs, SNMP session, settings, parameters and a per-caption lock. Any failing
 * step ends the module with a recorded outcome. Menus are gated just before they open by reading
 * the cells. Each command maps to a page name that PageRegistry turns into a modal dialog, one
 * page at a time.
 */
#include "shell/TMainForm.h"

#include "binding/MessageSeam.h"
#include "device/AddressCheck.h"
#include "device/ModuleConstants.h"
#include "device/ModuleFolders.h"
#include "device/PathUtil.h"
#include "device/SettingsStore.h"
#include "device/StartupParameters.h"
#include "shell/CapabilityProbe.h"
#include "shell/FrontPanelArt.h"
#include "shell/FrontPanelStatus.h"
#include "shell/LampShape.h"
#include "shell/PageRegistry.h"
#include "shell/PageSizeFloor.h"
#include "shell/TAboutForm.h"
#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/SnmpSession.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace {
// The client area is exactly the picture's size. The window's fixed size is derived from these
// values plus the menu bar height.
constexpr int PictureWidth = FrontPanelArt::Width;
constexpr int PictureHeight = FrontPanelArt::Height;
constexpr int StatusBarHeight = 19;

struct MenuItemDesc
{
    const char* name;
    const char* caption;
    // Hidden items start invisible, and the gate methods may show them later.
    bool hidden;
};

struct MenuDesc
{
    const char* name;
    const char* caption;
    std::initializer_list<MenuItemDesc> items;
};

// Captions carry their keyboard mnemonics ("&"): Alt with the letter opens a menu, the
// letter alone runs a command of the open menu.
const MenuDesc MenuTree[] = {
    {"Home1",
     "&Home",
     {{"Information1", "&Information", false},
      {"hWirelessBand1", "&Wireless", false},
      {"hLan1", "&LAN", false}}},
    {"advanced2",
     "&Advanced",
     {{"adMode1", "&Mode", false},
      {"adPerformance1", "&Performance", false},
      {"adFilters2", "&Filter", false},
      {"adEncryption2", "&Encryption", false},
      {"adGrouping2", "&Grouping", true},
      {"adDHCPServer2", "&DHCP Server", false},
      {"Ad_MultiSSID", "M&ulti-SSID", true}}},
    {"tools2",
     "&Tools",
     {{"tAdmin2", "&Admin", false},
      {"tSystem2", "&System", false},
      {"Firmware1", "&Firmware", false},
      {"tUpdate2", "&Configuration File", false},
      {"tMisc1", "M&iscellaneous", false}}},
    {"status2",
     "&Status",
     {{"stDeviceInfo2", "&Device Info", false},
      {"stStats1", "S&tats", false},
      {"Client1", "&Client Info", false},
      {"SystemLog", "&Log", false}}},
    {"Help", "He&lp", {{"About1", "&About", false}}},
};

// Page opened by each command that always opens the same page.
const QHash<QString, QString>& fixedPages()
{
    // Commands absent here (tAdmin2, Ad_MultiSSID, About1) are resolved in pageNameFor or
    // runCommand instead.
    static const QHash<QString, QString> pages{
        {QStringLiteral("Information1"), QStringLiteral("Information")},
        {QStringLiteral("hWirelessBand1"), QStringLiteral("TFM_Wirless")},
        {QStringLiteral("hLan1"), QStringLiteral("TFM_LanCfg")},
        {QStringLiteral("adMode1"), QStringLiteral("TFM_ModeCFG")},
        {QStringLiteral("adPerformance1"), QStringLiteral("TFM_Performace")},
        {QStringLiteral("adFilters2"), QStringLiteral("TFM_Filter")},
        {QStringLiteral("adEncryption2"), QStringLiteral("TFM_Encrypt")},
        {QStringLiteral("adGrouping2"), QStringLiteral("TFM_Group")},
        {QStringLiteral("adDHCPServer2"), QStringLiteral("TFM_DHCP")},
        {QStringLiteral("tSystem2"), QStringLiteral("TFM_Sytem")},
        {QStringLiteral("Firmware1"), QStringLiteral("TFM_Firmware")},
        {QStringLiteral("tUpdate2"), QStringLiteral("TFM_CfgFile")},
        {QStringLiteral("tMisc1"), QStringLiteral("TFM_Misc")},
        {QStringLiteral("stDeviceInfo2"), QStringLiteral("TFM_DevInfo")},
        {QStringLiteral("stStats1"), QStringLiteral("TFM_Static")},
        {QStringLiteral("Client1"), QStringLiteral("TClientInformation")},
        {QStringLiteral("SystemLog"), QStringLiteral("TLogForm")},
    };
    return pages;
}

// Loads the seven catalogs from one folder, in the given order of file names.
void loadCatalogs(const QString& folder, std::initializer_list<const char*> fileNames)
{
    for (const char* fileName : fileNames) {
        const QString name = QString::fromLatin1(fileName);
        // Only the part after the last slash is compared with each catalog's file name, ignoring
        // case. So "errmsg/common.err" matches common.err while the full relative path is still
        // used for loading. A name matching no table loads nothing.
        const QString baseName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        for (int t = 0; t < ErrorCatalog::TableCount; ++t) {
            const auto table = static_cast<ErrorCatalog::Table>(t);
            if (ErrorCatalog::catalogFileName(table).compare(baseName, Qt::CaseInsensitive) == 0)
                LoadCatalog(table, NormalizeSeparators(JoinPath(folder, name)));
        }
    }
}
} // namespace

TMainForm::Environment TMainForm::Environment::FromApplication()
{
    Environment environment;
    // mid(1) drops the program name, so an empty list means the module was started without
    // parameters.
    environment.parameters = QCoreApplication::arguments().mid(1);
    environment.settingsPath = SettingsStore::DefaultPath();
    environment.programDirectory = QCoreApplication::applicationDirPath();
    return environment;
}

TMainForm::TMainForm(const Environment& environment, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ModuleConstants::ModelName);
    setWindowIcon(FrontPanelArt::RenderIcon(32));

    // Timers run from the moment the window exists.
    m_frontPanel = new FrontPanelStatus(this);
    m_frontPanel->setObjectName(QStringLiteral("FrontPanelStatus"));
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Every two seconds capabilityTick asks the probe, once it exists, to refresh its cells.
    m_timer1->setInterval(2000);
    connect(m_timer1, &QTimer::timeout, this, &TMainForm::capabilityTick);

    buildFrontPanel();
    buildMenus();
    // Order matters. buildMenus sizes the window from the menu bar, which sits on top of the
    // picture, and runStartup below hands the cells to the probe.
    buildCells();

    connect(m_frontPanel, &FrontPanelStatus::lampsChanged, this, &TMainForm::drawLamps);
    connect(m_frontPanel, &FrontPanelStatus::pollCompleted, this,
            [this](int code, const QString& text) {
                statusBar()->showMessage(text);
                // The poll text goes to the status bar and is emitted again, so listeners outside
                // the window get each poll's code and text.
                emit pollCompleted(code, text);
            });
    m_frontPanel->startFirstBurst();
    m_timer1->start();

    // When a step fails, runStartup closes the window from inside this constructor. The reason is
    // kept in m_outcome.
    runStartup(environment);
}

TMainForm::~TMainForm()
{
    // Timers stop before the probe and the poll are torn down, so no tick reaches an object being
    // destroyed.
    stopTimers();
    // The probe and the poll stop; answers still on their way are not waited for and never
    // reach the window.
    m_probe.reset();
    delete m_frontPanel;
    m_frontPanel = nullptr;
}

void TMainForm::buildFrontPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("FrontPanel"));
    panel->setFixedSize(PictureWidth, PictureHeight);

    m_image2 = new QLabel(panel);
    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setGeometry(0, 0, PictureWidth, PictureHeight);
    // Scaled contents stretch the rendered picture to the label, whatever size it was rendered at.
    m_image2->setScaledContents(true);
    m_image2->setPixmap(FrontPanelArt::Render(ModuleConstants::ModelName));

    m_image1 = new QWidget(panel);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(0, 0, PictureWidth, PictureHeight);
    // The overlay lets mouse events pass through to the picture below it.
    m_image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    const auto makeLamp = [panel](const char* name, const QRect& geometry) {
        auto* lamp = new LampShape(panel);
        lamp->setObjectName(QString::fromLatin1(name));
        lamp->setGeometry(geometry);
        lamp->setColor(Qt::white);
        // raise puts each lamp above the picture and the overlay, which were created before it on
        // the same panel.
        lamp->raise();
        return lamp;
    };
    m_ledPower = makeLamp("LED_Power", FrontPanelArt::PowerLamp);
    m_ledLan = makeLamp("LED_Lan", FrontPanelArt::LanLamp);
    m_ledWLan = makeLamp("LED_WLan", FrontPanelArt::WLanLamp);
    setCentralWidget(panel);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("MainStatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(StatusBarHeight);
    auto* emptyPanel = new QLabel(bar);
    emptyPanel->setObjectName(QStringLiteral("MainStatusPanel0"));
    emptyPanel->setFixedWidth(50);
    // A permanent, empty 50-pixel panel sits at the right end. The poll texts from showMessage use
    // the space to its left.
    bar->addPermanentWidget(emptyPanel);
    setStatusBar(bar);
}

void TMainForm::buildMenus()
{
    QMenuBar* bar = menuBar();
    for (const MenuDesc& m : MenuTree) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        m_menus.insert(menu->objectName(), menu);
        for (const MenuItemDesc& item : m.items) {
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            const QString name = QString::fromLatin1(item.name);
            action->setObjectName(name);
            action->setVisible(!item.hidden);
            m_items.insert(name, action);
            // The item name is captured by value, so each action runs its own command.
            connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
        }
    }
    // Only these three menus change with the device. Home and Help are never gated.
    connect(m_menus.value(QStringLiteral("advanced2")), &QMenu::aboutToShow, this,
            &TMainForm::gateAdvancedMenu);
    connect(m_menus.value(QStringLiteral("tools2")), &QMenu::aboutToShow, this,
            &TMainForm::gateToolsMenu);
    connect(m_menus.value(QStringLiteral("status2")), &QMenu::aboutToShow, this,
            &TMainForm::gateStatusMenu);
    // F10 opens the first menu, from where the arrow keys reach the others.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [bar] { bar->setActiveAction(bar->actions().constFirst()); });

    // Client area: the picture above the status bar, below the menu bar; fixed size, no
    // maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The height is the menu bar plus the picture plus the status bar, and the width is the
    // picture's. The client area cannot be resized.
    setFixedSize(PictureWidth, bar->sizeHint().height() + PictureHeight + StatusBarHeight);

    // Centred on the screen from the start, so that the messages of the start-up (shown
    // before the window is) and later dialogs, centred on the window, are in view.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

const QStringList& TMainForm::CellNames()
{
    // Each name becomes one hidden cell in buildCells. The gate methods read the probe's answers
    // back by these names.
    static const QStringList names{
        QStringLiteral("Ed_FwVer"),
        QStringLiteral("Ed_Countrycode"),
        QStringLiteral("ED_Turbomode"),
        QStringLiteral("APModeSupport"),
        QStringLiteral("ifMultiSSID_Edit"),
        QStringLiteral("Ed_Rogue"),
        QStringLiteral("IPAddressEdit"),
        QStringLiteral("SubMaskEdit"),
        QStringLiteral("NewMultiSupport"),
        QStringLiteral("SyslogSupport"),
        QStringLiteral("Ed_ClientAddSSID"),
        QStringLiteral("Ed_KeyTypeSup"),
        QStringLiteral("Ed_IfCluster"),
        QStringLiteral("Ed_Green"),
        QStringLiteral("Ed_DelFunction"),
        QStringLiteral("Ed_SSIDBroadDisable"),
        QStringLiteral("Ed_RptModeToSuper"),
        QStringLiteral("ApmodeStringChangeSupport"),
        QStringLiteral("repeaterWpasupport"),
        QStringLiteral("mssidAndWdssupport"),
        QStringLiteral("Ifclientinfosupported"),
    };
    return names;
}

void TMainForm::buildCells()
{
    for (const QString& name : CellNames()) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setVisible(false);
        m_cells.insert(name, edit);
    }
}

QString TMainForm::cell(const QString& name) const
{
    const QLineEdit* edit = m_cells.value(name);
    // An unknown name gives an empty string, not an error.
    return edit ? edit->text() : QString();
}

int TMainForm::cellNumber(const QString& name) const
{
    bool ok = false;
    // Empty or non-numeric text counts as 0, so an unanswered cell acts like a device reporting 0.
    // For example, Misc then shows and Grouping stays hidden.
    const int value = cell(name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

QLineEdit* TMainForm::cellEdit(const QString& name) const
{
    return m_cells.value(name);
}

QString TMainForm::firmwareVersionNumber() const
{
    // Skips the leading "v": "v2.10.5" gives "2.10", which gateAdvancedMenu compares with fixed
    // versions.
    return cell(QStringLiteral("Ed_FwVer")).mid(1, 4);
}

std::optional<int> TMainForm::firmwareMajorDigit() const
{
    const QString text = cell(QStringLiteral("Ed_FwVer"));
    // Index 1 is the digit after "v". "v2.10" gives 2, while "" or "2.10" (second character '.')
    // gives nullopt.
    if (text.size() < 2 || !text.at(1).isDigit())
        return std::nullopt;
    return text.at(1).digitValue();
}

void TMainForm::normalizeFirmwareCell()
{
    QLineEdit* edit = cellEdit(QStringLiteral("Ed_FwVer"));
    // The prefix is added only once, so repeated read endings leave "v2.10" as it is. An empty
    // cell becomes "v".
    if (!edit->text().startsWith(QLatin1Char('v')))
        edit->setText(QLatin1Char('v') + edit->text());
}

// ---------------------------------------------------------------- start-up

void TMainForm::runStartup(const Environment& environment)
{
    m_programDirectory = environment.programDirectory;
    // Catalogs beside the program.
    loadCatalogs(JoinPath(environment.programDirectory, QStringLiteral("errMSg/")),
                 {"snmpclass.err", "snmp.err", "snmp.msg", "derava.err", "snmpv3.err",
                  "snmpusm.err", "common.err"});

    try {
        // A failing session start ends the module before settings or parameters are read.
        InitSnmpSession(environment.bootsDirectory);
    } catch (const DeRAVAException& e) {
        stopTimers();
        MessageSeam::error(this, QStringLiteral("Error"), e.message());
        endModule(Outcome::Failed);
        return;
    }

    m_settingsPath = environment.settingsPath;
    const SettingsStore store(environment.settingsPath);
    m_moduleDirectory = ModuleFolders::ModuleDirectory(store);
    loadCatalogs(m_moduleDirectory,
                 {"errmsg/common.err", "errmsg/snmp.err", "errmsg/snmpv3.err", "errmsg/snmpusm.err",
                  "errmsg/snmpclass.err", "errmsg/derava.err", "errmsg/snmp.msg"});
    m_profileDirectory = ModuleFolders::ProfileDirectory(store);

    // With no parameters the module tells the user so and ends with NoParameter, before any device
    // is addressed.
    if (environment.parameters.isEmpty()) {
        stopTimers();
        MessageSeam::information(this, ModuleConstants::ModelName,
                                 ModuleConstants::NoParameterMessage);
        endModule(Outcome::NoParameter);
        return;
    }

    // The defaults for device, scope and security are passed in, then overridden by the parameters
    // and by the profile found in the profile folder.
    StartupParameters parameters(DefaultDevice, DefaultScope, DefaultSecurity);
    try {
        parameters.Apply(environment.parameters, m_profileDirectory);
    } catch (const StartupParameters::InvalidInteger& e) {
        // Address and profile version are still taken after a bad number, so the values read up to
        // that point stay available after the failure.
        m_deviceAddress = parameters.deviceAddress();
        m_profileVersionText = parameters.profileVersionText();
        stopTimers();
        MessageSeam::error(this, QStringLiteral("Error"), e.message());
        endModule(Outcome::Failed);
        return;
    }
    m_deviceAddress = parameters.deviceAddress();
    m_profileVersionText = parameters.profileVersionText();

    // This caption is also the key given to the lock below, so two starts for the same address
    // compete for the same key.
    const QString caption = ModuleConstants::ModelName + QStringLiteral(" : ") + m_deviceAddress;
    setWindowTitle(caption);

    if (!m_lock.Acquire(caption)) {
        stopTimers();
        MessageSeam::warning(this, QStringLiteral("Warning"),
                             ModuleConstants::SecondInstanceMessage);
        endModule(Outcome::SecondInstance);
        return;
    }

    // Polling and the probe start only after every earlier step passed. Either may throw a module
    // error or a standard exception, and both end the module.
    try {
        m_frontPanel->startPolling();
        StartCapabilityProbe();
    } catch (const DeRAVAException& e) {
        stopTimers();
        MessageSeam::error(this, QStringLiteral("Error"), e.message());
        endModule(Outcome::Failed);
    } catch (const std::exception& e) {
        stopTimers();
        MessageSeam::error(this, QStringLiteral("Error"), QString::fromLocal8Bit(e.what()));
        endModule(Outcome::Failed);
    }
}

void TMainForm::endModule(Outcome outcome)
{
    m_outcome = outcome;
    stopTimers();
    // This close may run while the constructor is still executing. The outcome is set first, so it
    // is already in place whatever close triggers.
    close();
}

void TMainForm::stopTimers()
{
    m_frontPanel->stop();
    m_timer1->stop();
}

// ---------------------------------------------------------------- front panel

void TMainForm::drawLamps(const QColor& power, const QColor& lan, const QColor& wlan)
{
    m_ledPower->setColor(power);
    m_ledLan->setColor(lan);
    m_ledWLan->setColor(wlan);
}

// ---------------------------------------------------------------- capability probe

void TMainForm::StartCapabilityProbe()
{
    // One probe per window; a second call changes nothing.
    if (m_probe)
        return;
    m_probe = std::make_unique<CapabilityProbe>(*this, m_cells);
    // The firmware cell always begins with "v", answered or not.
    connect(m_probe.get(), &CapabilityProbe::firmwareReadEnded, this,
            &TMainForm::normalizeFirmwareCell);
    m_probe->Start();
}

void TMainForm::capabilityTick()
{
    // The cells keep their last answered values: a device that stops answering for a while
    // must not make the menus switch to another firmware generation's.
    if (m_probe)
        m_probe->RefreshPeriodic();
}

void TMainForm::gateAdvancedMenu()
{
    // Firmware 2.10, 2.20 or 2.11, or ifMultiSSID_Edit reading "1", swaps the Mode and Encryption
    // items for Multi-SSID. Multi-SSID also stays hidden while Ed_DelFunction is 1.
    const QString version = firmwareVersionNumber();
    const bool multiSsidFirmware = version == QLatin1String("2.10") ||
                                   version == QLatin1String("2.20") ||
                                   version == QLatin1String("2.11") ||
                                   cell(QStringLiteral("ifMultiSSID_Edit")) == QLatin1String("1");
    m_items.value(QStringLiteral("adMode1"))->setVisible(!multiSsidFirmware);
    m_items.value(QStringLiteral("adEncryption2"))->setVisible(!multiSsidFirmware);
    m_items.value(QStringLiteral("Ad_MultiSSID"))
        ->setVisible(multiSsidFirmware && cellNumber(QStringLiteral("Ed_DelFunction")) != 1);
    m_items.value(QStringLiteral("adGrouping2"))
        ->setVisible(cellNumber(QStringLiteral("NewMultiSupport")) != 0);
}

void TMainForm::gateToolsMenu()
{
    // Misc shows only while Ed_Green is 0. The same cell makes the Admin command open TFM_AdminNew
    // when non-zero and TFM_Admin otherwise.
    m_items.value(QStringLiteral("tMisc1"))
        ->setVisible(cellNumber(QStringLiteral("Ed_Green")) == 0);
}

void TMainForm::gateStatusMenu()
{
    QAction* clientInfo = m_items.value(QStringLiteral("Client1"));
    QAction* log = m_items.value(QStringLiteral("SystemLog"));
    // A timed-out poll hides Client Info without asking the device, and leaves the Log item as it
    // was.
    if (m_frontPanel->lastPollTimedOut()) {
        clientInfo->setVisible(false);
        return;
    }
    bool readOk = false;
    if (m_probe)
        readOk = m_probe->ReadClientInfoSupport();
    if (readOk) {
        clientInfo->setVisible(cell(QStringLiteral("Ifclientinfosupported")) == QLatin1String("1"));
    } else {
        if (m_frontPanel->lastPollTimedOut()) {
            clientInfo->setVisible(false);
            return;
        }
        // Fallback: a firmware major digit of 2 shows Client Info, while no digit or any other
        // digit hides it.
        clientInfo->setVisible(firmwareMajorDigit() == 2);
    }
    const int syslog = cellNumber(QStringLiteral("SyslogSupport"));
    // Only 1 and 0 change the Log item; any other value leaves it as it was. An unanswered cell
    // counts as 0 and hides it.
    if (syslog == 1)
        log->setVisible(true);
    else if (syslog == 0)
        log->setVisible(false);
}

QString TMainForm::adminPageName() const
{
    return cellNumber(QStringLiteral("Ed_Green")) != 0 ? QStringLiteral("TFM_AdminNew")
                                                       : QStringLiteral("TFM_Admin");
}

QString TMainForm::multiSsidPageName() const
{
    // Values other than 0 and 1 give an empty name, and runCommand then opens nothing.
    switch (cellNumber(QStringLiteral("NewMultiSupport"))) {
    case 0:
        return QStringLiteral("TFM_MultiSSIDForm");
    case 1:
        return QStringLiteral("TFM_MultiSSIDNewForm");
    default:
        return QString();
    }
}

// ---------------------------------------------------------------- menus and pages

QString TMainForm::pageNameFor(const QString& itemName) const
{
    if (itemName == QLatin1String("tAdmin2"))
        return adminPageName();
    if (itemName == QLatin1String("Ad_MultiSSID"))
        return multiSsidPageName();
    // Unknown item names also give an empty name, since QHash::value returns a default QString.
    return fixedPages().value(itemName);
}

void TMainForm::runCommand(const QString& itemName)
{
    // About is the one command that is not a page. It does not go through the registry or the
    // one-page rule.
    if (itemName == QLatin1String("About1")) {
        showAbout();
        return;
    }
    const QString page = pageNameFor(itemName);
    if (!page.isEmpty())
        openPage(page);
}

void TMainForm::openPage(const QString& pageName)
{
    if (m_currentPage) {
        // One page at a time. A page still on screen comes forward; one that has closed but
        // still waits for its requests' answers says so instead of ignoring the command.
        if (m_currentPage->isVisible()) {
            m_currentPage->raise();
            m_currentPage->activateWindow();
        } else {
            MessageSeam::information(this, ModuleConstants::ModelName,
                                     PageClosingMessage(m_currentPage->windowTitle()));
        }
        return;
    }
    std::unique_ptr<QDialog> page = PageRegistry::instance().create(pageName, *this);
    // A name the registry cannot create is ignored silently, and m_currentPage stays null.
    if (!page)
        return;
    // Set before execModal, so commands run while the page is open reach the branch above.
    m_currentPage = page.get();
    PageSizeFloor::Install(*page);
    MessageSeam::current().execModal(page.get());
    // Destroying the page waits for answers on their way while events are handled.
    page.reset();
    // Cleared only after the page is destroyed. While it is being destroyed, further commands get
    // the still-closing message.
    m_currentPage = nullptr;
}

QString TMainForm::PageClosingMessage(const QString& pageCaption)
{
    return QStringLiteral("The page \"%1\" is still closing. Please try again in a moment.")
        .arg(pageCaption);
}

void TMainForm::showAbout()
{
    // A stack object: the dialog lives only for the length of the modal call.
    TAboutForm about(this);
    MessageSeam::current().execModal(&about);
}

bool TMainForm::event(QEvent* event)
{
    // The status bar shows the last poll's text; menu commands have no tips of their own, and
    // the empty tip a menu sends while it is open must not blank that text.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

bool TMainForm::IsValidIPAddress(const QString& text)
{
    // Both checks only delegate to AddressCheck, so they can be called without a main form
    // instance.
    return AddressCheck::IsValidIPAddress(text);
}

bool TMainForm::IsValidSubnetMask(const QString& text)
{
    return AddressCheck::IsValidSubnetMask(text);
}
