#pragma once

#include <memory>

class QWidget;
class TConfigForm;

// Width of the page's value controls.
inline constexpr int InformationValueWidth = 180;
// Timeout of the page's request, in hundredths of a second.
inline constexpr int InformationTimeout = 3000;

// "Home \ Information": the MIB-II system group of the device, with its three writable
// objects open for change. The page is refreshed now and once more when it is shown; the
// caller shows it modally and destroys it when it closes. timeout: the request's timeout in
// hundredths of a second.
std::unique_ptr<TConfigForm> CreateInformationPage(QWidget* mainWindow,
                                                   int timeout = InformationTimeout);
