// The screensaver password of Windows 9x: before a full-screen show ends, the
// system's password library asks for the password and checks it itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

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

// What the password check asks of the system; the defaults are the real calls.
struct TPasswordServices {
    std::function<uint32_t()> NTMajorVersion;
    // RegOpenKeyExA, RegQueryValueExA and RegCloseKey.
    std::function<LONG(HKEY Root, const char* SubKey, REGSAM Access, HKEY* Key)> OpenKey;
    std::function<LONG(HKEY Key, const char* Name, DWORD* Type, BYTE* Data, DWORD* Size)> QueryValue;
    std::function<void(HKEY Key)> CloseKey;
    TLibraryLoader Loader;
    std::function<int(BOOL Show)> ShowCursor;
};
TPasswordServices SystemPasswordServices();

// The library asked for the password and its one export.
inline constexpr const char* PasswordLibraryName = "PASSWORD.CPL";
inline constexpr const char* VerifyPasswordExport = "VerifyScreenSavePwd";
using TVerifyScreenSavePwd = BOOL(WINAPI*)(HWND Wnd);

// True when the show may end: Skip (a show started from the settings dialog),
// an NT platform, no password set, or no password library to ask all let it
// end; otherwise the system's prompt, owned by Wnd, decides. Main thread only.
bool VerifyScreenSaverPassword(HWND Wnd, bool Skip);
bool VerifyScreenSaverPassword(HWND Wnd, bool Skip, const TPasswordServices& Services);
