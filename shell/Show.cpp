/*
 * Runs one screen of a show across two threads. The main thread creates the window and then starts
 * the render thread, which needs that window to draw into. The render thread runs the effect
 * manager, posts WM_CLOSE to its window, polls until the window is gone and only then sets
 * Finished. RenderDone tells the window procedure that a close comes from the render thread and
 * not from the user. EffectManager exists only while the manager runs, and other threads reach it
 * under ManagerLock.
 */
#include "shell/Show.h"

#include "imaging/Bitmap.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/EffectManagerEngineChain.h"
#include "rendering/EffectManagerSlideshow.h"
#include "rendering/loaders/ShowFrameLoaders.h"
#include "rendering/ShowSyncronizer.h"
#include "services/Boundary.h"
#include "services/Errors.h"
#include "services/LogWriter.h"
#include "services/RunStatistics.h"
#include "services/ThreadNames.h"
#include "services/ThreadState.h"
#include "services/Watchdog.h"
#include "shell/MainShow.h"
#include "shell/Monitors.h"
#include "shell/ScreenSaverPassword.h"

#include <string>

namespace {

TSlideshowServices ShowServices()
{
    // Filled anew on each call, so every render thread hands its manager a services struct of its
    // own.
    TSlideshowServices Services;
    Services.Engines = ProgramEngineChain();
    Services.FrameLoaders = ProgramFrameLoaders();
    return Services;
}

}  // namespace

TShow::TShow(std::unique_ptr<TState> TheState, HWND TheParentWnd, int32_t Index)
    : State(std::move(TheState)), ParentWnd(TheParentWnd)
{
    if (!State)
        myExcept("null_state");
    State->SetScreen(Index);
    State->Started = false;
}

TShow::~TShow()
{
    try {
        const int32_t Screen = State->Screen;
        // A screen torn down before its render thread ended (an error cut the
        // run short, perhaps before the thread started) still has its window:
        // the thread is stopped and the window, which it waits for, goes.
        if (!Finished)
            State->SetInterrupt(true);
        // Windows lets only the creating thread destroy a window, so the destructor belongs on the
        // thread that called InitWindow. Once the window is gone, the polling loop in
        // ThreadExecute can end.
        if (Wnd && IsWindow(Wnd))
            DestroyWindow(Wnd);
        if (ThreadHandle && !WaitForThread()) {
            // The thread may still use the screen: leave it to the process's end.
            WriteLog("Show " + std::to_string(Screen) + " did not end");
            (void)State.release();
            ThreadHandle.Release();
        }
        // Cleared only while the slot still points here, so another show registered under the same
        // index keeps its entry.
        if (WindowHandlers[Screen] == this)
            ClearShowWindowSlot(Screen);
        // LastFrame is a raw pointer and is freed by hand. State is null here when the wait above
        // failed; the frame then stays with the thread that may still use it.
        if (State) {
            delete State->LastFrame;
            State->LastFrame = nullptr;
        }
    } catch (...) {
        // Nothing may leave a destructor; the run ends anyway.
    }
}

bool TShow::IsFullScreen() const { return State->GlobalState->FullScreen; }

void TShow::InitWindow()
{
    TMonitorRect Rect;
    Monitors.GetRect(State->Monitor, Rect);
    State->SetLeft(Rect.Left);
    State->SetTop(Rect.Top);
    State->SetWidth(Rect.Right - Rect.Left);
    State->SetHeight(Rect.Bottom - Rect.Top);
    // Four zero edges count as a failed lookup. A monitor at the origin passes, because its Right
    // and Bottom are not 0.
    if (Rect.Left == 0 && Rect.Top == 0 && Rect.Right == 0 && Rect.Bottom == 0)
        throw Exception("Incorrect monitor" + std::to_string(State->Screen) + " rect.");
    Wnd = ImageCreate(State->Left, State->Top, State->Width, State->Height);
    if (!Wnd)
        myExcept("winh0");
    WatchMainThread(Wnd);
    WriteLog("Show window created " + std::to_string(reinterpret_cast<uintptr_t>(Wnd)));
    RememberMainWindow(static_cast<int32_t>(reinterpret_cast<intptr_t>(Wnd)), false);
    UpdateSizeFromWindow();
    WriteLog("Window created");
}

