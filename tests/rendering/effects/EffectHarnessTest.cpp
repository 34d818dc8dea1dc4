// Every drawn (effect, sub-effect) pair of the collection, run at several
// screen sizes: in 2D on the real 2D renderer against three kinds of pacing,
// and in 3D on the real 3D renderer over an engine that draws into memory, on
// a fast and on a slow machine.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "rendering/effects/GrayScaleEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

struct TPairCase {
    int32_t Effect;
    int32_t Sub;
    std::string Name;  // "Fade/Color"
};

// The pairs whose steps show blends of the two pictures, not just pixels of one.
const std::set<std::string> BlendingPairs = {"Fade/Fade in/out", "Fade/Color", "Gray scale/Color to Gray",
                                             "Gray scale/Gray to Color"};
// 3D lines at any angle sample the texel nearest to where they pass, which
// may be a neighbour's: their frames hold pixels of the new picture, but not
// always at their own place.
const std::set<std::string> Inexact3DPairs = {"Lines/Random"};

std::vector<TPairCase> DrawnPairs()
{
    std::vector<TPairCase> Pairs;
    TScreen Screen(8, 8);
    for (int32_t I = 0; I < TEffectCollection::EffectSlots; ++I) {
        auto Effect = CollectionEffect(I, nullptr, Screen.State.get(), nullptr);
        if (!Effect->CanDraw())
            continue;
        for (int32_t J = 0; J < Effect->SubCount; ++J)
            Pairs.push_back({I, J, Effect->Name + "/" + Effect->GetSubEffectName(J)});
    }
    return Pairs;
}

// What the screen shows after the pair: "Color to Gray" ends on the gray of
// the picture it started from, every other pair on the new picture.
uint32_t FinalPixel(const TPairCase& P, int32_t X, int32_t Y)
{
    return P.Name == "Gray scale/Color to Gray" ? GrayPixel(OldPixel(X, Y)) : NewPixel(X, Y);
}

// The effect for the pair, prepared as the show loop prepares it.
std::unique_ptr<TAbstractEffect> MakeEffect(TEffectOwner& Rig, TState* State, const TPairCase& P)
{
    auto Effect = CollectionEffect(P.Effect, Rig.GetEngine(), State, Rig.GetActiveRenderer());
    if (Effect->NeedsPrepare(P.Sub))
        Effect->Prepare(P.Sub);
    Effect->SetSubEffect(P.Sub);
    return Effect;
}

// Checks the screen at steps 1, 2, 4, 8 ... (whole-screen checks at every
// step would take minutes on the large screens): every pixel old or final,
// and a pixel once final stays so.
class TStepWatch {
public:
    TStepWatch(int32_t W, int32_t H, const TPairCase& P, std::function<uint32_t(int32_t, int32_t)> Screen)
        : W(W), H(H), Pair(P), Seen(static_cast<size_t>(W) * H, 0), Screen(std::move(Screen))
    {
    }
    void OnStep()
    {
        ++Steps;
        if ((Steps & (Steps - 1)) != 0 || !Fault.empty())
            return;
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X) {
                const uint32_t V = Screen(X, Y);
                uint8_t& Was = Seen[static_cast<size_t>(Y) * W + X];
                if (V == FinalPixel(Pair, X, Y)) {
                    Was = 1;
                } else if (V != OldPixel(X, Y) || Was) {
                    Fault = "pixel " + std::to_string(X) + "," + std::to_string(Y) + " at step " + std::to_string(Steps);
                    return;
                }
            }
    }

    std::string Fault;

private:
    int32_t W, H;
    const TPairCase& Pair;
    std::vector<uint8_t> Seen;
    std::function<uint32_t(int32_t, int32_t)> Screen;
    uint32_t Steps = 0;
};

struct TSize {
    int32_t W, H;
};
std::string SizeName(TSize S) { return std::to_string(S.W) + "x" + std::to_string(S.H); }

const TSize Sizes2D[] = {{64, 48}, {65, 49}, {48, 64}, {20, 20}, {3, 2}, {1, 1}, {1024, 768}};
const TPacing Pacings[] = {TPacing::OnTime, TPacing::Behind, TPacing::Scripted};

class EffectHarness2D : public testing::TestWithParam<std::tuple<TSize, TPacing>> {};

