// The Direct3D 8 engine on Wine's real device: what the 3D renderer and the
// fade draw, read back from the back buffer; the engine's own checks; the wait
// for a lost device over a scripted device; the engine chain with and without
// d3d8.dll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "imaging/FitRules.h"
#include "rendering/EffectManagerEngineChain.h"
#include "rendering/effects/FadeEffect.h"
#include "services/Clock.h"
#include "services/ValueFunctions.h"
#include "tests/model/LogCapture.h"
#include "tests/rendering/D3D8TestRig.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

struct TSize {
    int32_t W, H;
};

// Channel 0 is the low byte, blue, then come green and red: channel 1 of 0x00FF8000 is 0x80.
uint32_t Channel(uint32_t P, int32_t C) { return (P >> (8 * C)) & 0xFF; }

// Shows the old picture, then runs Fade's sub-effect Sub to the new one. OnFrame
// sees every presented frame of the transition.
void RunFade(TD3D8Rig& Rig, int32_t Sub, const std::function<void()>& OnFrame = nullptr)
{
    Rig.SetPicture(OldPixel);
    Rig.Renderer->ShowPicture();
    Rig.SetPicture(NewPixel);
    auto Effect = CollectionEffect(FadeIndex, Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    // The rig draws effect frames only while this pointer is set, so it goes in before Execute and
    // is cleared before the local Effect is destroyed.
    Rig.Effect = Effect.get();
    Effect->SetSubEffect(Sub);
    // The hook sits on the fake clock that paces the renderer. It is taken off after Execute,
    // because OnFrame may hold references to the calling test's locals.
    Rig.Clock.OnSleep = OnFrame;
    Effect->Execute();
    Rig.Clock.OnSleep = nullptr;
    Rig.Effect = nullptr;
}

TEST(D3D8Engine, TheBaseQuadShowsEveryTexelOnItsPixelBeforeAndAfterATransition)
{
    // An odd size catches a quad that is off by half a pixel as well as an even one.
    for (const TSize S : {TSize{160, 120}, TSize{161, 97}}) {
        SCOPED_TRACE(std::to_string(S.W) + "x" + std::to_string(S.H));
        TD3D8Rig Rig(S.W, S.H);
        Rig.SetPicture(OldPixel);
        Rig.Renderer->ShowPicture();
        EXPECT_EQ(Rig.Mismatch(OldPixel), "");
        RunFade(Rig, TFadeEffect::FadeInOut);
        EXPECT_EQ(Rig.Mismatch(NewPixel), "") << "the last frame of the transition";
        // Further presents, with no new picture set, must leave the finished one unchanged.
        for (int32_t I = 0; I < 200; ++I)
            Rig.Engine->Present();
        EXPECT_EQ(Rig.Mismatch(NewPixel), "") << "200 frames later";
    }
}

TEST(D3D8Engine, AChildWindowAwayFromItsParentsOriginGetsTheSameFrames)
{
    // The settings dialog's effect preview: the device on a window inside a
    // panel, neither at the screen's origin.
    TTestWindow Parent(400, 300);
    TD3D8Rig Rig(161, 97, 300, Parent.Wnd, 37, 29);
    RECT Client = {};
    GetClientRect(Rig.Window.Wnd, &Client);
    // A border or a limit on the child's size would leave a client area smaller than the screen,
    // and the frames would no longer match pixel for pixel.
    ASSERT_EQ(Client.right, 161);
    Rig.SetPicture(OldPixel);
    Rig.Renderer->ShowPicture();
    EXPECT_EQ(Rig.Mismatch(OldPixel), "");
    RunFade(Rig, TFadeEffect::FadeInOut);
    EXPECT_EQ(Rig.Mismatch(NewPixel), "") << "the last frame of the transition";
}

TEST(D3D8Engine, FadeInOutsMiddleFrameBlendsBothPicturesByTheQuadsOpacity)
{
    TD3D8Rig Rig(96, 64, 400);
    std::vector<uint32_t> Middle;
    float Progress = 0;
    RunFade(Rig, TFadeEffect::FadeInOut, [&] {
        // Keeps only the first frame at or past the middle; the empty vector doubles as the mark
        // that none was taken yet. The progress is stored with it, since the expected opacity is
        // worked out from that very frame.
        if (Middle.empty() && Rig.Renderer->PartProgress >= 0.5f) {
            Progress = Rig.Renderer->PartProgress;
            Middle = Rig.Frame();
        }
    });
    ASSERT_FALSE(Middle.empty());
    // One long step of the clock could jump well past the middle, and the frame would then hold
    // little of the old picture to compare.
    ASSERT_LT(Progress, 0.6f);
    // The weight of the old picture, which fades as progress grows. At progress 0.5 it is 127.5,
    // rounded to the even 128, which leaves 127 for the new picture.
    const int32_t Opacity = RoundHalfEven((1.0 - Progress) * 255.0);
    int32_t Worst = 0;
    for (int32_t Y = 0; Y < Rig.H; ++Y)
        for (int32_t X = 0; X < Rig.W; ++X)
            for (int32_t C = 0; C < 3; ++C) {
                // With an old value of 200, a new one of 100 and opacity 128 this is (200 * 128 +
                // 100 * 127) / 255, about 150.2, so 150 and 151 both pass.
                const double Want = (Channel(OldPixel(X, Y), C) * Opacity + Channel(NewPixel(X, Y), C) * (255 - Opacity)) / 255.0;
                const double Got = Channel(Middle[static_cast<size_t>(Y) * Rig.W + X], C);
                // Rounding up turns an error of 1.2 into 2, which fails. The small amount taken
                // off first keeps an error of exactly 1 from becoming 2 through floating-point
                // noise.
                Worst = std::max(Worst, static_cast<int32_t>(std::ceil(std::fabs(Got - Want) - 1e-9)));
            }
    EXPECT_LE(Worst, 1) << "opacity " << Opacity;
}

TEST(D3D8Engine, ColorFadeBlendsOneChannelPerPartAndEndsOnTheNewPicture)
{
    // A fixed seed makes the run repeatable. The checks below still accept the channels in
    // whatever order they are blended.
    RandomSeed(11);
    TD3D8Rig Rig(64, 48, 600);
    // Per part, the middle frame and its opacity.
    std::vector<std::vector<uint32_t>> Middles(3);
    std::vector<int32_t> Opacities(3);
    RunFade(Rig, TFadeEffect::ColorFade, [&] {
        const int32_t Part = Rig.Renderer->Part;
        // Part counts from 1, while PartProgress here runs over the whole transition, so a third
        // is taken off for each part before and the rest is stretched to 0..1. Progress 0.5 in
        // part 2 gives (0.5 - 1/3) * 3 = 0.5.
        const float InPart = (Rig.Renderer->PartProgress - (Part - 1) / 3.0f) * 3;
        // Takes one frame per part, at an opacity of roughly 77 to 128, where both pictures still
        // count visibly. A part with no frame in this range leaves its vector empty and fails the
        // check further down.
        if (Middles[Part - 1].empty() && InPart >= 0.5f && InPart < 0.7f) {
            Middles[Part - 1] = Rig.Frame();
            Opacities[Part - 1] = RoundHalfEven((1.0 - InPart) * 255.0);
        }
    });
    EXPECT_EQ(Rig.Mismatch(NewPixel), "");
    // Each channel of a middle frame is the old picture's, the new one's, or
    // the blend of both (within 1 everywhere).
    std::vector<int32_t> Blended;
    for (int32_t Part = 0; Part < 3; ++Part) {
        SCOPED_TRACE("part " + std::to_string(Part + 1));
        ASSERT_FALSE(Middles[Part].empty());
        int32_t News = 0;
        int32_t Blends = 0;
        for (int32_t C = 0; C < 3; ++C) {
            // Each flag starts true and falls at the first pixel that contradicts it, so a channel
            // passes as old, new or blended only if the whole frame agrees.
            bool IsOld = true, IsNew = true, IsBlend = true;
            for (int32_t Y = 0; Y < Rig.H; ++Y)
                for (int32_t X = 0; X < Rig.W; ++X) {
                    const int32_t O = static_cast<int32_t>(Channel(OldPixel(X, Y), C));
                    const int32_t N = static_cast<int32_t>(Channel(NewPixel(X, Y), C));
                    const int32_t Got = static_cast<int32_t>(Channel(Middles[Part][static_cast<size_t>(Y) * Rig.W + X], C));
                    const double Blend = (O * Opacities[Part] + N * (255 - Opacities[Part])) / 255.0;
                    // Old and new must match exactly, because a channel that is not being blended
                    // has no rounding to excuse; the tolerance of 1 belongs to the blend alone.
                    IsOld = IsOld && Got == O;
                    IsNew = IsNew && Got == N;
                    IsBlend = IsBlend && std::fabs(Got - Blend) <= 1.0;
                }
            ASSERT_TRUE(IsOld || IsNew || IsBlend) << "channel " << C;
            if (IsNew)
                ++News;
            // A channel that equals one of the pictures exactly is not counted as blended, even
            // where the blend would lie within the tolerance too.
            if (IsBlend && !IsOld && !IsNew) {
                ++Blends;
                Blended.push_back(C);
            }
        }
        // Part counts from 0 in this loop: during the first part no channel is new yet, during the
        // third two are finished and one is blending.
        EXPECT_EQ(News, Part) << "the channels of the parts before";
        EXPECT_EQ(Blends, 1);
    }
    std::sort(Blended.begin(), Blended.end());
    // Every channel must have had its turn once. An order such as 2, 0, 1 sorts to 0, 1, 2, while
    // a channel blended twice would leave another one out.
    EXPECT_EQ(Blended, (std::vector<int32_t>{0, 1, 2}));
}

TEST(D3D8Engine, StartsWithItsStatesTransformsAndBothClearFlags)
{
    TD3D8Rig Rig(128, 80);
    TD3D8Engine& E = *Rig.Engine;
    EXPECT_EQ(E.GetName(), "D3D8");
    EXPECT_GT(E.GetMaxPrimitiveCount(), 1000);
    // A second engine on the same window, with no renderer attached, shows the flags as creation
    // leaves them.
    const TRef<TAbstractEngine> Fresh = TD3D8Engine::Create(Rig.Window.Wnd, Rig.Screen.State.get());
    EXPECT_TRUE(static_cast<TD3D8Engine*>(Fresh.Get())->ClearOnce);
    EXPECT_TRUE(static_cast<TD3D8Engine*>(Fresh.Get())->ClearAlways);
    struct {
        D3DRENDERSTATETYPE State;
        DWORD Value;
    } const States[] = {{D3DRS_LIGHTING, FALSE},
                        {D3DRS_ALPHABLENDENABLE, TRUE},
                        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                        {D3DRS_CULLMODE, D3DCULL_CCW},
                        {D3DRS_ZENABLE, D3DZB_TRUE}};
    for (const auto& S : States) {
        // A start value that none of the expected states has: if the query wrote nothing, a zero
        // here would pass for FALSE.
        DWORD V = 0xDEAD;
        E.Device->GetRenderState(S.State, &V);
        EXPECT_EQ(V, S.Value) << "render state " << S.State;
    }
    D3DMATRIX Projection;
    ASSERT_EQ(E.Device->GetTransform(D3DTS_PROJECTION, &Projection), D3D_OK);
    // The horizontal scale must be smaller than the vertical one by the screen's aspect, here 128
    // / 80 = 1.6, or pictures would come out stretched.
    EXPECT_FLOAT_EQ(Projection._22 / Projection._11, 128.0f / 80.0f);
    D3DMATRIX View;
    ASSERT_EQ(E.Device->GetTransform(D3DTS_VIEW, &View), D3D_OK);
    // In Direct3D's row-vector matrices the fourth row holds the translation, so this is a shift
    // of 10 units along the view's depth axis.
    EXPECT_FLOAT_EQ(View._43, 10.0f);
}

TEST(D3D8Engine, SamplerTypesBecomeTheTextureStageStatesOfTheSameMeaning)
{
    TD3D8Rig Rig(32, 32);
    const struct {
        uint32_t Sampler;
        D3DTEXTURESTAGESTATETYPE Stage;
        DWORD Value;
    } Cases[] = {{1, D3DTSS_ADDRESSU, D3DTADDRESS_MIRROR}, {2, D3DTSS_ADDRESSV, D3DTADDRESS_BORDER},
                 {5, D3DTSS_MAGFILTER, D3DTEXF_POINT},     {6, D3DTSS_MINFILTER, D3DTEXF_LINEAR},
                 {7, D3DTSS_MIPFILTER, D3DTEXF_LINEAR}};
    for (const auto& C : Cases) {
        // Direct3D 8 keeps addressing and filtering among the texture stage states. The value is
        // therefore read back from the device itself, on the same stage 1 it was set for.
        Rig.Engine->SetSamplerState(1, C.Sampler, C.Value);
        DWORD V = 0;
        Rig.Engine->Device->GetTextureStageState(1, C.Stage, &V);
        EXPECT_EQ(V, C.Value) << "sampler type " << C.Sampler;
    }
    // Numbers without a counterpart in the table raise an error. 3 and 4 lie between accepted
    // ones, so a plain range check would not be enough.
    for (uint32_t Other : {0u, 3u, 4u, 8u, 13u})
        EXPECT_EQ(ErrorOf([&] { Rig.Engine->SetSamplerState(0, Other, 1); }), "Wrong sampler state") << Other;
}

TEST(D3D8Engine, TextureLocksAndUploadsReportTheirFaults)
{
    TD3D8Rig Rig(40, 30);
    TD3D8Engine& E = *Rig.Engine;
    TAbstractTexture* T = E.CreateAlphaTexture(64, 32, 1);
    // The common end of the lock messages: the screen number, which the rig sets to 2, and the
    // texture's address cut to 32 bits to fit 8 hexadecimal digits.
    const std::string Tex = ", mon 2, tex=" + Hex8(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(T)));
    void* Bits = nullptr;
    int32_t Pitch = 0;
    // Level 1 cannot be used on this texture, while level 0 locks below. 8876086C is the value of
    // D3DERR_INVALIDCALL, which the messages carry as text.
    EXPECT_EQ(ErrorOf([&] { E.UnlockTexture(T, 1); }), "Failed to unlocktex 8876086C");
    EXPECT_EQ(ErrorOf([&] { E.LockTexture(T, 1, Bits, Pitch, nullptr, 0); }),
              "Failed to locktex 8876086C, level=1, pRect=00000000, Flags=0" + Tex);
    // A failed lock must not leave the mark set, or the valid lock that follows would be refused
    // as a second one.
    EXPECT_FALSE(T->Locked);
    ASSERT_TRUE(E.LockTexture(T, 0, Bits, Pitch, nullptr, 0));
    EXPECT_TRUE(T->Locked);
    EXPECT_NE(Bits, nullptr);
    // A device may pad its rows, so the pitch is at least the 256 bytes of 64 pixels and need not
    // equal them. Code that walks the rows has to use the pitch.
    EXPECT_GE(Pitch, 64 * 4);
    EXPECT_EQ(ErrorOf([&] { E.LockTexture(T, 0, Bits, Pitch, nullptr, 0); }), "texture already locked! " + Tex);
    EXPECT_TRUE(E.UnlockTexture(T, 0));
    EXPECT_FALSE(T->Locked);
    // A bitmap without pixels names its loader slot.
    std::unique_ptr<TBitmap> Empty = TBitmap::CreateForBits(8, 8, nullptr);
    Empty->Slot = 4;
    EXPECT_EQ(ErrorOf([&] { E.UploadBitmap(*Empty, T); }), "bmpbit=nil, 4");
    // The device's own code, in 8 hexadecimal digits (Wine: not available).
    const std::string TooLarge = ErrorOf([&] { E.CreateTexture(100000, 100000, 1); });
    // The first 29 characters end with 8876, the upper half of Direct3D's own error codes. The
    // total of 33 then demands four more digits without fixing which ones.
    EXPECT_EQ(TooLarge.substr(0, 29), "Failed to create texture 8876") << TooLarge;
    EXPECT_EQ(TooLarge.size(), 33u) << TooLarge;
    // The pointer is taken by reference and cleared, so the caller is not left holding a freed
    // texture.
    E.FreeTexture(T);
    EXPECT_EQ(T, nullptr);
}

