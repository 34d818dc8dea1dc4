/*
 * Watches the threads of a show through ping cycles and reports one that stays silent. The watched
 * threads set flags in WatchState and the watchdog thread reads them in each round without a lock,
 * so the order of the writes matters. StartWatchdog creates the thread, which goes through
 * WatchdogThreadBody to RunWatchdog; that repeats WatchdogRound until the show closes, then lets
 * WaitForClose run out and reports the show as not quit. StopWatchdog has to come before that time
 * is over to prevent the report.
 */
#include "services/Watchdog.h"

#include <algorithm>
#include <cstdint>

#include "services/Boundary.h"
#include "services/Errors.h"
#include "services/LogWriter.h"
#include "services/ThreadState.h"

TWatchState WatchState;
std::atomic<uint8_t> ShowClosing{0};
int32_t LastMonitor = 0;

namespace {

int32_t NoRunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex)
{
    ThreadHandle = nullptr;
    ScreenIndex = -1;
    return 0;
}

std::atomic<TRunningShowsQuery> RunningShowsQuery{NoRunningShows};

bool IsRenderSlot(int32_t Slot) { return Slot >= 0 && Slot < WatchRenderSlots; }

TWatchSlot& MainSlot() { return WatchState.Slots[WatchMainSlot]; }

// Milliseconds from Since to Now on the wrapping 32-bit tick count.
uint32_t TicksSince(uint32_t Now, uint32_t Since) { return Now - Since; }

std::string Decimal(const void* Value) { return std::to_string(reinterpret_cast<uintptr_t>(Value)); }

// Sleeps Ms in short slices so that a stop request is seen at once; false
// when a stop was requested.
bool Pause(TWatchState& W, TWatchdogEnv& Env, uint32_t Ms)
{
    while (Ms > 0) {
        if (W.StopRequested.load())
            return false;
        // A pause of 250 ms is slept as 100, 100 and 50.
        const uint32_t Slice = std::min(Ms, WatchSleepSliceMs);
        Env.Sleep(Slice);
        Ms -= Slice;
    }
    return !W.StopRequested.load();
}

// Flag is a pointer to member, so one loop serves both SlowWait and BlockedWait. Inactive slots
// are skipped, since a removed thread may leave its flag set.
bool AnyActiveRenderSlot(const TWatchState& W, std::atomic<bool> TWatchSlot::*Flag)
{
    for (int32_t I = 0; I < WatchRenderSlots; ++I)
        if (W.Slots[I].Active.load() && (W.Slots[I].*Flag).load())
            return true;
    return false;
}

// The grace periods a closing show gets before it is reported; false when a
// stop was requested meanwhile.
bool WaitForClose(TWatchState& W, TWatchdogEnv& Env)
{
    if (!Pause(W, Env, CloseGraceMs))
        return false;
    // Both flags are read only after the first 15 s. A slow wait alone earns one more 60 s; a
    // blocked one is polled each second without a limit, followed by another 15 s.
    const bool Slow = AnyActiveRenderSlot(W, &TWatchSlot::SlowWait);
    const bool Blocked = AnyActiveRenderSlot(W, &TWatchSlot::BlockedWait);
    if (Slow && !Blocked)
        return Pause(W, Env, CloseSlowGraceMs);
    if (Blocked) {
        while (AnyActiveRenderSlot(W, &TWatchSlot::BlockedWait))
            if (!Pause(W, Env, CloseBlockedPollMs))
                return false;
        return Pause(W, Env, CloseGraceMs);
    }
    // No thread waits now, but one may have just come out of a wait and need time to finish. A
    // leave 5000 ms ago earns another 15 s, one 20000 ms ago none.
    const uint32_t LeaveTick = W.LastLeaveTick.load();
    if (TicksSince(Env.Now(), LeaveTick) < CloseGraceMs)
        return Pause(W, Env, CloseGraceMs);
    return true;
}

void ReportShowNotQuit(TWatchState& W, TWatchdogEnv& Env, uint32_t Start, bool WindowGone)
{
    std::string Msg = "Show not quit " + std::to_string(TicksSince(Env.Now(), Start));
    if (WindowGone)
        Msg += ", window";
    HANDLE Thread = nullptr;
    int32_t Screen = -1;
    const int32_t Count = Env.RunningShows(Thread, Screen);
    if (Count == 0)
        myExcept("nftnf");
    if (Count < 0)
        myExcept("wrnftc");
    if (Count > 1)
        Msg += ",c" + std::to_string(Count);
    // One show on screen 1 after 15020 ms gives "Show not quit 15020,th1"; with two shows and the
    // window gone it is "Show not quit 15020, window,c2,th1".
    Msg += ",th" + std::to_string(Screen);
    if (!Thread)
        myExcept("chth0");
    // The handle must be the one registered for that screen, otherwise the report would trace the
    // wrong thread.
    if (!IsRenderSlot(Screen) || Thread != W.Slots[Screen].Handle.load())
        myExcept("chth<>thh");
    Env.ReportFrozen(Msg, Thread);
}

