/*
 * Runs both interlace directions in 2D and compares the whole surface at each step with a picture
 * computed from the step number. Even lines have to grow from one edge and odd lines from the
 * opposite one, by one pixel a step.
 */
#include <gtest/gtest.h>

#include "rendering/effects/InterlaceEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t InterlaceIndex = 6;

TEST(InterlaceEffect, AlternateLinesComeFromOppositeEdges)
{
    // Odd sizes: the last row (or column) is an even one, uncovered with the others.
    const int32_t W = 11, H = 7;
    for (int32_t Sub : {TInterlaceEffect::Horizontal, TInterlaceEffect::Vertical}) {
        SCOPED_TRACE(Sub);
        TRig2D Rig(W, H);
        auto E = CollectionEffect(InterlaceIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        E->SetSubEffect(Sub);
        // The horizontal form moves across the width, so it takes W steps; the vertical one takes
        // H.
        const int32_t Lines = Sub == TInterlaceEffect::Horizontal ? W : H;
        int32_t I = 0;
        std::string Fault;
        E->StepHook = [&](double P) {
            ++I;
            if (P != static_cast<double>(I) / Lines)
                Fault = "progress " + std::to_string(P);
            const std::string M = Rig.Mismatch([&](int32_t X, int32_t Y) {
                // At step 3 of the horizontal form, even rows are new in columns 0 to 2 and odd
                // rows in columns 8 to 10.
                const bool New = Sub == TInterlaceEffect::Horizontal ? (Y % 2 == 0 ? X < I : X >= W - I)
                                                                     : (X % 2 == 0 ? Y < I : Y >= H - I);
                return New ? NewPixel(X, Y) : OldPixel(X, Y);
            });
            if (Fault.empty() && !M.empty())
                Fault = "pixel " + M + " at step " + std::to_string(I);
            return true;
        };
        E->Execute();
        EXPECT_EQ(Fault, "");
        EXPECT_EQ(I, Lines);
    }
}

}  // namespace
