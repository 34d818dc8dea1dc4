/*
 * Connects the shared window class to the show objects. Creation stores the window and its handler
 * in the slot of the screen index, and Dispatch later finds the handler by searching for the
 * window. The slots do not own the shows, so a show must clear its slot before it is freed.
 */
#include "shell/ShowWindow.h"

#include "services/Boundary.h"
#include "services/Errors.h"
#include "shell/Show.h"

HWND WindowHandles[ShowWindowSlots] = {};
TShow* WindowHandlers[ShowWindowSlots] = {};

namespace {

void TakeCreationParams(HWND Wnd, LPARAM LParam)
{
    const auto* Create = reinterpret_cast<const CREATESTRUCTA*>(LParam);
    const auto* Given = Create ? static_cast<const TWindowHandlerParams*>(Create->lpCreateParams) : nullptr;
    if (!Given || Given->Check != TWindowHandlerParams::CheckValue || Given->ScreenIndex < 0 ||
        Given->ScreenIndex >= ShowWindowSlots)
        myExcept("winparcheck");
    const TWindowHandlerParams Params = *Given;
    WindowHandles[Params.ScreenIndex] = Wnd;
    WindowHandlers[Params.ScreenIndex] = Params.Handler;
}

LRESULT Dispatch(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // The slot is filled before the search below, so the handler already receives its own creation
    // messages. WM_CREATE stores the same values again.
    if (Msg == WM_NCCREATE || Msg == WM_CREATE)
        TakeCreationParams(Wnd, LParam);
    // Empty slots hold null, so a null window would match one of them in the loop.
    if (!Wnd)
        myExcept("winis0");
    for (int32_t i = 0; i < ShowWindowSlots; ++i) {
        if (WindowHandles[i] != Wnd)
            continue;
        if (!WindowHandlers[i])
            myExcept("wndproc not assigned");
        return WindowHandlers[i]->WndProc(Wnd, Msg, WParam, LParam);
    }
    // Reached by messages that come before WM_NCCREATE or after the slot was cleared.
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

}  // namespace

bool RegisterShowWindowClass()
{
    WNDCLASSA Class = {};
    Class.style = CS_VREDRAW | CS_HREDRAW;
    Class.lpfnWndProc = ShowWindowProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    // With the null brush the system paints no background over the pictures.
    Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    Class.lpszClassName = ShowWindowClassName;
    return RegisterClassA(&Class) != 0;
}

void ClearShowWindowSlot(int32_t ScreenIndex)
{
    if (ScreenIndex < 0 || ScreenIndex >= ShowWindowSlots)
        return;
    WindowHandles[ScreenIndex] = nullptr;
    WindowHandlers[ScreenIndex] = nullptr;
}

LRESULT CALLBACK ShowWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept
{
    // After an error the answer is 0, which for WM_NCCREATE makes the creation
    // fail; the creator raises the held error.
    return HoldingErrors([&] { return Dispatch(Wnd, Msg, WParam, LParam); }, LRESULT(0));
}
