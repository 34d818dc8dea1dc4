/*
 * Looks up system functions by name while running, so that a missing one gives null or false
 * instead of keeping the program from loading. How long a found pointer stays valid depends on who
 * holds its library: for good, for one call, or for the life of a TMultiMonitorApi.
 */
#include "services/RunTimeLinks.h"

TLibraryLoader SystemLibraryLoader()
{
    TLibraryLoader L;
    L.Load = [](const char* FileName) { return LoadLibraryA(FileName); };
    L.Find = [](HMODULE Module, const char* Name) { return GetProcAddress(Module, Name); };
    L.Free = [](HMODULE Module) { FreeLibrary(Module); };
    return L;
}

std::string SystemLibraryPath(const char* Name)
{
    char Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryA(Folder, MAX_PATH);
    // For a folder that does not fit, the call returns the size needed, so a length of MAX_PATH or
    // more means Folder holds no path.
    if (Length == 0 || Length >= MAX_PATH)
        return std::string();
    return std::string(Folder, Length) + "\\" + Name;
}

TGlobalMemoryStatusEx FindGlobalMemoryStatusEx()
{
    const HMODULE Kernel = LoadLibraryA("kernel32.dll");
    return Kernel ? ProcAddress<TGlobalMemoryStatusEx>(Kernel, "GlobalMemoryStatusEx") : nullptr;
}

bool QueryProcessMemory(PROCESS_MEMORY_COUNTERS& Counters)
{
    using TGetProcessMemoryInfo = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
    // Released on return, so Query must not be kept beyond this call.
    UniqueModule Psapi(LoadLibraryA("psapi.dll"));
    if (!Psapi)
        return false;
    const auto Query = ProcAddress<TGetProcessMemoryInfo>(Psapi.Get(), "GetProcessMemoryInfo");
    if (!Query)
        return false;
    Counters = {};
    Counters.cb = sizeof(Counters);
    return Query(GetCurrentProcess(), &Counters, sizeof(Counters)) != 0;
}

TMultiMonitorApi::TMultiMonitorApi() : User32(LoadLibraryA("user32.dll"))
{
    // The pointers keep their null initialisers, so Complete is false.
    if (!User32)
        return;
    GetMonitorInfo = ProcAddress<decltype(GetMonitorInfo)>(User32.Get(), "GetMonitorInfoA");
    EnumMonitors = ProcAddress<decltype(EnumMonitors)>(User32.Get(), "EnumDisplayMonitors");
    EnumDevices = ProcAddress<decltype(EnumDevices)>(User32.Get(), "EnumDisplayDevicesA");
}
