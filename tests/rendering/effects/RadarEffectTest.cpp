#include <gtest/gtest.h>

#include <cmath>

#include "rendering/effects/RadarEffect.h"
#include "services/Clock.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t RadarIndex = 0;
constexpr double Pi = 3.14159265358979323846;

TEST(RadarEffect, OnFourByThreeTheTopTakesMoreOfTheTurnThanTheSides)
{
    // 2D "Single": the progress from the top-left to the top-right corner and
    // from there to the bottom-right one, on a turn that starts elsewhere.
    const double Alpha = std::atan(0.75);
    int32_t Measured = 0;
    for (uint64_t Seed = 1; Seed < 20 && Measured < 3; ++Seed) {
        RandomSeed(Seed);
        TRig2D Rig(1024, 768);
        auto E = CollectionEffect(RadarIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        E->SetSubEffect(TRadarEffect::Single);
        double TopLeft = -1, TopRight = -1, BottomRight = -1;
        const auto Mark = [&](double& At, int32_t X, int32_t Y, double P) {
            if (At < 0 && Rig.Surface(X, Y) == NewPixel(X, Y))
                At = P;
        };
        E->StepHook = [&](double P) {
            Mark(TopLeft, 0, 0, P);
            Mark(TopRight, 1023, 0, P);
            Mark(BottomRight, 1023, 767, P);
            return true;
        };
        E->Execute();
        ASSERT_EQ(Rig.NotNew(), "");
        if (!(TopLeft < TopRight && TopRight < BottomRight))
            continue;
        ++Measured;
        EXPECT_NEAR(TopRight - TopLeft, (Pi - 2 * Alpha) / (2 * Pi), 0.002);
        EXPECT_NEAR(TopRight - TopLeft, 0.295, 0.002);
        EXPECT_NEAR(BottomRight - TopRight, 0.205, 0.002);
    }
    EXPECT_EQ(Measured, 3);
}

TEST(RadarEffect, The3DTurnRunsAtAnEvenRealAngle)
{
    // From "right": the corners come at real shares alpha, pi - alpha, pi +
    // alpha and 2 pi - alpha of the turn, at normalised eighths 1, 3, 5, 7.
    const double Alpha = std::atan(0.75);
    for (int32_t K : {1, 3, 5, 7}) {
        const double Real = (K == 1 ? Alpha : K == 3 ? Pi - Alpha : K == 5 ? Pi + Alpha : 2 * Pi - Alpha) / (2 * Pi);
        EXPECT_NEAR(TRadarEffect::ProgressToTurn(0.0, Real, Alpha), K / 8.0, 1e-9) << K;
    }
    // A start on the top side: its quarter of the turn takes 29.5 %.
    EXPECT_NEAR(TRadarEffect::ProgressToTurn(5 * Pi / 4, (Pi - 2 * Alpha) / (2 * Pi), Alpha), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(TRadarEffect::ProgressToTurn(1.0, 1.0, Alpha), 1.0);
    EXPECT_EQ(TRadarEffect::RadarSector(0), 1);
    EXPECT_EQ(TRadarEffect::RadarSector(Pi / 4), 2);
    EXPECT_EQ(TRadarEffect::RadarSector(7 * Pi / 4), 5);
}

TEST(RadarEffect, TheBeamsCoverEveryPixelOnAnyScreen)
{
    // "Double" may step back a little at a side's end; both end on 1.0.
    struct TSize {
        int32_t W, H;
    };
    for (TSize S : {TSize{333, 97}, TSize{97, 333}, TSize{200, 200}, TSize{21, 640}}) {
        for (int32_t Sub : {TRadarEffect::Single, TRadarEffect::DoubleBeam}) {
            SCOPED_TRACE(std::to_string(S.W) + "x" + std::to_string(S.H) + " " + std::to_string(Sub));
            TRig2D Rig(S.W, S.H);
            auto E = CollectionEffect(RadarIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
            E->SetSubEffect(Sub);
            double Max = 0, Last = 0;
            E->StepHook = [&](double P) {
                Max = std::max(Max, P);
                Last = P;
                return true;
            };
            E->Execute();
            EXPECT_EQ(Rig.NotNew(), "");
            EXPECT_EQ(Last, 1.0);
            // Rounded border points may carry the last step a little past the end.
            EXPECT_LT(Max, 1.01);
        }
    }
}

TEST(RadarEffect, The3DSweepOfASlowMachineStillCoversTheScreen)
{
    // Frames that cost a third of the transition each jump across sectors.
    for (int32_t Sub : {TRadarEffect::Single, TRadarEffect::DoubleBeam}) {
        SCOPED_TRACE(Sub);
        TRig3D Rig(160, 90);
        Rig.Engine.FrameCost = 100;
        auto E = CollectionEffect(RadarIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        Rig.Effect = E.get();
        E->SetSubEffect(Sub);
        E->Execute();
        EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
        EXPECT_LE(Rig.Engine.Presents, 6);
    }
}

}  // namespace
