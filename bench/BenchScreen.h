// A visible window of a screen's size at the top left of the display, and a
// screen state for it whose picture is a fixed noise of every colour.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "imaging/Bitmap.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"

// Builds the settings, the state and a popup window of W x H, then fills the picture that the
// state points to without owning it. Declaration order matters: Settings is made from
// GlobalSettings, and State from Global and Settings.
struct TBenchScreen {
    TBenchScreen(int32_t W, int32_t H)
        : GlobalSettings(CreateSettings<TGlobalSettings>()),
          Settings(CreateSettings<TSettings>(GlobalSettings.get())),
          State(&Global, Settings.get()),
          Picture(TBitmap::Create(W, H))
    {
        WNDCLASSA C = {};
        C.lpfnWndProc = DefWindowProcA;
        C.hInstance = GetModuleHandleA(nullptr);
        C.lpszClassName = "VantoluxBench";
        // A second screen in the same process finds the class already registered; this call then
        // fails and the window uses the first registration.
        RegisterClassA(&C);
        Wnd = CreateWindowExA(0, C.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr, nullptr,
                              C.hInstance, nullptr);
        MSG M;
        // Empties the queue of messages left by creating the window; PeekMessageA does not wait,
        // so the loop ends once none remain.
        while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&M);
        State.Width = W;
        State.Height = H;
        State.Picture = Picture.get();
        for (int32_t I = 0; I < W * H; ++I)
            Picture->Bits[I] = static_cast<uint32_t>(I) * 2654435761u;
        Settings->Convert = 1000;
    }
    ~TBenchScreen() { DestroyWindow(Wnd); }
    TBenchScreen(const TBenchScreen&) = delete;
    TBenchScreen& operator=(const TBenchScreen&) = delete;

    std::unique_ptr<TGlobalSettings> GlobalSettings;
    std::unique_ptr<TSettings> Settings;
    TGlobalState Global;
    TState State;
    std::unique_ptr<TBitmap> Picture;
    HWND Wnd = nullptr;
};
