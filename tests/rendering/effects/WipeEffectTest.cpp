/*
 * Checks that the wipe's edge stands where the reported progress puts it, for four directions in
 * 2D and for left to right in 3D. Both tests compare the whole screen during the run, from
 * StepHook after each line or from OnPresent after each frame, and keep a description of the fault
 * for the end. Uncovered supplies the expected picture for the 2D test.
 */
#include <gtest/gtest.h>

#include "rendering/effects/WipeEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t WipeIndex = 2;

// Whether pixel (X, Y) lies in the first K lines of the wipe's direction.
bool Uncovered(int32_t Sub, int32_t K, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    switch (Sub) {
    case TWipeEffect::TopBottom:
        return Y < K;
    case TWipeEffect::BottomTop:
        // With H = 7 and two lines done, rows 5 and 6 are new.
        return Y >= H - K;
    case TWipeEffect::LeftRight:
        return X < K;
    default:
        return X >= W - K;
    }
}

TEST(WipeEffect, TheEdgeStandsWhereTheProgressSays)
{
    const int32_t W = 13, H = 7;
    for (int32_t Sub = 0; Sub < 4; ++Sub) {
        SCOPED_TRACE(Sub);
        TRig2D Rig(W, H);
        auto E = CollectionEffect(WipeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        E->SetSubEffect(Sub);
        // Relies on the two vertical directions having values below LeftRight: they take 7 steps,
        // the horizontal ones 13.
        const int32_t Lines = Sub < TWipeEffect::LeftRight ? H : W;
        int32_t K = 0;
        std::string Fault;
        // Behind schedule: every line is drawn all the same.
        E->StepHook = [&](double P) {
            ++K;
            // The progress passes through single precision, so the expected value is rounded the
            // same way. A fraction such as 1 / 7 in double precision would not compare equal.
            if (P != static_cast<float>(static_cast<double>(K) / Lines))
                Fault = "progress " + std::to_string(P) + " at line " + std::to_string(K);
            const std::string M = Rig.Mismatch([&](int32_t X, int32_t Y) {
                return Uncovered(Sub, K, X, Y, W, H) ? NewPixel(X, Y) : OldPixel(X, Y);
            });
            if (Fault.empty() && !M.empty())
                Fault = "pixel " + M + " at line " + std::to_string(K);
            return false;
        };
        E->Execute();
        EXPECT_EQ(Fault, "");
        EXPECT_EQ(K, Lines);
    }
}

TEST(WipeEffect, The3DStripsEndOnExactColumnEdges)
{
    const int32_t W = 64, H = 16;
    TRig3D Rig(W, H);
    auto E = CollectionEffect(WipeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Rig.Effect = E.get();
    E->SetSubEffect(TWipeEffect::LeftRight);
    std::string Fault;
    int32_t Frames = 0;
    Rig.Engine.OnPresent = [&] {
        if (!Rig.Renderer->EffectRunning || !Fault.empty())
            return;
        ++Frames;
        // A column is new once its centre lies left of the edge at the progress drawn.
        const double Edge = Rig.Renderer->DrawnProgress * W;
        // At progress 0.25 the edge is at 16: column 15 with its centre at 15.5 is new, column 16
        // at 16.5 is still old.
        const std::string M = Rig.Engine.Mismatch(
            [&](int32_t X, int32_t Y) { return X + 0.5 < Edge ? NewPixel(X, Y) : OldPixel(X, Y); });
        if (!M.empty())
            Fault = "pixel " + M + " at progress " + std::to_string(Rig.Renderer->DrawnProgress);
    };
    E->Execute();
    EXPECT_EQ(Fault, "");
    // Without enough frames inside the run, the empty Fault would prove little.
    EXPECT_GT(Frames, 10);
    // The valid directions are 0 to 3. The field is set directly and Run3D called on its own, to
    // reach the error for an unknown direction.
    EXPECT_EQ(ErrorOf([&] {
                  E->SubEffect = 4;
                  E->Run3D();
              }),
              "Wrong seffnum");
}

}  // namespace
