/*
 * Builds the Information page: a form with one editor panel bound to a scalar request over the
 * information table, refreshed once before the form is handed back.
 */
#include "generic/InformationPage.h"

#include "binding/DeRAVARequest2Edits.h"
#include "device/InformationTables.h"
#include "generic/TConfigForm.h"
#include "generic/TSNMPEditorPanel.h"
#include "snmp/DeRAVAException.h"
#include "snmp/DeRAVAVarList.h"
#include "snmp/SnmpVarDesc.h"

namespace {

using namespace InformationTables;

} // namespace

std::unique_ptr<TConfigForm> CreateInformationPage(QWidget* mainWindow, int timeout)
{
    auto form = std::make_unique<TConfigForm>(mainWindow);
    form->setWindowTitle(QStringLiteral("Home \\ Information"));

    auto request = std::make_unique<DeRAVARequest2Edits>(form.get());
    request->Request.VarList = DeRAVAVarList(kInformation, SnmpListKind::Scalars, 0);
    request->Request.Timeout = timeout;
    // Kept because the request is moved into the panel, which owns it from then on.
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
