#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rendering/ShowSyncronizer.h"
#include "services/Errors.h"
#include "services/LogWriter.h"

namespace {

// Runs F and expects the internal error Text.
void ExpectInternalError(const std::function<void()>& F, const std::string& Text)
{
    try {
        F();
        ADD_FAILURE() << "no exception, expected \"" << Text << "\"";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), Text);
    }
}

// A clock that moves only when the synchroniser sleeps; records every sleep.
struct FakeTime {
    uint32_t Now = 5000;
    std::vector<std::pair<uint32_t, int32_t>> Sleeps;
    std::function<void()> OnSleep;

    TSyncSleep Sleep()
    {
        return [this](uint32_t Ms, int32_t Slot) {
            Sleeps.emplace_back(Ms, Slot);
            Now += Ms;
            if (OnSleep)
                OnSleep();
        };
    }
    TSyncTickCount Ticks()
    {
        return [this] { return Now; };
    }
};

TEST(ShowSyncronizer, ConsistencyChecksRaiseTheirTags)
{
    std::atomic<bool> Stop{false};
    FakeTime T;
    TShowSyncronizer Sim(true, Stop, T.Sleep(), T.Ticks());
    for (int32_t Count : {0, -1, TShowSyncronizer::MaxScreens + 1})
        ExpectInternalError([&] { Sim.SetScreenCount(Count); }, "c0");
    ExpectInternalError([&] { Sim.IsMyTurn(0); }, "wrong mode");
    ExpectInternalError([&] { Sim.SetSkipAdvance(true); }, "something wrong");
    ExpectInternalError([&] { Sim.SetSkipAdvance(false); }, "something wrong");

    TShowSyncronizer Rr(false, Stop, T.Sleep(), T.Ticks());
    Rr.SetScreenCount(3);
    Rr.SetSkipAdvance(true);
    ExpectInternalError([&] { Rr.SetSkipAdvance(true); }, "something wrong");
    ExpectInternalError([&] { Rr.SetSkipAdvance(false); }, "something wrong");
}

// Screens that call out of step (a Wait or a Finished too many) trip the
// frame-count checks; a stop request silences them.
TEST(ShowSyncronizer, SimultaneousFrameChecks)
{
    struct Case {
        const char* Name;
        std::function<void(TShowSyncronizer&)> Misstep;
        const char* Error;
    };
    const Case Cases[] = {
        {"second Wait", [](TShowSyncronizer& S) { S.Wait(0); }, "Some err2, 1, 0, 1"},
        {"second Finished", [](TShowSyncronizer& S) { S.Finished(1); }, "Some err, 0, 0, 1"},
    };
    for (const Case& C : Cases) {
        for (bool Stopping : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Stopping ? ", stopping" : ""));
            std::atomic<bool> Stop{false};
            FakeTime T;
            TShowSyncronizer S(true, Stop, T.Sleep(), T.Ticks());
            S.SetScreenCount(2);
            S.Finished(0);
            S.Finished(1);
            S.Wait(0);  // the last to arrive opens the barrier
            EXPECT_EQ(S.GetFrames(0), 1);
            EXPECT_EQ(S.GetFrames(1), 0);
            Stop = Stopping;
            if (Stopping)
                C.Misstep(S);
            else
                ExpectInternalError([&] { C.Misstep(S); }, C.Error);
        }
    }
}

TEST(ShowSyncronizer, TurnGoesRoundAndStepsBack)
{
    std::atomic<bool> Stop{false};
    FakeTime T;
    TShowSyncronizer S(false, Stop, T.Sleep(), T.Ticks());
    EXPECT_EQ(S.GetTurn(), 0);
    S.SetScreenCount(3);
    const int32_t Turns[] = {1, 2, 0};
    for (int32_t Slot = 0; Slot < 3; ++Slot) {
        S.Finished(Slot);
        EXPECT_EQ(S.GetTurn(), Turns[Slot]);
    }
    EXPECT_EQ(S.GetRound(), 1);
    // Turn 0 in round 1 steps back to turn 2 in round 0, and on to the start.
    S.SetSkipAdvance(false);
    EXPECT_EQ(S.GetTurn(), 2);
    EXPECT_EQ(S.GetRound(), 0);
    S.SetSkipAdvance(false);
    S.SetSkipAdvance(false);
    EXPECT_TRUE(S.IsMyTurn(0));
    ExpectInternalError([&] { S.SetSkipAdvance(false); }, "errr");
}

