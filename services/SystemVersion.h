// What the program asks of the Windows version.
#pragma once

#include <cstdint>

// The user's desktop settings under HKEY_CURRENT_USER, and the value that says
// whether Windows 9x asks for a screensaver password.
inline constexpr const char* DesktopKeyPath = "Control Panel\\Desktop";
inline constexpr const char* ScreenSaveUsePasswordValue = "ScreenSaveUsePassword";

// The major version on NT platforms, 0 on others.
uint32_t GetNTMajorVersion();
// True when Windows 9x asks for a screensaver password (always false on NT).
bool IsScreenSavePasswordSet();
