/*
 * Checks the stamp transition, which covers the screen with copies of a shape and then dissolves
 * the remaining old pixels. The first test builds the masks alone, without an engine. The 2D tests
 * record from StepHook how many old pixels are left after each step and search that list for the
 * switch from stamping to dissolving. The 3D test compares the final picture, then looks in the
 * call log for the two-coordinate vertices and checks that the stamp's texture is released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rendering/effects/StampEffect.h"
#include "rendering/engines/EngineStates.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t StampIndex = 10;

TEST(StampEffect, EveryShapeCoversItsSeedAndStaysInItsPlace)
{
    struct TCase {
        int32_t Sub;
        int32_t Left, Top, Right, Bottom;  // the shape's box in the mask
    };
    const TCase Cases[] = {{0, 41, 41, 59, 59}, {1, 40, 40, 60, 60}, {2, 40, 40, 71, 71}, {3, 40, 40, 71, 71},
                           {4, 40, 40, 71, 71}, {5, 38, 32, 61, 67}, {6, 40, 40, 71, 71}, {7, 40, 40, 71, 71},
                           {8, 26, 26, 73, 73}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Sub);
        TStampEffect E;
        E.SubEffect = C.Sub;
        // The mask is built from SubEffect, so the shape must be set first.
        E.BuildStampMask();
        EXPECT_TRUE(E.MaskAt(TStampEffect::SeedOffset, TStampEffect::SeedOffset));
        int32_t Set = 0;
        for (int32_t Y = 0; Y < TStampEffect::MaskSize; ++Y)
            for (int32_t X = 0; X < TStampEffect::MaskSize; ++X)
                if (E.MaskAt(X, Y)) {
                    ++Set;
                    EXPECT_TRUE(X >= C.Left && X <= C.Right && Y >= C.Top && Y <= C.Bottom) << X << "," << Y;
                }
        // MaskSet must have as many entries as there are set pixels in the mask; a duplicate or a
        // missed pixel would make the two counts differ.
        EXPECT_EQ(static_cast<int32_t>(E.MaskSet.size()), Set);
        if (C.Sub == 0) {
            // The box from 41 to 59 is 19 pixels wide and high, and 19 x 19 = 361, so this shape
            // fills its box completely.
            EXPECT_EQ(Set, 361);
        }
        EXPECT_GT(Set, 200);
    }
}

TEST(StampEffect, EveryStepReportsExactlyTheNewPixels)
{
    // The stamps stop at or below 4 % of the screen left old, then the rest
    // dissolves with a step every 500 pixels.
    for (int32_t Sub : {0, 8}) {
        SCOPED_TRACE(Sub);
        TRig2D Rig(160, 120);
        const int32_t N = 160 * 120;
        const int32_t Threshold = 768;  // Round(19200 x 0.04)
        auto E = CollectionEffect(StampIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        E->SetSubEffect(Sub);
        std::vector<int32_t> Left;
        std::string Fault;
        E->StepHook = [&](double P) {
            int32_t New = 0;
            for (int32_t Y = 0; Y < 120; ++Y)
                for (int32_t X = 0; X < 160; ++X)
                    New += Rig.Surface(X, Y) == NewPixel(X, Y);
            // The progress is the share of new pixels: 4800 new ones out of 19200 must be reported
            // as 0.25. The first fault is kept, as later ones may follow from it.
            if (Fault.empty() && New != static_cast<int32_t>(std::lround(P * N)))
                Fault = std::to_string(New) + " new at " + std::to_string(P);
            Left.push_back(N - New);
            return true;
        };
        E->Execute();
        EXPECT_EQ(Fault, "");
        EXPECT_EQ(Rig.NotNew(), "");
        const auto Dissolve = std::find_if(Left.begin(), Left.end(), [&](int32_t L) { return L <= Threshold; });
        ASSERT_NE(Dissolve, Left.end());
        // The step before the switch is read next, so the switch must not be the first step.
        ASSERT_NE(Dissolve, Left.begin());
        EXPECT_GT(*(Dissolve - 1), Threshold);
        // At most 768 old pixels are left here, so the values that pass are 501, 1 and 0.
        for (auto I = Dissolve + 1; I != Left.end(); ++I)
            EXPECT_TRUE(*I == 0 || (*I - 1) % 500 == 0) << *I;
    }
}

TEST(StampEffect, The1024x768DissolveStartsBelow31457)
{
    TRig2D Rig(1024, 768);
    const int32_t N = 1024 * 768;
    auto E = CollectionEffect(StampIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetSubEffect(1);
    std::vector<int32_t> Left;
    E->StepHook = [&](double P) {
        // The count is derived from the progress, without reading the surface. 786432 is far below
        // 2^24, so even a single-precision progress rounds back to the exact number of pixels.
        Left.push_back(N - static_cast<int32_t>(std::lround(P * N)));
        return true;
    };
    E->Execute();
    const auto Dissolve = std::find_if(Left.begin(), Left.end(), [](int32_t L) { return L <= 31457; });
    ASSERT_NE(Dissolve, Left.end());
    EXPECT_GT(*(Dissolve - 1), 31457);
    EXPECT_EQ(Left.back(), 0);
    EXPECT_EQ(Rig.NotNew(), "");
}

TEST(StampEffect, The3DStampsCarryTwoCoordinateSetsAndTinyDissolvesEnd)
{
    // 20 x 20: 16 pixels to dissolve, fewer than ten points per present.
    for (int32_t Size : {20, 64}) {
        SCOPED_TRACE(Size);
        TRig3D Rig(Size, Size);
        auto E = CollectionEffect(StampIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        Rig.Effect = E.get();
        E->SetSubEffect(2);
        E->Execute();
        EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
        const auto& Calls = Rig.Engine.Calls;
        EXPECT_NE(std::find(Calls.begin(), Calls.end(), "VS " + std::to_string(EngineState::TwoTexturedVertexFormat)),
                  Calls.end());
        // Type 4 is the triangle list, and 40 is the vertex size in bytes: 32 for the textured
        // vertex plus 8 for the second coordinate pair.
        EXPECT_NE(std::find_if(Calls.begin(), Calls.end(),
                               [](const std::string& C) { return C.rfind("Draw 4 ", 0) == 0 && C.find(" 40") != std::string::npos; }),
                  Calls.end());
        // The stamp texture goes with the run.
        EXPECT_EQ(static_cast<TStampEffect*>(E.get())->StampTexture, nullptr);
        // FreeTexture erases a texture's entry from Pixels, so a stamp texture that was not freed
        // would show up as a third one.
        EXPECT_EQ(Rig.Engine.Pixels.size(), 2u);
    }
}

}  // namespace
