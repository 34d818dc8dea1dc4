/*
 * Tests the watchdog that looks for silent threads and for shows that do not close in time. Most
 * tests run RunWatchdog on the test thread with a FakeEnv, whose clock advances only in Sleep, so
 * minutes of watching take no real time and reports fall on exact milliseconds. Its Tick callback
 * plays the watched threads between slices. One test starts the real thread. All of them share the
 * global WatchState, ShowClosing and LastMonitor, so the fixture, and each pass of a case table,
 * must call Reset before setting anything up.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/Boundary.h"
#include "services/Errors.h"
#include "services/LogWriter.h"
#include "services/ThreadState.h"
#include "services/Watchdog.h"

namespace {

// Gives each slot a distinct non-null value, such as 0x1008 for slot 2. These are only compared
// and must not be closed or waited on.
HANDLE FakeThread(int32_t Slot) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1000 + 4 * Slot)); }

struct TReport {
    std::string Msg;
    HANDLE Thread;
    uint32_t At;  // fake milliseconds since the run began
};

// A clock that moves only when the watchdog sleeps. Tick runs after every slice
// with the fake time since the start, so a test can act as the watched threads.
class FakeEnv : public TWatchdogEnv {
public:
    // The start is well away from 0, so a clock value mistaken for elapsed time would show up in
    // the results.
    explicit FakeEnv(uint32_t Start = 0x10000000) : Clock(Start), Begin(Start) {}

    uint32_t Now() override { return Clock; }
    // The clock moves first, then Tick acts at the new time, and the stop limit is tested last. A
    // Tick that moves Clock itself is therefore included in the limit.
    void Sleep(uint32_t Ms) override
    {
        LongestSlice = std::max(LongestSlice, Ms);
        Clock += Ms;
        if (Tick)
            Tick(Elapsed());
        // The request goes to the global WatchState, so it ends the loop only when RunWatchdog was
        // given that same object.
        if (Elapsed() >= StopAt)
            WatchState.StopRequested = true;
    }
    int32_t RunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex) override
    {
        ThreadHandle = ShowThread;
        ScreenIndex = ShowScreen;
        return Shows;
    }
    void ReportFrozen(const std::string& Msg, HANDLE Thread) override { Reports.push_back({Msg, Thread, Elapsed()}); }

    // Unsigned subtraction gives the right distance even after Clock has wrapped past 0.
    uint32_t Elapsed() const { return Clock - Begin; }

    uint32_t Clock;
    const uint32_t Begin;
    // Ten minutes of fake time, which ends a run that would otherwise go on without a report.
    uint32_t StopAt = 600000;
    uint32_t LongestSlice = 0;
    std::function<void(uint32_t)> Tick;
    int32_t Shows = 1;
    HANDLE ShowThread = FakeThread(0);
    int32_t ShowScreen = 0;
    std::vector<TReport> Reports;
};

void PumpMessages()
{
    MSG M;
    // A null window takes the messages of every window the calling thread owns, so this must run
    // on the thread that created them.
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
    }
}

// The show window's side of the main thread's ping.
int PingsReceived = 0;
bool PingParamsZero = true;
bool MainAnswers = true;

LRESULT CALLBACK ShowWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L)
{
    if (Msg == WatchPingMessage) {
        ++PingsReceived;
        // Stays false once a single ping has carried a non-zero parameter.
        PingParamsZero = PingParamsZero && W == 0 && L == 0;
        // With MainAnswers off the ping is still received and counted, which models a main thread
        // that gets the message but gives no answer.
        if (MainAnswers)
            WatchPingMain();
        return 0;
    }
    return DefWindowProcA(Wnd, Msg, W, L);
}

// With the real watchdog running, both lists may be filled from its thread; the test reads them
// after StopWatchdog().
std::vector<std::string> FrozenReports;
std::vector<std::string> ThreadErrors;

void RecordFrozen(const std::string& Msg, HANDLE) { FrozenReports.push_back(Msg); }

void RecordThreadError(std::exception_ptr Error)
{
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. An error of another
        // type is recorded as "?", so a comparison with an expected text fails visibly.
        std::rethrow_exception(Error);
    } catch (const Exception& E) {
        ThreadErrors.push_back(E.Message());
    } catch (...) {
        ThreadErrors.push_back("?");
    }
}

class Watchdog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        WNDCLASSA C = {};
        C.lpfnWndProc = ShowWindowProc;
        C.hInstance = GetModuleHandleA(nullptr);
        C.lpszClassName = "VantoluxWatchdogTest";
        RegisterClassA(&C);
        PingsReceived = 0;
        PingParamsZero = true;
        MainAnswers = true;
        FrozenReports.clear();
        ThreadErrors.clear();
        SetFrozenThreadReport(RecordFrozen);
        SetErrorReport(RecordThreadError);
    }
    void TearDown() override
    {
        // The thread must have stopped before Reset() changes the slots it reads and before the
        // windows it pings are destroyed.
        StopWatchdog();
        Reset();
        // A test may have destroyed its window already, hence the IsWindow check.
        for (HWND W : Windows)
            if (IsWindow(W))
                DestroyWindow(W);
        SetFrozenThreadReport(nullptr);
        SetErrorReport(nullptr);
    }

    static void Reset()
    {
        // This has to come before the loop: it closes the main thread's real handle, which would
        // be lost once the slot is set to null. The render slots hold fake values that need no
        // closing.
        WatchUnregisterMain();
        for (TWatchSlot& S : WatchState.Slots) {
            S.Handle = nullptr;
            S.Active = false;
            S.PingSent = false;
            S.PingAnswered = false;
            S.PingTime = 0;
            S.SlowWait = false;
            S.BlockedWait = false;
        }
        WatchState.LastRound = 0;
        WatchState.LastLeaveTick = 0;
        WatchState.StopRequested = false;
        WatchState.SettingsMode = false;
        WatchState.PreviewMode = false;
        WatchState.PreviewParent = nullptr;
        ShowClosing = 0;
        // Slots above LastMonitor are not watched, so a test that uses a higher slot has to raise
        // this after the reset.
        LastMonitor = 0;
    }

    HWND MakeWindow()
    {
        HWND W = CreateWindowA("VantoluxWatchdogTest", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(W, nullptr);
        Windows.push_back(W);
        return W;
    }

    // The calling thread becomes the watched main thread, answering at Wnd.
    HWND RegisterMain()
    {
        // The window is made first, then registration takes two steps: the call with null records
        // the thread, and the second call adds the window to ping.
        HWND Wnd = MakeWindow();
        WatchMainThread(nullptr);
        WatchMainThread(Wnd);
        return Wnd;
    }

    std::vector<HWND> Windows;
};

// How long a render thread may stay silent, by its wait state.
struct RenderCase {
    const char* Name;
    int32_t Slot;
    bool Slow;
    bool Blocked;
    uint32_t BeatUntil;  // the thread sends heartbeats until this fake time
    const char* Expected;  // empty: never reported
    uint32_t ReportAt;
};

TEST_F(Watchdog, RenderThreadLimits)
{
    const uint32_t Always = UINT32_MAX;
    // A silent cycle opens with the round at 1000. Rounds come every 1000 ms and the limit is 30
    // s, so the first round beyond it is at 32000, after 31000 ms of silence. A slow operation
    // raises the limit to 60 s, and a blocked one suspends it, even when both are set. With
    // answers until 10 s, the cycle opened at 11000 is the first to stay unanswered: 11000 + 31000
    // = 42000.
    const RenderCase Cases[] = {
        {"silent", 2, false, false, 0, "thread 2 freeze, 31000", 32000},
        {"silent in a slow operation", 2, true, false, 0, "thread 2 freeze, 61000", 62000},
        {"silent in a blocked operation", 2, false, true, 0, "", 0},
        {"slow and blocked", 2, true, true, 0, "", 0},
        {"heartbeat after every 100 ms", 2, false, false, Always, "", 0},
        {"answers for 10 s, then silent", 2, false, false, 10000, "thread 2 freeze, 31000", 42000},
        {"silent beyond LastMonitor", 3, false, false, 0, "", 0},
    };
    for (const RenderCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reset();
        LastMonitor = 2;
        // Adding the thread clears its wait flags, so the waits must be entered afterwards.
        WatchAddThread(C.Slot, FakeThread(C.Slot));
        if (C.Slow)
            EnterWait(true, C.Slot);
        if (C.Blocked)
            EnterWait(false, C.Slot);
        FakeEnv Env;
        Env.StopAt = 300000;
        Env.Tick = [&](uint32_t T) {
            if (T <= C.BeatUntil)
                WatchPing(C.Slot);
        };
        RunWatchdog(WatchState, Env);
        if (*C.Expected == '\0') {
            // The message after << is evaluated only when the check fails, so Reports[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(Env.Reports.empty()) << Env.Reports[0].Msg;
            continue;
        }
        ASSERT_EQ(Env.Reports.size(), 1u);
        EXPECT_EQ(Env.Reports[0].Msg, C.Expected);
        EXPECT_EQ(Env.Reports[0].Thread, FakeThread(C.Slot));
        EXPECT_EQ(Env.Reports[0].At, C.ReportAt);
    }
}

TEST_F(Watchdog, MainThreadIsPingedThroughItsWindow)
{
    RegisterMain();
    FakeEnv Env;
    Env.StopAt = 120000;
    // Pumping after each slice lets the ping reach ShowWindowProc, which answers it within that
    // slice.
    Env.Tick = [](uint32_t) { PumpMessages(); };
    RunWatchdog(WatchState, Env);
    EXPECT_TRUE(Env.Reports.empty());
    // A cycle spans two rounds: one ping every two seconds.
    EXPECT_EQ(PingsReceived, 60);
    EXPECT_TRUE(PingParamsZero);
}

TEST_F(Watchdog, MainThreadThatDoesNotAnswerIsReported)
{
    RegisterMain();
    MainAnswers = false;
    FakeEnv Env;
    Env.Tick = [](uint32_t) { PumpMessages(); };
    RunWatchdog(WatchState, Env);
    ASSERT_EQ(Env.Reports.size(), 1u);
    EXPECT_EQ(Env.Reports[0].Msg, "mainthread freeze, 31000");
    // The main slot holds a real handle made at registration, so it is compared with the slot and
    // not with a FakeThread value.
    EXPECT_EQ(Env.Reports[0].Thread, WatchState.Slots[WatchMainSlot].Handle.load());
    EXPECT_EQ(Env.Reports[0].At, 32000u);
    // An open cycle sends no second ping, however long the answer takes.
    EXPECT_EQ(PingsReceived, 1);
}

TEST_F(Watchdog, MainThreadWithoutPingWindowIsNotWatched)
{
    WatchMainThread(nullptr);
    FakeEnv Env;
    // Far beyond the 30 s limit, so a slot that were watched without a window would have been
    // reported.
    Env.StopAt = 100000;
    RunWatchdog(WatchState, Env);
    EXPECT_TRUE(Env.Reports.empty());
}

// Both threads are silent from 1000 on. The jump takes the clock from 20000 to 60000, which would
// look like 59 s of silence. The open cycles are dropped instead, new ones start at 61000, and the
// report comes at 61000 + 31000 = 92000. It names render thread 0, although the main thread is
// just as late.
TEST_F(Watchdog, HeldUpWatchdogClosesOpenCyclesInsteadOfReporting)
{
    WatchAddThread(0, FakeThread(0));
    RegisterMain();
    MainAnswers = false;
    FakeEnv Env;
    bool Jumped = false;
    Env.Tick = [&](uint32_t T) {
        PumpMessages();
        if (T == 20000 && !Jumped) {
            Jumped = true;
            Env.Clock += 40000;  // the system was suspended
        }
    };
    RunWatchdog(WatchState, Env);
    // New cycles open one round after the jump and run their full 30 s.
    ASSERT_EQ(Env.Reports.size(), 1u);
    EXPECT_EQ(Env.Reports[0].Msg, "thread 0 freeze, 31000");
    EXPECT_EQ(Env.Reports[0].At, 92000u);
}

TEST_F(Watchdog, TickCountWrapAround)
{
    // Starts shortly before the 32-bit tick count wraps, so that cycles span the wrap.
    for (uint32_t Before : {500u, 20000u, 31500u, 32000u}) {
        SCOPED_TRACE(Before);
        for (bool Beats : {true, false}) {
            Reset();
            WatchAddThread(0, FakeThread(0));
            // Starts the clock Before milliseconds short of the wrap. With 500 it wraps before the
            // first round; with 32000 it reads exactly 0 at the round that reports, and the
            // unsigned difference to the cycle's start is still 31000.
            FakeEnv Env(0u - Before);
            Env.StopAt = 120000;
            Env.Tick = [&](uint32_t) {
                if (Beats)
                    WatchPing(0);
            };
            RunWatchdog(WatchState, Env);
            if (Beats) {
                EXPECT_TRUE(Env.Reports.empty());
            } else {
                ASSERT_EQ(Env.Reports.size(), 1u);
                EXPECT_EQ(Env.Reports[0].Msg, "thread 0 freeze, 31000");
                EXPECT_EQ(Env.Reports[0].At, 32000u);
            }
        }
    }
}

struct CloseCase {
    const char* Name;
    int32_t Shows;
    bool Slow;
    bool Blocked;
    uint32_t BlockedEndsAt;  // fake time the blocked operation ends
    uint32_t LeaveAt;        // fake time some thread left a wait; 0: none
    const char* Expected;
};

TEST_F(Watchdog, ClosingShowGetsItsGracePeriods)
{
    // The round at 1000 sees the show closing; the grace periods count from there.
    const CloseCase Cases[] = {
        {"plain", 1, false, false, 0, 0, "Show not quit 15000,th0"},
        {"two running shows", 2, false, false, 0, 0, "Show not quit 15000,c2,th0"},
        {"slow operation", 1, true, false, 0, 0, "Show not quit 75000,th0"},
        {"blocked operation ending at 41 s", 1, false, true, 41000, 0, "Show not quit 55000,th0"},
        {"slow and blocked", 1, true, true, 41000, 0, "Show not quit 55000,th0"},
        {"a wait left 10 s before the grace ended", 1, false, false, 0, 6000, "Show not quit 30000,th0"},
        {"a wait left 15.5 s before the grace ended", 1, false, false, 0, 500, "Show not quit 15000,th0"},
    };
    for (const CloseCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reset();
        WatchAddThread(0, FakeThread(0));
        WatchAddThread(1, FakeThread(1));
        // The running show is slot 0 while the waits are entered in slot 1, so a wait of any
        // monitored thread extends the grace.
        LastMonitor = 1;
        if (C.Slow)
            EnterWait(true, 1);
        if (C.Blocked)
            EnterWait(false, 1);
        ShowClosing = 1;
        FakeEnv Env;
        Env.Shows = C.Shows;
        Env.Tick = [&](uint32_t T) {
            // The flag is cleared directly because LeaveWait() would also stamp LastLeaveTick with
            // the real tick count, which means nothing on the fake clock.
            if (C.Blocked && T == C.BlockedEndsAt)
                WatchState.Slots[1].BlockedWait = false;
            if (C.LeaveAt && T == C.LeaveAt)
                WatchState.LastLeaveTick = Env.Clock;
        };
        RunWatchdog(WatchState, Env);
        ASSERT_EQ(Env.Reports.size(), 1u);
        EXPECT_EQ(Env.Reports[0].Msg, C.Expected);
        EXPECT_EQ(Env.Reports[0].Thread, FakeThread(0));
    }
}

TEST_F(Watchdog, ABlockedOperationHoldsTheCloseReportBack)
{
    WatchAddThread(0, FakeThread(0));
    EnterWait(false, 0);
    ShowClosing = 1;
    FakeEnv Env;
    // One hour without a report: a blocked operation that does not end has no upper limit.
    Env.StopAt = 3600000;
    RunWatchdog(WatchState, Env);
    EXPECT_TRUE(Env.Reports.empty());
}

TEST_F(Watchdog, PreviewEndsOnlyWhenItsParentIsDestroyed)
{
    for (bool Destroy : {false, true}) {
        SCOPED_TRACE(Destroy ? "destroyed" : "hidden");
        Reset();
        WatchAddThread(0, FakeThread(0));
        HWND Parent = MakeWindow();
        WatchState.PreviewMode = true;
        WatchState.PreviewParent = Parent;
        FakeEnv Env;
        // Hiding at 3000 must not count as the end of the preview. Destruction at 5000 does, and
        // the 15 s grace then ends at 20000. In the hidden case the watch ends through ShowClosing
        // at 20000, so the report comes at 35000.
        Env.Tick = [&](uint32_t T) {
            if (T == 3000)
                ShowWindow(Parent, SW_HIDE);
            if (T == 5000 && Destroy)
                DestroyWindow(Parent);
            if (T == 20000)
                ShowClosing = 1;
            // Heartbeats in every slice rule out a freeze report, leaving the close report as the
            // only possible one.
            WatchPing(0);
        };
        RunWatchdog(WatchState, Env);
        ASSERT_EQ(Env.Reports.size(), 1u);
        if (Destroy) {
            EXPECT_EQ(Env.Reports[0].Msg, "Show not quit 15000, window,th0");
            EXPECT_EQ(Env.Reports[0].At, 20000u);
        } else {
            // The hidden parent kept the watch going until the show closed.
            EXPECT_EQ(Env.Reports[0].Msg, "Show not quit 15000,th0");
            EXPECT_EQ(Env.Reports[0].At, 35000u);
        }
    }
}

struct ErrorCase {
    int32_t Shows;
    HANDLE Thread;
    int32_t Screen;
    const char* Expected;
};

TEST_F(Watchdog, InconsistentRunningShowsAreInternalErrorsOfTheWatchdogThread)
{
    // Zero and negative show counts have separate errors, as does a null thread. The last three
    // rows name a thread that does not fit its screen: a handle other than the one registered in
    // slot 0, or a screen that is no render slot.
    const ErrorCase Cases[] = {
        {0, FakeThread(0), 0, "nftnf"},
        {-1, FakeThread(0), 0, "wrnftc"},
        {1, nullptr, 0, "chth0"},
        {1, FakeThread(5), 0, "chth<>thh"},
        {2, FakeThread(0), -1, "chth<>thh"},
        {1, FakeThread(0), WatchMainSlot, "chth<>thh"},
    };
    for (const ErrorCase& C : Cases) {
        SCOPED_TRACE(C.Expected);
        Reset();
        // SetUp runs once for the whole table, so each case has to clear the list itself.
        ThreadErrors.clear();
        WatchAddThread(0, FakeThread(0));
        ShowClosing = 1;
        FakeEnv Env;
        Env.Shows = C.Shows;
        Env.ShowThread = C.Thread;
        Env.ShowScreen = C.Screen;
        // WatchdogThreadBody hands an exception to the error report, here RecordThreadError, so
        // the test can read it from ThreadErrors.
        WatchdogThreadBody(WatchState, Env);
        EXPECT_TRUE(Env.Reports.empty());
        ASSERT_EQ(ThreadErrors.size(), 1u);
        EXPECT_EQ(ThreadErrors[0], C.Expected);
    }
}

TEST_F(Watchdog, WithoutTheShellThereIsNoRunningShow)
{
    TWatchdogEnv Env;
    // Both variables start with misleading values, to show that the default environment overwrites
    // them even when it finds no show.
    HANDLE Thread = FakeThread(1);
    int32_t Screen = 3;
    EXPECT_EQ(Env.RunningShows(Thread, Screen), 0);
    EXPECT_EQ(Thread, nullptr);
    EXPECT_EQ(Screen, -1);
}

struct StopCase {
    const char* Name;
    bool Closing;
    bool Slow;
    bool Blocked;
    uint32_t StopAt;
};

TEST_F(Watchdog, StopIsSeenWithinOneSlice)
{
    // Each time falls inside the named phase: 2500 lies between two rounds, 9000 within the grace
    // from 1000 to 16000, and 50000 within the longer one that ends at 76000.
    const StopCase Cases[] = {
        {"between rounds", false, false, false, 2500},
        {"in the close grace", true, false, false, 9000},
        {"in the slow-operation grace", true, true, false, 50000},
        {"while waiting for a blocked operation", true, false, true, 200000},
    };
    for (const StopCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reset();
        WatchAddThread(0, FakeThread(0));
        if (C.Slow)
            EnterWait(true, 0);
        if (C.Blocked)
            EnterWait(false, 0);
        ShowClosing = C.Closing;
        FakeEnv Env;
        Env.Tick = [&](uint32_t T) {
            if (T == C.StopAt)
                WatchState.StopRequested = true;
        };
        RunWatchdog(WatchState, Env);
        EXPECT_TRUE(Env.Reports.empty());
        // Equality means that not one more slice was slept after the request. It needs slices that
        // land exactly on StopAt.
        EXPECT_EQ(Env.Elapsed(), C.StopAt);
        EXPECT_LE(Env.LongestSlice, WatchSleepSliceMs);
    }
}

TEST_F(Watchdog, RealThreadPingsTheMainWindowAndStopsDuringItsGracePeriod)
{
    RegisterMain();
    // Set on purpose before the start, to show that StartWatchdog clears a closing mark left by an
    // earlier show.
    ShowClosing = 1;
    StartWatchdog(nullptr, false, false);
    EXPECT_EQ(ShowClosing.load(), 0);
    ASSERT_FALSE(WatchdogNotStarted());
    HANDLE Thread = nullptr;
    // The test needs a handle of its own, so that it can still wait for the thread after
    // StopWatchdog() has given up the original.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), WatchState.Thread.Get(), GetCurrentProcess(), &Thread, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    UniqueHandle Watcher(Thread);
    // A second start while one runs changes nothing.
    StartWatchdog(nullptr, true, true);
    // The second call passed true for both modes, so a mode still false proves that its arguments
    // were ignored.
    EXPECT_FALSE(WatchState.SettingsMode);

    const DWORD Deadline = GetTickCount() + 10000;
    while (PingsReceived == 0 && GetTickCount() < Deadline) {
        // The ping is delivered only while this thread pumps its messages, so it must not simply
        // sleep until the deadline.
        PumpMessages();
        Sleep(10);
    }
    ASSERT_GE(PingsReceived, 1);
    // The next round sees the show closing; the thread then sits in its 15 s grace.
    ShowClosing = 1;
    // Longer than one 1000 ms round, so the thread has entered its grace by then, and far shorter
    // than the 15 s after which it would report.
    const DWORD InGrace = GetTickCount() + 1500;
    while (GetTickCount() < InGrace) {
        PumpMessages();
        Sleep(10);
    }
    StopWatchdog();
    EXPECT_TRUE(WatchdogNotStarted());
    // A timeout of 0 only asks for the state: the thread must have ended by the time
    // StopWatchdog() returns.
    EXPECT_EQ(WaitForSingleObject(Watcher.Get(), 0), WAIT_OBJECT_0);
    EXPECT_TRUE(FrozenReports.empty());
    EXPECT_TRUE(ThreadErrors.empty());

    // The next run starts a fresh watchdog.
    StartWatchdog(nullptr, false, false);
    EXPECT_FALSE(WatchdogNotStarted());
    StopWatchdog();
    EXPECT_TRUE(WatchdogNotStarted());
}

TEST_F(Watchdog, StopWithoutStartDoesNothing)
{
    StopWatchdog();
    EXPECT_TRUE(WatchdogNotStarted());
}

TEST_F(Watchdog, RenderRegistrationAndHeartbeats)
{
    try {
        WatchAddThread(1, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "addthread0");
    }

    TWatchSlot& S = WatchState.Slots[1];
    // The flags are set before the thread is added, to show that registration clears what an
    // earlier user of the slot left behind.
    EnterWait(true, 1);
    EnterWait(false, 1);
    S.PingSent = true;
    WatchAddThread(1, FakeThread(1));
    EXPECT_TRUE(S.Active);
    EXPECT_EQ(S.Handle.load(), FakeThread(1));
    EXPECT_FALSE(S.PingSent);
    EXPECT_FALSE(S.SlowWait);
    EXPECT_FALSE(S.BlockedWait);

    EnterWait(true, 1);
    EXPECT_TRUE(S.SlowWait);
    EXPECT_FALSE(S.BlockedWait);
    const DWORD Before = GetTickCount();
    LeaveWait(true, 1);
    const DWORD After = GetTickCount();
    EXPECT_FALSE(S.SlowWait);
    EXPECT_TRUE(S.PingAnswered);
    // Checks that the stamp lies between Before and After. Comparing distances from Before stays
    // correct when the tick count wraps in between.
    EXPECT_LE(WatchState.LastLeaveTick.load() - Before, After - Before);

    S.PingAnswered = false;
    SleepBeat(1, 1);
    EXPECT_TRUE(S.PingAnswered);

    WatchRemoveThread(1);
    // After removal the slot is inactive, so the following ping must leave the flag false.
    S.PingAnswered = false;
    WatchPing(1);
    EXPECT_FALSE(S.PingAnswered);
}

TEST_F(Watchdog, CallsWithoutARenderSlotAreIgnored)
{
    // All render slots are active, so a call that wrongly landed in one of them would leave a
    // mark.
    for (int32_t I = 0; I < WatchRenderSlots; ++I)
        WatchAddThread(I, FakeThread(I));
    // A recognisable value; a LeaveWait() that got past the slot check would replace it with the
    // current tick count.
    WatchState.LastLeaveTick = 7;
    for (int32_t Slot : {-1, WatchMainSlot, 12, 1000}) {
        SCOPED_TRACE(Slot);
        WatchPing(Slot);
        EnterWait(true, Slot);
        EnterWait(false, Slot);
        LeaveWait(true, Slot);
        WatchRemoveThread(Slot);
        WatchAddThread(Slot, FakeThread(1));
        EXPECT_EQ(WatchState.Slots[WatchMainSlot].Handle.load(), nullptr);
        for (const TWatchSlot& S : WatchState.Slots) {
            EXPECT_FALSE(S.PingAnswered);
            EXPECT_FALSE(S.SlowWait);
            EXPECT_FALSE(S.BlockedWait);
        }
        EXPECT_EQ(WatchState.LastLeaveTick.load(), 7u);
        EXPECT_EQ(WatchState.Slots[WatchRenderSlots - 1].Active, true);
    }
    WatchPingCurrent();  // the test thread has no slot
    for (const TWatchSlot& S : WatchState.Slots)
        EXPECT_FALSE(S.PingAnswered);
}

DWORD WINAPI PingFromSlotThree(LPVOID)
{
    // The slot number belongs to the calling thread, so it has to be set here and not by the test
    // that starts the thread.
    InitThreadState(3);
    WatchPingCurrent();
    return 0;
}

TEST_F(Watchdog, PingCurrentUsesTheCallingThreadsSlot)
{
    WatchAddThread(3, FakeThread(3));
    WatchAddThread(0, FakeThread(0));
    UniqueHandle T(CreateThread(nullptr, 0, PingFromSlotThree, nullptr, 0, nullptr));
    ASSERT_TRUE(T);
    ASSERT_EQ(WaitForSingleObject(T.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(WatchState.Slots[3].PingAnswered);
    // Slot 0 is active too, so a ping that fell back to the first slot would be noticed.
    EXPECT_FALSE(WatchState.Slots[0].PingAnswered);
    EXPECT_EQ(CurrentThreadSlot(), -1);
}

TEST_F(Watchdog, MainThreadRegistration)
{
    TWatchSlot& M = WatchState.Slots[WatchMainSlot];
    HWND First = MakeWindow();
    HWND Second = MakeWindow();

    // Nothing answers before the thread is registered.
    M.PingAnswered = false;
    WatchPingMain();
    EXPECT_FALSE(M.PingAnswered);

    M.PingSent = true;
    WatchMainThread(nullptr);
    const HANDLE Own = M.Handle.load();
    ASSERT_NE(Own, nullptr);
    // The stored handle must be a real one. The pseudo handle from GetCurrentThread() would mean
    // the watchdog itself when used on the watchdog's thread.
    EXPECT_EQ(GetThreadId(Own), GetCurrentThreadId());
    EXPECT_FALSE(M.PingSent);
    const std::string& Line = LogWriter.load()->Log()->Lines().back();
    const std::string Expected = "add main thread " + std::to_string(reinterpret_cast<uintptr_t>(Own)) + ",0";
    // Only the end of the line is compared, because the log puts a prefix before the text. The min
    // keeps the start position from going below 0 on a shorter line.
    EXPECT_EQ(Line.substr(Line.size() - std::min(Line.size(), Expected.size())), Expected);

    WatchPingMain();
    EXPECT_FALSE(M.PingAnswered) << "no ping window yet";
    WatchMainThread(nullptr);
    // Registering again keeps the first handle, so no second one is opened and lost.
    EXPECT_EQ(M.Handle.load(), Own);
    WatchMainThread(First);
    WatchMainThread(Second);
    // The first window stays; a later one is ignored until the main thread has been unregistered.
    EXPECT_EQ(WatchState.MainWnd.load(), First);
    WatchPingMain();
    EXPECT_TRUE(M.PingAnswered);

    WatchUnregisterMain();
    EXPECT_EQ(M.Handle.load(), nullptr);
    EXPECT_EQ(WatchState.MainWnd.load(), nullptr);
    DWORD Flags;
    // GetHandleInformation fails on a closed handle, which shows that unregistering closed it and
    // did not just forget it.
    EXPECT_FALSE(GetHandleInformation(Own, &Flags)) << "handle still open";
    M.PingAnswered = false;
    WatchPingMain();
    EXPECT_FALSE(M.PingAnswered);
}

}  // namespace