HWND TShow::ImageCreate(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    TCreateWindowParams Params;
    Params.X = Left;
    Params.Y = Top;
    Params.Width = Width;
    Params.Height = Height;
    Params.Caption = ShowWindowCaption;
    Params.Style = IsFullScreen() ? FullScreenStyle : PreviewStyle;
    Params.ExStyle = 0;
    // WM_NCCREATE arrives inside CreateWindowExA, so these fields must be complete before that
    // call. TakeCreationParams reads them through the creation parameter and raises an error
    // unless Check matches.
    HandlerParams.ScreenIndex = State->Screen;
    HandlerParams.Handler = this;
    HandlerParams.Check = TWindowHandlerParams::CheckValue;
    AdjustCreateParams(Params);
    // The result serves only the error text: for a second screen the class already exists,
    // registration fails and the window can still be created.
    const bool Registered = RegisterShowWindowClass();
    // Wipes the code a failed registration leaves behind, so that the message below does not
    // report it as the reason for a failed creation.
    SetLastError(0);
    HWND Created = CreateWindowExA(Params.ExStyle, ShowWindowClassName, Params.Caption.c_str(), Params.Style,
                                   Params.X, Params.Y, Params.Width, Params.Height, ParentWnd, nullptr,
                                   GetModuleHandleA(nullptr), &HandlerParams);
    // Read before RaiseHeldError, whose own work could change the code. An error held by the
    // window procedure is raised first, since it is the cause of the failed creation and says more
    // than the general message below.
    const DWORD Error = GetLastError();
    RaiseHeldError();
    if (!Created) {
        if (ParentWnd && !IsWindow(ParentWnd)) {
            // The display settings closed the preview before it started.
            WriteLog("Failed to create window");
            MarkCleanExit();
            ExitProcess(0);
        }
        myExcept("Get Handle in ImageCreate failed, Error = " + std::to_string(Error) + ", " +
                 std::to_string(reinterpret_cast<uintptr_t>(ParentWnd)) + ", " + (Registered ? "1" : "0") + ", " +
                 std::to_string(Width) + "x" + std::to_string(Height));
    }
    if (IsFullScreen())
        SetForegroundWindow(Created);
    return Created;
}

// The plain show keeps the defaults; an override can still change them here, before
// CreateWindowExA reads them.
void TShow::AdjustCreateParams(TCreateWindowParams&) {}

void TShow::UpdateSizeFromWindow()
{
    if (IsFullScreen())
        return;
    // GetWindowRect gives screen coordinates, so only the differences are used: a preview from 300
    // to 452 gets Left 0 and Width 152. This replaces the monitor's size that InitWindow stored
    // first.
    RECT R = {};
    GetWindowRect(Wnd, &R);
    State->SetLeft(0);
    State->SetTop(0);
    State->SetWidth(R.right - R.left);
    State->SetHeight(R.bottom - R.top);
}

void TShow::StartThread()
{
    const int32_t Screen = State->Screen;
    DWORD Id = 0;
    // The suspended start lets the thread table and the watchdog know the thread before it runs
    // its first instruction.
    ThreadHandle.Reset(CreateThread(nullptr, ThreadStackSize, &ReportingThreadEntry<ShowThreadProc>, this,
                                    CREATE_SUSPENDED, &Id));
    if (!ThreadHandle)
        myExcept("Can't Create Thread " + std::to_string(GetLastError()));
    try {
        if (TMyThreads* Table = Threads.load())
            Table->AddEx(Id, "Show " + std::to_string(Screen), Screen);
        WatchAddThread(Screen, ThreadHandle.Get());
    } catch (...) {
        // A thread left suspended could never end, and the destructor would wait the full
        // ThreadEndWaitMs for it.
        ResumeThread(ThreadHandle.Get());
        throw;
    }
    ResumeThread(ThreadHandle.Get());
}

bool TShow::WaitForThread()
{
    const DWORD Start = GetTickCount();
    for (;;) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 0x20, so 32 ms.
        const DWORD Spent = GetTickCount() - Start;
        if (Spent >= ThreadEndWaitMs)
            return false;
        HANDLE Thread = ThreadHandle.Get();
        const DWORD Result = MsgWaitForMultipleObjects(1, &Thread, FALSE, ThreadEndWaitMs - Spent, QS_ALLINPUT);
        if (Result == WAIT_OBJECT_0)
            return true;
        // With one handle, WAIT_OBJECT_0 + 1 means that messages are waiting. A timeout or a
        // failed wait ends up here and counts as not ended.
        if (Result != WAIT_OBJECT_0 + 1)
            return false;
        MSG Msg;
        // The queue is emptied completely, because the wait does not wake again for messages that
        // an earlier peek has already seen.
        while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&Msg);
            DispatchMessageA(&Msg);
        }
        if (DropHeldError())
            WriteLog("error in a window procedure during tear-down");
    }
}

DWORD ShowThreadProc(LPVOID Param)
{
    static_cast<TShow*>(Param)->ThreadExecute();
    return 0;
}

void TShow::ThreadExecute()
{
    const int32_t Screen = State->Screen;
    InitThreadState(Screen);
    TGlobalState& Global = *State->GlobalState;
    {
        std::unique_ptr<TAbstractEffectManager> Manager =
            std::make_unique<TSlideshowEffectManager>(Wnd, State.get(), ShowServices());
        {
            // The lock covers only setting and clearing the pointer, not Run, so the main thread
            // can pass requests on while the show plays. The pointer is null again before Manager
            // is destroyed at the end of the block.
            PlatformLockGuard Guard(ManagerLock);
            EffectManager = Manager.get();
        }
        Manager->Run();
        if (!State->Interrupt && Global.Syncronizer)
            Global.Syncronizer->Deregister(Screen);
        PlatformLockGuard Guard(ManagerLock);
        EffectManager = nullptr;
    }
    ShowClosing = 1;
    // Must be set before the post: otherwise WndProc could take this WM_CLOSE for the user's and
    // keep the window, and the loop below would go on waiting.
    RenderDone = true;
    PostMessageA(Wnd, WM_CLOSE, 0, 0);
    while (IsWindow(Wnd))
        SleepBeat(WindowPollMs, Screen);
    WatchRemoveThread(Screen);
    // Once Finished is set the main thread may free the run: nothing of it is
    // touched after that.
    const DWORD MainThread = Global.MainThreadId;
    Finished = true;
    if (!PostThreadMessageA(MainThread, WM_USER, 0, 0))
        myExcept("postthreadmsg failed " + std::to_string(GetLastError()));
}

