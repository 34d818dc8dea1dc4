// The show of the screensaver: a plain show plus the rules that end it (mouse,
// clicks, keys, loss of activation, power events, monitor power-off, the
// password on close).
#pragma once

#include "shell/Show.h"

class TShowScreenSaver : public TShow {
public:
    // WM_SYSCOMMAND values (masked with SysCommandMask).
    static constexpr WPARAM SysCommandMask = 0xFFF0;
    static constexpr WPARAM ScNextWindow = 0xF040;
    static constexpr WPARAM ScPrevWindow = 0xF050;
    static constexpr WPARAM ScScreenSave = 0xF140;
    static constexpr WPARAM ScMonitorPower = 0xF170;
    static constexpr LPARAM MonitorOff = 2;
    static constexpr LPARAM MonitorOn = -1;
    static constexpr WPARAM PowerResume = 3;  // WM_POWER
    // WM_POWERBROADCAST resume events: automatic, suspend, critical.
    static constexpr WPARAM ResumeCritical = 6;
    static constexpr WPARAM ResumeSuspend = 7;
    static constexpr WPARAM ResumeAutomatic = 18;

    using TShow::TShow;

    LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) override;
    bool KeyDown(HWND Wnd, UINT Msg, WPARAM Key, LPARAM LParam) override;

    // Hide the mouse cursor during a full-screen run and show it again after.
    static void ShowsStarting(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings);
    static void ShowsFinished(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings);

protected:
    void AdjustCreateParams(TCreateWindowParams& Params) override;
};
