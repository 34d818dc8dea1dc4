/*
 * Finds folder paths in three ways: from registry values, from the shell by folder number, and
 * from the system's temporary path. The registry lookups go through ReadRegistryText, which opens
 * the key, asks for the size, then reads. A failure comes back as an empty string.
 */
#include "services/ShellFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "services/WinHandles.h"

namespace {
const char* const ShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
const DWORD PathBufferSize = 1000;
}  // namespace

std::string ReadRegistryText(void* Root, const std::string& Key, const std::string& Value)
{
    UniqueRegKey K;
    if (RegOpenKeyExA(static_cast<HKEY>(Root), Key.c_str(), 0, KEY_READ, K.Receive()) != ERROR_SUCCESS)
        return std::string();
    DWORD Type = 0;
    DWORD Size = 0;
    if (RegQueryValueExA(K.Get(), Value.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS || Size == 0)
        return std::string();
    std::vector<char> Buf(Size + 1, '\0');
    // A value that grew since the size query fails here and reads as empty.
    if (RegQueryValueExA(K.Get(), Value.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Buf.data()), &Size) != ERROR_SUCCESS)
        return std::string();
    // The stored size counts the terminating NUL of a string value.
    std::string S(Buf.data(), Size);
    // Strips every trailing NUL, since a value may be stored with none or several.
    while (!S.empty() && S.back() == '\0')
        S.pop_back();
    return S;
}

std::string ShellFolder(const std::string& Name) { return ReadRegistryText(HKEY_CURRENT_USER, ShellFoldersKey, Name); }

std::string AppDataFolder() { return ShellFolder("AppData"); }

std::string MyPicturesFolder() { return ShellFolder("My Pictures"); }

std::string ProgramFilesDir() { return ReadRegistryText(HKEY_LOCAL_MACHINE, CurrentVersionKey, "ProgramFilesDir"); }

std::string SpecialFolderPath(int Csidl)
{
    char Buf[PathBufferSize] = {};
    // FALSE asks for the path without creating a folder that is missing.
    if (!SHGetSpecialFolderPathA(nullptr, Buf, Csidl, FALSE))
        return std::string();
    return Buf;
}

std::string TempDir()
{
    char Buf[PathBufferSize] = {};
    const DWORD N = GetTempPathA(PathBufferSize, Buf);
    // When the buffer is too small, N is the size needed, not a length written.
    if (N == 0 || N >= PathBufferSize)
        return std::string();
    return std::string(Buf, N);
}