DWORD WINAPI WatchdogThreadProc(LPVOID)
{
    InitThreadState(-1);
    TWatchdogEnv Env;
    WatchdogThreadBody(WatchState, Env);
    return 0;
}

}  // namespace

void SetRunningShowsQuery(TRunningShowsQuery Query) { RunningShowsQuery = Query ? Query : NoRunningShows; }

void WatchAddThread(int32_t Slot, HANDLE Handle)
{
    if (!Handle)
        myExcept("addthread0");
    if (!IsRenderSlot(Slot))
        return;
    TWatchSlot& S = WatchState.Slots[Slot];
    // Active is set last: the watchdog skips an inactive slot, so it does not meet a new
    // registration that is only half filled.
    S.Handle = Handle;
    S.PingSent = false;
    S.SlowWait = false;
    S.BlockedWait = false;
    S.Active = true;
}

void WatchRemoveThread(int32_t Slot)
{
    if (IsRenderSlot(Slot))
        WatchState.Slots[Slot].Active = false;
}

void WatchMainThread(HWND Wnd)
{
    TWatchSlot& M = MainSlot();
    if (Wnd) {
        HWND None = nullptr;
        // Only the first window is kept; later calls leave MainWnd alone until WatchUnregisterMain
        // clears it.
        WatchState.MainWnd.compare_exchange_strong(None, Wnd);
        return;
    }
    if (M.Handle.load())
        return;
    // GetCurrentThread returns a pseudo handle that means whichever thread uses it. The watchdog
    // needs a real one to name the main thread; WatchUnregisterMain closes it.
    HANDLE Own = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &Own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        myExcept("error get mainhandle " + std::to_string(GetLastError()));
    M.PingSent = false;
    M.Handle = Own;
    WriteLog("add main thread " + Decimal(Own) + "," + Decimal(WatchState.MainWnd.load()));
}

void WatchUnregisterMain()
{
    WatchState.MainWnd = nullptr;
    // The exchange empties the slot before the close, so a repeated call finds null and closes
    // nothing twice.
    if (HANDLE Own = MainSlot().Handle.exchange(nullptr))
        CloseHandle(Own);
}

void WatchPing(int32_t Slot)
{
    if (!IsRenderSlot(Slot))
        return;
    TWatchSlot& S = WatchState.Slots[Slot];
    if (S.Active.load())
        S.PingAnswered = true;
}

void SleepBeat(uint32_t Ms, int32_t Slot)
{
    Sleep(Ms);
    WatchPing(Slot);
}

void WatchPingCurrent() { WatchPing(CurrentThreadSlot()); }

void WatchPingMain()
{
    TWatchSlot& M = MainSlot();
    if (M.Handle.load() && WatchState.MainWnd.load())
        M.PingAnswered = true;
}

void EnterWait(bool Slow, int32_t Slot)
{
    if (!IsRenderSlot(Slot))
        return;
    TWatchSlot& S = WatchState.Slots[Slot];
    (Slow ? S.SlowWait : S.BlockedWait) = true;
}

void LeaveWait(bool Slow, int32_t Slot)
{
    if (!IsRenderSlot(Slot))
        return;
    // The answer comes before the flag is cleared. In the other order a round in between would
    // judge a 40 s slow wait by the 30 s limit and report a thread that has just come back.
    WatchPing(Slot);
    TWatchSlot& S = WatchState.Slots[Slot];
    (Slow ? S.SlowWait : S.BlockedWait) = false;
    WatchState.LastLeaveTick = GetTickCount();
}

void StartWatchdog(HWND Wnd, bool SettingsMode, bool PreviewMode)
{
    TWatchState& W = WatchState;
    if (W.Started)
        return;
    // The control fields are filled before CreateThread, since the new thread reads them at once;
    // a failed start takes Started back.
    W.Started = true;
    W.SettingsMode = SettingsMode;
    W.PreviewMode = PreviewMode;
    W.PreviewParent = Wnd;
    W.StopRequested = false;
    ShowClosing = 0;
    HANDLE Thread = CreateThread(nullptr, WatchdogStackSize, WatchdogThreadProc, nullptr, 0, nullptr);
    if (!Thread) {
        W.Started = false;
        myExcept("hcheck=0");
    }
    W.Thread.Reset(Thread);
}

