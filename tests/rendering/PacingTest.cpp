#include <gtest/gtest.h>

#include <cstdint>

#include "tests/rendering/RenderingTestSupport.h"

namespace {

// The transition clock alone, on an engine that records its presents.
class TPacingProbe : public TSlideshowAbstractRenderer {
public:
    TPacingProbe(TAbstractEngine* Engine, TState* Owner) : TSlideshowAbstractRenderer(Engine, Owner) {}
    void DrawScene() override {}
    void ShowPicture() override {}
    void ShowPendingPicture() override {}
};

// A screen, its clock, an engine and the renderer under test.
struct TPacingRig {
    TPacingRig(uint32_t StartTime, int32_t Convert)
        : Screen(64, 32), Clock(StartTime), Engine(Screen.State.get(), &Clock), Renderer(&Engine, Screen.State.get())
    {
        Screen.Settings->Convert = Convert;
        Renderer.SetPacingServices(Clock.Services());
        Renderer.ResetTiming();
    }
    uint32_t Elapsed(uint32_t Time) const { return Time - T0(); }
    uint32_t T0() const { return Renderer.Start; }

    TScreen Screen;
    TFakeClock Clock;
    TFake3DEngine Engine;
    TPacingProbe Renderer;
};

enum class Kind { Step, Forced, Frame, Restart };

struct PaceRow {
    uint32_t AdvanceMs;  // work done before the call
    Kind K;
    double ScheduleMs;   // Convert x Progress; Convert is 1024, so every value here is exact
    bool Result;
    bool Presented;
    int32_t SleptMs;     // -1: no sleep
    bool Pinged;         // a heartbeat without a sleep
};

// One scripted transition through every rule of the pacing, row by row.
const PaceRow Script[] = {
    {0, Kind::Restart, 0, true, false, -1, false},
    // Time in hand, but the clock has never been on schedule: no sleep yet.
    {5, Kind::Step, 10, true, false, -1, true},
    // Now a frame is due; the rest of the time in hand is slept.
    {2, Kind::Step, 20, true, true, 13, true},
    // Behind schedule: the frame still goes out (it was due), the answer is false.
    {40, Kind::Step, 30, false, true, -1, true},
    // The first call with time in hand after falling behind does not sleep.
    {3, Kind::Step, 70, true, false, -1, false},
    // Due, but only 7 ms after the last present: no frame.
    {4, Kind::Step, 80, true, false, 13, false},
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    {0, Kind::Step, 82.5, true, true, 2, true},
    {1, Kind::Step, 86.5, true, false, 4, false},
    {500, Kind::Step, 100, false, true, -1, true},
    // Behind without presents: a heartbeat only once 500 ms have passed.
    {500, Kind::Step, 110, false, false, -1, false},
    {1, Kind::Step, 120, false, false, -1, true},
    // Forced and final frames go out whatever the schedule.
    {1, Kind::Forced, 130, false, true, -1, true},
    {1, Kind::Step, 1024, false, true, -1, true},
    // Frame mode presents every call and sleeps out the frame's 10 ms.
    {0, Kind::Frame, 1024, true, true, 10, true},
};

TEST(Pacing, ScriptedTransitionFollowsEveryRule)
{
    // The second start wraps the 32-bit clock during the script.
    for (uint32_t Start : {1000u, 0xFFFFFF00u}) {
        TPacingRig Rig(Start, 1024);
        int32_t Row = 0;
        for (const PaceRow& R : Script) {
            SCOPED_TRACE("start " + std::to_string(Start) + ", row " + std::to_string(Row++));
            Rig.Clock.Now += R.AdvanceMs;
            const size_t Presents = Rig.Engine.PresentTimes.size();
            const size_t Sleeps = Rig.Clock.Sleeps.size();
            const int32_t Pings = Rig.Clock.Pings;
            const double Progress = R.K == Kind::Restart ? TSlideshowAbstractRenderer::RestartProgress
                                                         : R.ScheduleMs / 1024.0;
            bool Result = false;
            switch (R.K) {
            case Kind::Step:
            case Kind::Restart:
                Result = Rig.Renderer.Step(Progress);
                break;
            case Kind::Forced:
                Result = Rig.Renderer.StepForced(true, Progress);
                break;
            case Kind::Frame:
                Result = Rig.Renderer.StepFrame(Progress);
                break;
            }
            EXPECT_EQ(Result, R.Result);
            EXPECT_EQ(Rig.Engine.PresentTimes.size() - Presents, R.Presented ? 1u : 0u);
            if (R.SleptMs < 0) {
                EXPECT_EQ(Rig.Clock.Sleeps.size(), Sleeps);
            } else {
                ASSERT_EQ(Rig.Clock.Sleeps.size(), Sleeps + 1);
                EXPECT_EQ(Rig.Clock.Sleeps.back().first, static_cast<uint32_t>(R.SleptMs));
            }
            EXPECT_EQ(Rig.Clock.Pings - Pings, R.Pinged ? 1 : 0);
        }
    }
}

TEST(Pacing, RestartMovesTheStartToNow)
{
    TPacingRig Rig(5000, 1000);
    Rig.Clock.Now += 700;
    EXPECT_TRUE(Rig.Renderer.Step(-17304.4));
    EXPECT_EQ(Rig.Renderer.Start, 5700u);
    EXPECT_TRUE(Rig.Engine.PresentTimes.empty());
    EXPECT_TRUE(Rig.Clock.Sleeps.empty());
}

// A work-driven effect: Steps calls of Step(i / Steps), each after WorkMs of work.
struct WorkLoad {
    int32_t Steps;
    uint32_t WorkMs;
    int32_t Convert;
    uint32_t Duration;     // from the start to the end of the last call
    int32_t FalseResults;
    size_t Presents;       // SIZE_MAX: not counted
};

TEST(Pacing, WorkLoadsKeepTheDurationAndDropFramesWhenSlow)
{
    const WorkLoad Loads[] = {
        // Fast work is stretched to Convert, at most one frame per 10 ms.
        {100, 1, 1000, 1000, 0, SIZE_MAX},
        {1000, 0, 1000, 1000, 0, SIZE_MAX},
        {20, 5, 1000, 1000, 0, SIZE_MAX},
        // Slow work takes its own time: no frame but the last, every answer false.
        {100, 30, 1000, 3000, 100, 1},
        {100, 10, 500, 1000, 100, 1},
        // An instant transition.
        {10, 1, 0, 10, 10, 1},
    };
    for (const WorkLoad& L : Loads) {
        for (uint32_t Start : {1000u, 0xFFFFFE00u}) {
            SCOPED_TRACE("steps " + std::to_string(L.Steps) + ", work " + std::to_string(L.WorkMs) + ", convert " +
                         std::to_string(L.Convert) + ", start " + std::to_string(Start));
            TPacingRig Rig(Start, L.Convert);
            int32_t Falses = 0;
            uint32_t LastCallAt = 0;
            for (int32_t I = 1; I <= L.Steps; ++I) {
                Rig.Clock.Now += L.WorkMs;
                LastCallAt = Rig.Clock.Now;
                if (!Rig.Renderer.Step(static_cast<double>(I) / L.Steps))
                    ++Falses;
            }
            EXPECT_EQ(Rig.Elapsed(Rig.Clock.Now), L.Duration);
            EXPECT_EQ(Falses, L.FalseResults);
            const std::vector<uint32_t>& P = Rig.Engine.PresentTimes;
            ASSERT_FALSE(P.empty());
            if (L.Presents != SIZE_MAX) {
                EXPECT_EQ(P.size(), L.Presents);
            }
            // The final call presents; all presents before it are 10 ms apart or more.
            EXPECT_EQ(P.back(), LastCallAt);
            for (size_t I = 1; I + 1 < P.size(); ++I)
                EXPECT_GE(P[I] - P[I - 1], 10u) << "present " << I;
            EXPECT_LE(P.size(), L.Duration / 10 + 2);
        }
    }
}

TEST(Pacing, SleepsComeInPiecesThatEndAtAStopRequest)
{
    TPacingRig Rig(1000, 10000);
    Rig.Renderer.Step(0.001);  // on schedule from now on
    Rig.Renderer.Step(0.05);
    std::vector<uint32_t> Pieces;
    for (const auto& S : Rig.Clock.Sleeps)
        Pieces.push_back(S.first);
    EXPECT_EQ(Pieces, (std::vector<uint32_t>{200, 200, 100}));

    Rig.Clock.Sleeps.clear();
    Rig.Clock.OnSleep = [&] { Rig.Screen.State->SetInterrupt(true); };
    Rig.Renderer.Step(0.2);
    Pieces.clear();
    for (const auto& S : Rig.Clock.Sleeps)
        Pieces.push_back(S.first);
    EXPECT_EQ(Pieces, (std::vector<uint32_t>{200, 100})) << "one piece, then the remainder";
    Rig.Screen.State->SetInterrupt(false);
}

TEST(Pacing, APauseHoldsTheClock)
{
    // A 3 s pause in the middle of a 5 s transition: it ends 8 s after it began.
    TPacingRig Rig(1000, 5000);
    const uint32_t T0 = Rig.T0();
    uint32_t PausedAt = 0;
    Rig.Clock.OnSleep = [&] {
        if (Rig.Screen.Global.Paused && Rig.Clock.Now - PausedAt >= 3000)
            Rig.Screen.Global.SetPaused(false);
    };
    for (int32_t I = 1; I <= 500; ++I) {
        Rig.Clock.Now += 1;
        if (I == 250) {
            Rig.Screen.Global.SetPaused(true);
            PausedAt = Rig.Clock.Now;
        }
        ASSERT_TRUE(Rig.Renderer.Step(I / 500.0)) << I;
    }
    EXPECT_EQ(Rig.Clock.Now - T0, 8000u);
    for (uint32_t P : Rig.Engine.PresentTimes)
        EXPECT_FALSE(P - T0 > 2495 && P - T0 < 5490) << "a frame during the pause at " << P - T0;
}

TEST(Pacing, RescaleKeepsTheProgressAndUpToASecondInHand)
{
    struct Case {
        uint32_t ElapsedMs;    // at progress 0.5 of 5 s
        uint32_t RemainingMs;  // of the new 10 s
    };
    const Case Cases[] = {{2500, 5000}, {2200, 5300}, {1000, 6000}, {3000, 5000}};
    for (const Case& C : Cases) {
        TPacingRig Rig(1000, 5000);
        Rig.Clock.NewTransitionTime = 10000;
        const uint32_t Now = Rig.T0() + C.ElapsedMs;
        uint32_t Start = Rig.T0();
        Rig.Renderer.RescaleEffectTime(Now, Start, 0.5);
        EXPECT_EQ(Rig.Screen.Settings->Convert, 10000);
        EXPECT_EQ(Start + 10000 - Now, C.RemainingMs) << "elapsed " << C.ElapsedMs;
    }
}

}  // namespace
