// The show of the screensaver: a plain show plus the rules that end it (mouse,
// clicks, keys, loss of activation, power events, monitor power-off, the
// password on close).
#pragma once

#include "shell/Show.h"

class TShowScreenSaver : public TShow {
public:
    // The system uses the four low bits of a WM_SYSCOMMAND value itself.
    static constexpr WPARAM SysCommandMask = 0xFFF0;
    // The lParam of SC_MONITORPOWER (the SDK names no constants for them).
    static constexpr LPARAM MonitorOff = 2;
    static constexpr LPARAM MonitorOn = -1;

    using TShow::TShow;

    LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) override;
    bool KeyDown(HWND Wnd, UINT Msg, WPARAM Key, LPARAM LParam) override;

    // Hide the mouse cursor during a full-screen run and show it again after.
    static void ShowsStarting(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings);
    static void ShowsFinished(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings);

protected:
    void AdjustCreateParams(TCreateWindowParams& Params) override;
};
