#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class DeRAVARequest2Edits;
class QLineEdit;
class QLabel;
class QTimer;
class TMainForm;

// "Please wait" while the device restarts: counts down in 1.2-s ticks, sends the restart
// command itself after the restart delay, holds at 1 until the front-panel poll sees the
// device again (LAN lamp green), and gives up after six ticks without it. The user cannot
// close it early.
class TFM_Waiting : public QDialog
{
    Q_OBJECT
public:
    // Watches the LAN lamp of the main window.
    explicit TFM_Waiting(TMainForm& mainForm, QWidget* parent = nullptr);
    // Watches any source of "the device answers" (tests, windows without a main form).
    explicit TFM_Waiting(std::function<bool()> deviceAnswers, QWidget* parent = nullptr);
    ~TFM_Waiting() override;

    // Settings the opener may change before showing the window.
    int countdown = 25;
    int restartDelay = 2;
    bool ownRestartRequest = true;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* La_Time = nullptr;
    QLabel* seconds = nullptr;

    int stallCount() const { return m_stalls; }
    bool restartPending() const { return m_restartPending; }
    // True once the window closed itself.
    bool finished() const { return m_finished; }

    // One tick of the 1.2-s timer.
    void tick();

    static constexpr int TickInterval = 1200;

    static constexpr int DesignWidth = 249;
    static constexpr int DesignHeight = 70;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void build();
    // Widens the window beyond its design width where its caption or a message line needs
    // it, so that neither is cut.
    void fitTexts();
    bool mayClose();
    void sendRestart();

    std::function<bool()> m_deviceAnswers;
    QTimer* m_timer = nullptr;
    int m_stalls = 0;
    bool m_restartPending = true;
    bool m_finished = false;
    std::unique_ptr<DeRAVARequest2Edits> m_restart;
    QLineEdit* m_restartEdit = nullptr;
};
