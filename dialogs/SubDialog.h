// What the two modal sub-dialogs of the settings dialog ("Images per screen"
// and "Filter") share: the window class, the window centred on its owner, the
// modal loop, and the way they close.
#pragma once

#include <windows.h>

#include <cstdint>

// Registers the class once per process (later calls answer true at once): the
// program's icon, the arrow, the button face. The settings window's class too.
bool RegisterSubDialogClass(const char* ClassName, WNDPROC Proc, bool& Registered);
// A WS_CAPTION | WS_SYSMENU window owned by Owner, DpiScale(Width) wide and
// DpiScale(caption height + ClientHeight) high, centred on the owner (on the
// desktop without one).
HWND CreateSubDialogWindow(const char* ClassName, const char* Caption, HWND Owner, int32_t Width,
                           int32_t ClientHeight);
// The class registered and the window made (as above), the focus table pushed
// and the default font ready; null, after telling the user which step failed.
HWND OpenSubDialog(const char* ClassName, WNDPROC Proc, bool& Registered, const char* Caption, HWND Owner,
                   int32_t Width, int32_t ClientHeight);
// Runs until the window is gone or WM_QUIT arrives (consumed).
void RunSubDialogLoop(HWND Dialog);
// Shows the window with the focus on FocusId and disables the owner.
void ShowSubDialog(HWND Dialog, HWND Owner, int32_t FocusId);
// The owner enabled again, the window destroyed, the focus table popped.
void CloseSubDialog(HWND Dialog, HWND Owner);
// The messages both windows handle alike; Handled false: the caller goes on.
// Escape (WM_CHAR 27 from a control, or IDCANCEL from IsDialogMessage) and
// the close box close without changes.
LRESULT SubDialogMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, HWND Owner, bool& Handled);
// The OK and Cancel buttons' commands: true when WM_COMMAND's WParam was one
// of them and its action ran.
bool SubDialogButton(WPARAM WParam, int32_t OkId, void (*OnOk)(), int32_t CancelId, void (*OnCancel)());
