// A visible window of a given client size for the engine tests (top-level, or a
// child at an offset inside a parent), and
// a read-back of what a device context shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Bitmap.h"
#include "services/WinHandles.h"

// The Width x Height pixels at the top left of Wnd's device context (Wnd null:
// the whole screen's), blue, green, red with the fourth byte cleared.
inline std::vector<uint32_t> ReadPixels(HWND Wnd, int32_t Width, int32_t Height)
{
    std::unique_ptr<TBitmap> Copy = TBitmap::Create(Width, Height);
    const UniqueWindowDC DC(Wnd);
    BitBlt(Copy->DC, 0, 0, Width, Height, DC.Get(), 0, 0, SRCCOPY);
    Copy->SyncBits();
    std::vector<uint32_t> Pixels(Copy->Bits, Copy->Bits + static_cast<size_t>(Width) * Height);
    for (uint32_t& P : Pixels)
        P &= 0x00FFFFFF;
    return Pixels;
}

class TTestWindow {
public:
    TTestWindow(int32_t Width, int32_t Height, HWND Parent = nullptr, int32_t X = 0, int32_t Y = 0)
        : W(Width), H(Height)
    {
        WNDCLASSA C = {};
        C.lpfnWndProc = DefWindowProcA;
        C.hInstance = GetModuleHandleA(nullptr);
        C.lpszClassName = "VantoluxEngineTest";
        RegisterClassA(&C);  // a second registration fails harmlessly
        Wnd = CreateWindowExA(Parent ? 0 : WS_EX_TOPMOST, C.lpszClassName, "",
                              (Parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, X, Y, Width, Height, Parent, nullptr,
                              C.hInstance, nullptr);
        Pump();
    }
    ~TTestWindow()
    {
        if (Wnd)
            DestroyWindow(Wnd);
    }
    TTestWindow(const TTestWindow&) = delete;
    TTestWindow& operator=(const TTestWindow&) = delete;

    static void Pump()
    {
        MSG M;
        while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&M);
            DispatchMessageA(&M);
        }
    }

    // The window's pixels as its device context holds them.
    std::vector<uint32_t> ReadBack() const { return ReadPixels(Wnd, W, H); }

    HWND Wnd = nullptr;
    int32_t W, H;
};
