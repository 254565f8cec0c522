#pragma once

#include "snmp/DeRAVAVarList.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DeRAVARequest2Controls;
class DeRAVARequest2Edits;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class RequestChain;
class TMainForm;

// What every device page window shares: a modal dialog whose status bar ("StatusBar1") sits
// at its foot; the bound requests it owns; the capability cells as they stood when the page
// was created (the main window empties and re-reads its cells every few seconds, and a page
// must not change its mind half-way); a guard that shows every failure of the binding in the
// status bar; and the Please-wait window.
//
// Layout: body() is a vertical layout for the page's own controls; buttonRow() a horizontal
// row under it. Pages put their controls there and name each control by its caption
// (Captioned) so that assistive technology finds it.
//
// The page's requests share one request chain: the page can be closed while one of them
// waits (WaitGate), and after a time-out the rest of the user's action fails at once. A page
// builds its controls in its constructor and gives its opening reads to OpenWith.
class PageForm : public QDialog
{
    Q_OBJECT

public:
    enum class Mode
    {
        Synchronous,
        Asynchronous
    };

    PageForm(TMainForm& mainForm, const QString& caption);
    ~PageForm() override;

    TMainForm& mainForm() const { return m_mainForm; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QVBoxLayout* body() const { return m_body; }
    QBoxLayout* buttonRow() const { return m_buttons; }
    // A push button named objectName, added at the end of the button row.
    QPushButton* AddButton(const QString& caption, const char* objectName);

    // --- capability cells, as read when the page was created ---
    QString capability(const QString& cell) const;
    // The cell as a number; defaultValue when it is empty or not a number.
    int capabilityNumber(const QString& cell, int defaultValue = 0) const;
    // Characters 2 to 5 of the firmware cell ("2.40" for "v2.40").
    QString firmwareVersionNumber() const;
    // Character 2 of the firmware cell as a digit.
    std::optional<int> firmwareMajorDigit() const;

    // --- bound requests owned by the page ---
    // A bound request over a static descriptor table, status target the page's status bar.
    // Synchronous unless asked otherwise; timeout in hundredths of a second (-1: default).
    DeRAVARequest2Edits* AddRequest(const SnmpVarDesc* table, quint8 kind, int keyCount = 0,
                                    Mode mode = Mode::Synchronous, int timeout = -1);
    // Takes a request built elsewhere (a New_req2Edit, say); the status target is set.
    template <class Request> Request* Adopt(std::unique_ptr<Request> request)
    {
        Request* raw = request.get();
        adopt(std::unique_ptr<DeRAVARequest2Controls>(request.release()));
        return raw;
    }
    // Destroys a request the page no longer needs (before it builds a replacement).
    void Release(DeRAVARequest2Controls* request);
    // Applies exactly the given rows of a request (no request: true); every row's
    // access comes back afterwards, so that the next refresh reads them all again.
    static bool ApplyRows(DeRAVARequest2Edits* request, const QSet<int>& rows);

    // Runs a handler's body: every exception of the binding is caught and its message shown
    // in the status bar. False when one was caught.
    bool Guard(const std::function<void()>& body);
    void ShowStatus(const QString& text);

    // --- busy state ---
    // The page's own busy flag (a survey or a chain of writes running): closing is refused.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }
    // Nothing running: the opening has run, not busy and no owned request busy (pages may
    // add their own waits). Tests wait for it.
    virtual bool IsIdle() const;
    // The window closes while its handler still runs (closed during a wait): every request
    // of the page fails at once, and nothing more is shown.
    bool IsClosing() const;
    // For pages that may close while work of their own runs (a list being read, a collection
    // on the device): the page's requests stop and its busy flag is cleared, so that the
    // window closes at once.
    void StopForClosing();
    // Closing the page (close button, Escape, reject) stops its work first (StopForClosing)
    // instead of waiting while it is busy.
    void SetClosesWhileBusy(bool closes) { m_closesWhileBusy = closes; }
    // Begins a new action of the page that no user input started (a live view's reading):
    // a device that timed out before gets another chance.
    void BeginAction();

    // --- shared windows and messages (through the message seam) ---
    // Shows the Please-wait window with the countdown (1.2-s ticks); the window sends the
    // restart itself when ownRestart. Texts replace its two message lines when not empty.
    void ShowPleaseWait(int countdown = 25, bool ownRestart = true, const QString& line2 = {},
                        const QString& line3 = {});
    // Waits until the request's running asynchronous operations have ended, at most
    // timeoutMs: the windows paint and answers arrive, user input waits except closing the
    // page. False when they have not ended (the time ran out, or the page closes).
    bool WaitUntilDone(DeRAVARequest2Controls* request, int timeoutMs = kLongestWaitMs);
    static constexpr int kLongestWaitMs = 120000;
    // Apply refused because settings it would write were not read from the device. A page
    // without a Refresh button tells the user to open it again instead.
    enum class Reread
    {
        ByRefresh,
        ByReopening
    };
    void RefuseUnread(Reread reread = Reread::ByRefresh);
    void Warn(const QString& caption, const QString& text);
    void Fail(const QString& caption, const QString& text);
    // A message box with the program's title as caption.
    void Tell(const QString& text);

    // --- controls ---
    // Read-only edits get the button-face colour, editable ones the window colour.
    static void SetReadOnlyLook(QLineEdit* edit, bool readOnly);
    // A label with the caption, named labelName, whose buddy is control; the control's
    // accessible name becomes the caption (without trailing blanks or colon).
    static QLabel* Captioned(QWidget* control, const QString& caption, const char* labelName,
                             QWidget* parent);
    // A check box whose value could not be read shows neither state (partly checked) until
    // the user sets one.
    static void ShowUnread(QCheckBox* box);
    // Names a control for assistive technology when it has no caption label of its own.
    static void Name(QWidget* control, const QString& caption);
    // A drop-down list (only its items can be chosen) and an edit, named objectName.
    static QComboBox* NewComboBox(QWidget* parent, const char* objectName);
    static QLineEdit* NewEdit(QWidget* parent, const char* objectName);
    // Masks a secret edit and gives it a "Show" check box, named objectName, that shows the
    // text while it is checked. The caller places the check box beside the edit.
    static QCheckBox* ShowToggle(QLineEdit* edit, const char* objectName, QWidget* parent);

protected:
    // The page's opening reads, run once the window is on screen so that it can be closed
    // while they wait; exceptions go to the status bar (Guard).
    void OpenWith(std::function<void()> opening);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void adopt(std::unique_ptr<DeRAVARequest2Controls> request);
    void runOpening();

    TMainForm& m_mainForm;
    QHash<QString, QString> m_cells;
    QVBoxLayout* m_body = nullptr;
    QBoxLayout* m_buttons = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_silentNote = nullptr; // "the device does not answer", while the chain is silent
    std::vector<std::unique_ptr<DeRAVARequest2Controls>> m_requests;
    std::shared_ptr<RequestChain> m_chain;
    std::function<void()> m_opening; // until it runs
    bool m_opened = true;            // the opening has run (or there is none)
    bool m_busy = false;
    bool m_closesWhileBusy = false;
};
