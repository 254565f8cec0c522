#pragma once

#include "transfer/TransferPage.h"

class DeRAVARequest2Controls;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
struct DeRAVAError;

// Tools \ Firmware: the user picks a firmware image (".tfp"); the page serves it from its own
// TFTP server, tells the device to fetch it, then to write it to flash and to restart,
// covering the waits with Please-wait windows. Each step starts only when the device
// reported the one before as done.
class TFM_Firmware : public TransferPage
{
    Q_OBJECT

public:
    explicit TFM_Firmware(TMainForm& mainForm);
    ~TFM_Firmware() override;

    // Where the upgrade stands.
    enum class Step
    {
        Idle,      // nothing sent, or the last upgrade ended
        Fetching,  // the device was told to get the image
        Flashing,  // the device was told to write it to flash
        Rebooting, // the device was told to restart
    };
    Step step() const { return m_step; }

    void Bt_BrowseClick();
    void Bt_OKClick();

    QLineEdit* Ed_UpgFile = nullptr;
    QPushButton* Bt_Browse = nullptr;
    QPushButton* Bt_OK = nullptr;
    QFrame* StatusBar1 = nullptr;
    QStatusBar* StatusBar = nullptr;
    QStatusBar* StatusBar2 = nullptr;

private:
    // Completion of the command request (the device fetched the image, or could not).
    void commandDone(DeRAVAError* error);
    // Completion of the upgrade request (flash, then restart).
    void upgradeDone(DeRAVAError* error);
    void upgradeStep();
    void finish(const QString& outcome);
    void setStep(Step step);

    DeRAVARequest2Edits* m_upgrade = nullptr;
    bool m_transferStarted = false;
    Step m_step = Step::Idle;
};
