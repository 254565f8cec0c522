#pragma once

#include "shell/InstanceLock.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class CapabilityProbe;
class FrontPanelStatus;
class LampShape;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

// The module's main window: the device's front panel with its three lamps, the status bar and
// the menus. Creating it runs the module's start-up: message catalogs, the SNMP session, the
// platform's folders, the command line and the device profile, the caption and the
// one-module-per-device lock; then the front-panel poll and the capability probe start.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // What the start-up reads from outside the program.
    struct Environment
    {
        QStringList parameters;   // command-line parameters, program name excluded
        QString settingsPath;     // settings store (INI)
        QString programDirectory; // folder of the program file ("errMSg/" is looked up here)
        QString bootsDirectory;   // folder of the engine-boots file (empty: current folder)

        // The running program's command line, the settings store named by TARVO_SETTINGS
        // (or the system default) and the program's folder.
        static Environment FromApplication();
    };

    enum class Outcome
    {
        Running,        // start-up complete, poll and probe running
        NoParameter,    // started without a parameter; the module ends
        SecondInstance, // another module serves this device; the module ends
        Failed,         // a start-up step failed and its message was shown; the module ends
    };

    explicit TMainForm(const Environment& environment, QWidget* parent = nullptr);
    ~TMainForm() override;

    Outcome outcome() const { return m_outcome; }
    // True when the start-up decided that the module ends (the window is not to be shown).
    bool moduleEnded() const { return m_outcome != Outcome::Running; }

    // --- start-up state ---
    const QString& deviceAddress() const { return m_deviceAddress; }
    const QString& profileVersionText() const { return m_profileVersionText; }
    const QString& moduleDirectory() const { return m_moduleDirectory; }
    // Folder of the program file (where the log page keeps the device's log file).
    const QString& programDirectory() const { return m_programDirectory; }
    const QString& profileDirectory() const { return m_profileDirectory; }
    // The settings store the module was started with (pages read their own settings there).
    const QString& settingsPath() const { return m_settingsPath; }

    // --- capability cells ---
    // Names of the cells, in the probe's row order (rows 1 to 20; row 7 holds two cells).
    static const QStringList& CellNames();
    // Text of a capability cell ("" for an unknown name).
    QString cell(const QString& name) const;
    // The hidden control that holds a cell (the probe binds its requests to it).
    QLineEdit* cellEdit(const QString& name) const;
    // Characters 2 to 5 of the firmware cell (v2.40 gives 2.40); shorter when the cell is.
    QString firmwareVersionNumber() const;
    // Character 2 of the firmware cell as a digit; none when there is no such digit.
    std::optional<int> firmwareMajorDigit() const;
    // Puts "v" in front of the firmware cell unless it begins with one.
    void normalizeFirmwareCell();

    // --- front panel ---
    // The poll and the lamps (the Please-wait window watches the LAN lamp, the Status menu
    // the last poll).
    const FrontPanelStatus& frontPanelStatus() const { return *m_frontPanel; }

    // One capability re-read (the Timer1 tick).
    void capabilityTick();

    // --- menus and pages ---
    // Menus and menu commands are named by their menu-table names (object names).
    // The page a menu command opens now, by the menu item's object name (empty: none).
    QString pageNameFor(const QString& itemName) const;
    // Runs a menu command by the menu item's object name.
    void runCommand(const QString& itemName);
    // Opens a page by its registered name: creates it (as a child of this window), shows it
    // modally, destroys it.
    void openPage(const QString& pageName);
    // What a page command says while the previous page is still closing.
    static QString PageClosingMessage(const QString& pageCaption);

    // --- checks offered to the pages ---
    static bool IsValidIPAddress(const QString& text);
    static bool IsValidSubnetMask(const QString& text);

signals:
    // A front-panel poll ended (code 0: the device answered).
    void pollCompleted(int code, const QString& statusText);

protected:
    bool event(QEvent* event) override;

private:
    // The cell as a number: 0 when it is empty or not a number.
    int cellNumber(const QString& name) const;
    // Creates and sends the probe requests (called once by the start-up).
    void StartCapabilityProbe();
    // Menu gating, run when the menus open.
    void gateAdvancedMenu();
    void gateToolsMenu();
    void gateStatusMenu();
    // Page the Admin and Multi-SSID commands open now (empty: none).
    QString adminPageName() const;
    QString multiSsidPageName() const;
    void showAbout();

    void buildFrontPanel();
    void buildMenus();
    void buildCells();
    void runStartup(const Environment& environment);
    void endModule(Outcome outcome);
    void stopTimers();
    void drawLamps(const QColor& power, const QColor& lan, const QColor& wlan);

    Outcome m_outcome = Outcome::Running;
    QString m_deviceAddress;
    QString m_profileVersionText;
    QString m_moduleDirectory;
    QString m_programDirectory;
    QString m_profileDirectory;
    QString m_settingsPath;
    InstanceLock m_lock;

    QLabel* m_image2 = nullptr;
    QWidget* m_image1 = nullptr;
    LampShape* m_ledPower = nullptr;
    LampShape* m_ledLan = nullptr;
    LampShape* m_ledWLan = nullptr;
    FrontPanelStatus* m_frontPanel = nullptr;
    QTimer* m_timer1 = nullptr;

    QHash<QString, QLineEdit*> m_cells;
    std::unique_ptr<CapabilityProbe> m_probe;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_menus;
    QPointer<QDialog> m_currentPage;
};
