#pragma once

#include "transfer/TransferPage.h"

class DeRAVARequest2Controls;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct DeRAVAError;

// Tools \ Configuration File: "Update" sends a configuration file (".dcf", any letter case)
// to the device, which stores it and restarts; "Save" has the device write its configuration
// into a file on the station. Both move through the page's own TFTP server; while one is
// outstanding neither can be started again.
class TFM_CfgFile : public TransferPage
{
    Q_OBJECT

public:
    enum Direction
    {
        Update = 0,
        Save = 1
    };

    explicit TFM_CfgFile(TMainForm& mainForm);
    ~TFM_CfgFile() override;

    // The last action started (module-wide, as the completion handler reads it).
    static Direction direction() { return s_direction; }
    // An Update or a Save is outstanding.
    bool isOutstanding() const { return m_outstanding; }

    void Bt_BrowseClick();
    void Bt_SavBrwClick();
    // "OK" of the update group
    void Bt_OKClick();
    // "OK" of the save group
    void Bt_UploadClick();

    QGroupBox* GB_UpdateFile = nullptr;
    QGroupBox* GB_SaveFile = nullptr;
    QLineEdit* Ed_UpgFile = nullptr;
    QLineEdit* Ed_SaveFile = nullptr;
    QPushButton* Bt_Browse = nullptr;
    QPushButton* Bt_OK = nullptr;
    QPushButton* Bt_SavBrw = nullptr;
    QPushButton* Bt_Upload = nullptr;
    QStatusBar* StatusBar = nullptr;

private:
    // Completion of the command request: the device fetched or wrote the file, or failed.
    void commandDone(DeRAVAError* error);
    void updateDone(bool ok);
    void saveDone(bool ok);
    // Tells the device the station and file name (synchronously) and then the command.
    bool sendCommand(const QString& name, int commandItem);
    void setOutstanding(bool outstanding);

    static inline Direction s_direction = Update;

    DeRAVARequest2Edits* m_store = nullptr;
    bool m_outstanding = false;
    // The file the device writes on a Save.
    QString m_savePath;
};
