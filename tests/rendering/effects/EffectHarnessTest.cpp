// Every drawn (effect, sub-effect) pair of the collection, run at several
// screen sizes: in 2D on the real 2D renderer against three kinds of pacing,
// and in 3D on the real 3D renderer over an engine that draws into memory, on
// a fast and on a slow machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tests/rendering/effects/EffectHarness.h"

namespace {

// A screen size in pixels, used as a test parameter for both the 2D and the 3D cases.
struct TSize {
    int32_t W, H;
};
// Gives "64x48" for {64, 48}: letters and digits only, as the names of parameterised tests
// require.
std::string SizeName(TSize S) { return std::to_string(S.W) + "x" + std::to_string(S.H); }

// Even, odd, portrait, square and tiny screens: {65, 49} leaves a remainder in effects that work
// in halves or blocks, and {1, 1} leaves a single pixel to draw.
const TSize Sizes2D[] = {{64, 48}, {65, 49}, {48, 64}, {20, 20}, {3, 2}, {1, 1}, {1024, 768}};
const TPacing Pacings[] = {TPacing::OnTime, TPacing::Behind, TPacing::Scripted};

// One case per effect: the large screen's runs stay short.
class EffectHarness2D : public testing::TestWithParam<std::tuple<TSize, TPacing, int32_t>> {};

TEST_P(EffectHarness2D, EveryPairRunsFromTheOldToTheNewPicture)
{
    const TSize S = std::get<0>(GetParam());
    const TPacing M = std::get<1>(GetParam());
    const std::vector<TPairCase> Pairs = DrawnPairs(std::get<2>(GetParam()));
    ASSERT_FALSE(Pairs.empty());
    for (const TPairCase& P : Pairs) {
        SCOPED_TRACE(P.Name);
        // A fresh screen for each pair, since a run leaves its final picture on the surface and
        // may change the picture bitmap as well.
        TRig2D Rig(S.W, S.H);
        TPacingStub Stub(M);
        // The watch reads the surface through Rig by reference, so Rig has to be declared first
        // and outlive it.
        TStepWatch Watch(S.W, S.H, P, [&](int32_t X, int32_t Y) { return Rig.Surface(X, Y); });
        std::string Fault;
        // An effect that restarts the clock after its set-up has drawn nothing yet.
        Stub.BeforeFirst = [&](double Progress) {
            // Checked only when the very first pacing call is a restart; if an ordinary step comes
            // first, this hook leaves Fault empty.
            if (Progress == TSlideshowAbstractRenderer::RestartProgress && !Rig.NotOld().empty())
                Fault = "not old at the restart: " + Rig.NotOld();
        };
        Stub.OnStep = [&](double) {
            // Pairs in BlendingPairs are not watched step by step; for them the last progress and
            // the final picture are what is checked.
            if (!BlendingPairs.count(P.Name))
                Watch.OnStep();
        };
        auto Effect = MakeEffect(Rig, Rig.Screen.State.get(), P);
        // Passed by reference so that the steps are recorded in this Stub, which is read after the
        // run. A stored copy would leave Progress_ here empty.
        Effect->StepHook = std::ref(Stub);
        Effect->Execute();
        EXPECT_EQ(Fault, "");
        EXPECT_EQ(Watch.Fault, "");
        // back() on an empty vector is undefined, so this has to stop the test before the next
        // line.
        ASSERT_FALSE(Stub.Progress_.empty());
        EXPECT_EQ(Stub.Progress_.back(), 1.0);
        // The expected end depends on the pair: a fade to gray, for example, ends on the gray of
        // the old picture and not on the new one.
        EXPECT_EQ(Rig.Mismatch([&](int32_t X, int32_t Y) { return FinalPixel(P, X, Y); }), "");
        EXPECT_EQ(Effect->SubEffect, TAbstractEffect::NoSubEffect);
    }
}

TEST_P(EffectHarness2D, AnInterruptStopsWithinOneMoreStep)
{
    const TSize S = std::get<0>(GetParam());
    const TPacing M = std::get<1>(GetParam());
    for (const TPairCase& P : DrawnPairs(std::get<2>(GetParam()))) {
        // Step 1 interrupts at the first chance, step 7 in the middle of a longer run.
        for (size_t At : {size_t{1}, size_t{7}}) {
            SCOPED_TRACE(P.Name + " at step " + std::to_string(At));
            TRig2D Rig(S.W, S.H);
            TPacingStub Stub(M);
            size_t StopStep = 0;
            Stub.OnStep = [&](double) {
                // The stub stores the progress before it calls OnStep, so Steps() already counts
                // the current step and is 1 at the first one.
                if (Stub.Steps() == At) {
                    Rig.Screen.State->Interrupt = true;
                    StopStep = At;
                }
            };
            auto Effect = MakeEffect(Rig, Rig.Screen.State.get(), P);
            Effect->StepHook = std::ref(Stub);
            Effect->Execute();
            // A plain copy on a tiny screen has a single step.
            EXPECT_TRUE(StopStep == At || Stub.Steps() < At);
            // The step in which the flag is set may be followed by one closing step: with At = 7,
            // eight steps pass and nine fail.
            EXPECT_LE(Stub.Steps(), At + 1);
        }
    }
}

// Seven sizes, three pacings and one case for each effect slot, so both tests run 21 times per
// slot.
INSTANTIATE_TEST_SUITE_P(SizesAndPacings, EffectHarness2D,
                         testing::Combine(testing::ValuesIn(Sizes2D), testing::ValuesIn(Pacings),
                                          testing::Range(0, TEffectCollection::EffectSlots)),
                         [](const testing::TestParamInfo<EffectHarness2D::ParamType>& I) {
                             // Test names may not hold spaces, so they are removed from the
                             // effect's name; a case then reads "64x48_OnTime_Fade".
                             std::string Effect = TEffectCollection::DefaultTable()[std::get<2>(I.param)].Names.Name;
                             Effect.erase(std::remove(Effect.begin(), Effect.end(), ' '), Effect.end());
                             return SizeName(std::get<0>(I.param)) + "_" + PacingName(std::get<1>(I.param)) + "_" +
                                    Effect;
                         });

// 3D: the clock milliseconds a present takes on a fast and on a slow machine.
const TSize Sizes3D[] = {{64, 48}, {65, 49}, {48, 64}, {20, 20}, {3, 2}, {1, 1}, {320, 240}};
// The rig's transition lasts 300 ms by default, which leaves time for about seven presents at 40
// ms and for far more at 1 ms.
const uint32_t FrameCosts[] = {1, 40};

// The effect is not a parameter here: each case goes through the pairs of DrawnPairs() in one
// loop.
class EffectHarness3D : public testing::TestWithParam<std::tuple<TSize, uint32_t>> {};

TEST_P(EffectHarness3D, EveryPairRunsFromTheOldToTheNewPicture)
{
    const TSize S = std::get<0>(GetParam());
    for (const TPairCase& P : DrawnPairs()) {
        SCOPED_TRACE(P.Name);
        TRig3D Rig(S.W, S.H);
        // Replaces the 10 ms that the rig's constructor sets, and has to come before Execute to
        // count from the first frame.
        Rig.Engine.FrameCost = std::get<1>(GetParam());
        TStepWatch Watch(S.W, S.H, P, [&](int32_t X, int32_t Y) { return Rig.Engine.At(X, Y); });
        // In 3D the picture is watched at each present, when the engine's screen holds a finished
        // frame, and not at the pacing calls. Pairs in Inexact3DPairs are left out along with the
        // blending ones.
        Rig.Engine.OnPresent = [&] {
            if (!BlendingPairs.count(P.Name) && !Inexact3DPairs.count(P.Name))
                Watch.OnStep();
        };
        auto Effect = MakeEffect(Rig, Rig.Screen.State.get(), P);
        // The rig passes frames on to this pointer and draws no effect while it is null, so it is
        // set before Execute.
        Rig.Effect = Effect.get();
        Effect->Execute();
        EXPECT_EQ(Watch.Fault, "");
        ASSERT_FALSE(Rig.Progress.empty());
        EXPECT_EQ(Rig.Progress.back(), 1.0);
        EXPECT_EQ(Rig.Engine.Mismatch([&](int32_t X, int32_t Y) { return FinalPixel(P, X, Y); }), "");
        // Texture position 1 holds what the screen shows between transitions.
        for (int32_t Y = 0; Y < S.H; ++Y)
            for (int32_t X = 0; X < S.W; ++X)
                ASSERT_EQ(Rig.Texel(1, X, Y) & ColorBytes, FinalPixel(P, X, Y)) << X << "," << Y;
        EXPECT_FALSE(Rig.Renderer->EffectRunning);
        EXPECT_EQ(Effect->SubEffect, TAbstractEffect::NoSubEffect);
    }
}

TEST_P(EffectHarness3D, AnInterruptStopsWithinOneMoreStep)
{
    const TSize S = std::get<0>(GetParam());
    for (const TPairCase& P : DrawnPairs()) {
        for (size_t At : {size_t{1}, size_t{7}}) {
            SCOPED_TRACE(P.Name + " at step " + std::to_string(At));
            TRig3D Rig(S.W, S.H);
            Rig.Engine.FrameCost = std::get<1>(GetParam());
            size_t StopStep = 0;
            // OnPaced runs after the progress has been stored, so the size counts the current
            // step, as in the 2D test.
            Rig.OnPaced = [&](double) {
                if (Rig.Progress.size() == At) {
                    Rig.Screen.State->Interrupt = true;
                    StopStep = At;
                }
            };
            auto Effect = MakeEffect(Rig, Rig.Screen.State.get(), P);
            Rig.Effect = Effect.get();
            Effect->Execute();
            // StopStep stays 0 when the run ends before step At; that is accepted only if fewer
            // than At steps were paced.
            EXPECT_TRUE(StopStep == At || Rig.Progress.size() < At);
            EXPECT_LE(Rig.Progress.size(), At + 1);
        }
    }
}

// Seven sizes on two machines give 14 cases per test, named like "64x48_frame40ms".
INSTANTIATE_TEST_SUITE_P(SizesAndMachines, EffectHarness3D,
                         testing::Combine(testing::ValuesIn(Sizes3D), testing::ValuesIn(FrameCosts)),
                         [](const testing::TestParamInfo<EffectHarness3D::ParamType>& I) {
                             return SizeName(std::get<0>(I.param)) + "_frame" + std::to_string(std::get<1>(I.param)) +
                                    "ms";
                         });

}  // namespace
