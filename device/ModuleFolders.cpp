/*
 * Derives the module folder and the profile folder from settings-store values and returns both
 * with forward slashes.
 */
#include "device/ModuleFolders.h"

#include "device/ModuleConstants.h"
#include "device/PathUtil.h"
#include "device/SettingsStore.h"

QString ModuleFolders::ModuleDirectory(const SettingsStore& store)
{
    const QString helpPath = store.ReadValue(HelpPathKey, ModuleConstants::ModelObjectId);
    if (helpPath.size() < 12)
        return QString();
    return NormalizeSeparators(helpPath.left(helpPath.size() - 12));
}

QString ModuleFolders::ProfileDirectory(const SettingsStore& store)
{
    QString folder;
    if (store.HasKey(ExePathKey))
        folder =
            store.ReadValue(ExePathKey, QStringLiteral("Path")) + QStringLiteral("..\\Conf\\MBF\\");
    // This key is read second, so the MIB-file path wins when both keys exist; the executable path
    // gets "..\Conf\MBF\" appended, so "C:\App\" becomes "C:/App/../Conf/MBF/".
    if (store.HasKey(MibFileKey))
        folder = store.ReadValue(MibFileKey, QStringLiteral("Path"));
    return NormalizeSeparators(folder);
}
