#include "shell/ScreenSaverPassword.h"

bool VerifyScreenSaverPassword(HWND, bool) { return true; }
