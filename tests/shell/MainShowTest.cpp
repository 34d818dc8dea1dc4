// Whole show runs inside the test process on the harness's display: the run is
// built, its main loop runs, and timers on the main thread act on it the way
// the user and the system would.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "imaging/plugins/PluginManager.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/PicList.h"
#include "model/RegistryAndFileSettingsSaver.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/ShowSyncronizer.h"
#include "services/Boundary.h"
#include "services/DataPath.h"
#include "services/Errors.h"
#include "services/Globals.h"
#include "services/ProgramKey.h"
#include "services/ThreadNames.h"
#include "shell/CoverWindow.h"
#include "shell/MainShow.h"
#include "shell/ShowScreenSaver.h"
#include "tests/support/ErrorOf.h"

namespace {

constexpr UINT FailMessage = WM_APP + 77;
constexpr UINT TickMs = 100;
// 300 ticks of 100 ms give a case about 30 seconds.
constexpr int MaxTicks = 300;  // a step that waits longer has failed (a busy machine starts Direct3D 8 slowly)

// A screensaver show whose window procedure fails on FailMessage.
class TFailingShow : public TShowScreenSaver {
public:
    using TShowScreenSaver::TShowScreenSaver;
    // Only FailMessage throws. Everything else goes to the base class, so the show starts and
    // stops as usual.
    LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) override
    {
        if (Msg == FailMessage)
            throw Exception("failed in the window");
        return TShowScreenSaver::WndProc(Wnd, Msg, WParam, LParam);
    }
};

// What the timer does on each tick once every screen has started; it answers
// true when it has finished its work.
std::function<bool()> OnStarted;
int Ticks = 0;
bool TimedOut = false;

// The timer has no window, so this runs on the main thread when its message loop dispatches
// WM_TIMER. OnStarted therefore runs between two messages of the show, never beside them.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (++Ticks > MaxTicks) {
        TimedOut = true;
        // Stopping the shows lets the loop return, so a stuck case ends and TearDown can report
        // the time limit.
        StopAllShows(true);
        return;
    }
    // An answer of false keeps OnStarted for the next tick, which is how a case waits for
    // something. After true it is cleared, so its work is not done twice.
    if (OnStarted && MainShowAllStarted() && OnStarted())
        OnStarted = nullptr;
}

HWND ShowWnd() { return WindowHandles[0]; }

// Gives each case an empty program key and a running timer, and afterwards checks that the run
// left no main show, no window and no held error. A case sets OnStarted first and then enters the
// main loop, which blocks until the show has ended.
class RunningShow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ShowMessageHook = [](const std::string&) { return IDOK; };
        OpenErrorPageHook = [](int32_t) { return true; };
        RegisterImagePluginsHook = RegisterImagePlugins;
        CreateThreadTable("Main");
        InitMonitors();
    }

    void SetUp() override
    {
        // Without the key no settings carry over from an earlier case. A missing key is fine, as
        // on the very first run.
        const LONG R = RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
        ASSERT_TRUE(R == ERROR_SUCCESS || R == ERROR_FILE_NOT_FOUND) << R;
        Ticks = 0;
        TimedOut = false;
        // With no window the system ignores the id passed in and returns its own, which KillTimer
        // needs later.
        Timer = SetTimer(nullptr, 0, TickMs, Tick);
        ASSERT_NE(Timer, 0u);
    }

    void TearDown() override
    {
        KillTimer(nullptr, Timer);
        // The function may refer to locals of the case that no longer exist here, so it is dropped
        // once the timer can no longer call it.
        OnStarted = nullptr;
        EXPECT_FALSE(TimedOut) << "the run was stopped by the test's time limit";
        EXPECT_EQ(MainShow.load(), nullptr);
        EXPECT_EQ(ShowWnd(), nullptr);
        EXPECT_FALSE(DropHeldError());
    }

    UINT_PTR Timer = 0;
};

TEST_F(RunningShow, ALetterKeyEndsTheShowAndTheRunIsFreed)
{
    HWND Seen = nullptr;
    OnStarted = [&] {
        Seen = ShowWnd();
        // Posted, so the key passes through the show's message loop after the timer callback has
        // returned, as a real key would.
        PostMessageA(Seen, WM_KEYDOWN, 'A', 0);
        return true;
    };
    RunShow(nullptr, false);
    ASSERT_NE(Seen, nullptr);
    EXPECT_FALSE(IsWindow(Seen));
    EXPECT_FALSE(MainShowAllStarted());
    EXPECT_EQ(DescribeShows(), "");
}

