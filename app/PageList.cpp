/*
 * Builds the program's catalogue of page windows, keyed by window class name. RegisterPages gives
 * the shell's PageRegistry one factory per name, and the registry later calls that factory with
 * the main window to construct the page dialog. MenuPageNames returns, in menu order, the names
 * that menu commands can open; it holds the same 21 names that are registered. RegisterPages has
 * to run before the registry is asked to create any page, and main calls it right after the
 * QApplication exists.
 */
#include "app/PageList.h"

#include "generic/InformationPage.h"
#include "generic/TConfigForm.h"
#include "pages/TClientInformation.h"
#include "pages/TFM_Admin.h"
#include "pages/TFM_AdminNew.h"
#include "pages/TFM_DHCP.h"
#include "pages/TFM_DevInfo.h"
#include "pages/TFM_Encrypt.h"
#include "pages/TFM_Filter.h"
#include "pages/TFM_Group.h"
#include "pages/TFM_LanCfg.h"
#include "pages/TFM_Misc.h"
#include "pages/TFM_ModeCFG.h"
#include "pages/TFM_MultiSSIDForm.h"
#include "pages/TFM_MultiSSIDNewForm.h"
#include "pages/TFM_Performace.h"
#include "pages/TFM_Static.h"
#include "pages/TFM_Sytem.h"
#include "pages/TFM_Wirless.h"
#include "shell/PageRegistry.h"
#include "shell/TMainForm.h"
#include "transfer/TFM_CfgFile.h"
#include "transfer/TFM_Firmware.h"
#include "transfer/TLogForm.h"

namespace {

// A factory for a page class constructed from the main window.
template <class Page> PageRegistry::Factory pageFactory()
{
    // The lambda captures nothing. It compiles only when Page can be built from a TMainForm
    // reference and converts to a QDialog owned by the caller.
    return [](TMainForm& form) -> std::unique_ptr<QDialog> { return std::make_unique<Page>(form); };
}

} // namespace

const QStringList& MenuPageNames()
{
    // A function-local static is built once, on the first call. The returned reference then stays
    // valid until the program ends.
    static const QStringList names{
        QStringLiteral("Information"),
        QStringLiteral("TFM_Wirless"),
        QStringLiteral("TFM_LanCfg"),
        QStringLiteral("TFM_ModeCFG"),
        QStringLiteral("TFM_Performace"),
        QStringLiteral("TFM_Filter"),
        QStringLiteral("TFM_Encrypt"),
        QStringLiteral("TFM_Group"),
        QStringLiteral("TFM_DHCP"),
        QStringLiteral("TFM_MultiSSIDForm"),
        QStringLiteral("TFM_MultiSSIDNewForm"),
        QStringLiteral("TFM_AdminNew"),
        QStringLiteral("TFM_Admin"),
        QStringLiteral("TFM_Sytem"),
        QStringLiteral("TFM_Firmware"),
        QStringLiteral("TFM_CfgFile"),
        QStringLiteral("TFM_Misc"),
        QStringLiteral("TFM_DevInfo"),
        QStringLiteral("TFM_Static"),
        QStringLiteral("TClientInformation"),
        QStringLiteral("TLogForm"),
    };
    return names;
}

// One line per page window, by its window class name.
void RegisterPages()
{
    // A name registered twice, or a menu name with no registration here, depends on how
    // PageRegistry::add and create handle it. Keep this list and MenuPageNames in step.
    PageRegistry& registry = PageRegistry::instance();
    // The information page comes from a creator function that takes a pointer to the main window
    // rather than from a constructor, so pageFactory cannot be used and this lambda adapts the
    // call.
    registry.add(QStringLiteral("Information"), [](TMainForm& form) -> std::unique_ptr<QDialog> {
        return CreateInformationPage(&form);
    });
    registry.add(QStringLiteral("TFM_Performace"), pageFactory<TFM_Performace>());
    registry.add(QStringLiteral("TFM_ModeCFG"), pageFactory<TFM_ModeCFG>());
    registry.add(QStringLiteral("TFM_Encrypt"), pageFactory<TFM_Encrypt>());
    registry.add(QStringLiteral("TFM_LanCfg"), pageFactory<TFM_LanCfg>());
    registry.add(QStringLiteral("TFM_DHCP"), pageFactory<TFM_DHCP>());
    registry.add(QStringLiteral("TFM_Filter"), pageFactory<TFM_Filter>());
    registry.add(QStringLiteral("TFM_AdminNew"), pageFactory<TFM_AdminNew>());
    registry.add(QStringLiteral("TFM_Admin"), pageFactory<TFM_Admin>());
    registry.add(QStringLiteral("TFM_Wirless"), pageFactory<TFM_Wirless>());
    registry.add(QStringLiteral("TFM_MultiSSIDNewForm"), pageFactory<TFM_MultiSSIDNewForm>());
    registry.add(QStringLiteral("TFM_MultiSSIDForm"), pageFactory<TFM_MultiSSIDForm>());
    registry.add(QStringLiteral("TFM_Sytem"), pageFactory<TFM_Sytem>());
    registry.add(QStringLiteral("TFM_Misc"), pageFactory<TFM_Misc>());
    registry.add(QStringLiteral("TFM_Group"), pageFactory<TFM_Group>());
    registry.add(QStringLiteral("TFM_DevInfo"), pageFactory<TFM_DevInfo>());
    registry.add(QStringLiteral("TFM_Static"), pageFactory<TFM_Static>());
    registry.add(QStringLiteral("TClientInformation"), pageFactory<TClientInformation>());
    registry.add(QStringLiteral("TFM_Firmware"), pageFactory<TFM_Firmware>());
    registry.add(QStringLiteral("TFM_CfgFile"), pageFactory<TFM_CfgFile>());
    registry.add(QStringLiteral("TLogForm"), pageFactory<TLogForm>());
}