TEST(ShowSyncronizer, HeldTurnSurvivesOneFinished)
{
    std::atomic<bool> Stop{false};
    FakeTime T;
    TShowSyncronizer S(false, Stop, T.Sleep(), T.Ticks());
    S.SetScreenCount(2);
    S.Finished(0);
    S.SetSkipAdvance(true);
    S.Finished(1);
    EXPECT_TRUE(S.IsMyTurn(1));
    EXPECT_EQ(S.GetRound(), 0);
    S.Finished(1);
    EXPECT_TRUE(S.IsMyTurn(0));
    EXPECT_EQ(S.GetRound(), 1);
}

// The previous-picture request acts only for the screen that has the turn and
// only when no hold is set, instead of acting on whatever the turn is by then.
TEST(ShowSyncronizer, PreviousPictureRequestActsOnlyForTheTurn)
{
    std::atomic<bool> Stop{false};
    FakeTime T;
    TShowSyncronizer S(false, Stop, T.Sleep(), T.Ticks());
    S.SetScreenCount(3);
    S.Finished(0);
    EXPECT_FALSE(S.SetSkipAdvanceFor(0, false));
    EXPECT_EQ(S.GetTurn(), 1);
    EXPECT_TRUE(S.SetSkipAdvanceFor(1, true));
    EXPECT_FALSE(S.SetSkipAdvanceFor(1, false)) << "the screen already goes back itself";
    S.Finished(1);
    EXPECT_EQ(S.GetTurn(), 1);
    EXPECT_TRUE(S.SetSkipAdvanceFor(1, false));
    EXPECT_EQ(S.GetTurn(), 0);

    TShowSyncronizer Sim(true, Stop, T.Sleep(), T.Ticks());
    ExpectInternalError([&] { Sim.SetSkipAdvanceFor(0, false); }, "something wrong");
}

TEST(ShowSyncronizer, StopEndsTheWaitForTheTurnAtTheNextPoll)
{
    std::atomic<bool> Stop{false};
    FakeTime T;
    TShowSyncronizer S(false, Stop, T.Sleep(), T.Ticks());
    S.SetScreenCount(2);
    int Calls = 0;
    S.SetCallback([&] { ++Calls; }, nullptr);
    T.OnSleep = [&] { Stop = true; };
    S.Wait(1);
    ASSERT_EQ(T.Sleeps.size(), 1u);
    EXPECT_EQ(T.Sleeps[0], std::make_pair(50u, 1));
    EXPECT_EQ(Calls, 0);
}

TEST(ShowSyncronizer, StartWaitsForTheScreenCount)
{
    std::atomic<bool> Stop{false};
    {
        FakeTime T;
        TShowSyncronizer S(true, Stop, T.Sleep(), T.Ticks());
        ExpectInternalError([&] { S.Finished(0); }, "longwait...");
        // 10 ms steps without a heartbeat, until more than a second has passed.
        ASSERT_EQ(T.Sleeps.size(), 101u);
        for (const auto& Step : T.Sleeps)
            EXPECT_EQ(Step, std::make_pair(10u, -1));
    }
    {
        FakeTime T;
        TShowSyncronizer S(true, Stop, T.Sleep(), T.Ticks());
        T.OnSleep = [&] {
            if (T.Sleeps.size() == 100)
                S.SetScreenCount(1);
        };
        S.Finished(0);
        EXPECT_EQ(T.Sleeps.size(), 100u);
        EXPECT_TRUE(S.AllArrived());
    }
}

TEST(ShowSyncronizer, TraceLines)
{
    CreateLogWriter();
    // Start with no lines pending, so that no compression pass runs in between.
    if (auto* Compressed = dynamic_cast<TCompressedLog*>(LogWriter.load()->Log()))
        Compressed->Compress(false);
    std::atomic<bool> Stop{false};
    FakeTime T;
    TShowSyncronizer S(true, Stop, T.Sleep(), T.Ticks());
    T.OnSleep = [&] { S.SetScreenCount(1); };
    S.Finished(0);
    S.Wait(0);
    S.Finished(0);
    const std::vector<std::string>& Lines = LogWriter.load()->Log()->Lines();
    const std::vector<std::string> Expected = {"sync.finished 0, frame 0", "sync.init1", "sync.init2",
                                               "sync.finished 0 end", "sync.wait 0, frame 0", "sync.wait 0 end",
                                               "sync.finished 0, frame 1", "sync.finished 0 end"};
    ASSERT_GE(Lines.size(), Expected.size());
    const size_t First = Lines.size() - Expected.size();
    for (size_t I = 0; I < Expected.size(); ++I) {
        const std::string& L = Lines[First + I];
        EXPECT_EQ(L.substr(L.find(": ") + 2), Expected[I]);
    }
}