TEST_F(RunningShow, TheRunAnswersForItsScreensWhileItRuns)
{
    std::string Described;
    // The start values differ from the expected 1 and 0, so a call that fills in nothing is
    // noticed.
    int32_t Running = -1;
    int32_t Screen = -2;
    HANDLE Thread = nullptr;
    std::string ThreadName;
    OnStarted = [&] {
        // A screen counts as started once its engine exists, a moment before
        // its render thread publishes the engine for descriptions.
        Described = DescribeShows();
        if (Described.find("(nil)") != std::string::npos)
            return false;
        Running = MainShowGetRunningShows(Thread, Screen);
        // The thread table is searched by id, while the run hands out a handle. If the id is not
        // found, ThreadName stays empty and the comparison at the end fails.
        const DWORD Id = GetThreadId(Thread);
        if (TMyThreads* Table = Threads.load()) {
            const int32_t Index = Table->IndexOf(Id);
            if (Index >= 0)
                ThreadName = Table->Item(Index).Name;
        }
        EXPECT_TRUE(MainShowIsShowWindow(ShowWnd()));
        EXPECT_FALSE(MainShowIsShowWindow(GetDesktopWindow()));
        // Stopped last, because the questions above need a run that is still going.
        StopAllShows(true);
        return true;
    };
    RunShow(nullptr, false);
    // A default show draws through Direct3D 8, which the description names.
    EXPECT_EQ(Described, std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "(D3D8)");
    EXPECT_EQ(Running, 1);
    EXPECT_EQ(Screen, 0);
    EXPECT_NE(Thread, nullptr);
    EXPECT_EQ(ThreadName, "Show 0");
}

TEST_F(RunningShow, AShowInsideAChildWindowAtAnOffsetTakesThatWindowsSizeAndDrawsThroughDirect3D8)
{
    // As in the settings dialog's effect panel: a top-level window, a panel
    // inside it away from its origin, the show window inside the panel.
    WNDCLASSA C = {};
    C.lpfnWndProc = DefWindowProcA;
    C.hInstance = GetModuleHandleA(nullptr);
    C.lpszClassName = "VantoluxShowHostTest";
    RegisterClassA(&C);  // a second registration fails harmlessly
    // A popup without a frame has its client area at its own corner, so the panel's offset adds
    // directly to the host's position.
    HWND Host = CreateWindowExA(0, C.lpszClassName, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 30, 500, 400,
                                nullptr, nullptr, C.hInstance, nullptr);
    HWND Panel = CreateWindowExA(0, C.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 117, 63, 300, 225,
                                 Host, nullptr, C.hInstance, nullptr);
    ASSERT_NE(Panel, nullptr);
    std::string Described;
    RECT Placed = {};
    OnStarted = [&] {
        Described = DescribeShows();
        if (Described.find("(nil)") != std::string::npos)
            return false;
        // Read before the stop, while the show window still exists.
        GetWindowRect(ShowWnd(), &Placed);
        StopAllShows(true);
        return true;
    };
    RunShow(Panel, false);
    // Destroys the panel too, as its child; it has to wait until the run inside the panel is over.
    DestroyWindow(Host);
    EXPECT_EQ(Described, "300x225(D3D8)");
    // The panel's corner on the screen is 40 + 117 = 157 across and 30 + 63 = 93 down. A show
    // placed without regard to the offset would miss these values.
    EXPECT_EQ(Placed.left, 40 + 117);
    EXPECT_EQ(Placed.top, 30 + 63);
    EXPECT_EQ(Placed.right - Placed.left, 300);
}

TEST_F(RunningShow, AUsersCloseLeavesTheWindowToTheRenderThread)
{
    bool AliveAfterClose = false;
    OnStarted = [&] {
        HWND Wnd = ShowWnd();
        // Sent, not posted: the close has been handled in full when the call returns, so the next
        // check sees the state right after it.
        SendMessageA(Wnd, WM_CLOSE, 0, 0);
        // The close stopped the screens; the window stays until its render
        // thread has let go of it.
        AliveAfterClose = IsWindow(Wnd) && IsWindowVisible(Wnd);
        return true;
    };
    RunShow(nullptr, false);
    EXPECT_TRUE(AliveAfterClose);
}

TEST_F(RunningShow, AnErrorInAWindowProcedureReachesTheLoopsCaller)
{
    auto Run = std::make_unique<TMainShow>();
    // RunShow takes no show class, so the case builds the run itself: its own creator joined with
    // the screen saver's start and finish functions.
    const TShowClass Failing{CreateShow<TFailingShow>, TShowScreenSaver::ShowsStarting, TShowScreenSaver::ShowsFinished};
    Run->Create(Failing, nullptr, false);
    // The unique_ptr owns the run while Create can still throw. From here the global holds it, and
    // FreeMainShow has to be called.
    MainShow = Run.release();
    OnStarted = [] {
        PostMessageA(ShowWnd(), FailMessage, 0, 0);
        return true;
    };
    EXPECT_EQ(ErrorOf([] { RunMainLoop(*MainShow.load()); }), "failed in the window");
    // The screens were told to stop; the tear-down waits for them.
    FreeMainShow();
}

