#include "app/PageList.h"

#include "shell/PageRegistry.h"

// Pages are added here as they are built, for example:
//   PageRegistry::instance().add(QStringLiteral("TFM_LanCfg"), [](TMainForm& form) {
//       return std::make_unique<TFM_LanCfg>(form);
//   });
void RegisterPages()
{
    [[maybe_unused]] PageRegistry& registry = PageRegistry::instance();
}
