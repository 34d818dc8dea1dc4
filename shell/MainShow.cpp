/*
 * A run is built, looped and torn down here on the main thread, while each show draws on a render
 * thread of its own. RunShow creates the run, publishes it in MainShow and enters RunMainLoop,
 * which pumps messages until all shows have finished and then calls FreeMainShow. The free
 * routines reach the run through that atomic pointer, so they find none while it is being built or
 * torn down. Stopping is by flags that the tear-down sets before it waits for the threads. An
 * error in the loop leaves the run published; an error during the build tears it down at once.
 */
#include "shell/MainShow.h"

#include "imaging/Bitmap.h"
#include "imaging/plugins/PluginManager.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/RegistryAndFileSettingsSaver.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/ShowSyncronizer.h"
#include "services/Boundary.h"
#include "services/DataPath.h"
#include "services/Errors.h"
#include "services/Globals.h"
#include "services/LogWriter.h"
#include "services/ProgramKey.h"
#include "services/Watchdog.h"
#include "shell/CoverWindow.h"
#include "shell/ShowScreenSaver.h"
#include "shell/Wallpaper.h"

#include <vector>

std::atomic<TMainShow*> MainShow{nullptr};
TSettings* (*GetDialogSettingsHook)() = nullptr;
HWND (*GetDialogWindowHook)() = nullptr;

namespace {
// The settings dialog's window, 0 when there is none.
HWND DialogWindow() { return GetDialogWindowHook ? GetDialogWindowHook() : nullptr; }
}  // namespace

namespace {

// Runs one tear-down step; its error is kept when it is the first.
template <typename Fn>
void Step(std::exception_ptr* FirstError, Fn&& Body) noexcept
{
    // An exception ends only its own step, so the following steps still run. With a null
    // FirstError, as from the destructor, the error is only logged; otherwise the first is stored
    // and later ones are logged.
    try {
        Body();
    } catch (...) {
        if (FirstError && !*FirstError)
            *FirstError = std::current_exception();
        else
            WriteLog("error while a show was torn down");
    }
}

}  // namespace

const TShowClass& ShowScreenSaverClass()
{
    static const TShowClass Class{CreateShow<TShowScreenSaver>, TShowScreenSaver::ShowsStarting,
                                  TShowScreenSaver::ShowsFinished};
    return Class;
}

TMainShow::~TMainShow()
{
    // Reached without Destroy when Create has thrown halfway, so Teardown has to cope with members
    // that are still null.
    if (!TornDown)
        Teardown(nullptr);
}

void TMainShow::Create(const TShowClass& Class, HWND ParentWnd, bool FromDialog)
{
    // InitShowEnvironment calls the class's ShowsStarting hook, so the class must be stored before
    // that.
    ShowClass = Class;
    FullScreen = ParentWnd == nullptr;
    GlobalState = std::make_unique<TGlobalState>();
    GlobalState->SetFullScreen(FullScreen);
    GlobalState->SetFromDialog(FromDialog);
    GlobalState->CaptionsAllowed = FullScreen;
    // The dialog lends its settings: OwnSettings and OwnGlobalSettings stay empty, and the
    // tear-down neither stores nor frees what the dialog owns.
    if (FromDialog) {
        Settings = GetDialogSettingsHook ? GetDialogSettingsHook() : nullptr;
        if (!Settings)
            myExcept("nodlgsettings");
        GlobalSettings = Settings->GlobalSettings;
    } else {
        InitGlobals();
        OwnGlobalSettings = CreateSettings<TGlobalSettings>();
        OwnGlobalSettings->SetSaver(
            std::make_unique<TRegistryAndFileSettingsSaver>(HKEY_CURRENT_USER, ProgramKeyPath, GetDataPath()));
        OwnGlobalSettings->Load();
        GlobalSettings = OwnGlobalSettings.get();
        ReinitPlugins();
    }
    // Needs GlobalSettings from either branch above, and fills Plan and LastMonitor for the loop
    // below.
    InitShowEnvironment();
    LastShowIndex = -1;
    if (!FromDialog) {
        OwnSettings = CreateSettings<TSettings>(GlobalSettings);
        OwnSettings->Load();
        OwnSettings->CreatePicList(SupportedExtensions);
        Settings = OwnSettings.get();
    }
    LogSettings(GlobalSettings, Settings);
    // The loop counts monitors, while LastShowIndex counts shows without gaps. With monitors 0 and
    // 2 used out of three, monitor 1 gets a cover, monitor 2 becomes Shows[1], and LastShowIndex
    // ends at 1, which matches a ShowCount of 2.
    for (int32_t i = 0; i <= LastMonitor; ++i) {
        if (!Plan.Used[i]) {
            CreateBlackWindow(i);
            continue;
        }
        auto State = std::make_unique<TState>(GlobalState.get(), Settings);
        State->SetMonitor(i);
        // Raised before the slot is filled: if making the show throws, the last slot stays null,
        // which is why the loops over Shows test each entry.
        ++LastShowIndex;
        Shows[LastShowIndex] = ShowClass.Create(std::move(State), ParentWnd, LastShowIndex);
    }
    if (GlobalState->ShowCount - 1 != LastShowIndex)
        myExcept("wrong shcount");
    // Every window exists and the screens are counted before any render
    // thread runs.
    Syncronizer->SetScreenCount(LastShowIndex + 1);
    for (int32_t i = 0; i <= LastShowIndex; ++i)
        Shows[i]->StartThread();
    StartWatchdog(ParentWnd, false, !FullScreen);
}

