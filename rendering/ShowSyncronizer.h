// Keeps the render threads of one show run in step: a barrier when every
// monitor changes at once, a turn-taker when the screens change one after
// another. It is also the one moment at which changes of the picture list are
// applied, while no screen loads a picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "services/Heartbeat.h"
#include "services/Platform.h"

// Sleeps Ms milliseconds on behalf of a screen; Slot -1 sends no heartbeat.
using TSyncSleep = std::function<void(uint32_t Ms, int32_t Slot)>;
// The millisecond tick count the start-up wait is timed with.
using TSyncTickCount = std::function<uint32_t()>;
// The picture-order manager's application of pending list changes.
using TSyncCallback = std::function<void()>;

class TShowSyncronizer {
public:
    static constexpr int32_t MaxScreens = 11;

    // StopFlag: the run's stopping flag; it must outlive the synchroniser.
    TShowSyncronizer(bool Simultaneous, const std::atomic<bool>& StopFlag, TSyncSleep Sleep = SleepBeat,
                     TSyncTickCount TickCount = PlatformTickCount);
    TShowSyncronizer(const TShowSyncronizer&) = delete;
    TShowSyncronizer& operator=(const TShowSyncronizer&) = delete;

    // Called by the shell once every show exists; 0 is the internal error "c0".
    void SetScreenCount(int32_t N);
    // Installed by the frame loader before the screens first meet here.
    // PendingFlag may be null (nothing is ever pending).
    void SetCallback(TSyncCallback TheCallback, const std::atomic<bool>* ThePendingFlag);

    // The screen has changed its picture.
    void Finished(int32_t Slot);
    // The screen waits until it may change again.
    void Wait(int32_t Slot);
    // Round-robin only: whether the turn is Slot's.
    bool IsMyTurn(int32_t Slot) const;
    // Round-robin only. Hold: the screen that has the turn keeps it through its
    // next Finished. Otherwise the turn steps back one screen.
    void SetSkipAdvance(bool Hold);

    bool StopRequested() const { return StopFlag.load(); }
    bool CallbackPending() const;

    // Over the screens 0 .. ScreenCount - 1.
    bool AllArrived() const;
    bool NoneArrived() const;
    bool AllWaiting() const;
    int32_t MinFrame() const;
    int32_t MaxFrame() const;

    bool IsSimultaneous() const { return Simultaneous; }
    int32_t GetTurn() const { return Turn.load(); }
    int32_t GetRound() const { return Round.load(); }
    int32_t GetScreenCount() const { return ScreenCount.load(); }
    int32_t GetFrames(int32_t Slot) const { return Frames[Slot].load(); }

private:
    // Polls Done every Ms milliseconds until it holds or a stop is requested.
    template <typename Predicate>
    void PollUntil(uint32_t Ms, int32_t Slot, Predicate Done);
    void WaitInit();
    void SyncLog(const std::string& Text) const;

    std::atomic<bool> Arrived[MaxScreens];
    std::atomic<bool> Waiting[MaxScreens];
    std::atomic<int32_t> Turn;
    std::atomic<int32_t> ScreenCount;
    const bool Simultaneous;
    std::atomic<bool> Released;
    const std::atomic<bool>& StopFlag;
    PlatformLock Lock;
    std::atomic<int32_t> Round;
    std::atomic<bool> SkipAdvance;
    std::atomic<int32_t> Frames[MaxScreens];
    TSyncCallback Callback;
    const std::atomic<bool>* PendingFlag = nullptr;

    TSyncSleep Sleep;
    TSyncTickCount TickCount;
};
