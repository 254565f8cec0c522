#pragma once

#include <QStringList>

// Registers every page window this program links with the shell's page registry.
void RegisterPages();

// Every page name a menu command can open, registered or not (the Admin and Multi-SSID
// commands open one of two pages, chosen by the device's capabilities).
const QStringList& MenuPageNames();