void TMainShow::InitShowEnvironment()
{
    Plan = PlanScreens(FullScreen, GlobalSettings->mon, Monitors.Count());
    LastMonitor = Plan.LastMonitor;
    GlobalState->ShowCount = Plan.ShowCount;
    ExitPrepared = false;
    WatchMainThread(nullptr);
    // TMainShow owns the object; GlobalState gets only a raw pointer to it.
    Syncronizer = std::make_unique<TShowSyncronizer>(GlobalSettings->allmon, GlobalState->Stopping);
    GlobalState->Syncronizer = Syncronizer.get();
    GlobalState->DDrawAllowed = false;
    // Set before the hook runs, so ShowsFinished is still called when ShowsStarting throws
    // partway.
    Starting = true;
    ShowClass.ShowsStarting(GlobalState.get(), GlobalSettings);
}

void TMainShow::Destroy()
{
    if (TornDown)
        return;
    // The error is rethrown only after Teardown has returned, when the remaining steps have had
    // their turn. A second call finds TornDown set and does nothing.
    std::exception_ptr FirstError;
    Teardown(&FirstError);
    if (FirstError)
        std::rethrow_exception(FirstError);
}

void TMainShow::Teardown(std::exception_ptr* FirstError) noexcept
{
    // Set first, so that the destructor does not start a second tear-down after Destroy.
    TornDown = true;
    // A run cut short by an error still has render threads: they end first,
    // so that nothing below is freed under them.
    bool AllEnded = true;
    Step(FirstError, [&] {
        // All stop flags are set before the first wait, so the threads wind down side by side
        // instead of one after another.
        StopAllShows(true);
        for (int32_t i = 0; i <= LastShowIndex; ++i)
            if (Shows[i] && Shows[i]->GetThreadHandle() && !Shows[i]->WaitForThread())
                AllEnded = false;
    });
    // The position in the picture order and the picture list come first: a
    // failing wallpaper must not lose them.
    Step(FirstError, [&] {
        if (GlobalState && GlobalState->SharedFrameManager)
            GlobalState->SharedFrameManager->SavePrev();
    });
    Step(FirstError, [&] {
        // A run of the settings dialog never stores the dialog's list: its
        // Cancel must still undo the changes.
        if (OwnSettings && FullScreen && LastShowIndex >= 0)
            OwnSettings->SavePicListIfUnchanged();
    });
    // Must come before the shows are freed, since the frames hang on their states. It is skipped
    // while a render thread may still be using a frame.
    if (AllEnded)
        Step(FirstError, [&] { SetWallpaperFromLastFrames(); });
    Step(FirstError, [&] {
        for (int32_t i = 0; i <= LastShowIndex; ++i)
            Shows[i].reset();
        // MainShow is already null here, whether the build failed or FreeMainShow began the
        // tear-down. MainShowWndProc therefore gives each WM_CLOSE to DefWindowProcA, which
        // destroys the cover.
        CloseBlackWindows();
        // From here on FirstShow answers null and the loops over Shows run zero times.
        LastShowIndex = -1;
        if (GlobalState)
            GlobalState->CaptionsAllowed = false;
    });
    Step(FirstError, [&] {
        if (Starting) {
            // Cleared before the call, so a throwing hook is not called again.
            Starting = false;
            ShowClass.ShowsFinished(GlobalState.get(), GlobalSettings);
        }
    });
    Step(FirstError, [&] {
        // RunMainLoop has normally stopped the watchdog already; this covers a run that failed
        // while being built. If it still exists after the stop, that is an error.
        if (!WatchdogNotStarted())
            StopWatchdog();
        if (!WatchdogNotStarted())
            myExcept("chthread exists");
    });
    // release() gives up ownership without deleting, so these four objects stay allocated until
    // the process ends.
    if (!AllEnded) {
        // A render thread that did not end may still read the run.
        (void)GlobalState.release();
        (void)OwnSettings.release();
        (void)OwnGlobalSettings.release();
        (void)Syncronizer.release();
        return;
    }
    // OwnSettings was built on the global settings, so it goes before them.
    OwnSettings.reset();
    OwnGlobalSettings.reset();
    GlobalState.reset();
    Syncronizer.reset();
}