// A short real sleep, so that the threads of a stress test interleave.
void TinySleep(uint32_t, int32_t) { std::this_thread::sleep_for(std::chrono::microseconds(50)); }

// Screens on threads of their own. Busy: the screen changes or preloads (it is
// neither inside Wait nor before its first one). Every thread ends within
// Deadline or the test fails (a stop request then frees the waiters).
struct StressShow {
    static constexpr auto Deadline = std::chrono::seconds(20);

    explicit StressShow(bool Simultaneous, int32_t Screens)
        : N(Screens), Sync(Simultaneous, Stop, TinySleep), Busy(Screens)
    {
        for (auto& B : Busy)
            B = false;
    }

    void Fail(const std::string& Why)
    {
        std::lock_guard<std::mutex> G(FailLock);
        if (Failure.empty())
            Failure = Why;
    }
    bool AnyBusy() const
    {
        for (const auto& B : Busy)
            if (B)
                return true;
        return false;
    }
    // Runs Body(Slot) on one thread per screen and waits for all of them.
    void Run(const std::function<void(int32_t)>& Body)
    {
        std::atomic<int32_t> Running{N};
        std::vector<std::thread> Threads;
        for (int32_t Slot = 0; Slot < N; ++Slot)
            Threads.emplace_back([&, Slot] {
                try {
                    Body(Slot);
                } catch (const std::exception& E) {
                    Fail("screen " + std::to_string(Slot) + ": " + E.what());
                    Stop = true;
                }
                --Running;
            });
        const auto End = std::chrono::steady_clock::now() + Deadline;
        while (Running > 0 && std::chrono::steady_clock::now() < End)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Running > 0) {
            Fail("screens still waiting after the deadline");
            Stop = true;
        }
        for (auto& Th : Threads)
            Th.join();
    }

    const int32_t N;
    std::atomic<bool> Stop{false};
    TShowSyncronizer Sync;
    std::vector<std::atomic<bool>> Busy;
    std::mutex FailLock;
    std::string Failure;
};

class SyncStress : public testing::TestWithParam<int32_t> {};

// Every screen finishes change k before any starts change k + 1; a list change
// recorded during a round is applied exactly once, while every screen waits.
TEST_P(SyncStress, SimultaneousScreensChangeInRounds)
{
    const int32_t N = GetParam();
    const int32_t Rounds = N > 3 ? 60 : 200;
    StressShow Show(true, N);
    std::vector<std::atomic<int32_t>> Done(N);
    for (auto& D : Done)
        D = 0;
    std::atomic<bool> Pending{false};
    std::atomic<int32_t> Callbacks{0};
    Show.Sync.SetCallback(
        [&] {
            if (Show.AnyBusy())
                Show.Fail("callback while a screen works");
            if (!Pending)
                Show.Fail("callback without a pending change");
            for (int32_t S = 0; S < N; ++S)
                if (Done[S] != Callbacks + 1)
                    Show.Fail("callback outside its round");
            Pending = false;
            ++Callbacks;
        },
        &Pending);
    Show.Sync.SetScreenCount(N);
    Show.Run([&](int32_t Slot) {
        for (int32_t K = 0; K < Rounds; ++K) {
            Show.Busy[Slot] = true;
            for (int32_t S = 0; S < N; ++S)
                if (Done[S] < K)
                    Show.Fail("screen " + std::to_string(Slot) + " starts change " + std::to_string(K) +
                              " before screen " + std::to_string(S) + " finished the one before");
            std::this_thread::yield();
            Done[Slot] = K + 1;
            if (Slot == K % N)
                Pending = true;  // this screen's filter dropped a picture
            Show.Sync.Finished(Slot);
            std::this_thread::yield();  // the preload
            Show.Busy[Slot] = false;
            Show.Sync.Wait(Slot);
        }
    });
    EXPECT_EQ(Show.Failure, "");
    EXPECT_EQ(Callbacks, Rounds);
    for (int32_t S = 0; S < N; ++S)
        EXPECT_EQ(Show.Sync.GetFrames(S), Rounds);
}

