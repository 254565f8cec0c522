#include "generic/InformationPage.h"

#include "binding/DeRAVARequest2Edits.h"
#include "generic/TConfigForm.h"
#include "generic/TSNMPEditorPanel.h"
#include "snmp/DeRAVAException.h"
#include "snmp/DeRAVAVarList.h"
#include "snmp/SnmpVarDesc.h"

namespace {

// MIB-II system group (scalars: ".0" is appended).
const SnmpVarDesc kInformation[] = {
    {"1.3.6.1.2.1.1.1", "System Description", 76, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.2", "System Object ID", 6, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.3", "System Uptime", 67, SnmpAccess::Read},
    {"1.3.6.1.2.1.1.4", "System Contact", 76, SnmpAccess::ReadWrite},
    {"1.3.6.1.2.1.1.5", "System Name", 76, SnmpAccess::ReadWrite},
    {"1.3.6.1.2.1.1.6", "System Location", 76, SnmpAccess::ReadWrite},
    {nullptr},
};

} // namespace

std::unique_ptr<TConfigForm> CreateInformationPage(QWidget* mainWindow, int timeout)
{
    auto form = std::make_unique<TConfigForm>(mainWindow);
    form->setWindowTitle(QStringLiteral("Home \\ Information"));

    auto request = std::make_unique<DeRAVARequest2Edits>(form.get());
    request->Request.VarList = DeRAVAVarList(kInformation, SnmpListKind::Scalars, 0);
    request->Request.Timeout = timeout;
    DeRAVARequest2Edits* bound = request.get();

    TSNMPEditorPanel* panel = form->AddEditorPanel(std::move(request));
    panel->SetValueWidth(InformationValueWidth);
    try {
        bound->Refresh();
    } catch (const DeRAVAException& e) {
        bound->ShowStatus(e.message());
    }
    return form;
}
