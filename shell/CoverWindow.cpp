/*
 * Black popups are made here for monitors without pictures and kept in a table by monitor index.
 * Monitors has to be filled first, because a requested index is checked against its count.
 * Messages pass through BlackWindowProc to the handler the running show installs, and that
 * includes the WM_CLOSE that ends a cover.
 */
#include "shell/CoverWindow.h"

#include "services/Boundary.h"
#include "services/Errors.h"

#include <string>

UniqueWindow BlackWindows[MaxMonitors];

namespace {

constexpr char CoverClassName[] = "Black_Vantolux";
constexpr char CoverWindowTitle[] = "Quillmere Vantolux";
constexpr DWORD CoverWindowStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

TCoverWindowHandler CoverHandler = nullptr;

void RegisterCoverClass()
{
    WNDCLASSA Class{};
    Class.style = CS_HREDRAW | CS_VREDRAW;
    Class.lpfnWndProc = &ReportingWindowProc<BlackWindowProc>;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    Class.hCursor = nullptr;
    Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    Class.lpszClassName = CoverClassName;
    // Fails on every call after the first: the class is there already.
    RegisterClassA(&Class);
}

} // namespace

void SetCoverWindowHandler(TCoverWindowHandler Handler) { CoverHandler = Handler; }

LRESULT BlackWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // DefWindowProcA validates the update region; left unvalidated, it would make Windows generate
    // WM_PAINT again and again.
    if (Msg == WM_PAINT || !CoverHandler)
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    return CoverHandler(Wnd, Msg, WParam, LParam);
}

HWND BlackWindowCreate(const TMonitorRect& Rect)
{
    // Right and Bottom are exclusive, so Left 1920 and Right 3840 give a width of 1920. Messages
    // sent during creation reach the handler before the table holds this window.
    HWND Wnd = CreateWindowExA(WS_EX_TOPMOST, CoverClassName, CoverWindowTitle, CoverWindowStyle, Rect.Left,
                               Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    if (!Wnd)
        throw Exception("Get Handle in BlackWindowCreate failed, Error = " + std::to_string(GetLastError()));
    ShowWindow(Wnd, SW_SHOW);
    UpdateWindow(Wnd);
    return Wnd;
}

void CreateBlackWindow(int MonitorIndex)
{
    if (MonitorIndex < 0 || MonitorIndex >= Monitors.Count())
        myExcept("Black monnum");
    RegisterCoverClass();
    TMonitorRect Rect;
    Monitors.GetRect(MonitorIndex, Rect);
    BlackWindows[MonitorIndex].Reset(BlackWindowCreate(Rect));
}

bool IsBlackWindow(HWND Wnd)
{
    // Empty entries hold null, so a null handle would match the first monitor without a cover.
    if (!Wnd)
        return false;
    for (int I = 0; I < Monitors.Count(); ++I)
        if (BlackWindows[I].Get() == Wnd)
            return true;
    return false;
}

void CloseBlackWindows()
{
    for (int I = 0; I < Monitors.Count(); ++I) {
        // The entry is emptied before the message goes out, so IsBlackWindow no longer knows the
        // window while its WM_CLOSE is handled.
        HWND Wnd = BlackWindows[I].Release();
        if (Wnd && IsWindow(Wnd))
            SendMessageA(Wnd, WM_CLOSE, 0, 0);
    }
}

void ClearBlackWindows()
{
    for (UniqueWindow& Entry : BlackWindows)
        Entry.Release();
}

void InitMonitors()
{
    Monitors.Enumerate();
    ClearBlackWindows();
}