// Holding the lock keeps the manager alive during the call. The answer is false before the manager
// exists and after it has gone.
bool TShow::RequestNext()
{
    PlatformLockGuard Guard(ManagerLock);
    return EffectManager && EffectManager->Renderer && EffectManager->Renderer->RequestNext();
}

bool TShow::RequestPrevious()
{
    PlatformLockGuard Guard(ManagerLock);
    return EffectManager && EffectManager->Renderer && EffectManager->Renderer->RequestPrev();
}

// A lock that stays busy reads like a missing engine, as in "1920x1080(nil)"; an engine with an
// empty name leaves just "1920x1080".
std::string TShow::Describe()
{
    std::string Name = "nil";
    // Also called by the crash report while a render thread may hang inside
    // the lock: do not wait for it long.
    if (ManagerLock.TryEnterFor(DescribeLockWaitMs)) {
        if (EffectManager) {
            if (TAbstractEngine* Engine = EffectManager->GetEngine())
                Name = Engine->GetName();
        }
        ManagerLock.Leave();
    }
    std::string Text = std::to_string(State->Width) + "x" + std::to_string(State->Height);
    if (!Name.empty())
        Text += "(" + Name + ")";
    return Text;
}

LRESULT TShow::WndProc(HWND Hwnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_DESTROY:
        StopAllShows(true);
        ShowClosing = 1;
        break;
    case WM_CLOSE:
        // Returning 0 keeps DefWindowProcA from destroying a window that is still being drawn
        // into. The render thread's later close finds RenderDone set and goes on to
        // DefWindowProcA, which destroys the window.
        if (!State->Interrupt && !RenderDone) {
            // The user's close: the render threads end their shows and close
            // their windows themselves.
            PrepareExit();
            StopAllShows(true);
            return 0;
        }
        PrepareExit();
        ShowClosing = 1;
        ShowWindow(Hwnd, SW_HIDE);
        // CloseWindow only minimizes; the destruction follows in DefWindowProcA.
        if (IsFullScreen())
            CloseWindow(Hwnd);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The result is ignored, so DefWindowProcA sees handled keys as well and Alt+F4 still
        // turns into a close.
        KeyDown(Hwnd, Msg, WParam, LParam);
        break;
    case WatchPingMessage:
        WatchPingMain();
        break;
    default:
        break;
    }
    return DefWindowProcA(Hwnd, Msg, WParam, LParam);
}

bool TShow::KeyDown(HWND, UINT, WPARAM Key, LPARAM)
{
    if (!IsFullScreen())
        return false;
    TGlobalState& Global = *State->GlobalState;
    bool MonitorPauseEnded = false;
    if (Global.PausedByMonitorOff) {
        Global.PausedByMonitorOff = false;
        Global.SetPaused(false);
        MonitorPauseEnded = true;
    }
    TGlobalSettings& Settings = *State->Settings->GlobalSettings;
    if (Key == VK_SPACE && Settings.StopKey) {
        // A key that has just ended the monitor-off pause must not toggle again, or the show would
        // be paused at once.
        if (!MonitorPauseEnded)
            Global.SetPaused(!Global.Paused);
        return true;
    }
    if (Key == VK_RIGHT && Settings.ArrowKeys) {
        NextPicture();
        return true;
    }
    if (Key == VK_LEFT && Settings.ArrowKeys) {
        PreviousPicture();
        return true;
    }
    if (Key == 'F') {
        Settings.ShowFileName = !Settings.ShowFileName;
        return true;
    }
    // False leaves the key to an override: in TShowScreenSaver a space with StopKey off asks to
    // end the show.
    return false;
}

void TShow::TryExit()
{
    // Nothing is stopped until the check passes, so a refused password leaves the render threads
    // drawing.
    if (VerifyScreenSaverPassword(Wnd, State->GlobalState->FromDialog)) {
        PrepareExit();
        StopAllShows(true);
        return;
    }
    // The exit was refused: a later one captures the frames again.
    CancelPreparedExit();
}

void TShow::ShowsStarting(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings)
{
    TSlideshowEffectManager::ShowsStarting(GlobalState, GlobalSettings);
}

void TShow::ShowsFinished(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings)
{
    TSlideshowEffectManager::ShowsFinished(GlobalState, GlobalSettings);
}
