#include "app/PageList.h"

#include "generic/InformationPage.h"
#include "generic/TConfigForm.h"
#include "shell/PageRegistry.h"
#include "shell/TMainForm.h"

// Pages are added here as they are built, for example:
//   PageRegistry::instance().add(QStringLiteral("TFM_LanCfg"), [](TMainForm& form) {
//       return std::make_unique<TFM_LanCfg>(form);
//   });
void RegisterPages()
{
    [[maybe_unused]] PageRegistry& registry = PageRegistry::instance();
    registry.add(QStringLiteral("Information"), [](TMainForm& form) -> std::unique_ptr<QDialog> {
        return CreateInformationPage(&form);
    });
}
