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

    // Called by the shell once every show exists, before or after the render
    // threads start; a count outside 1 .. MaxScreens is the internal error "c0".
    void SetScreenCount(int32_t N);
    // Installed by the frame loader before the screens first meet here.
    // PendingFlag may be null (nothing is ever pending).
    void SetCallback(TSyncCallback TheCallback, const std::atomic<bool>* ThePendingFlag);

    // The screen has changed its picture. The first call waits (up to a second)
    // for the screen count.
    void Finished(int32_t Slot);
    // The screen waits until it may change again: at once, every screen has
    // finished its change; in turns, the turn is Slot's and the screen before
    // has reached its own Wait. The list-change callback runs here, while the
    // screens are held. Every wait ends when a stop is requested.
    void Wait(int32_t Slot);
    // Round-robin only: whether the turn is Slot's.
    bool IsMyTurn(int32_t Slot) const;
    // Round-robin only. Hold: the screen that has the turn keeps it through its
    // next Finished. Otherwise the turn steps back one screen.
    void SetSkipAdvance(bool Hold);
    // The previous-picture request of screen Slot (main thread): SetSkipAdvance
    // when the turn is Slot's and not held already, tested and done under the
    // lock, so the turn cannot move in between. False (nothing changed) otherwise.
    bool SetSkipAdvanceFor(int32_t Slot, bool Hold);
    // The screen's show ended without a stop request: it no longer takes part,
    // so the others do not wait for it (at once: the barrier opens when every
    // other screen has arrived; in turns: it is skipped, and a turn it holds
    // passes on). It makes no further calls here.
    void Deregister(int32_t Slot);

    bool StopRequested() const { return StopFlag.load(); }
    bool CallbackPending() const;

    // Over the screens 0 .. ScreenCount - 1 that take part.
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
    bool TakesPart(int32_t Slot) const { return !Deregistered[Slot]; }
    // Whether Holds(Slot) for every screen that takes part.
    template <typename Predicate>
    bool EveryScreen(Predicate Holds) const;
    // The turn moves to the next or previous screen that takes part.
    void AdvanceTurn();
    void StepTurnBack();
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
    std::atomic<bool> Deregistered[MaxScreens];

    TSyncSleep Sleep;
    TSyncTickCount TickCount;
};