TEST_P(EffectHarness2D, EveryPairRunsFromTheOldToTheNewPicture)
{
    const TSize S = std::get<0>(GetParam());
    const TPacing M = std::get<1>(GetParam());
    const std::vector<TPairCase> Pairs = DrawnPairs();
    ASSERT_FALSE(Pairs.empty());
    for (const TPairCase& P : Pairs) {
        SCOPED_TRACE(P.Name);
        TRig2D Rig(S.W, S.H);
        TPacingStub Stub(M);
        TStepWatch Watch(S.W, S.H, P, [&](int32_t X, int32_t Y) { return Rig.Surface(X, Y); });
        std::string Fault;
        // An effect that restarts the clock after its set-up has drawn nothing yet.
        Stub.BeforeFirst = [&](double Progress) {
            if (Progress == TSlideshowAbstractRenderer::RestartProgress && !Rig.NotOld().empty())
                Fault = "not old at the restart: " + Rig.NotOld();
        };
        Stub.OnStep = [&](double) {
            if (!BlendingPairs.count(P.Name))
                Watch.OnStep();
        };
        auto Effect = MakeEffect(Rig, Rig.Screen.State.get(), P);
        Effect->StepHook = std::ref(Stub);
        Effect->Execute();
        EXPECT_EQ(Fault, "");
        EXPECT_EQ(Watch.Fault, "");
        ASSERT_FALSE(Stub.Progress_.empty());
        EXPECT_EQ(Stub.Progress_.back(), 1.0);
        EXPECT_EQ(Rig.Mismatch([&](int32_t X, int32_t Y) { return FinalPixel(P, X, Y); }), "");
        EXPECT_EQ(Effect->SubEffect, TAbstractEffect::NoSubEffect);
    }
}

TEST_P(EffectHarness2D, AnInterruptStopsWithinOneMoreStep)
{
    const TSize S = std::get<0>(GetParam());
    const TPacing M = std::get<1>(GetParam());
    for (const TPairCase& P : DrawnPairs()) {
        for (size_t At : {size_t{1}, size_t{7}}) {
            SCOPED_TRACE(P.Name + " at step " + std::to_string(At));
            TRig2D Rig(S.W, S.H);
            TPacingStub Stub(M);
            size_t StopStep = 0;
            Stub.OnStep = [&](double) {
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
            EXPECT_LE(Stub.Steps(), At + 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndPacings, EffectHarness2D,
                         testing::Combine(testing::ValuesIn(Sizes2D), testing::ValuesIn(Pacings)),
                         [](const testing::TestParamInfo<EffectHarness2D::ParamType>& I) {
                             return SizeName(std::get<0>(I.param)) + "_" + PacingName(std::get<1>(I.param));
                         });

// 3D: the clock milliseconds a present takes on a fast and on a slow machine.
const TSize Sizes3D[] = {{64, 48}, {65, 49}, {48, 64}, {20, 20}, {3, 2}, {1, 1}, {320, 240}};
const uint32_t FrameCosts[] = {1, 40};

class EffectHarness3D : public testing::TestWithParam<std::tuple<TSize, uint32_t>> {};

TEST_P(EffectHarness3D, EveryPairRunsFromTheOldToTheNewPicture)
{
    const TSize S = std::get<0>(GetParam());
    for (const TPairCase& P : DrawnPairs()) {
        SCOPED_TRACE(P.Name);
        TRig3D Rig(S.W, S.H);
        Rig.Engine.FrameCost = std::get<1>(GetParam());
        TStepWatch Watch(S.W, S.H, P, [&](int32_t X, int32_t Y) { return Rig.Engine.At(X, Y); });
        Rig.Engine.OnPresent = [&] {
            if (!BlendingPairs.count(P.Name) && !Inexact3DPairs.count(P.Name))
                Watch.OnStep();
        };
        auto Effect = MakeEffect(Rig, Rig.Screen.State.get(), P);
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
            Rig.OnPaced = [&](double) {
                if (Rig.Progress.size() == At) {
                    Rig.Screen.State->Interrupt = true;
                    StopStep = At;
                }
            };
            auto Effect = MakeEffect(Rig, Rig.Screen.State.get(), P);
            Rig.Effect = Effect.get();
            Effect->Execute();
            EXPECT_TRUE(StopStep == At || Rig.Progress.size() < At);
            EXPECT_LE(Rig.Progress.size(), At + 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndMachines, EffectHarness3D,
                         testing::Combine(testing::ValuesIn(Sizes3D), testing::ValuesIn(FrameCosts)),
                         [](const testing::TestParamInfo<EffectHarness3D::ParamType>& I) {
                             return SizeName(std::get<0>(I.param)) + "_frame" + std::to_string(std::get<1>(I.param)) +
                                    "ms";
                         });

}  // namespace
