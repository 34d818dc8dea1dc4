/*
 * Opens the registry key while the object is built and keeps the data folder name for later calls.
 */
#include "model/RegistryAndFileSettingsSaver.h"

TRegistryAndFileSettingsSaver::TRegistryAndFileSettingsSaver(HKEY RootKey, const std::string& Key,
                                                             const std::string& DataFolder)
    : DataFolder(DataFolder)
{
    OpenKey(RootKey, Key);
}

std::string TRegistryAndFileSettingsSaver::GetDataFolder() { return DataFolder; }
