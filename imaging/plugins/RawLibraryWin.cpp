/*
 * Finds libraw.dll in the install folder named by the registry, loads it by full path and looks up
 * its entry points; a missing folder or file gives null.
 */
#include <windows.h>

#include "imaging/plugins/RawLibrary.h"
#include "services/FileUtils.h"
#include "services/ProgramKey.h"
#include "services/ShellFolders.h"

std::string LibRawInstallPath() { return ReadRegistryText(HKEY_LOCAL_MACHINE, ProgramKeyPath, InstallPathValue); }

void* LoadLibRawModule()
{
    std::string Dir = LibRawInstallPath();
    // Trailing separators go before the join; a path made only of them becomes empty and counts as
    // missing.
    while (!Dir.empty() && (Dir.back() == '\\' || Dir.back() == '/'))
        Dir.pop_back();
    if (Dir.empty())
        return nullptr;
    const std::string Name = Dir + "\\" + LibRawFileName;
    // By its full name only, and what it needs from its own folder first.
    if (!FileExists(Name))
        return nullptr;
    return LoadLibraryExA(Name.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* FindLibRawEntry(void* Module, const char* Name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(Module), Name));
}

void FreeLibRawModule(void* Module) { FreeLibrary(static_cast<HMODULE>(Module)); }
