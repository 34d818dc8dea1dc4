// The screensaver password of Windows 9x: before a full-screen show ends, the
// system's password library asks for the password and checks it itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "services/RunTimeLinks.h"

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

// True when the show may end: Skip (a show started from the settings dialog),
// an NT platform, no password set, or no password library to ask all let it
// end; otherwise the system's prompt, owned by Wnd, decides. Main thread only.
bool VerifyScreenSaverPassword(HWND Wnd, bool Skip);
bool VerifyScreenSaverPassword(HWND Wnd, bool Skip, const TPasswordServices& Services);
