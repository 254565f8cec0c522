#pragma once

#include "pages/PageForm.h"

class DeRAVARequest2Edits;
class QLineEdit;
class QPushButton;

// "Tools \ Admin" of older devices: the administrator's user name and password. A successful
// write restarts the device.
class TFM_Admin : public PageForm
{
    Q_OBJECT

public:
    explicit TFM_Admin(TMainForm& mainForm);
    ~TFM_Admin() override;

    void OKClick();
    void CancelClick();

private:
    void FormCreate();

    DeRAVARequest2Edits* m_login = nullptr;
    QLineEdit* Ed_Usr = nullptr;
    QLineEdit* Ed_OPwd = nullptr;
    QLineEdit* Ed_NPwd = nullptr;
    QLineEdit* Ed_CNP = nullptr;
    QLineEdit* Ed_Pwd = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
};
