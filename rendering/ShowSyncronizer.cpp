#include "rendering/ShowSyncronizer.h"

#include <algorithm>
#include <climits>

#include "services/Errors.h"
#include "services/LogWriter.h"
#include "services/ThreadNames.h"

namespace {
// The shell sets the screen count right after it created the shows.
const uint32_t InitPollMs = 10;
const uint32_t InitLimitMs = 1000;
// The barrier and the wait for the previous screen.
const uint32_t BarrierPollMs = 30;
// The wait for the turn.
const uint32_t TurnPollMs = 50;
// The trace covers the start of a run (seconds since the program started).
const uint32_t TraceSeconds = 1200;
const size_t TraceMaxChars = 255;
// The start-up wait sleeps without a heartbeat.
const int32_t NoSlot = -1;
}  // namespace

TShowSyncronizer::TShowSyncronizer(bool Simultaneous, const std::atomic<bool>& StopFlag, TSyncSleep Sleep,
                                   TSyncTickCount TickCount)
    : Turn(Simultaneous ? -1 : 0),
      ScreenCount(0),
      Simultaneous(Simultaneous),
      Released(!Simultaneous),
      StopFlag(StopFlag),
      Round(0),
      SkipAdvance(false),
      Sleep(std::move(Sleep)),
      TickCount(std::move(TickCount))
{
    for (int32_t I = 0; I < MaxScreens; ++I) {
        Arrived[I] = false;
        Waiting[I] = false;
        Frames[I] = 0;
        Deregistered[I] = false;
    }
}

void TShowSyncronizer::SetScreenCount(int32_t N)
{
    // A count beyond the slots would take the tests past the flag arrays.
    if (N <= 0 || N > MaxScreens)
        myExcept("c0");
    ScreenCount = N;
}

void TShowSyncronizer::SetCallback(TSyncCallback TheCallback, const std::atomic<bool>* ThePendingFlag)
{
    PlatformLockGuard Guard(Lock);
    Callback = std::move(TheCallback);
    PendingFlag = ThePendingFlag;
}

bool TShowSyncronizer::CallbackPending() const { return PendingFlag && PendingFlag->load(); }

template <typename Predicate>
bool TShowSyncronizer::EveryScreen(Predicate Holds) const
{
    const int32_t N = ScreenCount;
    for (int32_t I = 0; I < N; ++I)
        if (TakesPart(I) && !Holds(I))
            return false;
    return true;
}

bool TShowSyncronizer::AllArrived() const
{
    return EveryScreen([this](int32_t I) { return Arrived[I].load(); });
}

bool TShowSyncronizer::NoneArrived() const
{
    return EveryScreen([this](int32_t I) { return !Arrived[I].load(); });
}

bool TShowSyncronizer::AllWaiting() const
{
    return EveryScreen([this](int32_t I) { return Waiting[I].load(); });
}

int32_t TShowSyncronizer::MinFrame() const
{
    const int32_t N = ScreenCount;
    int32_t Min = INT32_MAX;
    for (int32_t I = 0; I < N; ++I)
        if (TakesPart(I))
            Min = std::min(Min, Frames[I].load());
    return Min == INT32_MAX ? 0 : Min;
}

int32_t TShowSyncronizer::MaxFrame() const
{
    const int32_t N = ScreenCount;
    int32_t Max = INT32_MIN;
    for (int32_t I = 0; I < N; ++I)
        if (TakesPart(I))
            Max = std::max(Max, Frames[I].load());
    return Max == INT32_MIN ? 0 : Max;
}

template <typename Predicate>
void TShowSyncronizer::PollUntil(uint32_t Ms, int32_t Slot, Predicate Done)
{
    while (!Done() && !StopRequested())
        Sleep(Ms, Slot);
}

void TShowSyncronizer::SyncLog(const std::string& Text) const
{
    if (ElapsedSinceStart() <= TraceSeconds)
        WriteLog(Text.size() > TraceMaxChars ? Text.substr(0, TraceMaxChars) : Text);
}

void TShowSyncronizer::WaitInit()
{
    SyncLog("sync.init1");
    const uint32_t Start = TickCount();
    while (ScreenCount == 0) {
        Sleep(InitPollMs, NoSlot);
        if (TickCount() - Start > InitLimitMs)
            myExcept("longwait...");
    }
    SyncLog("sync.init2");
}