TEST_F(RunningShow, QuitBeforeTheScreensFinishedIsAnInternalError)
{
    auto Run = std::make_unique<TMainShow>();
    Run->Create(ShowScreenSaverClass(), nullptr, false);
    MainShow = Run.release();
    OnStarted = [] {
        // Puts WM_QUIT into the loop although nobody has told the screens to stop, which is the
        // state the loop must refuse.
        PostQuitMessage(0);
        return true;
    };
    EXPECT_EQ(ErrorOf([] { RunMainLoop(*MainShow.load()); }), "exit main thread when not finalized");
    // The loop threw and left the run in place; TearDown expects the global to be null.
    FreeMainShow();
}

TEST_F(RunningShow, ARunOfTheDialogLeavesTheDialogsListUnsaved)
{
    InitGlobals();
    auto Global = CreateSettings<TGlobalSettings>();
    Global->SetSaver(
        std::make_unique<TRegistryAndFileSettingsSaver>(HKEY_CURRENT_USER, ProgramKeyPath, GetDataPath()));
    auto Dialog = CreateSettings<TSettings>(Global.get());
    Dialog->CreatePicList(SupportedExtensions);
    // Marks the list as changed, so that there would be something to save. The file is deleted
    // below, so one found after the run must have been written by it.
    Dialog->PicList->Modified = true;
    const std::string ListFile = Dialog->PicListFileName;
    DeleteFileA(ListFile.c_str());
    // A static can be used in the hook's lambda without a capture.
    static TSettings* Lent;
    Lent = Dialog.get();
    GetDialogSettingsHook = [] { return Lent; };
    OnStarted = [] {
        PostMessageA(ShowWnd(), WM_LBUTTONDOWN, 0, 0);
        return true;
    };
    RunShow(nullptr, true);
    // Cleared before Dialog is destroyed at the end of the case, so the hook cannot hand out a
    // dangling pointer.
    GetDialogSettingsHook = nullptr;
    EXPECT_EQ(GetFileAttributesA(ListFile.c_str()), INVALID_FILE_ATTRIBUTES) << ListFile;
    // The change is still pending: the run neither saved the list nor marked it as saved.
    EXPECT_TRUE(Dialog->PicList->Modified);
}

// The settings dialog's stand-in: a window with two buttons; the first counts
// the keys it is handed and the second the times it gets the focus.
int KeysToFirst = 0;
int FocusToSecond = 0;
// The procedure both buttons had before; they share one window class, so one pointer serves for
// both.
WNDPROC ButtonProc = nullptr;
HWND FirstButton = nullptr;
HWND SecondButton = nullptr;
LRESULT CALLBACK CountingButton(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Wnd == FirstButton && Msg == WM_KEYDOWN)
        ++KeysToFirst;
    if (Wnd == SecondButton && Msg == WM_SETFOCUS)
        ++FocusToSecond;
    // A replaced procedure must be called through CallWindowProcA, since the value SetWindowLongA
    // returned may be a handle and not a plain function address.
    return CallWindowProcA(ButtonProc, Wnd, Msg, WParam, LParam);
}

