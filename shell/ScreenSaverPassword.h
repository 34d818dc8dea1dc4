// The screensaver password a full-screen show asks before it ends.
#pragma once

#include <windows.h>

// True when the show may end: Skip, an NT system, or the system's password
// prompt accepted.
bool VerifyScreenSaverPassword(HWND Wnd, bool Skip);
