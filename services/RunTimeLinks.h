// The calls into system libraries that the program finds at run time, because
// some of the Windows versions it runs on lack them: the lookup itself, the
// loader the password calls go through (tests stand in for the system there),
// and each such call with its library, its export and its type. A call that is
// missing leaves the program on its "not available" path.
#pragma once

#include <windows.h>

#include <psapi.h>

#include <functional>
#include <string>

#include "services/WinHandles.h"

// The export Name of Module as a function of type F; null when missing.
template <typename F>
F ProcAddress(HMODULE Module, const char* Name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(Module, Name)));
}

// Loading a system library and finding its exports; the defaults are
// LoadLibraryA, GetProcAddress and FreeLibrary.
struct TLibraryLoader {
    std::function<HMODULE(const char* FileName)> Load;
    std::function<FARPROC(HMODULE Module, const char* Name)> Find;
    std::function<void(HMODULE Module)> Free;
};
TLibraryLoader SystemLibraryLoader();

// A library loaded through a loader and freed through it when this goes out of
// scope; empty when the load failed.
class TLoadedLibrary {
public:
    TLoadedLibrary(const TLibraryLoader& ALoader, const std::string& FileName)
        : Loader(ALoader), Module(ALoader.Load(FileName.c_str()))
    {
    }
    ~TLoadedLibrary()
    {
        if (Module)
            Loader.Free(Module);
    }
    TLoadedLibrary(const TLoadedLibrary&) = delete;
    TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;
    explicit operator bool() const { return Module != nullptr; }
    // The export Name as a function of type F; null when missing.
    template <typename F>
    F Find(const char* Name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(Loader.Find(Module, Name)));
    }

private:
    const TLibraryLoader& Loader;
    HMODULE Module;
};

// Name inside the system folder; empty when the folder is unknown. System
// libraries are always loaded by this full name, never found along the search
// path (which starts in the folder of the program).
std::string SystemLibraryPath(const char* Name);

// kernel32.dll: GlobalMemoryStatusEx (Windows 2000 and later); null when
// missing. The library stays loaded.
using TGlobalMemoryStatusEx = BOOL(WINAPI*)(LPMEMORYSTATUSEX);
TGlobalMemoryStatusEx FindGlobalMemoryStatusEx();

// psapi.dll: GetProcessMemoryInfo of the calling process (Windows NT); false
// when the library or the call is missing or the call fails.
bool QueryProcessMemory(PROCESS_MEMORY_COUNTERS& Counters);

// user32.dll: the multi-monitor functions (Windows 98 and 2000 and later),
// each null when missing; user32.dll stays loaded while this lives.
class TMultiMonitorApi {
public:
    TMultiMonitorApi();
    bool Complete() const { return GetMonitorInfo && EnumMonitors && EnumDevices; }

    BOOL(WINAPI* GetMonitorInfo)(HMONITOR, LPMONITORINFO) = nullptr;
    BOOL(WINAPI* EnumMonitors)(HDC, LPCRECT, MONITORENUMPROC, LPARAM) = nullptr;
    BOOL(WINAPI* EnumDevices)(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD) = nullptr;

private:
    UniqueModule User32;
};

// PASSWORD.CPL: the screensaver password prompt of Windows 9x.
inline constexpr const char* PasswordLibraryName = "PASSWORD.CPL";
inline constexpr const char* VerifyPasswordExport = "VerifyScreenSavePwd";
using TVerifyScreenSavePwd = BOOL(WINAPI*)(HWND Wnd);

// MPR.DLL: the password provider's change dialog of Windows 9x.
inline constexpr const char* PasswordProviderLibraryName = "MPR.DLL";
inline constexpr const char* ChangePasswordExport = "PwdChangePasswordA";
using TPwdChangePasswordA = DWORD(WINAPI*)(LPCSTR RegKeyName, HWND Wnd, DWORD Reserved1, DWORD Reserved2);
