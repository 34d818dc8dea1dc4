/*
 * Checks the gray conversion, first the pixel formula and the preparation, then whole runs in 2D
 * and 3D. One sub-effect turns the old picture gray; the other starts from the gray of the new
 * picture and ends on its colours. The second depends on Prepare being called before Execute, and
 * falls back to the first without it. Expected pixels come from GrayPixel itself, so the run tests
 * rely on the formula test.
 */
#include <gtest/gtest.h>

#include "rendering/effects/GrayScaleEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t GrayIndex = 7;

TEST(GrayScaleEffect, GrayIsTheLumaInEightBitFixedPoint)
{
    // The weights 77, 150 and 29 add up to 256, so white stays 255 after the shift by 8. Pure red
    // gives 77 x 255 = 19635, and 19635 >> 8 is 76: the fraction is dropped. The last case gives
    // 7424 >> 8 = 29.
    const struct {
        uint32_t Pixel, Gray;
    } Cases[] = {
        {0x00FF0000, 76},   // red
        {0x0000FF00, 149},  // green
        {0x000000FF, 28},   // blue
        {0x00FFFFFF, 255},  // white
        {0x00000000, 0},    // black
        {0xAB102030, (77 * 0x10 + 150 * 0x20 + 29 * 0x30) >> 8},
    };
    // The multiplication puts the gray value into the three colour bytes and leaves the fourth 0,
    // so 0xAB in the last case must not survive.
    for (const auto& C : Cases)
        EXPECT_EQ(GrayPixel(C.Pixel), C.Gray * 0x010101u) << std::hex << C.Pixel;
}

TEST(GrayScaleEffect, FlagsPrepareAndRelease)
{
    TRig2D Rig(6, 4);
    auto E = CollectionEffect(GrayIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    EXPECT_EQ(E->GetFlags(TGrayScaleEffect::ColorToGray), 1);
    EXPECT_EQ(E->GetFlags(TGrayScaleEffect::GrayToColor), 3);
    EXPECT_EQ(ErrorOf([&] { E->GetFlags(2); }), "wrong index");
    auto& Gray = static_cast<TGrayScaleEffect&>(*E);
    Gray.Prepare(TGrayScaleEffect::ColorToGray);
    EXPECT_FALSE(Gray.GrayBitmap);
    Gray.Prepare(TGrayScaleEffect::GrayToColor);
    ASSERT_TRUE(Gray.GrayBitmap);
    // Despite its name GrayBitmap keeps the colours, while the screen's picture turns gray. Index
    // 3 * 6 + 5 is the last pixel of the 6 x 4 picture.
    EXPECT_EQ(Gray.GrayBitmap->Row(3)[5], NewPixel(5, 3));
    EXPECT_EQ(Rig.Screen.Pixels[3 * 6 + 5], GrayPixel(NewPixel(5, 3)));
    // A second Prepare without a Release in between is an error, not a silent replacement.
    EXPECT_EQ(ErrorOf([&] { Gray.Prepare(TGrayScaleEffect::GrayToColor); }), "graybmp already exists");
    Gray.Release();
    EXPECT_FALSE(Gray.GrayBitmap);
}

// The 2D run of Sub; Prepare first when Prepared.
void Run2D(TRig2D& Rig, int32_t Sub, bool Prepared)
{
    // The effect is destroyed on return, so callers can examine only what it left in Rig.
    auto E = CollectionEffect(GrayIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    if (Prepared)
        E->Prepare(Sub);
    E->SetSubEffect(Sub);
    E->StepHook = [](double) { return true; };
    E->Execute();
}

TEST(GrayScaleEffect, ColorToGrayEndsWithScreenAndPictureGray)
{
    TRig2D Rig(9, 5);
    Run2D(Rig, TGrayScaleEffect::ColorToGray, false);
    // The gray is that of the old picture; the new pixels the rig put into the picture have to be
    // replaced by it too.
    const auto Gray = [](int32_t X, int32_t Y) { return GrayPixel(OldPixel(X, Y)); };
    EXPECT_EQ(Rig.Mismatch(Gray), "");
    for (int32_t Y = 0; Y < 5; ++Y)
        for (int32_t X = 0; X < 9; ++X)
            ASSERT_EQ(Rig.Screen.Picture->Row(Y)[X], Gray(X, Y));
}

TEST(GrayScaleEffect, GrayToColorEndsOnTheColoursWithThePictureGray)
{
    TRig2D Rig(9, 5);
    Run2D(Rig, TGrayScaleEffect::GrayToColor, true);
    EXPECT_EQ(Rig.NotNew(), "");
    for (int32_t Y = 0; Y < 5; ++Y)
        for (int32_t X = 0; X < 9; ++X)
            ASSERT_EQ(Rig.Screen.Picture->Row(Y)[X], GrayPixel(NewPixel(X, Y)));
}

TEST(GrayScaleEffect, GrayToColorWithNothingPreparedRunsColorToGray)
{
    TRig2D Rig(9, 5);
    Run2D(Rig, TGrayScaleEffect::GrayToColor, false);
    EXPECT_EQ(Rig.Mismatch([](int32_t X, int32_t Y) { return GrayPixel(OldPixel(X, Y)); }), "");
}

TEST(GrayScaleEffect, GrayToColor3DFadesTheGrayOverTheColours)
{
    TRig3D Rig(12, 7);
    auto E = CollectionEffect(GrayIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Rig.Effect = E.get();
    E->Prepare(TGrayScaleEffect::GrayToColor);
    E->SetSubEffect(TGrayScaleEffect::GrayToColor);
    E->Execute();
    EXPECT_TRUE(Rig.Engine.ClearAlways);
    // The run itself gives up the prepared bitmap, with no call to Release here.
    EXPECT_FALSE(static_cast<TGrayScaleEffect&>(*E).GrayBitmap);
    EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
    EXPECT_EQ(Rig.Texel(1, 11, 6), NewPixel(11, 6));
}

}  // namespace