// One screen changes at a time, in screen order, and its callback runs while
// every other screen waits.
TEST_P(SyncStress, RoundRobinScreensTakeTurns)
{
    const int32_t N = GetParam();
    const int32_t Changes = N * (N > 3 ? 20 : 100);
    StressShow Show(false, N);
    std::atomic<int32_t> Count{0};
    std::atomic<int32_t> Active{0};
    std::atomic<int32_t> Callbacks{0};
    Show.Sync.SetCallback(
        [&] {
            if (Show.AnyBusy())
                Show.Fail("callback while a screen works");
            ++Callbacks;
        },
        nullptr);
    Show.Sync.SetScreenCount(N);
    Show.Run([&](int32_t Slot) {
        for (;;) {
            Show.Sync.Wait(Slot);
            if (Show.Stop)
                return;
            Show.Busy[Slot] = true;
            if (Active.fetch_add(1) != 0)
                Show.Fail("two screens change at once");
            const int32_t C = Count;
            if (C % N != Slot || Show.Sync.GetRound() != C / N || !Show.Sync.IsMyTurn(Slot))
                Show.Fail("screen " + std::to_string(Slot) + " changes out of turn at change " + std::to_string(C));
            std::this_thread::yield();
            --Active;
            const bool Last = ++Count == Changes;
            Show.Sync.Finished(Slot);
            if (Last)
                Show.Stop = true;
            std::this_thread::yield();  // the preload
            Show.Busy[Slot] = false;
        }
    });
    EXPECT_EQ(Show.Failure, "");
    EXPECT_EQ(Count, Changes);
    EXPECT_EQ(Callbacks, Changes);
}

INSTANTIATE_TEST_SUITE_P(Screens, SyncStress, testing::Values(2, 3, 11));

// A screen whose show ends on its own leaves; the others go on in step.
TEST(ShowSyncronizer, SimultaneousScreenThatLeavesIsNotWaitedFor)
{
    const int32_t N = 3;
    const int32_t Rounds = 40;
    const int32_t Leaves = 5;  // rounds screen 2 takes part in
    StressShow Show(true, N);
    std::vector<std::atomic<int32_t>> Done(N);
    for (auto& D : Done)
        D = 0;
    Show.Sync.SetScreenCount(N);
    Show.Run([&](int32_t Slot) {
        for (int32_t K = 0; K < Rounds; ++K) {
            if (Slot == 2 && K == Leaves) {
                Show.Sync.Deregister(Slot);
                return;
            }
            for (int32_t S = 0; S < N; ++S)
                if (Done[S] < std::min(K, S == 2 ? Leaves : Rounds))
                    Show.Fail("a screen starts a change early");
            Done[Slot] = K + 1;
            Show.Sync.Finished(Slot);
            std::this_thread::yield();
            Show.Sync.Wait(Slot);
        }
    });
    EXPECT_EQ(Show.Failure, "");
    EXPECT_FALSE(Show.Stop);
    EXPECT_EQ(Show.Sync.GetFrames(0), Rounds);
    EXPECT_EQ(Show.Sync.GetFrames(1), Rounds);
}

