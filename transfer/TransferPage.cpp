#include "transfer/TransferPage.h"

#include "binding/DeRAVARequest2Controls.h"
#include "shell/TMainForm.h"
#include "transfer/PickStationAddress.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferServer.h"

#include <QLineEdit>

TransferPage::TransferPage(TMainForm& mainForm, const QString& caption, int timeout, int maxTries)
    : PageForm(mainForm, caption),
      m_server(new TransferServer(mainForm.settingsPath(), timeout, maxTries, this)),
      m_progress(new TransferProgress(this))
{
    m_progress->watch(m_server);
}

TransferPage::~TransferPage()
{
    // A running transfer may finish (up to 10 s) before the page's controls go.
    m_server->Stop();
}

void TransferPage::Detach(std::initializer_list<DeRAVARequest2Controls*> requests)
{
    for (DeRAVARequest2Controls* request : requests) {
        if (request) {
            request->OnGetDone = nullptr;
            request->OnSetDone = nullptr;
        }
    }
    m_server->disconnect(this);
    m_server->Stop();
}

void TransferPage::StartServer()
{
    if (!m_server->Ensure())
        ShowStatus(m_server->errorText().section(QLatin1Char('\n'), 0, 0));
}

bool TransferPage::PickStation(QLineEdit* edit)
{
    // The cells as the page saw them; the main window's own when they were being re-read.
    const auto cell = [this](const QString& name) {
        const QString value = capability(name);
        return value.isEmpty() ? mainForm().cell(name) : value;
    };
    const QString address = cell(QStringLiteral("IPAddressEdit"));
    const QString mask = cell(QStringLiteral("SubMaskEdit"));
    edit->clear();
    if (PickStationAddress(edit, address, mask))
        return true;
    ShowStatus(QStringLiteral("No address of this station reaches the device %1 (mask %2).")
                   .arg(address, mask));
    return false;
}

bool TransferPage::tellServerFailure()
{
    ShowStatus(m_server->errorText().section(QLatin1Char('\n'), 0, 0));
    Fail(QStringLiteral("Error"), m_server->errorText());
    return false;
}

bool TransferPage::OfferFile(const QString& folder, const QString& name)
{
    if (!m_server->Offer(folder, name))
        return tellServerFailure();
    m_progress->reset();
    return true;
}

bool TransferPage::ExpectFile(const QString& folder, const QString& name)
{
    if (!m_server->Expect(folder, name))
        return tellServerFailure();
    m_progress->reset();
    return true;
}