void TMainShow::SetWallpaperFromLastFrames()
{
    // GlobalSettings is still null when the build failed before any settings were found.
    if (!GlobalSettings || !GlobalSettings->Wallpaper || !FullScreen)
        return;
    std::vector<TWallpaperFrame> Frames;
    for (int32_t i = 0; i <= LastShowIndex; ++i) {
        if (!Shows[i])
            continue;
        const TState& S = Shows[i]->GetState();
        Frames.push_back({S.LastFrame, S.Left, S.Top, S.Width, S.Height});
    }
    // The virtual screen's origin can be negative: with a 1920-pixel-wide monitor left of the
    // primary one, SM_XVIRTUALSCREEN is -1920.
    std::unique_ptr<TBitmap> Bitmap =
        ComposeWallpaper(Frames, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // Frames holds the same bitmap pointers, so they may be deleted only once the wallpaper is
    // composed. Nulling them keeps later code from following a freed pointer.
    for (int32_t i = 0; i <= LastShowIndex; ++i) {
        if (!Shows[i])
            continue;
        TState& S = Shows[i]->GetState();
        delete S.LastFrame;
        S.LastFrame = nullptr;
    }
    if (Bitmap)
        SetWallpaper(*Bitmap);
    // A sent WM_PAINT paints nothing (the update region is empty): the dialog
    // and its pages are invalidated and painted at once instead.
    if (HWND Dialog = DialogWindow())
        RedrawWindow(Dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

int32_t TMainShow::GetRunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex) const
{
    ThreadHandle = nullptr;
    ScreenIndex = -1;
    // The outputs describe the first unfinished show only, while the result counts all of them. If
    // Shows[1] and Shows[2] still run, the handle and screen come from Shows[1] and the result is
    // 2. With none running they stay null and -1.
    int32_t Count = 0;
    for (int32_t i = 0; i <= LastShowIndex; ++i) {
        const TShow* Show = Shows[i].get();
        if (!Show || Show->IsFinished())
            continue;
        if (Count++ == 0) {
            ThreadHandle = Show->GetThreadHandle();
            ScreenIndex = Show->GetState().Screen;
        }
    }
    return Count;
}

bool TMainShow::IsShowWindow(HWND Wnd) const
{
    for (int32_t i = 0; i <= LastShowIndex; ++i)
        if (Shows[i] && Shows[i]->GetWnd() == Wnd)
            return true;
    return IsBlackWindow(Wnd);
}

bool TMainShow::AllShowsFinished() const
{
    // A run without shows counts as finished.
    for (int32_t i = 0; i <= LastShowIndex; ++i)
        if (Shows[i] && !Shows[i]->IsFinished())
            return false;
    return true;
}

bool TMainShow::AllShowsStarted() const
{
    for (int32_t i = 0; i <= LastShowIndex; ++i)
        if (Shows[i] && !Shows[i]->GetState().Started)
            return false;
    return true;
}

void TMainShow::StopAllShows(bool Flag)
{
    // Stopping cannot be taken back, so false is refused.
    if (!Flag)
        myExcept("why");
    for (int32_t i = 0; i <= LastShowIndex; ++i)
        if (Shows[i])
            Shows[i]->GetState().SetInterrupt(true);
    if (GlobalState)
        GlobalState->SetStopping(true);
}

std::string TMainShow::Describe() const
{
    std::string Text;
    for (int32_t i = 0; i <= LastShowIndex; ++i) {
        if (!Shows[i])
            continue;
        if (!Text.empty())
            Text += ",";
        Text += Shows[i]->Describe();
    }
    return Text;
}

// Request selects which TShow method is called on each screen. The answer is true when no screen
// refused, and so also when there are no shows.
bool TMainShow::AskEveryShow(bool (TShow::*Request)())
{
    // Every screen is asked, even after one has refused.
    bool All = true;
    for (int32_t i = 0; i <= LastShowIndex; ++i)
        if (Shows[i] && !(Shows[i].get()->*Request)())
            All = false;
    return All;
}

bool TMainShow::NextPicture() { return AskEveryShow(&TShow::RequestNext); }

bool TMainShow::PreviousPicture() { return AskEveryShow(&TShow::RequestPrevious); }

void TMainShow::PrepareExit()
{
    // These are the conditions under which SetWallpaperFromLastFrames works, plus a guard:
    // repeated calls request nothing more until CancelPreparedExit clears ExitPrepared.
    if (!GlobalSettings || !GlobalSettings->Wallpaper || !FullScreen || ExitPrepared)
        return;
    ExitPrepared = true;
    for (int32_t i = 0; i <= LastShowIndex; ++i)
        if (Shows[i])
            Shows[i]->GetState().CaptureRequested = true;
}

void RunShow(HWND ParentWnd, bool FromDialog)
{
    if (MainShow.load())
        myExcept("show runs");
    // Installed before Create, which may already make cover windows. Until MainShow is set, their
    // messages end in DefWindowProcA.
    SetCoverWindowHandler(MainShowWndProc);
    // The unique_ptr tears the run down if Create throws. After release, MainShow is the only
    // owner and FreeMainShow has to free the run.
    auto Show = std::make_unique<TMainShow>();
    Show->Create(ShowScreenSaverClass(), ParentWnd, FromDialog);
    MainShow = Show.release();
    RunMainLoop(*MainShow.load());
}

void RunMainLoop(TMainShow& Show)
{
    try {
        MSG Msg;
        // A run started from the settings dialog runs inside the dialog's
        // message handling: Tab and the arrow keys keep moving the focus there.
        const HWND Dialog = DialogWindow();
        // WM_QUIT gives 0 and a failure gives -1; both leave the loop, and the check after it
        // raises an error if shows are still running.
        while (GetMessageA(&Msg, nullptr, 0, 0) > 0) {
            // IsDialogMessageA dispatches what it accepts, so such a message must not be
            // dispatched again.
            if (!Dialog || !IsDialogMessageA(Dialog, &Msg)) {
                TranslateMessage(&Msg);
                DispatchMessageA(&Msg);
            }
            RaiseHeldError();
            // Tested only after a message, so the loop ends with the first message handled after
            // the last show has finished.
            if (Show.AllShowsFinished())
                break;
        }
        if (!Show.AllShowsFinished())
            myExcept("exit main thread when not finalized");
    } catch (...) {
        // The error ends the process through the crash report; the screens
        // stop drawing meanwhile, and the run stays for the report to describe.
        Show.StopAllShows(true);
        throw;
    }
    WatchUnregisterMain();
    StopWatchdog();
    // Show is deleted by this call, so the reference must not be used afterwards.
    FreeMainShow();
}

void StopAllShows(bool Flag)
{
    if (TMainShow* Show = MainShow.load())
        Show->StopAllShows(Flag);
    else if (!Flag)
        myExcept("why");
}

void SetShowPaused(bool Flag)
{
    if (TMainShow* Show = MainShow.load()) {
        // The pause flag lives in the GlobalState that all shows share, so reaching it through the
        // first show pauses every screen.
        if (TShow* First = Show->FirstShow())
            First->GetState().GlobalState->SetPaused(Flag);
    }
}

bool NextPicture()
{
    TMainShow* Show = MainShow.load();
    return Show && Show->NextPicture();
}

bool PreviousPicture()
{
    TMainShow* Show = MainShow.load();
    return Show && Show->PreviousPicture();
}

void PrepareExit()
{
    if (TMainShow* Show = MainShow.load())
        Show->PrepareExit();
}

void CancelPreparedExit()
{
    if (TMainShow* Show = MainShow.load())
        Show->CancelPreparedExit();
}

int32_t MainShowGetRunningShows(HANDLE& ThreadHandle, int32_t& ScreenIndex)
{
    TMainShow* Show = MainShow.load();
    if (!Show)
        myExcept("nomsh");
    return Show->GetRunningShows(ThreadHandle, ScreenIndex);
}

bool MainShowIsShowWindow(HWND Wnd)
{
    TMainShow* Show = MainShow.load();
    return Show && Show->IsShowWindow(Wnd);
}

bool MainShowAllStarted()
{
    TMainShow* Show = MainShow.load();
    return Show && Show->AllShowsStarted();
}

std::string DescribeShows()
{
    TMainShow* Show = MainShow.load();
    return Show ? Show->Describe() : std::string();
}

LRESULT MainShowWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // An exception must not cross the system's message dispatch, so it is caught inside and 0 is
    // returned.
    return HoldingErrors(
        [&] {
            TMainShow* Show = MainShow.load();
            TShow* First = Show ? Show->FirstShow() : nullptr;
            return First ? First->WndProc(Wnd, Msg, WParam, LParam) : DefWindowProcA(Wnd, Msg, WParam, LParam);
        },
        LRESULT(0));
}

void FreeMainShow()
{
    // The pointer is cleared before the tear-down, so messages sent during it find no run. The
    // local unique_ptr still frees the object when Destroy raises, and a second call finds null
    // and does nothing.
    std::unique_ptr<TMainShow> Show(MainShow.exchange(nullptr));
    if (Show)
        Show->Destroy();
}
