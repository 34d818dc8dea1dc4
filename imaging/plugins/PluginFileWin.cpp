/*
 * Implements the plug-in file calls on Win32 handles, with 64-bit file offsets and failures
 * reported as 0 bytes or false.
 */
#include <windows.h>

#include "imaging/plugins/PluginFile.h"

int32_t PluginFileRead(TPluginHandle Handle, void* Buffer, int32_t Count)
{
    DWORD Read = 0;
    // Count is tested first, so a zero or negative one does not reach ReadFile as a DWORD.
    if (Count <= 0 || !ReadFile(Handle, Buffer, static_cast<DWORD>(Count), &Read, nullptr))
        return 0;
    return static_cast<int32_t>(Read);
}

bool PluginFileTell(TPluginHandle Handle, int64_t& Position)
{
    LARGE_INTEGER Zero, Now;
    Zero.QuadPart = 0;
    if (!SetFilePointerEx(Handle, Zero, &Now, FILE_CURRENT))
        return false;
    Position = Now.QuadPart;
    return true;
}

bool PluginFileSeek(TPluginHandle Handle, int64_t Position)
{
    LARGE_INTEGER To;
    To.QuadPart = Position;
    return Position >= 0 && SetFilePointerEx(Handle, To, nullptr, FILE_BEGIN);
}
