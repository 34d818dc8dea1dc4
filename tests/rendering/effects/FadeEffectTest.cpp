#include <gtest/gtest.h>

#include <set>

#include "rendering/effects/FadeEffect.h"
#include "services/Clock.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

uint8_t ByteOf(uint32_t P, int32_t Channel) { return static_cast<uint8_t>(P >> (8 * Channel)); }

// The channel each byte of the surface shows: 'o' old, 'n' new, '~' between.
std::string ChannelStates(const TRig2D& Rig)
{
    std::string S;
    for (int32_t Ch = 0; Ch < 3; ++Ch) {
        bool AllOld = true, AllNew = true;
        for (int32_t Y = 0; Y < Rig.H; ++Y)
            for (int32_t X = 0; X < Rig.W; ++X) {
                const uint8_t V = ByteOf(Rig.Surface(X, Y), Ch);
                AllOld = AllOld && V == ByteOf(OldPixel(X, Y), Ch);
                AllNew = AllNew && V == ByteOf(NewPixel(X, Y), Ch);
            }
        S += AllNew ? 'n' : AllOld ? 'o' : '~';
    }
    return S;
}

std::unique_ptr<TAbstractEffect> ColorFade(TRig2D& Rig)
{
    auto E = CollectionEffect(FadeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetSubEffect(TFadeEffect::ColorFade);
    return E;
}

TEST(FadeEffect, ColorPhasesEachEndOnTheNewChannel)
{
    // Always behind: each phase draws its first step only, then its closing pass.
    RandomSeed(1);
    TRig2D Rig(9, 7);
    auto E = ColorFade(Rig);
    std::vector<std::string> AtStep;
    std::vector<double> Progress;
    E->StepHook = [&](double P) {
        if (P != TSlideshowAbstractRenderer::RestartProgress) {
            AtStep.push_back(ChannelStates(Rig));
            Progress.push_back(P);
        }
        return false;
    };
    E->Execute();
    ASSERT_EQ(AtStep.size(), 3u * 256 + 1);
    // After the first phase's first step one channel moves; from then on the
    // surface changes only at a phase's end.
    for (size_t Phase = 0; Phase < 3; ++Phase) {
        const std::string& First = AtStep[Phase * 256];
        const std::string& Last = AtStep[Phase * 256 + 255];
        EXPECT_EQ(std::count(First.begin(), First.end(), '~'), 1) << First;
        EXPECT_EQ(First, Last);
        EXPECT_EQ(std::count(Last.begin(), Last.end(), 'n'), static_cast<long>(Phase));
    }
    EXPECT_FLOAT_EQ(static_cast<float>(Progress[255]), 1.0f / 3.0f);
    EXPECT_EQ(Progress.back(), 1.0);
    EXPECT_EQ(ChannelStates(Rig), "nnn");
}

TEST(FadeEffect, InterruptInTheSecondPhase)
{
    RandomSeed(2);
    TRig2D Rig(6, 5);
    auto E = ColorFade(Rig);
    int32_t Steps = 0;
    std::string Before;
    E->StepHook = [&](double P) {
        if (P == TSlideshowAbstractRenderer::RestartProgress)
            return true;
        if (++Steps == 256 + 100)
            Rig.Screen.State->Interrupt = true;
        return true;
    };
    E->Execute();
    // The final step still runs; one channel new, one partly faded, one old.
    EXPECT_EQ(Steps, 256 + 100 + 1);
    std::string S = ChannelStates(Rig);
    std::sort(S.begin(), S.end());
    EXPECT_EQ(S, "no~");
}

TEST(FadeEffect, AFallingChannelMovesDownWithoutWrapping)
{
    TRig2D Rig(4, 1);
    for (int32_t X = 0; X < 4; ++X) {
        Rig.SetSurface(X, 0, 0x00C8C8C8);             // old 200
        Rig.Screen.Pixels[X] = 0x00141414;           // new 20
    }
    auto E = ColorFade(Rig);
    std::vector<int32_t> Last(3, 200);
    bool Monotonic = true;
    E->StepHook = [&](double) {
        for (int32_t Ch = 0; Ch < 3; ++Ch) {
            const int32_t V = ByteOf(Rig.Surface(0, 0), Ch);
            Monotonic = Monotonic && V <= Last[Ch] && V >= 20;
            Last[Ch] = V;
        }
        return true;
    };
    E->Execute();
    EXPECT_TRUE(Monotonic);
    EXPECT_EQ(Rig.Surface(3, 0), 0x00141414u);
}

TEST(FadeEffect, EveryChannelOrderOccurs)
{
    RandomSeed(4);
    std::set<std::string> Orders;
    for (int I = 0; I < 200; ++I) {
        TRig2D Rig(2, 1);
        auto E = ColorFade(Rig);
        std::string Order;
        std::string Was = "ooo";
        E->StepHook = [&](double) {
            const std::string Now = ChannelStates(Rig);
            for (int32_t Ch = 0; Ch < 3; ++Ch)
                if (Now[Ch] != 'o' && Was[Ch] == 'o')
                    Order += static_cast<char>('0' + Ch);
            Was = Now;
            return true;
        };
        E->Execute();
        Orders.insert(Order);
    }
    EXPECT_EQ(Orders, (std::set<std::string>{"012", "021", "102", "120", "201", "210"}));
}

// The texture factors (opacity of the old picture) of the frames drawn.
std::vector<uint32_t> Factors(const std::vector<std::string>& Calls)
{
    std::vector<uint32_t> F;
    for (const std::string& C : Calls)
        if (C.rfind("RS 60 ", 0) == 0)
            F.push_back(static_cast<uint32_t>(std::stoul(C.substr(6))) >> 24);
    return F;
}

TEST(FadeEffect, FadeInOut3DFadesTheOldPictureOverTheNew)
{
    TRig3D Rig(40, 30, 300);
    auto E = CollectionEffect(FadeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Rig.Effect = E.get();
    TAbstractTexture* OldTexture = Rig.Renderer->TextureManager->GetTexture(1);
    E->SetSubEffect(TFadeEffect::FadeInOut);
    Rig.Engine.Calls.clear();
    E->Execute();
    EXPECT_TRUE(Rig.Engine.ClearAlways);
    // The new picture went to position 1; the old one is drawn from position 0.
    EXPECT_EQ(Rig.Renderer->TextureManager->GetTexture(0), OldTexture);
    const std::vector<uint32_t> F = Factors(Rig.Engine.Calls);
    ASSERT_GE(F.size(), 20u);
    EXPECT_EQ(F.back(), 0u);
    EXPECT_TRUE(std::is_sorted(F.rbegin(), F.rend()));
    EXPECT_LE(Rig.Clock.Now - Rig.Renderer->Start, 320u);
    // Every fade quad is drawn over the old picture's texture.
    for (size_t I = 0; I + 1 < Rig.Engine.Calls.size(); ++I) {
        if (Rig.Engine.Calls[I].rfind("RS 60 ", 0) == 0) {
            EXPECT_EQ(Rig.Engine.Calls[I + 1], "SetTexture 0 " + TextureName(OldTexture));
        }
    }
    // The frame after the transition shows the base picture only.
    EXPECT_EQ(Rig.Engine.Calls.back(), "SetTexture 0 none");
    EXPECT_FALSE(Rig.Renderer->EffectRunning);
    EXPECT_EQ(E->DrawMode, TAbstractEffect::DrawBaseOnly);
}

TEST(FadeEffect, Color3DRunsThreePartsThatAccumulateTheChannels)
{
    RandomSeed(6);
    TRig3D Rig(17, 5, 300);
    TTextureManager& Textures = *Rig.Renderer->TextureManager;
    for (int32_t T = 0; T < 2; ++T)
        for (int32_t Y = 0; Y < 5; ++Y)
            for (int32_t X = 0; X < 17; ++X)
                Rig.Engine.SetTexel(Textures.GetTexture(T), X, Y, OldPixel(X, Y) | 0xAB000000u);
    auto E = CollectionEffect(FadeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Rig.Effect = E.get();
    E->SetSubEffect(TFadeEffect::ColorFade);
    E->Execute();
    EXPECT_EQ(Rig.Renderer->PartCount, 3);
    EXPECT_EQ(Rig.Renderer->Part, 3);
    // Three fades from opaque to clear, one per part.
    const std::vector<uint32_t> F = Factors(Rig.Engine.Calls);
    EXPECT_EQ(std::count(F.begin(), F.end(), 0u), 3);
    // The last part's target holds the new picture in all three colour bytes.
    TAbstractTexture* Last = Textures.GetTexture(1);
    for (int32_t Y = 0; Y < 5; ++Y)
        for (int32_t X = 0; X < 17; ++X)
            ASSERT_EQ(Rig.Engine.Texel(Last, X, Y), NewPixel(X, Y) | 0xAB000000u) << X << "," << Y;
    EXPECT_NE(std::find(Rig.Engine.Calls.begin(), Rig.Engine.Calls.end(), "Lock T2 0 16"), Rig.Engine.Calls.end());
}

}  // namespace