TEST(D3D8Engine, AWindowThatIsGoneIsRefused)
{
    TTestWindow Window(32, 32);
    DestroyWindow(Window.Wnd);
    TScreen Screen(32, 32);
    EXPECT_EQ(ErrorOf([&] { TD3D8Engine::Create(Window.Wnd, Screen.State.get()); }), "D3Dwin not exists");
    // The window was already destroyed above, so the stale handle must not be used for a second
    // destruction.
    Window.Wnd = nullptr;
}

TEST(D3D8Engine, TexturesThatCannotHoldTheScreenAreNamed)
{
    // Limits lists the largest width, the largest height, powers of two only and squares only. A
    // size equal to the limit passes, and either side alone can fail: 1280x1200 fits a width of
    // 2048 but not a height of 1024. 1024x512 passes the power-of-two rule although it is not
    // square.
    const struct {
        TTextureLimits Limits;
        int32_t W, H;
        std::string Problem;
    } Cases[] = {
        {{16384, 16384, false, false}, 1920, 1080, ""},
        {{2048, 2048, false, false}, 2048, 2048, ""},
        {{1024, 1024, false, false}, 1280, 1024, "D3D textures too small 1024x1024 for 1280x1024"},
        {{2048, 1024, false, false}, 1280, 1200, "D3D textures too small 2048x1024 for 1280x1200"},
        {{4096, 4096, true, false}, 1024, 768, "D3D textures only pow2 for 1024x768"},
        {{4096, 4096, true, false}, 1024, 512, ""},
        {{4096, 4096, false, true}, 800, 600, "D3D textures only square for 800x600"},
        {{4096, 4096, true, true}, 512, 512, ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ScreenTextureProblem(C.Limits, C.W, C.H), C.Problem) << C.W << "x" << C.H;

    D3DCAPS8 Caps = {};
    Caps.MaxTextureWidth = 4096;
    Caps.MaxTextureHeight = 2048;
    Caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
    TTextureLimits L = TextureLimitsOf(Caps);
    EXPECT_EQ(L.MaxWidth, 4096u);
    EXPECT_EQ(L.MaxHeight, 2048u);
    EXPECT_TRUE(L.PowerOfTwo);
    EXPECT_TRUE(L.SquareOnly);
    // One level, clamped: conditional support for other sizes is enough.
    Caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    // The conditional flag cancels the power-of-two limit although POW2 is still set, and the
    // square limit goes because its flag is no longer there.
    L = TextureLimitsOf(Caps);
    EXPECT_FALSE(L.PowerOfTwo);
    EXPECT_FALSE(L.SquareOnly);
}

TEST(D3D8Engine, WineDeviceHoldsAScreenTexture)
{
    TD3D8Rig Rig(32, 32);
    D3DCAPS8 Caps = {};
    // The small window is enough here, because the limits come from the device's capabilities and
    // not from its size.
    ASSERT_EQ(Rig.Engine->Device->GetDeviceCaps(&Caps), D3D_OK);
    EXPECT_EQ(ScreenTextureProblem(TextureLimitsOf(Caps), 1920, 1080), "");
}

// A lost device that answers from a script, and the screen's stop request.
struct TScriptedDevice {
    std::deque<HRESULT> Levels;   // TestCooperativeLevel, one per round
    std::deque<HRESULT> Resets;   // Reset, one per attempt
    // Negative means that no stop is requested; otherwise the wait is interrupted once Rounds has
    // reached this number.
    int32_t StopAfterRounds = -1;
    int32_t Rounds = 0;
    int32_t ResetCalls = 0;
    int32_t Restores = 0;

    // The callbacks keep a pointer to this object, so it has to stay alive and in place until the
    // wait has ended.
    TLostDeviceWait Wait()
    {
        TLostDeviceWait W;
        W.Sleep = [this] {
            ++Rounds;
            // A wait that misses its end would hang the test run; the exception turns it into a
            // failure. The longest case in the table needs 3 rounds.
            if (Rounds > 50)
                throw std::runtime_error("still waiting");
        };
        W.TestCooperativeLevel = [this] { return Next(Levels); };
        W.Reset = [this] {
            ++ResetCalls;
            return Next(Resets);
        };
        W.Restore = [this] { ++Restores; };
        W.Interrupted = [this] { return StopAfterRounds >= 0 && Rounds >= StopAfterRounds; };
        return W;
    }
    static HRESULT Next(std::deque<HRESULT>& Q)
    {
        // A script that has run out keeps answering that the device is lost. An empty list thus
        // stands for a device that never comes back, which only a stop can end.
        if (Q.empty())
            return D3DERR_DEVICELOST;
        const HRESULT R = Q.front();
        Q.pop_front();
        return R;
    }
};

TEST(D3D8Engine, TheWaitForALostDeviceEndsWhenItIsBackResetOrStopped)
{
    // Rounds counts the sleeps. In the failed-reset case round 1 asks for a reset that is refused,
    // so nothing is restored; round 2 resets again, succeeds and restores once: 2 rounds, 2
    // resets, 1 restore. The last case shows that a stop is noticed after the sleep and before any
    // reset.
    const struct {
        const char* Name;
        std::deque<HRESULT> Levels;
        std::deque<HRESULT> Resets;
        int32_t StopAfter;
        int32_t Rounds, ResetCalls, Restores;
    } Cases[] = {
        {"back by itself", {D3D_OK}, {}, -1, 1, 0, 0},
        {"lost, then back by itself", {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3D_OK}, {}, -1, 3, 0, 0},
        {"ready for a reset", {D3DERR_DEVICENOTRESET}, {D3D_OK}, -1, 1, 1, 1},
        {"a failed reset waits on", {D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET}, {D3DERR_INVALIDCALL, D3D_OK}, -1, 2, 2, 1},
        {"an unknown answer waits on", {E_FAIL, D3D_OK}, {}, -1, 2, 0, 0},
        {"stopped while lost", {}, {}, 3, 3, 0, 0},
        {"stopped wins over a reset", {D3DERR_DEVICENOTRESET}, {D3D_OK}, 1, 1, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TScriptedDevice D;
        D.Levels = C.Levels;
        D.Resets = C.Resets;
        D.StopAfterRounds = C.StopAfter;
        WaitForLostDevice(D.Wait());
        EXPECT_EQ(D.Rounds, C.Rounds);
        EXPECT_EQ(D.ResetCalls, C.ResetCalls);
        EXPECT_EQ(D.Restores, C.Restores);
    }
}

TEST(D3D8EngineChain, ADefaultShowDrawsThroughDirect3D8AndWithoutTheSettingThroughGdi)
{
    TTestWindow Window(64, 48);
    TScreen Screen(64, 48);
    // No particular kind is asked for, so the choice is left to the chain and the settings.
    TChosenEngine Chosen = CreateEngineWithFallback(TEngineKind::None, Window.Wnd, Screen.State.get(), ProgramEngineChain());
    EXPECT_EQ(Chosen.Kind, TEngineKind::D3D8);
    EXPECT_EQ(Chosen.Engine->GetName(), "D3D8");
    // Lets go of the Direct3D engine before another engine is made for the same window.
    Chosen = {};
    Screen.Settings->D3D = false;
    Chosen = CreateEngineWithFallback(TEngineKind::None, Window.Wnd, Screen.State.get(), ProgramEngineChain());
    EXPECT_EQ(Chosen.Kind, TEngineKind::Gdi);
}

// Run with d3d8.dll disabled (WINEDLLOVERRIDES=d3d8=d), as on a machine
// without Direct3D 8; skipped where the library is present.
TEST(D3D8Missing, TheChainFallsBackToGdiAndLogsWhy)
{
    if (Direct3D8Loaded())
        GTEST_SKIP() << "d3d8.dll is present";
    TTestWindow Window(64, 48);
    TScreen Screen(64, 48);
    // The capture has to exist before the engine is chosen, since the reason is logged during that
    // call.
    TLogCapture Log;
    TChosenEngine Chosen = CreateEngineWithFallback(TEngineKind::None, Window.Wnd, Screen.State.get(), ProgramEngineChain());
    EXPECT_EQ(Chosen.Kind, TEngineKind::Gdi);
    EXPECT_TRUE(Log.Has("myExcept: D3D not installed"));
    // Asked directly, the engine raises the error; through the chain the same text ends up in the
    // log and the next engine is tried.
    EXPECT_EQ(ErrorOf([&] { TD3D8Engine::Create(Window.Wnd, Screen.State.get()); }), "D3D not installed");
}

}  // namespace