void StopWatchdog()
{
    TWatchState& W = WatchState;
    if (!W.Started || !W.Thread)
        return;
    // The thread tests the flag at least every WatchSleepSliceMs. Killing it
    // instead could leave a lock of the heap, the runtime or the event log held.
    W.StopRequested = true;
    // On a timeout the handle and Started stay, so the next StartWatchdog does not run a second
    // thread beside this one.
    if (WaitForSingleObject(W.Thread.Get(), WatchdogStopWaitMs) != WAIT_OBJECT_0)
        return;
    W.Thread.Reset();
    W.Started = false;
}

bool WatchdogNotStarted() { return !WatchState.Started; }

uint32_t TWatchdogEnv::Now() { return GetTickCount(); }
void TWatchdogEnv::Sleep(uint32_t Ms) { ::Sleep(Ms); }
bool TWatchdogEnv::WindowExists(HWND Wnd) { return IsWindow(Wnd) != 0; }
void TWatchdogEnv::PostPing(HWND Wnd) { PostMessageA(Wnd, WatchPingMessage, 0, 0); }

int32_t TWatchdogEnv::RunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex)
{
    return RunningShowsQuery.load()(ThreadHandle, ScreenIndex);
}

void TWatchdogEnv::ReportFrozen(const std::string& Msg, HANDLE Thread) { ::ReportFrozen(Msg, Thread); }

bool WatchdogRound(TWatchState& W, TWatchdogEnv& Env)
{
    // A cycle spans several rounds: one opens it, a later one closes it when answered, and the
    // next opens a new one. Opened at tick 10000 and not answered, it is reported in the first
    // round after tick 40000.
    const uint32_t Now = Env.Now();
    // If the watchdog itself was delayed, say by a system sleep, the watched threads may not have
    // run either, so open cycles are dropped rather than judged.
    const bool HeldUp = TicksSince(Now, W.LastRound.load()) > WatchHeldUpMs;
    const int32_t Last = std::min(LastMonitor, WatchRenderSlots - 1);
    for (int32_t I = 0; I <= Last; ++I) {
        TWatchSlot& S = W.Slots[I];
        if (!S.Active.load())
            continue;
        if (!S.PingSent.load()) {
            S.PingAnswered = false;
            S.PingSent = true;
            S.PingTime = Now;
        } else if (S.PingAnswered.load() || S.BlockedWait.load() || HeldUp) {
            S.PingSent = false;
        } else {
            const uint32_t Waited = TicksSince(Now, S.PingTime.load());
            const uint32_t Limit = S.SlowWait.load() ? WatchSlowLimitMs : WatchAnswerLimitMs;
            if (Waited > Limit) {
                Env.ReportFrozen("thread " + std::to_string(I) + " freeze, " + std::to_string(Waited),
                                 S.Handle.load());
                return false;
            }
        }
    }
    TWatchSlot& M = W.Slots[WatchMainSlot];
    const HWND PingWnd = W.MainWnd.load();
    const HANDLE MainHandle = M.Handle.load();
    if (MainHandle && PingWnd) {
        if (!M.PingSent.load()) {
            // Cleared before the post: the main thread may answer at once, and a later clear would
            // wipe out that answer.
            M.PingAnswered = false;
            M.PingSent = true;
            M.PingTime = Now;
            Env.PostPing(PingWnd);
        } else if (M.PingAnswered.load() || HeldUp) {
            M.PingSent = false;
        } else {
            const uint32_t Waited = TicksSince(Now, M.PingTime.load());
            if (Waited > WatchAnswerLimitMs) {
                Env.ReportFrozen("mainthread freeze, " + std::to_string(Waited), MainHandle);
                return false;
            }
        }
    }
    W.LastRound = Now;
    return true;
}

void RunWatchdog(TWatchState& W, TWatchdogEnv& Env)
{
    // Without this the first round would measure its delay from a previous run or from 0.
    W.LastRound = Env.Now();
    bool WindowGone = false;
    for (;;) {
        if (!Pause(W, Env, WatchRoundMs))
            return;
        // Only a destroyed parent ends a preview; a hidden one (another tab of
        // the host dialog) may come back.
        if (W.PreviewMode && W.PreviewParent && !Env.WindowExists(W.PreviewParent)) {
            WindowGone = true;
            break;
        }
        if (!WatchdogRound(W, Env))
            return;
        if (ShowClosing.load())
            break;
    }
    const uint32_t Start = Env.Now();
    if (WaitForClose(W, Env))
        ReportShowNotQuit(W, Env, Start, WindowGone);
}

void WatchdogThreadBody(TWatchState& W, TWatchdogEnv& Env) noexcept
{
    ReportingErrors([&] { RunWatchdog(W, Env); });
}
