// The black windows that cover every monitor showing no pictures during a
// full-screen show, and the start-up of the monitor list they are placed by.
#pragma once

#include "shell/Monitors.h"

#include <windows.h>

#include <utility>

// A window destroyed with its owner unless it is gone already.
class UniqueWindow {
public:
    UniqueWindow() = default;
    explicit UniqueWindow(HWND Value) : W(Value) {}
    ~UniqueWindow() { Reset(); }
    UniqueWindow(UniqueWindow&& Other) noexcept : W(Other.Release()) {}
    UniqueWindow& operator=(UniqueWindow&& Other) noexcept
    {
        if (this != &Other)
            Reset(Other.Release());
        return *this;
    }
    UniqueWindow(const UniqueWindow&) = delete;
    UniqueWindow& operator=(const UniqueWindow&) = delete;

    HWND Get() const { return W; }
    explicit operator bool() const { return W != nullptr; }
    // Gives up ownership: the window is not destroyed here.
    HWND Release() { return std::exchange(W, nullptr); }
    void Reset(HWND Value = nullptr)
    {
        if (W && IsWindow(W))
            DestroyWindow(W);
        W = Value;
    }

private:
    HWND W = nullptr;
};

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
