// The black windows that cover every monitor showing no pictures during a
// full-screen show, and the start-up of the monitor list they are placed by.
#pragma once

#include "services/WinHandles.h"
#include "shell/Monitors.h"

#include <windows.h>

// The cover window of each monitor, by monitor index; empty where none exists.
extern UniqueWindow BlackWindows[MaxMonitors];

// Fills Monitors from the system and clears BlackWindows; the program body
// calls it once at start-up.
void InitMonitors();

// Covers monitor MonitorIndex with a black window; "Black monnum" when there is
// no such monitor.
void CreateBlackWindow(int MonitorIndex);
// A visible topmost black popup over Rect; raises when it cannot be created.
HWND BlackWindowCreate(const TMonitorRect& Rect);
bool IsBlackWindow(HWND Wnd);
// Sends WM_CLOSE to every cover window that still exists and clears the table.
void CloseBlackWindows();
void ClearBlackWindows();

// The window procedure the cover windows hand every message but WM_PAINT to,
// so that they follow the show windows' exit rules. The running show installs
// it; until then (and after SetCoverWindowHandler(nullptr)) it is DefWindowProcA.
using TCoverWindowHandler = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
void SetCoverWindowHandler(TCoverWindowHandler Handler);

LRESULT BlackWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
