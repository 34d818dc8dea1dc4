// Every drawn (effect, sub-effect) pair of the collection through its 3D path
// on a real Direct3D 8 device: the frames are read back from the device after
// each present and held to the same rules as on the engine that draws into
// memory.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/rendering/D3D8TestRig.h"
#include "tests/rendering/effects/EffectHarness.h"

namespace {

// A device rig whose screen shows the old picture, with the new one in the
// picture bitmap; Progress records every paced progress, and OnPaced runs at
// each pacing call, when the back buffer holds the frame presented before it.
struct TDeviceScreen {
    TDeviceScreen(int32_t W, int32_t H) : Rig(W, H)
    {
        // The old picture into position 1, shown once as the base quad.
        Rig.SetPicture(OldPixel);
        Rig.Renderer->ShowPicture();
        Rig.SetPicture(NewPixel);
        TPacingServices Services = Rig.Clock.Services();
        Services.Paced = [this](double P) {
            Progress.push_back(P);
            if (OnPaced)
                OnPaced(P);
        };
        Rig.Renderer->SetPacingServices(Services);
    }
    uint32_t Texel(int32_t Position, int32_t X, int32_t Y)
    {
        TAbstractTexture* T = Rig.Renderer->TextureManager->GetTexture(Position);
        void* Bits = nullptr;
        int32_t Pitch = 0;
        if (!Rig.Engine->LockTexture(T, 0, Bits, Pitch, nullptr, D3DLOCK_READONLY))
            return 0xFFFFFFFF;
        uint32_t P;
        std::memcpy(&P, static_cast<const uint8_t*>(Bits) + Y * Pitch + X * 4, 4);
        Rig.Engine->UnlockTexture(T, 0);
        return P & ColorBytes;
    }

    TD3D8Rig Rig;
    std::vector<double> Progress;
    std::function<void(double)> OnPaced;
};

struct TSize {
    int32_t W, H;
};
const TSize Sizes[] = {{64, 48}, {65, 49}, {20, 20}, {3, 2}};

class D3D8EffectHarness : public testing::TestWithParam<TSize> {};

TEST_P(D3D8EffectHarness, EveryPairRunsFromTheOldToTheNewPicture)
{
    const TSize S = GetParam();
    for (const TPairCase& P : DrawnPairs()) {
        SCOPED_TRACE(P.Name);
        TDeviceScreen D(S.W, S.H);
        ASSERT_EQ(D.Rig.Mismatch(OldPixel), "");
        std::vector<uint32_t> Frame;
        size_t Frames = 0;
        TStepWatch Watch(S.W, S.H, P, [&](int32_t X, int32_t Y) { return Frame[static_cast<size_t>(Y) * S.W + X]; });
        D.OnPaced = [&](double) {
            if (BlendingPairs.count(P.Name) || Inexact3DPairs.count(P.Name))
                return;
            Frame = D.Rig.Frame();
            if (!Frame.empty()) {
                ++Frames;
                Watch.OnStep();
            }
        };
        auto Effect = MakeEffect(D.Rig, D.Rig.Screen.State.get(), P);
        D.Rig.Effect = Effect.get();
        Effect->Execute();
        EXPECT_EQ(Watch.Fault, "");
        // Every pair but the blending ones had its frames read back.
        EXPECT_TRUE(Frames > 0 || BlendingPairs.count(P.Name) || Inexact3DPairs.count(P.Name));
        ASSERT_FALSE(D.Progress.empty());
        EXPECT_EQ(D.Progress.back(), 1.0);
        EXPECT_EQ(D.Rig.Mismatch([&](int32_t X, int32_t Y) { return FinalPixel(P, X, Y); }), "");
        for (int32_t Y = 0; Y < S.H; ++Y)
            for (int32_t X = 0; X < S.W; ++X)
                ASSERT_EQ(D.Texel(1, X, Y), FinalPixel(P, X, Y)) << X << "," << Y;
    }
}

TEST_P(D3D8EffectHarness, AnInterruptStopsWithinOneMoreStep)
{
    const TSize S = GetParam();
    for (const TPairCase& P : DrawnPairs()) {
        SCOPED_TRACE(P.Name);
        TDeviceScreen D(S.W, S.H);
        const size_t At = 3;
        D.OnPaced = [&](double) {
            if (D.Progress.size() == At)
                D.Rig.Screen.State->Interrupt = true;
        };
        auto Effect = MakeEffect(D.Rig, D.Rig.Screen.State.get(), P);
        D.Rig.Effect = Effect.get();
        Effect->Execute();
        EXPECT_LE(D.Progress.size(), At + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, D3D8EffectHarness, testing::ValuesIn(Sizes),
                         [](const testing::TestParamInfo<TSize>& I) {
                             return std::to_string(I.param.W) + "x" + std::to_string(I.param.H);
                         });

}  // namespace
