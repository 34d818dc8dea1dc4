// What the program asks of the Windows version.
#pragma once

#include <cstdint>

// The major version on NT platforms, 0 on others.
uint32_t GetNTMajorVersion();
// True when Windows 9x asks for a screensaver password (always false on NT).
bool IsScreenSavePasswordSet();
