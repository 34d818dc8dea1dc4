// The watchdog: during a show one thread checks once a second that every render
// thread and the main thread still answer, and reports a thread that stopped
// answering, or a show that does not end after it began to close.
//
// The heartbeat calls of services/Heartbeat.h (WatchPing, SleepBeat, EnterWait,
// LeaveWait) are implemented here for the Windows build.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "services/Heartbeat.h"
#include "services/WinHandles.h"

// Slots 0 to 10 belong to the render threads (by screen index), 11 to the main thread.
constexpr int32_t WatchRenderSlots = 11;
constexpr int32_t WatchMainSlot = 11;
constexpr int32_t WatchSlotCount = 12;

// The main thread's ping, posted to the first show window and answered there
// by WatchPingMain.
constexpr UINT WatchPingMessage = WM_APP + 10;

constexpr uint32_t WatchRoundMs = 1000;         // one round of checks per second
constexpr uint32_t WatchSleepSliceMs = 100;     // the longest sleep between stop tests
constexpr uint32_t WatchAnswerLimitMs = 30000;  // a watched thread must answer within this
constexpr uint32_t WatchSlowLimitMs = 60000;    // ... or this while inside a slow operation
constexpr uint32_t WatchHeldUpMs = 30000;       // a watchdog late by more than this reports nothing
constexpr uint32_t CloseGraceMs = 15000;        // how long a closing show may take
constexpr uint32_t CloseSlowGraceMs = 60000;    // ... more while a thread is in a slow operation
constexpr uint32_t CloseBlockedPollMs = 1000;   // polling for blocked operations to end
constexpr uint32_t WatchdogStopWaitMs = 5000;   // how long StopWatchdog waits for the thread
constexpr SIZE_T WatchdogStackSize = 64 * 1024;

// One watched thread. Written by the watched threads and the watchdog without
// a lock; every field is one indivisible value.
struct TWatchSlot {
    std::atomic<HANDLE> Handle{nullptr};     // the thread, needed to suspend it for a report
    std::atomic<bool> Active{false};         // watched (render slots only)
    std::atomic<bool> PingSent{false};       // a ping cycle is open
    std::atomic<bool> PingAnswered{false};   // the thread answered since the cycle began
    std::atomic<uint32_t> PingTime{0};       // tick count when the cycle began
    std::atomic<bool> SlowWait{false};       // inside a slow operation (render slots only)
    std::atomic<bool> BlockedWait{false};    // inside an operation that may block (render slots only)
};

struct TWatchState {
    TWatchSlot Slots[WatchSlotCount];
    std::atomic<HWND> MainWnd{nullptr};  // receives the main thread's pings; null when none
    std::atomic<uint32_t> LastRound{0};  // tick count of the previous round
    std::atomic<uint32_t> LastLeaveTick{0};  // tick count of the last LeaveWait

    // Control, set by the main thread before the watchdog thread starts. The
    // crash report reads the two modes for its mode text.
    bool Started = false;
    UniqueHandle Thread;
    bool SettingsMode = false;
    bool PreviewMode = false;  // the run is not full screen
    HWND PreviewParent = nullptr;  // the window the show runs inside; null in full screen
    std::atomic<bool> StopRequested{false};
};

// The process's watch slots and watchdog control.
extern TWatchState WatchState;

// Of the running show: set when a show window closes or a render thread ends;
// cleared by StartWatchdog.
extern std::atomic<uint8_t> ShowClosing;
// Of the running show: the highest render slot in use in this run.
extern int32_t LastMonitor;

// Entry points that other components install.
// The running show: the number of shows whose render thread has not finished,
// with the render-thread handle and screen index of the first of them.
// Until one is installed there is no running show (0, null, -1).
using TRunningShowsQuery = int32_t (*)(HANDLE& ThreadHandle, int32_t& ScreenIndex);
// Null restores the default. The watchdog's reports go where
// services/Boundary.h says.
void SetRunningShowsQuery(TRunningShowsQuery Query);

// Registration (main thread).
// Watches the render thread Handle in Slot; a null Handle is the internal
// error "addthread0".
void WatchAddThread(int32_t Slot, HANDLE Handle);
void WatchRemoveThread(int32_t Slot);
// With Wnd null and no main thread registered: watches the calling thread as
// the main thread. With Wnd set and no ping window yet: Wnd receives the pings.
void WatchMainThread(HWND Wnd);
void WatchUnregisterMain();

// Heartbeats (see also services/Heartbeat.h).
void WatchPingCurrent();
// The main thread's answer to WatchPingMessage.
void WatchPingMain();

// The watchdog thread (main thread). StartWatchdog does nothing while one is
// started; a thread that cannot be created is the internal error "hcheck=0".
void StartWatchdog(HWND Wnd, bool SettingsMode, bool PreviewMode);
// Asks the watchdog thread to end and waits for it (at most WatchdogStopWaitMs).
// The watchdog stays started when its thread did not end in that time.
void StopWatchdog();
bool WatchdogNotStarted();

// What the watchdog thread uses of the system; tests replace parts of it.
class TWatchdogEnv {
public:
    virtual ~TWatchdogEnv() = default;
    // The tick count in milliseconds.
    virtual uint32_t Now();
    // One slice of a sleep, at most WatchSleepSliceMs.
    virtual void Sleep(uint32_t Ms);
    virtual bool WindowExists(HWND Wnd);
    virtual void PostPing(HWND Wnd);
    // The installed running-shows query.
    virtual int32_t RunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex);
    // The frozen-thread report (services/Boundary.h).
    virtual void ReportFrozen(const std::string& Msg, HANDLE Thread);
};

// One round of checks at Env.Now(). False when it reported a thread.
bool WatchdogRound(TWatchState& W, TWatchdogEnv& Env);
// The watchdog thread's work: rounds until the show closes (or a preview's
// parent window is gone), then the closing phase and its report. Returns early
// when a stop is requested or a report returns. Internal errors raise.
void RunWatchdog(TWatchState& W, TWatchdogEnv& Env);
// RunWatchdog at the thread's boundary: an exception goes to the error report
// (services/Boundary.h).
void WatchdogThreadBody(TWatchState& W, TWatchdogEnv& Env) noexcept;