void TShowSyncronizer::Finished(int32_t Slot)
{
    SyncLog("sync.finished " + std::to_string(Slot) + ", frame " + std::to_string(Frames[Slot]));
    if (ScreenCount == 0)
        WaitInit();
    if (Simultaneous) {
        const int32_t Mine = Frames[Slot];
        if (MinFrame() < Mine) {
            // A slower screen has not passed its last Wait yet.
            PollUntil(BarrierPollMs, Slot, [&] { return MinFrame() >= Mine; });
        } else if (!(MaxFrame() <= Mine && MinFrame() + 1 >= Mine) && !StopRequested()) {
            myExcept("Some err, " + std::to_string(Mine) + ", " + std::to_string(MinFrame()) + ", " +
                     std::to_string(MaxFrame()));
        }
        // Under the lock, so that a screen leaving the show cannot open the
        // barrier of the last round after it has closed for this one.
        PlatformLockGuard Guard(Lock);
        Released = false;
        Arrived[Slot] = true;
    } else {
        PlatformLockGuard Guard(Lock);
        Arrived[Slot] = true;
        if (SkipAdvance)
            SkipAdvance = false;
        else
            AdvanceTurn();
    }
    SyncLog("sync.finished " + std::to_string(Slot) + " end");
}

void TShowSyncronizer::Wait(int32_t Slot)
{
    SyncLog("sync.wait " + std::to_string(Slot) + ", frame " + std::to_string(Frames[Slot]));
    if (Simultaneous) {
        const int32_t Mine = Frames[Slot];
        if (!(MaxFrame() - 1 <= Mine && MinFrame() == Mine) && !StopRequested())
            myExcept("Some err2, " + std::to_string(Mine) + ", " + std::to_string(MinFrame()) + ", " +
                     std::to_string(MaxFrame()));
        if (!Released && AllArrived()) {
            if (CallbackPending()) {
                // The changes are applied while every screen waits.
                Waiting[Slot] = true;
                PollUntil(BarrierPollMs, Slot, [&] { return AllWaiting() || Released; });
                Waiting[Slot] = false;
                if (StopRequested()) {
                    Released = true;
                } else {
                    PlatformLockGuard Guard(Lock);
                    if (!Released) {
                        if (Callback)
                            Callback();
                        Released = true;
                    }
                }
            } else {
                Released = true;
            }
        }
        Waiting[Slot] = true;
        PollUntil(BarrierPollMs, Slot, [&] { return Released.load(); });
        Waiting[Slot] = false;
        Arrived[Slot] = false;
    } else {
        Arrived[Slot] = false;
        for (;;) {
            PollUntil(TurnPollMs, Slot, [&] { return Turn == Slot; });
            // The screen that changed before has to reach its own Wait first.
            PollUntil(BarrierPollMs, Slot, [&] { return NoneArrived(); });
            if (StopRequested())
                break;
            // A previous-picture request on the main thread may have stepped
            // the turn back meanwhile: only the screen that still has the turn
            // under the lock goes on, and the turn cannot move while the
            // callback runs.
            PlatformLockGuard Guard(Lock);
            if (Turn == Slot) {
                if (Callback)
                    Callback();
                break;
            }
        }
    }
    SyncLog("sync.wait " + std::to_string(Slot) + " end");
    ++Frames[Slot];
}

bool TShowSyncronizer::IsMyTurn(int32_t Slot) const
{
    if (Simultaneous)
        myExcept("wrong mode");
    return Turn == Slot;
}

void TShowSyncronizer::AdvanceTurn()
{
    const int32_t N = ScreenCount;
    int32_t Next = Turn;
    int32_t NextRound = Round;
    for (int32_t I = 0; I < N; ++I) {
        if (++Next >= N) {
            Next = 0;
            ++NextRound;
        }
        if (TakesPart(Next)) {
            Turn = Next;
            Round = NextRound;
            return;
        }
    }
}

void TShowSyncronizer::StepTurnBack()
{
    const int32_t N = ScreenCount;
    int32_t Back = Turn;
    int32_t BackRound = Round;
    for (int32_t I = 0; I < N; ++I) {
        if (--Back < 0) {
            Back = N - 1;
            if (--BackRound < 0)
                myExcept("errr");
        }
        if (TakesPart(Back)) {
            Turn = Back;
            Round = BackRound;
            return;
        }
    }
}

void TShowSyncronizer::SetSkipAdvance(bool Hold)
{
    PlatformLockGuard Guard(Lock);
    if (Simultaneous || SkipAdvance)
        myExcept("something wrong");
    if (Hold)
        SkipAdvance = true;
    else
        StepTurnBack();
}

bool TShowSyncronizer::SetSkipAdvanceFor(int32_t Slot, bool Hold)
{
    PlatformLockGuard Guard(Lock);
    if (Simultaneous)
        myExcept("something wrong");
    if (Turn != Slot || SkipAdvance)
        return false;
    SetSkipAdvance(Hold);
    return true;
}

void TShowSyncronizer::Deregister(int32_t Slot)
{
    PlatformLockGuard Guard(Lock);
    SyncLog("sync.deregister " + std::to_string(Slot));
    Deregistered[Slot] = true;
    Arrived[Slot] = false;
    Waiting[Slot] = false;
    if (Simultaneous) {
        // When every other screen has arrived, none of them is left to open
        // the barrier. List changes still pending are applied in the next round.
        if (!Released && AllArrived())
            Released = true;
    } else if (Turn == Slot) {
        SkipAdvance = false;
        AdvanceTurn();
    }
}
