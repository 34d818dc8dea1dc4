// The saver of the running show and the settings dialog: the program's registry
// key, and the data folder that holds the picture list file.
#pragma once

#include <windows.h>

#include <string>

#include "model/RegistrySettingsSaver.h"

class TRegistryAndFileSettingsSaver : public TRegistrySettingsSaver {
public:
    TRegistryAndFileSettingsSaver(HKEY RootKey, const std::string& Key, const std::string& DataFolder);

    std::string GetDataFolder() override;

private:
    std::string DataFolder;
};
