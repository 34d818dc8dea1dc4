#include <gtest/gtest.h>

#include <random>

#include "rendering/effects/CrossFade.h"
#include "rendering/effects/FadeEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

// The formula itself, byte by byte.
uint32_t Reference(uint32_t N, uint32_t O, int32_t C)
{
    uint32_t Out = 0;
    for (int S = 0; S < 32; S += 8) {
        const uint32_t Sum = ((((N >> S) & 0xFF) * C) >> 8) + ((((O >> S) & 0xFF) * (256 - C)) >> 8);
        Out |= (Sum > 255 ? 255 : Sum) << S;
    }
    return Out;
}

TEST(CrossFade, RowMatchesTheFormulaOverRandomDataAndOddWidths)
{
    std::mt19937 Gen(42);
    for (int32_t Width : {1, 3, 4, 5, 7, 8, 15, 17, 33, 1023}) {
        // One pixel of offset: rows need not be aligned.
        std::vector<uint32_t> New(Width + 1), Old(Width + 1), Out(Width + 2, 0xA5A5A5A5u);
        for (int32_t C : {1, 2, 127, 128, 129, 254, 255}) {
            for (auto& P : New)
                P = Gen();
            for (auto& P : Old)
                P = Gen();
            CrossFadeRow(New.data() + 1, Old.data() + 1, Out.data() + 1, Width, C);
            for (int32_t X = 0; X < Width; ++X)
                ASSERT_EQ(Out[X + 1], Reference(New[X + 1], Old[X + 1], C)) << Width << " " << C << " " << X;
            EXPECT_EQ(Out[0], 0xA5A5A5A5u);
            EXPECT_EQ(Out[Width + 1], 0xA5A5A5A5u);
        }
    }
}

TEST(CrossFade, EachHalfIsTruncatedBeforeTheSum)
{
    // New bytes (255, 0, 100, 0), old (0, 255, 100, 0), C = 128.
    const uint32_t New[5] = {0x006400FF, 0x006400FF, 0x006400FF, 0x006400FF, 0x006400FF};
    const uint32_t Old[5] = {0x0064FF00, 0x0064FF00, 0x0064FF00, 0x0064FF00, 0x0064FF00};
    uint32_t Out[5];
    CrossFadeRow(New, Old, Out, 5, 128);
    for (uint32_t P : Out)
        EXPECT_EQ(P, 0x00647F7Fu);
    // The last step still shows a trace of the old picture.
    CrossFadeRow(New, Old, Out, 5, 255);
    EXPECT_EQ(Out[0], 0x006300FEu);
}

// Behind schedule the fade draws nothing until a step is on time again, then
// every other row per step, alternating.
TEST(CrossFade, BehindScheduleDrawsHalfTheRowsPerStep)
{
    constexpr int32_t W = 5, H = 6;
    TRig2D Rig(W, H);
    auto Effect = CollectionEffect(FadeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Effect->SetSubEffect(TFadeEffect::FadeInOut);
    // Step 1 falls behind; from step 2 on the pacing is on time.
    std::vector<std::vector<uint32_t>> Frames;
    Effect->StepHook = [&](double P) {
        if (P == TSlideshowAbstractRenderer::RestartProgress)
            return true;
        std::vector<uint32_t> F;
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                F.push_back(Rig.Surface(X, Y));
        Frames.push_back(F);
        return Frames.size() != 1;
    };
    Effect->Execute();
    ASSERT_EQ(Frames.size(), 256u);
    auto Blend = [](int32_t X, int32_t Y, int32_t C) { return Reference(NewPixel(X, Y), OldPixel(X, Y), C); };
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            const size_t I = static_cast<size_t>(Y) * W + X;
            EXPECT_EQ(Frames[0][I], Blend(X, Y, 1));
            // Step 2 followed a late step: nothing drawn.
            EXPECT_EQ(Frames[1][I], Blend(X, Y, 1));
            // Step 3: the even rows; step 4: the odd rows.
            EXPECT_EQ(Frames[2][I], Blend(X, Y, Y % 2 == 0 ? 3 : 1)) << X << "," << Y;
            EXPECT_EQ(Frames[3][I], Blend(X, Y, Y % 2 == 0 ? 3 : 4)) << X << "," << Y;
            EXPECT_EQ(Frames[254][I], Blend(X, Y, Y % 2 == 0 ? 255 : 254));
        }
    }
    EXPECT_EQ(Rig.NotNew(), "");
}

}  // namespace
