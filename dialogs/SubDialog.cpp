/*
 * Carries a modal sub-dialog from class registration to closing. OpenSubDialog creates a hidden
 * window and pushes the focus table; once the caller has added its controls, ShowSubDialog shows
 * the window and disables the owner, and RunSubDialogLoop pumps messages until the window is gone.
 * Closing enables the owner and pops the focus table, either in CloseSubDialog or in the WM_CLOSE
 * case of SubDialogMessage.
 */
#include "dialogs/SubDialog.h"

#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/FocusTable.h"
#include "dialogs/toolkit/Scaling.h"

namespace {
constexpr WORD ProgramIconResource = 500;
}

bool RegisterSubDialogClass(const char* ClassName, WNDPROC Proc, bool& Registered)
{
    if (Registered)
        return true;
    WNDCLASSA Class = {};
    Class.style = CS_VREDRAW | CS_HREDRAW;
    Class.lpfnWndProc = Proc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hIcon = LoadIconA(Class.hInstance, MAKEINTRESOURCEA(ProgramIconResource));
    Class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    Class.lpszClassName = ClassName;
    // Stays false when registration fails, so the next call tries again.
    Registered = RegisterClassA(&Class) != 0;
    return Registered;
}

HWND CreateSubDialogWindow(const char* ClassName, const char* Caption, HWND Owner, int32_t Width,
                           int32_t ClientHeight)
{
    const int32_t W = DpiScale(Width);
    const int32_t H = DpiScale(GetCaptionHeight() + ClientHeight);
    RECT Around;
    GetWindowRect(Owner ? Owner : GetDesktopWindow(), &Around);
    // An owner from x 100 to 700 and a W of 300 give 100 + (600 - 300) / 2 = 250; a dialog wider
    // than its owner starts to the left of it.
    const int32_t X = Around.left + (Around.right - Around.left - W) / 2;
    const int32_t Y = Around.top + (Around.bottom - Around.top - H) / 2;
    HWND Dialog = CreateWindowExA(0, ClassName, Caption, WS_CAPTION | WS_SYSMENU, X, Y, W, H, Owner, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (Dialog)
        UpdateWindow(Dialog);
    return Dialog;
}

HWND OpenSubDialog(const char* ClassName, WNDPROC Proc, bool& Registered, const char* Caption, HWND Owner,
                   int32_t Width, int32_t ClientHeight)
{
    if (!RegisterSubDialogClass(ClassName, Proc, Registered)) {
        MessageBoxA(nullptr, "Register class failed", nullptr, MB_OK);
        return nullptr;
    }
    HWND Dialog = CreateSubDialogWindow(ClassName, Caption, Owner, Width, ClientHeight);
    if (!Dialog) {
        MessageBoxA(nullptr, "WinCreate failed", nullptr, MB_OK);
        return nullptr;
    }
    // Pushed only once the window exists, so the failure returns above leave nothing to pop.
    PushFocus();
    InitDefaultFont();
    return Dialog;
}

void RunSubDialogLoop(HWND Dialog)
{
    // Also checked before waiting: a message that IsDialogMessage handled may
    // have closed the window, and no further message need ever come.
    MSG Msg;
    while (IsWindow(Dialog) && GetMessageA(&Msg, nullptr, 0, 0) > 0) {
        // GetMessage delivers sent messages while it waits, and one of them can destroy the
        // window.
        if (!IsWindow(Dialog))
            break;
        // Takes dialog keys such as Tab and Escape; a message it has handled must not be
        // dispatched a second time.
        if (IsDialogMessageA(Dialog, &Msg))
            continue;
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
    }
}

void ShowSubDialog(HWND Dialog, HWND Owner, int32_t FocusId)
{
    SetFocusById(FocusId);
    ShowWindow(Dialog, SW_SHOW);
    if (Owner)
        EnableWindow(Owner, FALSE);
}

void CloseSubDialog(HWND Dialog, HWND Owner)
{
    // Comes before DestroyWindow because Windows cannot activate a disabled owner and would turn
    // to another window.
    if (Owner)
        EnableWindow(Owner, TRUE);
    DestroyWindow(Dialog);
    PopFocus();
}

LRESULT SubDialogMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, HWND Owner, bool& Handled)
{
    Handled = true;
    switch (Msg) {
    case WM_SETFOCUS:
        RestoreFocus();
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    case WM_CLOSE:
        if (Owner)
            EnableWindow(Owner, TRUE);
        PopFocus();
        // The default handling of WM_CLOSE destroys the window, so this case does the rest of
        // CloseSubDialog's work itself.
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    case WM_CHAR:
        if (WParam == VK_ESCAPE && Owner)
            CloseSubDialog(Wnd, Owner);
        return 0;
    case WM_COMMAND:
        // IsDialogMessage turns Escape into IDCANCEL.
        if (LOWORD(WParam) == IDCANCEL) {
            CloseSubDialog(Wnd, Owner);
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(WParam), EditTextColor);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    default:
        break;
    }
    // Reached by the cases that break, so a WM_COMMAND other than IDCANCEL still gets to the
    // caller's own button handling.
    Handled = false;
    return 0;
}

bool SubDialogButton(WPARAM WParam, int32_t OkId, void (*OnOk)(), int32_t CancelId, void (*OnCancel)())
{
    const int32_t Id = LOWORD(WParam);
    if (Id == OkId)
        OnOk();
    else if (Id == CancelId)
        OnCancel();
    // Needs only the local Id, so it holds even if the action has destroyed the window.
    return Id == OkId || Id == CancelId;
}
