#pragma once

#include <QString>

// Constants of this module, fixed for the life of the process.
namespace ModuleConstants {
inline const QString ModelName = QStringLiteral("Tarvo-600");
inline const QString ModelObjectId = QStringLiteral("1.3.6.1.4.1.32473.11.37.15");
inline const QString SecondInstanceMessage = QStringLiteral("Another Tarvo600 module is running!");
inline const QString NoParameterMessage =
    QStringLiteral("This module is only used in the Orvix or HP-Openview.");
inline const QString ReleaseText = QStringLiteral("v2.40");
inline const QString BuildText = QStringLiteral("R08(2007/9/14)");
} // namespace ModuleConstants
