/*
 * Runs the Diving effect through its 2D and 3D paths and checks that its shapes uncover the whole
 * new picture. Some tests first hold the static geometry functions to numbers worked out by hand,
 * then run the transition on a rig of a given screen size. In the 2D runs the sub-effect is chosen
 * first, then a step hook is installed, and Execute calls that hook with the progress of each
 * step. Afterwards every pixel must be new, so a gap left by a shape fails the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rendering/effects/DivingEffect.h"
#include "services/Clock.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

// The slot of Diving in the default effect table; it has to follow if the table is reordered.
constexpr int32_t DivingIndex = 11;

std::unique_ptr<TAbstractEffect> Diving2D(TRig2D& Rig, int32_t Sub)
{
    auto E = CollectionEffect(DivingIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetSubEffect(Sub);
    return E;
}

TEST(DivingEffect, SquareOutGrowsOneRingPerStepToTheBorder)
{
    // 1024 x 768: 512 rings, ring i with half sizes i and Round(383 / 511 x i).
    EXPECT_EQ(TDivingEffect::SquareSteps(1024, 768), 511);
    int32_t Ex, Ey;
    TDivingEffect::SquareRing(1024, 768, 511, Ex, Ey);
    EXPECT_EQ(Ex, 511);
    EXPECT_EQ(Ey, 383);
    TDivingEffect::SquareRing(1024, 768, 2, Ex, Ey);
    EXPECT_EQ(Ey, 1);  // Round(1.499)
    TRig2D Rig(1024, 768);
    auto E = Diving2D(Rig, TDivingEffect::SquareOut);
    int32_t Steps = 0;
    std::string Fault;
    E->StepHook = [&](double P) {
        const int32_t I = Steps++;
        int32_t X, Y;
        TDivingEffect::SquareRing(1024, 768, I, X, Y);
        // From half sizes to the ring's top-left corner: ring 0 sits at (511, 383), ring 511 at
        // (0, 0). The last ring has no pixel diagonally outside it, hence the I < 511 guard below.
        X = 511 - X, Y = 383 - Y;
        if (P != I / 511.0 || Rig.Surface(X, Y) != NewPixel(X, Y) ||
            (I < 511 && Rig.Surface(X - 1, Y - 1) != OldPixel(X - 1, Y - 1)))
            Fault = "ring " + std::to_string(I);
        return true;
    };
    E->Execute();
    EXPECT_EQ(Steps, 512);
    EXPECT_EQ(Fault, "");
    EXPECT_EQ(Rig.NotNew(), "");
}

TEST(DivingEffect, CircleRadiusReachesTheFarthestCorner)
{
    // The distance to the corner is hypot(511, 383) = 638.6, rounded to 639, plus 1.
    EXPECT_EQ(TDivingEffect::CircleMaxRadius(1024, 768, 511, 383), 640);
    // A block in the top-left corner: the bottom-right corner is 1022 x 766 away.
    EXPECT_EQ(TDivingEffect::CircleMaxRadius(1024, 768, 0, 0), 1 + static_cast<int32_t>(std::lround(std::hypot(1022, 766))));
    TRig2D Rig(1024, 768);
    auto E = Diving2D(Rig, TDivingEffect::CircleOut);
    std::vector<double> Progress;
    E->StepHook = [&](double P) {
        Progress.push_back(P);
        return true;
    };
    E->Execute();
    ASSERT_GT(Progress.size(), 2u);
    EXPECT_NEAR(Progress[0], 0.35355339 / 640, 1e-12);
    // The step before the last must already have come within 0.6 of the full radius, so the
    // closing 1.0 does not hide a jump.
    EXPECT_NEAR(Progress[Progress.size() - 2] * 640, 640, 0.6);
    EXPECT_EQ(Progress.back(), 1.0);
    EXPECT_NEAR(TDivingEffect::MaxCornerDistance(1.0f, 0.5f, 0.5f), std::sqrt(0.5), 1e-6);
    // The vertical part is divided by the aspect ratio: 0.999 x 9 / 16 = 0.562, so distances are
    // in screen widths.
    EXPECT_NEAR(TDivingEffect::MaxCornerDistance(16.0f / 9, 0.001f, 0.001f), std::hypot(0.999, 0.999 * 9 / 16), 1e-5);
}

TEST(DivingEffect, EveryShapeCoversOddSquareAndTallScreensWithoutWritingOutside)
{
    // The back buffer holds exactly W x H pixels: the sanitizers see a write
    // outside it. Random centres differ from seed to seed.
    struct TSize {
        int32_t W, H;
    };
    for (TSize S : {TSize{1025, 1024}, TSize{65, 49}, TSize{49, 65}, TSize{101, 101}, TSize{20, 300}}) {
        for (int32_t Sub = 0; Sub < 8; ++Sub) {
            for (uint64_t Seed : {1u, 2u, 3u}) {
                // Two neighbouring sub-effects share a shape, so Sub / 2 is the shape; the others
                // would only repeat themselves with another seed.
                if (Seed > 1 && Sub / 2 != TDivingEffect::RandomCircle)
                    continue;
                SCOPED_TRACE(std::to_string(S.W) + "x" + std::to_string(S.H) + " sub " + std::to_string(Sub));
                RandomSeed(Seed);
                TRig2D Rig(S.W, S.H);
                auto E = Diving2D(Rig, Sub);
                // True reports the step as on time, so no drawing is skipped for being late.
                E->StepHook = [](double) { return true; };
                E->Execute();
                EXPECT_EQ(Rig.NotNew(), "");
            }
        }
    }
}

TEST(DivingEffect, TheSpiralLeavesNoSeamBetweenItsTurnsAt1080p)
{
    for (int32_t Sub : {TDivingEffect::SpiralOut, TDivingEffect::SpiralIn}) {
        SCOPED_TRACE(Sub);
        TRig2D Rig(1920, 1080);
        auto E = Diving2D(Rig, Sub);
        E->StepHook = [](double) { return true; };
        E->Execute();
        EXPECT_EQ(Rig.NotNew(), "");
    }
}

TEST(DivingEffect, The3DRoundShapesReachTheCornersOfSquareAndWideScreens)
{
    struct TSize {
        int32_t W, H;
    };
    for (TSize S : {TSize{100, 100}, TSize{320, 180}, TSize{90, 160}}) {
        for (int32_t Sub = 0; Sub < 8; ++Sub) {
            SCOPED_TRACE(std::to_string(S.W) + "x" + std::to_string(S.H) + " sub " + std::to_string(Sub));
            TRig3D Rig(S.W, S.H);
            auto E = CollectionEffect(DivingIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
            Rig.Effect = E.get();
            E->SetSubEffect(Sub);
            E->Execute();
            EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
        }
    }
}

}  // namespace