// With turns the leaving screen is skipped from then on, whether it leaves
// after its change or while it has the turn.
TEST(ShowSyncronizer, RoundRobinScreenThatLeavesIsSkipped)
{
    struct Case {
        const char* Name;
        bool AfterChange;
        std::vector<int32_t> Order;
    };
    const Case Cases[] = {
        {"after its change", true, {0, 1, 2, 0, 1, 2, 0, 2, 0, 2}},
        {"holding the turn", false, {0, 1, 2, 0, 2, 0, 2, 0, 2, 0}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        StressShow Show(false, 3);
        Show.Sync.SetScreenCount(3);
        std::mutex OrderLock;
        std::vector<int32_t> Order;
        Show.Run([&](int32_t Slot) {
            for (int32_t Change = 0;; ++Change) {
                Show.Sync.Wait(Slot);
                if (Show.Stop)
                    return;
                if (Slot == 1 && Change == 1 && !C.AfterChange) {
                    Show.Sync.Deregister(Slot);
                    return;
                }
                size_t Count;
                {
                    std::lock_guard<std::mutex> L(OrderLock);
                    Order.push_back(Slot);
                    Count = Order.size();
                }
                Show.Sync.Finished(Slot);
                if (Count == C.Order.size())
                    Show.Stop = true;
                if (Slot == 1 && Change == 1) {
                    Show.Sync.Deregister(Slot);
                    return;
                }
            }
        });
        EXPECT_EQ(Show.Failure, "");
        EXPECT_EQ(Order, C.Order);
    }
}


// Sleeps that hold each screen's thread until the test lets it go, so that the
// test decides the interleaving. A freed slot sleeps briefly instead.
class SleepGate {
public:
    static constexpr auto Patience = std::chrono::seconds(10);

    TSyncSleep Sleep()
    {
        return [this](uint32_t Ms, int32_t Slot) {
            std::unique_lock<std::mutex> L(M);
            Gate& G = Gates[Slot];
            if (!G.Freed) {
                G.SleepingMs = Ms;
                Changed.notify_all();
                Changed.wait(L, [&] { return G.Allowed > 0 || G.Freed; });
                if (G.Allowed > 0)
                    --G.Allowed;
                return;
            }
            L.unlock();
            TinySleep(Ms, Slot);
        };
    }
    // The step of the sleep Slot now waits in; 0 when Done turned true first
    // (or nothing happened for a long time).
    uint32_t NextSleep(int32_t Slot, const std::atomic<bool>& Done)
    {
        std::unique_lock<std::mutex> L(M);
        const auto End = std::chrono::steady_clock::now() + Patience;
        while (Gates[Slot].SleepingMs == 0 && !Done && std::chrono::steady_clock::now() < End)
            Changed.wait_for(L, std::chrono::milliseconds(1));
        return Gates[Slot].SleepingMs;
    }
    // Ends the sleep Slot waits in.
    void Step(int32_t Slot)
    {
        std::lock_guard<std::mutex> L(M);
        Gates[Slot].SleepingMs = 0;
        ++Gates[Slot].Allowed;
        Changed.notify_all();
    }
    void Free(int32_t Slot)
    {
        std::lock_guard<std::mutex> L(M);
        Gates[Slot].Freed = true;
        Changed.notify_all();
    }

private:
    struct Gate {
        uint32_t SleepingMs = 0;
        int Allowed = 0;
        bool Freed = false;
    };
    std::mutex M;
    std::condition_variable Changed;
    Gate Gates[TShowSyncronizer::MaxScreens];
};

thread_local int32_t CurrentSlot = -1;

// The left arrow at the wrong moment: screen 1 has been given the turn and
// waits for screen 0 to reach its Wait when the previous-picture request steps
// the turn back to screen 0. Screen 0 is released for the turn; screen 1 must
// not be released as well, nor run the callback of that turn.
TEST(ShowSyncronizer, TurnSteppedBackWhileTheNextScreenWaitsReleasesOneScreen)
{
    std::atomic<bool> Stop{false};
    SleepGate Gate;
    TShowSyncronizer S(false, Stop, Gate.Sleep());
    std::mutex CallLock;
    std::vector<int32_t> Calls;
    S.SetCallback(
        [&] {
            std::lock_guard<std::mutex> L(CallLock);
            Calls.push_back(CurrentSlot);
        },
        nullptr);
    auto CallsSoFar = [&] {
        std::lock_guard<std::mutex> L(CallLock);
        return Calls;
    };
    S.SetScreenCount(2);
    std::atomic<int32_t> Released{0};  // screens between Wait and Finished
    std::atomic<bool> Twice{false};

    // Screen 0 (on this thread) takes its turn and passes it on.
    CurrentSlot = 0;
    S.Wait(0);
    S.Finished(0);
    std::atomic<bool> Done1{false};
    std::thread Screen1([&] {
        CurrentSlot = 1;
        S.Wait(1);
        if (Released.fetch_add(1) != 0)
            Twice = true;
        Done1 = true;
    });
    std::thread Screen0;
    auto Cleanup = [&] {
        Stop = true;
        Gate.Free(0);
        Gate.Free(1);
        Screen1.join();
        if (Screen0.joinable())
            Screen0.join();
    };
    ASSERT_EQ(Gate.NextSleep(1, Done1), 30u) << "screen 1 should wait for screen 0";

    // The left arrow on screen 1: the turn steps back to screen 0, which then
    // reaches its Wait and is released to serve the request.
    EXPECT_TRUE(S.IsMyTurn(1));
    S.SetSkipAdvance(false);
    S.Wait(0);
    ++Released;
    Gate.Step(1);
    const uint32_t Next = Gate.NextSleep(1, Done1);
    EXPECT_FALSE(Done1) << "screen 1 was released too";
    EXPECT_EQ(Next, 50u) << "screen 1 should wait for its turn again";
    EXPECT_EQ(CallsSoFar(), (std::vector<int32_t>{0, 0}));
    if (Done1) {
        Cleanup();
        EXPECT_FALSE(Twice) << "two screens between Wait and Finished";
        return;
    }

    // Screen 0 has served the request and passes the turn on again.
    --Released;
    S.Finished(0);
    Gate.Free(0);
    Screen0 = std::thread([&] {
        CurrentSlot = 0;
        S.Wait(0);
    });
    Gate.Free(1);
    const auto End = std::chrono::steady_clock::now() + SleepGate::Patience;
    while (!Done1 && std::chrono::steady_clock::now() < End)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(Done1);
    Cleanup();
    EXPECT_FALSE(Twice) << "two screens between Wait and Finished";
    EXPECT_EQ(CallsSoFar(), (std::vector<int32_t>{0, 0, 1}));
}

// The others already wait at the barrier when the missing screen leaves.
TEST(ShowSyncronizer, LeavingScreenOpensTheBarrierForTheWaitingOnes)
{
    std::atomic<bool> Stop{false};
    SleepGate Gate;
    TShowSyncronizer S(true, Stop, Gate.Sleep());
    std::atomic<bool> Pending{true};
    std::atomic<int32_t> Callbacks{0};
    S.SetCallback([&] { ++Callbacks; }, &Pending);
    S.SetScreenCount(3);
    std::atomic<bool> Done[2] = {{false}, {false}};
    std::vector<std::thread> Screens;
    for (int32_t Slot = 0; Slot < 2; ++Slot)
        Screens.emplace_back([&, Slot] {
            S.Finished(Slot);
            S.Wait(Slot);
            Done[Slot] = true;
        });
    // Both wait for the barrier to open; screen 2 never arrives.
    EXPECT_EQ(Gate.NextSleep(0, Done[0]), 30u);
    EXPECT_EQ(Gate.NextSleep(1, Done[1]), 30u);
    S.Deregister(2);
    Gate.Free(0);
    Gate.Free(1);
    const auto End = std::chrono::steady_clock::now() + SleepGate::Patience;
    while (!(Done[0] && Done[1]) && std::chrono::steady_clock::now() < End)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(Done[0] && Done[1]);
    Stop = true;
    for (auto& Th : Screens)
        Th.join();
    EXPECT_EQ(Callbacks, 0) << "the change is applied in a later round";
    EXPECT_EQ(S.GetFrames(0), 1);
    EXPECT_EQ(S.GetFrames(1), 1);
}

TEST(ShowSyncronizer, StopReleasesEveryWaiter)
{
    for (bool Simultaneous : {true, false}) {
        SCOPED_TRACE(Simultaneous ? "simultaneous" : "round-robin");
        StressShow Show(Simultaneous, 3);
        std::atomic<bool> Pending{true};
        std::atomic<int32_t> Callbacks{0};
        Show.Sync.SetCallback([&] { ++Callbacks; }, &Pending);
        Show.Sync.SetScreenCount(3);
        std::atomic<int32_t> Returned{0};
        std::thread Stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Show.Stop = true;
        });
        // Screen 2 never arrives, and in turns screen 0 stays in its preload:
        // the others would wait for ever.
        Show.Run([&](int32_t Slot) {
            if (Slot == 2 && Simultaneous)
                return;
            if (Slot == 0 && !Simultaneous) {
                Show.Sync.Finished(Slot);
                return;
            }
            if (Simultaneous)
                Show.Sync.Finished(Slot);
            Show.Sync.Wait(Slot);
            ++Returned;
        });
        Stopper.join();
        EXPECT_EQ(Show.Failure, "");
        EXPECT_EQ(Returned, 2);
        EXPECT_EQ(Callbacks, 0);
    }
}

}  // namespace
