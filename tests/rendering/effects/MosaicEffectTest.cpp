/*
 * Checks the mosaic transition from three sides: the block size chosen for a screen, the 2D
 * drawing at each reported step, and the 3D drawing through a software rasteriser. The drawing
 * tests build a rig, fetch the effect by its index and set the sub-effect before calling Execute.
 * In 2D the surface is inspected from StepHook while the effect runs; in 3D the finished screen
 * and the log of engine calls are examined.
 */
#include <gtest/gtest.h>

#include "rendering/effects/MosaicEffect.h"
#include "services/Clock.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t MosaicIndex = 1;

TEST(MosaicEffect, BlockSizesDivideTheScreen)
{
    const struct {
        int32_t Sub, W, H, BW, BH;
    } Cases[] = {
        {TMosaicEffect::Medium, 1366, 768, 2, 4},  // 1366 has no divisor 5, 4 or 3
        {TMosaicEffect::Medium, 1024, 768, 4, 4},
        {TMosaicEffect::Large, 1024, 768, 8, 8},
        {TMosaicEffect::Large, 1920, 1080, 10, 10},
        {TMosaicEffect::Medium, 1021, 768, 1, 4},  // a prime width
        {TMosaicEffect::Large, 1021, 1021, 1, 1},
        {TMosaicEffect::Small, 1024, 768, 1, 1},
    };
    for (const auto& C : Cases) {
        const TMosaicEffect::TGrid G = TMosaicEffect::ChooseGrid(C.Sub, C.W, C.H);
        EXPECT_EQ(G.BlockWidth, C.BW) << C.W;
        EXPECT_EQ(G.BlockHeight, C.BH) << C.H;
        // The blocks tile the screen without remainder: 1366 x 768 in blocks of 2 x 4 gives 683 x
        // 192 = 131136.
        EXPECT_EQ(G.Count, (C.W / C.BW) * (C.H / C.BH));
    }
    RandomSeed(3);
    for (int I = 0; I < 200; ++I) {
        // 1021 is prime, so the height falls back to 1. The divisors of 1020 run 10, 12, 15, 17
        // and then 20, so a width that breaks the upper bound would be at least 20.
        const TMosaicEffect::TGrid G = TMosaicEffect::ChooseGrid(TMosaicEffect::RandomSize, 1020, 1021);
        ASSERT_EQ(1020 % G.BlockWidth, 0);
        ASSERT_GE(G.BlockWidth, 1);
        ASSERT_LE(G.BlockWidth, 17);
        ASSERT_EQ(G.BlockHeight, 1);
    }
}

TEST(MosaicEffect, EveryStepShowsWholeBlocksAsManyAsTheProgressSays)
{
    for (int32_t Sub : {TMosaicEffect::Small, TMosaicEffect::Medium, TMosaicEffect::Large}) {
        SCOPED_TRACE(Sub);
        TRig2D Rig(60, 40);
        const TMosaicEffect::TGrid G = TMosaicEffect::ChooseGrid(Sub, 60, 40);
        auto E = CollectionEffect(MosaicIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        E->SetSubEffect(Sub);
        std::string Fault;
        E->StepHook = [&](double P) {
            int32_t NewBlocks = 0;
            for (int32_t B = 0; B < G.Count && Fault.empty(); ++B) {
                int32_t New = 0;
                for (int32_t Y = 0; Y < G.BlockHeight; ++Y)
                    for (int32_t X = 0; X < G.BlockWidth; ++X) {
                        // Blocks are numbered row by row. With 10 x 10 blocks on 60 x 40 there are
                        // 6 columns, so block 8 is column 2, row 1 and starts at pixel (20, 10).
                        const int32_t Px = (B % G.Cols) * G.BlockWidth + X;
                        const int32_t Py = (B / G.Cols) * G.BlockHeight + Y;
                        New += Rig.Surface(Px, Py) == NewPixel(Px, Py);
                    }
                if (New != 0 && New != G.BlockWidth * G.BlockHeight)
                    Fault = "block " + std::to_string(B) + " partly new";
                NewBlocks += New != 0;
            }
            // Skipped after a partly new block, because the loop then stopped early and NewBlocks
            // may be too low.
            if (Fault.empty() && NewBlocks != static_cast<int32_t>(std::lround(P * G.Count)))
                Fault = std::to_string(NewBlocks) + " blocks at " + std::to_string(P);
            return true;
        };
        E->Execute();
        EXPECT_EQ(Fault, "");
        EXPECT_EQ(Rig.NotNew(), "");
    }
}

TEST(MosaicEffect, Small3DDrawsPointsAndFewPrimitivesStillFinish)
{
    // A device of two primitives per call draws one block per present.
    for (int32_t MaxPrimitives : {1000000, 2, 3}) {
        for (int32_t Sub : {TMosaicEffect::Small, TMosaicEffect::Large}) {
            SCOPED_TRACE(std::to_string(MaxPrimitives) + " " + std::to_string(Sub));
            TRig3D Rig(40, 20);
            Rig.Engine.MaxPrimitiveCount = MaxPrimitives;
            auto E = CollectionEffect(MosaicIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
            Rig.Effect = E.get();
            E->SetSubEffect(Sub);
            // Drops what the setup logged, so the draws examined below come from Execute.
            Rig.Engine.Calls.clear();
            E->Execute();
            EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
            // Points for "Small", quads otherwise; no call above the device's limit.
            const std::string Kind = Sub == TMosaicEffect::Small ? "Draw 1 " : "Draw 4 ";
            size_t Draws = 0;
            for (const std::string& C : Rig.Engine.Calls)
                if (C.rfind("Draw ", 0) == 0) {
                    // The prefix with the primitive type is seven characters long, so the number
                    // parsed after it is the primitive count.
                    EXPECT_LE(std::stoi(C.substr(7)), MaxPrimitives) << C;
                    Draws += C.rfind(Kind, 0) == 0;
                }
            EXPECT_GT(Draws, 0u);
        }
    }
}

}  // namespace
