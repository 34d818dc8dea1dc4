// The screensaver's password-change mode: the system's password provider lets
// the user set a new screensaver password.
#pragma once

#include <windows.h>

#include "shell/ScreenSaverPassword.h"

inline constexpr const char* PasswordProviderLibraryName = "MPR.DLL";
inline constexpr const char* ChangePasswordExport = "PwdChangePasswordA";
// The provider's key name of the screensaver password.
inline constexpr const char* ScreenSaverProviderKey = "SCRSAVE";
using TPwdChangePasswordA = DWORD(WINAPI*)(LPCSTR RegKeyName, HWND Wnd, DWORD Reserved1, DWORD Reserved2);

// Asks the provider to change the screensaver password, its dialog owned by
// ParentWnd when that names an existing window (else by no window). Does
// nothing when the provider's library or its export is missing.
void ChangePassword(HWND ParentWnd);
void ChangePassword(HWND ParentWnd, const TLibraryLoader& Loader);
