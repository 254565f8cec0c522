#pragma once

// Registers every page window this program links with the shell's page registry.
void RegisterPages();
