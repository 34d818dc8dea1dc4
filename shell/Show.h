// One screen of a running show: its window on one monitor (or inside the
// preview's parent window), the render thread that draws the slideshow into
// it, and the input that ends the show.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "services/Platform.h"
#include "services/WinHandles.h"
#include "shell/ShowWindow.h"

class TAbstractEffectManager;
class TGlobalSettings;
class TGlobalState;
class TState;

class TShow {
public:
    static constexpr int32_t MouseMovesAllowed = 5;
    static constexpr SIZE_T ThreadStackSize = 0x80000;
    static constexpr uint32_t WindowPollMs = 10;         // the render thread's wait for its window to go
    static constexpr uint32_t ThreadEndWaitMs = 15000;   // how long tear-down waits for a render thread
    static constexpr uint32_t DescribeLockWaitMs = 100;  // how long a description waits for the render thread

    // Takes State over ("null_state" when null). The window comes with
    // InitWindow, once the object is complete (its creation asks the class's
    // overrides), and the render thread with StartThread.
    TShow(std::unique_ptr<TState> State, HWND ParentWnd, int32_t Index);
    // Stops the render thread if it still runs, waits for it and frees the
    // screen. Never raises.
    virtual ~TShow();
    TShow(const TShow&) = delete;
    TShow& operator=(const TShow&) = delete;

    // Creates the window on the calling (main) thread over the screen's monitor.
    void InitWindow();
    // Creates the render thread suspended, names it "Show N", hands it to the
    // watchdog and lets it run.
    void StartThread();
    // Waits for the render thread to end (pumping the main thread's messages,
    // so that a thread that waits for its window can finish); false when it did
    // not end within ThreadEndWaitMs.
    bool WaitForThread();

    bool RequestNext();
    bool RequestPrevious();
    // "WxH(engine)"; the engine is "nil" while the screen has none.
    std::string Describe();

    virtual LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    virtual bool KeyDown(HWND Wnd, UINT Msg, WPARAM Key, LPARAM LParam);
    // User input asks to end the show.
    void TryExit();

    static void ShowsStarting(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings);
    static void ShowsFinished(TGlobalState* GlobalState, TGlobalSettings* GlobalSettings);

    TState& GetState() const { return *State; }
    HWND GetWnd() const { return Wnd; }
    HANDLE GetThreadHandle() const { return ThreadHandle.Get(); }
    bool IsFinished() const { return Finished; }
    bool IsFullScreen() const;

protected:
    virtual void AdjustCreateParams(TCreateWindowParams& Params);
    // Runs on the render thread.
    void ThreadExecute();

    std::unique_ptr<TState> State;
    HWND Wnd = nullptr;
    HWND ParentWnd = nullptr;
    UniqueHandle ThreadHandle;
    int32_t MouseMoveCountdown = MouseMovesAllowed;
    LPARAM LastMouseLParam = 0;
    TAbstractEffectManager* EffectManager = nullptr;  // guarded by ManagerLock
    PlatformLock ManagerLock;
    TWindowHandlerParams HandlerParams;
    std::atomic<bool> RenderDone{false};  // the render thread asked its window to close
    std::atomic<bool> Finished{false};

private:
    HWND ImageCreate(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    void UpdateSizeFromWindow();
    friend DWORD ShowThreadProc(LPVOID Param);
};

// A show of class T with its window: what a show class's constructor does.
template <class T>
std::unique_ptr<TShow> CreateShow(std::unique_ptr<TState> State, HWND ParentWnd, int32_t Index)
{
    auto Show = std::make_unique<T>(std::move(State), ParentWnd, Index);
    Show->InitWindow();
    return Show;
}

// The render thread's entry.
DWORD ShowThreadProc(LPVOID Param);
