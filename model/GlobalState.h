// The state of one show run, shared by every screen: the run-wide flags, the
// thread that created the show, the run's one lock, the number of screens, the
// synchroniser and the picture order all screens draw from.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "model/GlobalFrameManager.h"
#include "services/Platform.h"

class TShowSyncronizer;

// Flags are written and read without a lock by the main thread and the render
// threads.
class TGlobalState {
public:
    TGlobalState();
    ~TGlobalState();
    TGlobalState(const TGlobalState&) = delete;
    TGlobalState& operator=(const TGlobalState&) = delete;

    // FullScreen, FromDialog, Paused, PausedByMonitorOff and DDrawAllowed off.
    void ResetFlags();

    // The run's lock; a screen takes it only through its TState::Lock.
    void Enter() { Lock.Enter(); }
    void Leave() { Lock.Leave(); }

    void SetStopping(bool Value) { Stopping = Value; }
    void SetFullScreen(bool Value) { FullScreen = Value; }
    void SetFromDialog(bool Value) { FromDialog = Value; }
    void SetPaused(bool Value) { Paused = Value; }
    // The stop flag the synchroniser polls.
    const std::atomic<bool>* GetStoppingPtr() const { return &Stopping; }

    std::atomic<bool> Stopping{false};     // every show of the run was told to stop
    std::atomic<bool> FullScreen{false};   // the show covers real monitors
    std::atomic<bool> FromDialog{false};   // the show runs with the dialog's settings
    uint32_t MainThreadId;                 // the thread that created the state
    std::atomic<bool> Paused{false};
    PlatformLock Lock;
    std::atomic<int32_t> ShowCount{0};     // screens that show pictures
    std::atomic<bool> PausedByMonitorOff{false};
    std::atomic<bool> DDrawAllowed{false}; // the DirectDraw engine may be chosen
    TShowSyncronizer* Syncronizer = nullptr;  // not owned
    // Created by the first render thread under the lock; freed with the state.
    std::unique_ptr<TGlobalFrameManager> SharedFrameManager;
    // The run-wide requests of screens that change in turn.
    std::atomic<bool> NextRequested{false};
    std::atomic<bool> PrevRequested{false};
    std::atomic<bool> CaptionsAllowed{false};  // file-name captions are drawn
};
