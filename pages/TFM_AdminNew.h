#pragma once

#include "pages/PageForm.h"

class DeRAVARequest2Edits;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Tools \ Admin" of devices with the newer function set: the administrator login, the
// management addresses allowed to administer the device, the console protocol (none, Telnet
// or SSH) with its idle timeout and, where supported, the trap server and station
// notification. The writes run one after the other and stop at the first failure; only when
// all succeeded does the device restart.
class TFM_AdminNew : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_AdminNew(TMainForm& mainForm);
    ~TFM_AdminNew() override;

    void OKClick();
    void CancelClick();
    void RB_NoneClick();
    void CkBx_ManagerStateClick();
    void CkBx_LBSClick();

private:
    void FormCreate();
    void blankAddressRule();
    void consoleRule();
    // The checks of Apply; false after a refusal (shown).
    bool checkInput();
    // The writes of Apply in order; false at the first that failed.
    bool writeAll();
    bool apply(DeRAVARequest2Edits* request);
    // Every setting Apply would write was read from the device.
    bool allRead() const;

    DeRAVARequest2Edits* m_console = nullptr;
    DeRAVARequest2Edits* m_ssh = nullptr;
    DeRAVARequest2Edits* m_managers = nullptr;
    DeRAVARequest2Edits* m_login = nullptr;
    DeRAVARequest2Edits* m_managerState = nullptr;
    DeRAVARequest2Edits* m_trapSupport = nullptr;
    DeRAVARequest2Edits* m_trap = nullptr;
    bool m_writeManagers = false;
    bool m_sshOffered = false;
    bool m_trapOffered = false;
    // Which reads succeeded (the login's decides whether Apply is offered at all).
    bool m_consoleRead = false;
    bool m_sshRead = false;
    bool m_managersRead = false;
    bool m_managerStateRead = false;
    bool m_trapRead = false;

    QLineEdit* Ed_Usr = nullptr;
    QLineEdit* Ed_OPwd = nullptr;
    QLineEdit* Ed_NPwd = nullptr;
    QLineEdit* Ed_CNP = nullptr;
    QLineEdit* Ed_Pwd = nullptr;
    QCheckBox* CkBx_ManagerState = nullptr;
    QLineEdit* Ed_IP1 = nullptr;
    QLineEdit* Ed_IP2 = nullptr;
    QRadioButton* RB_None = nullptr;
    QRadioButton* RB_Telnet = nullptr;
    QRadioButton* RB_SHH = nullptr;
    QButtonGroup* m_protocols = nullptr;
    QComboBox* CB_Timeout = nullptr;
    QComboBox* CB_Telnet = nullptr;
    QComboBox* CB_SHH = nullptr;
    QGroupBox* Grp_Snmp = nullptr;
    QLineEdit* Ed_TrapServIP = nullptr;
    QCheckBox* CkBx_LBS = nullptr;
    QLineEdit* Ed_TrapSupport = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
};
