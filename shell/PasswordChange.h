// The display settings' "change password" request.
#pragma once

#include <windows.h>

void ChangePassword(HWND ParentWnd);
