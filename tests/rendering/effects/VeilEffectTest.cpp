/*
 * Checks the veil and interlace transitions, which bring in the new picture in two passes over
 * interleaved pixels. The screen is compared at the exact half-way point, where one set of pixels
 * is new and the other still old. In 2D the comparison runs from StepHook, in 3D from the engine's
 * OnPresent callback. The last test interrupts the first sweep and checks what stays on the
 * screen.
 */
#include <gtest/gtest.h>

#include "rendering/effects/VeilEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t VeilIndex = 5;
constexpr int32_t InterlaceIndex = 6;

TEST(VeilEffect, HalfWayTheScreenIsACheckerboard)
{
    // 2D: the first sweep copies the pixels where x + y is even.
    for (int32_t Sub : {TVeilEffect::LeftRight, TVeilEffect::TopBottom}) {
        SCOPED_TRACE(Sub);
        TRig2D Rig(21, 22);
        auto E = CollectionEffect(VeilIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        E->SetSubEffect(Sub);
        // An empty string means a match, so this start value makes the test fail if the half-way
        // point is never reached.
        std::string AtHalf = "never";
        E->StepHook = [&](double P) {
            // The second sweep's first step is at 0.5 too.
            if (P == 0.5 && AtHalf == "never")
                AtHalf = Rig.Mismatch(
                    [](int32_t X, int32_t Y) { return (X + Y) % 2 == 0 ? NewPixel(X, Y) : OldPixel(X, Y); });
            return true;
        };
        E->Execute();
        EXPECT_EQ(AtHalf, "");
    }
}

// The screen at the end of the first of two 3D parts.
std::string MixAtHalf(int32_t Index, int32_t Sub, const std::function<bool(int32_t, int32_t)>& TakesNew)
{
    TRig3D Rig(33, 20);
    auto E = CollectionEffect(Index, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Rig.Effect = E.get();
    E->SetSubEffect(Sub);
    std::string AtHalf = "never";
    // Presents outside the effect or at another progress are ignored. If several match, the last
    // one decides.
    Rig.Engine.OnPresent = [&] {
        if (Rig.Renderer->EffectRunning && Rig.Renderer->Part == 1 && Rig.Renderer->PartProgress == 0.5f)
            AtHalf = Rig.Engine.Mismatch(
                [&](int32_t X, int32_t Y) { return TakesNew(X, Y) ? NewPixel(X, Y) : OldPixel(X, Y); });
    };
    E->Execute();
    return AtHalf;
}

TEST(VeilEffect, The3DFirstPartEndsOnTheMixExactly)
{
    // 3D: the mix holds the new picture where x + y is odd.
    const auto Odd = [](int32_t X, int32_t Y) { return (X + Y) % 2 == 1; };
    // This is the complement of the 2D order: after the first half pixel (1, 0) is new here but
    // still old in 2D.
    EXPECT_EQ(MixAtHalf(VeilIndex, TVeilEffect::LeftRight, Odd), "");
    EXPECT_EQ(MixAtHalf(VeilIndex, TVeilEffect::TopBottom, Odd), "");
    EXPECT_EQ(MixAtHalf(InterlaceIndex, 0, [](int32_t, int32_t Y) { return Y % 2 == 1; }), "");
    EXPECT_EQ(MixAtHalf(InterlaceIndex, 1, [](int32_t X, int32_t) { return X % 2 == 1; }), "");
}

TEST(VeilEffect, AnInterruptInTheFirstSweepLeavesTheCheckerboardLeftOfTheEdge)
{
    TRig2D Rig(30, 21);
    auto E = CollectionEffect(VeilIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetSubEffect(TVeilEffect::LeftRight);
    int32_t Steps = 0;
    E->StepHook = [&](double) {
        if (++Steps == 10)
            Rig.Screen.State->Interrupt = true;
        return true;
    };
    E->Execute();
    EXPECT_EQ(Steps, 10);
    // Each step draws one column, so ten steps reach columns 0 to 9. There the odd pixels stay
    // old, because the second sweep never ran.
    EXPECT_EQ(Rig.Mismatch([](int32_t X, int32_t Y) {
                  return X < 10 && (X + Y) % 2 == 0 ? NewPixel(X, Y) : OldPixel(X, Y);
              }),
              "");
}

}  // namespace
