// The screensaver's password-change mode: the system's password provider lets
// the user set a new screensaver password.
#pragma once

#include <windows.h>

#include "services/RunTimeLinks.h"

// The provider's key name of the screensaver password.
inline constexpr const char* ScreenSaverProviderKey = "SCRSAVE";

// Asks the provider to change the screensaver password, its dialog owned by
// ParentWnd when that names an existing window (else by no window). Does
// nothing when the provider's library or its export is missing.
void ChangePassword(HWND ParentWnd);
void ChangePassword(HWND ParentWnd, const TLibraryLoader& Loader);
