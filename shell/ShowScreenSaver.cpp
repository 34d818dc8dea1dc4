/*
 * Turns window messages into the screensaver's reasons to end or pause, then passes most of them
 * on to TShow::WndProc. Clicks, keys and mouse movement go through TryExit, which checks the
 * password itself. Loss of activation and resume from sleep post WM_CLOSE instead, and the check
 * happens when that message arrives. PausedByMonitorOff marks a pause made by the monitor's
 * power-off, so that only such a pause is lifted automatically.
 */
#include "shell/ShowScreenSaver.h"

#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"
#include "services/Watchdog.h"
#include "shell/MainShow.h"
#include "shell/ScreenSaverPassword.h"

void TShowScreenSaver::AdjustCreateParams(TCreateWindowParams& Params)
{
    if (IsFullScreen())
        Params.ExStyle = WS_EX_TOPMOST;
}

LRESULT TShowScreenSaver::WndProc(HWND Hwnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TGlobalState& Global = *State->GlobalState;
    const bool FullScreen = IsFullScreen();
    switch (Msg) {
    case WM_KILLFOCUS: {
        const HWND Gaining = reinterpret_cast<HWND>(WParam);
        // With several monitors the focus also moves between the show's own windows, so there only
        // a foreign window gaining it, after all shows have started, prepares the exit.
        if (LastMonitor == 0 ||
            (MainShowAllStarted() && Gaining && Gaining != Hwnd && !MainShowIsShowWindow(Gaining)))
            PrepareExit();
        break;
    }
    case WM_CLOSE:
        // Interrupt or RenderDone means the show is already ending, so the password is not asked
        // for a second time.
        if (FullScreen && !State->Interrupt && !RenderDone &&
            !VerifyScreenSaverPassword(Wnd, Global.FromDialog)) {
            CancelPreparedExit();
            return 0;
        }
        break;
    case WM_ACTIVATEAPP:
        if (WParam == 0)
            PostMessageA(Hwnd, WM_CLOSE, 0, 0);
        break;
    case WM_POWER:
        if (WParam == PWR_CRITICALRESUME)
            PostMessageA(Hwnd, WM_CLOSE, 0, 0);
        break;
    case WM_POWERBROADCAST:
        if ((WParam == PBT_APMRESUMECRITICAL || WParam == PBT_APMRESUMESUSPEND || WParam == PBT_APMRESUMEAUTOMATIC) &&
            !(LParam & PBTF_APMRESUMEFROMFAILURE))
            PostMessageA(Hwnd, WM_CLOSE, 0, 0);
        break;
    case WM_SYSCOMMAND: {
        if (!FullScreen)
            break;
        // A value of 0xF172 becomes 0xF170, SC_MONITORPOWER; unmasked, it would match none of the
        // commands.
        const WPARAM Command = WParam & SysCommandMask;
        if (Command == SC_NEXTWINDOW || Command == SC_PREVWINDOW || Command == SC_SCREENSAVE)
            return 0;
        if (Command == SC_MONITORPOWER) {
            // A show the user has already paused is not flagged, so it stays paused when the
            // monitor comes back.
            if (LParam == MonitorOff && State->Settings->GlobalSettings->pmon && !Global.Paused) {
                Global.PausedByMonitorOff = true;
                Global.SetPaused(true);
            }
            if (LParam == MonitorOn && Global.PausedByMonitorOff) {
                Global.PausedByMonitorOff = false;
                Global.SetPaused(false);
            }
        }
        break;
    }
    case WM_MOUSEMOVE:
        // Windows can send this message without any movement, so only a changed position counts.
        // The fifth change asks to exit, and the reset grants five more if the password is
        // refused.
        if (LParam != LastMouseLParam) {
            if (FullScreen && State->Settings->GlobalSettings->MouseMove) {
                if (--MouseMoveCountdown <= 0) {
                    MouseMoveCountdown = MouseMovesAllowed;
                    TryExit();
                }
            }
            if (FullScreen && Global.PausedByMonitorOff) {
                Global.PausedByMonitorOff = false;
                Global.SetPaused(false);
            }
            LastMouseLParam = LParam;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (FullScreen)
            TryExit();
        break;
    default:
        break;
    }
    return TShow::WndProc(Hwnd, Msg, WParam, LParam);
}

bool TShowScreenSaver::KeyDown(HWND Hwnd, UINT Msg, WPARAM Key, LPARAM LParam)
{
    if (TShow::KeyDown(Hwnd, Msg, Key, LParam))
        return true;
    if (!IsFullScreen())
        return false;
    TryExit();
    return true;
}

void TShowScreenSaver::ShowsStarting(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings)
{
    TShow::ShowsStarting(GlobalState, GlobalSettings);
    if (GlobalState->FullScreen)
        ShowCursor(FALSE);
}

void TShowScreenSaver::ShowsFinished(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings)
{
    // ShowCursor keeps a counter, so this call must balance the one in ShowsStarting.
    if (GlobalState->FullScreen)
        ShowCursor(TRUE);
    TShow::ShowsFinished(GlobalState, GlobalSettings);
}
