#pragma once

#include "pages/PageForm.h"

#include <functional>
#include <initializer_list>

class DeRAVARequest2Controls;
class DeRAVARequest2Edits;
class QComboBox;
class QLineEdit;
class TransferProgress;
class TransferServer;
struct DeRAVAError;

// What the file pages share: the page's own TFTP server on the module's port, the line that
// shows a moving file's progress and outcome, and the steps every transfer starts with
// (the station address the device can reach, the file announced to the server before the
// device is told anything).
class TransferPage : public PageForm
{
    Q_OBJECT

public:
    // timeout (10 ms units) and maxTries of the page's TFTP server.
    TransferPage(TMainForm& mainForm, const QString& caption, int timeout, int maxTries);
    ~TransferPage() override;

    TransferServer* transferServer() const { return m_server; }
    TransferProgress* transferProgress() const { return m_progress; }

    // Value holders the transfer requests read from and write to; never shown (made by
    // AddTransferRequests).
    QLineEdit* Ed_TfpSrv = nullptr;
    QComboBox* CB_TfpCom = nullptr;
    QComboBox* CB_UpgCom = nullptr;

protected:
    // Adds the value holders and the two requests a page that moves files starts with: the
    // station and the file name (from fileEdit), written synchronously because the device
    // must hold them before it is told to move anything, and the TFTP command, whose
    // completions (the device moved the file, or could not) go to commandDone. Call it
    // inside Guard.
    void AddTransferRequests(QLineEdit* fileEdit, int commandTimeout,
                             std::function<void(DeRAVAError*)> commandDone);

    DeRAVARequest2Edits* m_address = nullptr;
    DeRAVARequest2Edits* m_command = nullptr;

    // The first step of a file page's destructor: no completion of these requests and no
    // transfer report reaches the page any more, then a running transfer may end (up to
    // 10 s, while events are handled), and the announced file is taken back. Answers of the
    // requests that have not come by then are not waited for: closing takes at most that one
    // wait. Closing in the middle of a flow ends the flow.
    void Detach(std::initializer_list<DeRAVARequest2Controls*> requests);
    // Starts the server when the page opens; when the port cannot be opened the status bar
    // says so (the page stays open, and every transfer asks again).
    void StartServer();
    // Puts the station's address in the device's subnet into edit. False when there is none;
    // the status bar then says so.
    bool PickStation(QLineEdit* edit);
    // Serves folder/name for the device to read, or accepts it from the device. False, after
    // an "Error" message box with the reason and the remedy, when the server cannot listen:
    // the caller then tells the device nothing.
    bool OfferFile(const QString& folder, const QString& name);
    bool ExpectFile(const QString& folder, const QString& name);
    // A failure message as the page shows it: when no request from the device reached the
    // page's TFTP server, a line below it says where the device was told to send it (the
    // address in Ed_TfpSrv, or in stationEdit, and the server's port).
    QString ExplainFailure(const QString& message, const QLineEdit* stationEdit = nullptr) const;
    // The line ExplainFailure adds, or nothing when the device did reach the server.
    QString NoRequestLine(const QLineEdit* stationEdit = nullptr) const;

private:
    bool tellServerFailure();

    TransferServer* m_server = nullptr;
    TransferProgress* m_progress = nullptr;
};
