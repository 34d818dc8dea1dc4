// The running show: which monitors show pictures and which get a black cover
// window, the run's state and settings, one show per used monitor, the main
// message loop until every render thread has finished, and the tear-down that
// stores the position in the picture order, the picture list and the
// wallpaper. The free routines below let the rest of the program stop, pause,
// step, describe and count the running show; each does nothing (or answers
// false, 0 or empty) while no show runs.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "shell/Monitors.h"
#include "shell/ScreenPlan.h"

class TGlobalSettings;
class TGlobalState;
class TSettings;
class TShow;
class TShowSyncronizer;
class TState;

// How a run makes its shows: the show class's constructor and its two
// class-wide hooks around a run.
struct TShowClass {
    std::unique_ptr<TShow> (*Create)(std::unique_ptr<TState> State, HWND ParentWnd, int32_t Index) = nullptr;
    void (*ShowsStarting)(TGlobalState*, TGlobalSettings*) = nullptr;
    void (*ShowsFinished)(TGlobalState*, TGlobalSettings*) = nullptr;
};
// The screensaver's show class.
const TShowClass& ShowScreenSaverClass();

class TMainShow {
public:
    static constexpr int32_t MaxShows = MaxMonitors;

    TMainShow() = default;
    // Tears down whatever exists; never raises.
    ~TMainShow();
    TMainShow(const TMainShow&) = delete;
    TMainShow& operator=(const TMainShow&) = delete;

    // Builds the run: windows first, then the screen count, then the render
    // threads and the watchdog.
    void Create(const TShowClass& Class, HWND ParentWnd, bool FromDialog);
    // The tear-down; the first error of its steps is raised after every step
    // has run.
    void Destroy();

    int32_t GetRunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex) const;
    bool IsShowWindow(HWND Wnd) const;
    bool AllShowsFinished() const;
    bool AllShowsStarted() const;
    void StopAllShows(bool Flag);
    std::string Describe() const;
    bool NextPicture();
    bool PreviousPicture();
    void PrepareExit();
    // A refused exit: the next exit captures the frames again.
    void CancelPreparedExit() { ExitPrepared = false; }
    TShow* FirstShow() const { return LastShowIndex >= 0 ? Shows[0].get() : nullptr; }

private:
    void InitShowEnvironment();
    bool AskEveryShow(bool (TShow::*Request)());
    void SetWallpaperFromLastFrames();
    void Teardown(std::exception_ptr* FirstError) noexcept;

    TShowClass ShowClass;
    TScreenPlan Plan;
    bool FullScreen = false;
    std::unique_ptr<TGlobalState> GlobalState;
    std::unique_ptr<TGlobalSettings> OwnGlobalSettings;
    TGlobalSettings* GlobalSettings = nullptr;
    std::unique_ptr<TSettings> OwnSettings;
    TSettings* Settings = nullptr;
    std::unique_ptr<TShowSyncronizer> Syncronizer;
    std::unique_ptr<TShow> Shows[MaxShows];
    int32_t LastShowIndex = -1;
    bool ExitPrepared = false;
    bool Starting = false;  // ShowsStarting ran: ShowsFinished is due
    bool TornDown = false;
};

// The running show, or null. Set once the run is built, cleared when its
// tear-down starts.
extern std::atomic<TMainShow*> MainShow;

// What the settings dialog lends a run started from it; empty until the
// dialog exists.
extern TSettings* (*GetDialogSettingsHook)();
extern HWND (*GetDialogWindowHook)();

// Builds a run, runs its main loop and frees it. ParentWnd: the preview's
// parent window, null for a full-screen show. Main thread only; errors reach
// the caller.
void RunShow(HWND ParentWnd, bool FromDialog);
// The main loop: until every show has finished; then the watchdog ends and
// the run is freed.
void RunMainLoop(TMainShow& Show);

void StopAllShows(bool Flag);
void SetShowPaused(bool Flag);
bool NextPicture();
bool PreviousPicture();
void PrepareExit();
void CancelPreparedExit();
// "nomsh" while no show runs.
int32_t MainShowGetRunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex);
bool MainShowIsShowWindow(HWND Wnd);
bool MainShowAllStarted();
std::string DescribeShows();
// The cover windows' messages, handled by the first show as its own.
LRESULT MainShowWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Clears MainShow, then tears the run down and frees it.
void FreeMainShow();
