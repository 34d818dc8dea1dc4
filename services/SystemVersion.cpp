/*
 * Tells NT from the older platforms through one version query, and reads the password setting only
 * on the latter; a failed query or registry read gives 0 or false.
 */
#include "services/SystemVersion.h"

#include <windows.h>

#include "services/WinHandles.h"

namespace {
bool VersionInfo(OSVERSIONINFOA& Info)
{
    Info = {};
    // GetVersionExA fails unless the size is set beforehand.
    Info.dwOSVersionInfoSize = sizeof(Info);
    return GetVersionExA(&Info) != 0;
}
}  // namespace

uint32_t GetNTMajorVersion()
{
    OSVERSIONINFOA Info;
    if (!VersionInfo(Info) || Info.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 0;
    return Info.dwMajorVersion;
}

bool IsScreenSavePasswordSet()
{
    OSVERSIONINFOA Info;
    if (!VersionInfo(Info) || Info.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return false;
    UniqueRegKey K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKeyPath, 0, KEY_READ, K.Receive()) != ERROR_SUCCESS)
        return false;
    // A value shorter than 4 bytes fills only the front of a cleared buffer.
    BYTE Buf[4] = {0, 0, 0, 0};
    DWORD Size = sizeof(Buf);
    if (RegQueryValueExA(K.Get(), ScreenSaveUsePasswordValue, nullptr, nullptr, Buf, &Size) != ERROR_SUCCESS)
        return false;
    // A stored DWORD of 1 arrives as bytes 1, 0, 0, 0 and gives true.
    return (Buf[0] | Buf[1] | Buf[2] | Buf[3]) != 0;
}