TEST_F(RunningShow, TabMovesTheFocusInTheDialogWhileARunFromItShows)
{
    InitGlobals();
    auto Global = CreateSettings<TGlobalSettings>();
    Global->SetSaver(
        std::make_unique<TRegistryAndFileSettingsSaver>(HKEY_CURRENT_USER, ProgramKeyPath, GetDataPath()));
    auto Settings = CreateSettings<TSettings>(Global.get());
    Settings->CreatePicList(SupportedExtensions);
    static TSettings* Lent;
    static HWND Dialog;
    Lent = Settings.get();
    // The buttons inside carry WS_TABSTOP, so Tab has a first and a second stop to move between.
    Dialog = CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(Dialog);
    FirstButton = CreateWindowExA(0, "BUTTON", "1", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20, Dialog, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    SecondButton = CreateWindowExA(0, "BUTTON", "2", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 30, 50, 20, Dialog,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    ButtonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(FirstButton, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(CountingButton)));
    SetWindowLongA(SecondButton, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(CountingButton));
    KeysToFirst = 0;
    FocusToSecond = 0;
    GetDialogSettingsHook = [] { return Lent; };
    GetDialogWindowHook = [] { return Dialog; };
    OnStarted = [] {
        // While both counters are zero, each tick sets the focus and posts a Tab again. Either
        // counter ends the waiting: the second button's when the focus moved, the first's when Tab
        // arrived as an ordinary key. The wrong outcome thus fails on the checks below and not on
        // the time limit.
        if (FocusToSecond == 0 && KeysToFirst == 0) {
            SetFocus(FirstButton);
            PostMessageA(FirstButton, WM_KEYDOWN, VK_TAB, 0);
            return false;
        }
        PostMessageA(ShowWnd(), WM_LBUTTONDOWN, 0, 0);
        return true;
    };
    RunShow(nullptr, true);
    GetDialogSettingsHook = nullptr;
    GetDialogWindowHook = nullptr;
    DestroyWindow(Dialog);
    EXPECT_EQ(KeysToFirst, 0);
    EXPECT_GE(FocusToSecond, 1);
}

TEST_F(RunningShow, TheMonitorPoweringOffPausesTheShowUntilTheMouseMoves)
{
    // The low four bits of a system command are the system's own: 0xF172 is
    // the monitor-power command as much as 0xF170.
    struct TStep {
        // Command and Arg are used only when Mouse is false. Paused is the state expected after
        // the step, for both pause flags.
        WPARAM Command;
        LPARAM Arg;
        bool Mouse;
        bool Paused;
    };
    static const TStep Steps[] = {
        {0xF172, 2, false, true},  // off: paused
        {0, 0, true, false},       // a mouse move resumes
        {0xF170, 2, false, true},  // off again
        {0xF17F, -1, false, false},  // on: resumes
    };
    std::string Seen;
    OnStarted = [&] {
        TGlobalState& Global = *MainShow.load()->FirstShow()->GetState().GlobalState;
        // Starts at point (16, 16); the mouse step adds one to each half, giving (17, 17), so the
        // position really changes.
        LPARAM Where = 0x00100010;
        for (const TStep& S : Steps) {
            if (S.Mouse)
                SendMessageA(ShowWnd(), WM_MOUSEMOVE, 0, Where += 0x00010001);
            else
                SendMessageA(ShowWnd(), WM_SYSCOMMAND, S.Command, S.Arg);
            // One sign per step, so the position of a minus names the step that failed: "+-++"
            // would mean that the mouse move did not resume the show.
            Seen += (Global.Paused == S.Paused && Global.PausedByMonitorOff == S.Paused) ? '+' : '-';
        }
        StopAllShows(true);
        return true;
    };
    RunShow(nullptr, false);
    EXPECT_EQ(Seen, "++++");
}

TEST_F(RunningShow, ARunThatFailsWhileItIsBuiltLeavesNoWindowBehind)
{
    // The first screen's window exists when the second monitor turns out to
    // have no rectangle.
    Monitors.Assign({{0, 0, 640, 480}, {0, 0, 0, 0}});
    EXPECT_EQ(ErrorOf([] { RunShow(nullptr, false); }), "Incorrect monitor1 rect.");
    InitMonitors();
    // Searches by class name, because the handle of the first screen's window is not known here.
    EXPECT_EQ(FindWindowA(ShowWindowClassName, nullptr), nullptr);
    EXPECT_EQ(MainShow.load(), nullptr);
}

TEST(ShowWindowClass, AWindowWithoutItsHandlerRecordFailsWithTheHeldError)
{
    RegisterShowWindowClass();
    TWindowHandlerParams Wrong;
    // Any value other than CheckValue marks the record as not the handler's own, and creating the
    // window must then fail.
    Wrong.Check = TWindowHandlerParams::CheckValue + 1;
    HWND Wnd = CreateWindowExA(0, ShowWindowClassName, ShowWindowCaption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), &Wrong);
    EXPECT_EQ(Wnd, nullptr);
    EXPECT_EQ(ErrorOf([] { RaiseHeldError(); }), "winparcheck");
    // Raising the held error also clears it, so a second call finds nothing to throw.
    EXPECT_EQ(ErrorOf([] { RaiseHeldError(); }), "(none)");
}

// Needs no fixture, only that no run exists. Most routines then return quietly, but
// StopAllShows(false) and MainShowGetRunningShows treat the missing run as an error.
TEST(NoRunningShow, TheRoutinesDoNothing)
{
    ASSERT_EQ(MainShow.load(), nullptr);
    StopAllShows(true);
    SetShowPaused(true);
    PrepareExit();
    EXPECT_FALSE(NextPicture());
    EXPECT_FALSE(PreviousPicture());
    EXPECT_FALSE(MainShowAllStarted());
    EXPECT_FALSE(MainShowIsShowWindow(GetDesktopWindow()));
    EXPECT_EQ(DescribeShows(), "");
    EXPECT_EQ(ErrorOf([] { StopAllShows(false); }), "why");
    HANDLE Thread = nullptr;
    int32_t Screen = 0;
    EXPECT_EQ(ErrorOf([&] { MainShowGetRunningShows(Thread, Screen); }), "nomsh");
}

}  // namespace
