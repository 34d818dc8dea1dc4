/*
 * Checks the 3D slideshow renderer against an engine that records its calls and a fake clock that
 * a test can move or hook. One group covers drawing: the textured quad, the states set around it
 * and the effect drawn on top. The other covers pacing, where AnimatePart presents frames until
 * its part of the transition is over, while hooks run from the clock's sleep stop, pause or retime
 * it. Transition progress is measured from the renderer's start time, so ResetTiming has to run
 * before a test sets parts or moves that start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/TextureManager.h"
#include "tests/rendering/RenderingTestSupport.h"

namespace {

// A screen with a recording 3D engine and the renderer on its clock.
struct TRig3D {
    // The clock services go in before ResetTiming, so that the start time is read from the fake
    // clock. The log is cleared last, which leaves a test only the calls it causes itself.
    TRig3D(int32_t Width, int32_t Height, int32_t Convert, uint32_t Start = 1000)
        : Screen(Width, Height), Clock(Start), Engine(Screen.State.get(), &Clock)
    {
        Screen.Settings->Convert = Convert;
        Renderer = std::make_unique<TSlideshow3DRenderer>(&Engine, Screen.State.get());
        Renderer->SetPacingServices(Clock.Services());
        Renderer->Slideshow = &Host;
        Renderer->ResetTiming();
        Engine.Calls.clear();
    }
    // This reads the renderer's current start, which a pause or a new duration may move; a test
    // that needs the original start must save it first.
    uint32_t T0() const { return Renderer->Start; }

    TScreen Screen;
    TFakeClock Clock;
    TFake3DEngine Engine;
    TFakeHost Host;
    std::unique_ptr<TSlideshow3DRenderer> Renderer;
};

TEST(Slideshow3DRenderer, TakesATwoTexturePoolAndTheEngine)
{
    TScreen Screen(320, 200);
    TFake3DEngine Engine(Screen.State.get());
    {
        TSlideshow3DRenderer Renderer(&Engine, Screen.State.get());
        EXPECT_EQ(Engine.Renderer, &Renderer);
        EXPECT_FALSE(Engine.ClearAlways);
        EXPECT_TRUE(Engine.ClearOnce);
        ASSERT_EQ(Engine.Created, 2);
        const auto* T = static_cast<const TFakeTexture*>(Renderer.TextureManager->GetTexture(0));
        EXPECT_EQ(T->Width, 320);
        EXPECT_EQ(T->Height, 200);
        EXPECT_EQ(T->Levels, 1);
    }
    EXPECT_EQ(Engine.Renderer, nullptr);
    // Both textures of the pool are given back when the renderer goes.
    EXPECT_EQ(Engine.Freed.size(), 2u);

    TFake2DEngine Flat(Screen.State.get(), 320 * 4);
    EXPECT_EQ(ErrorOf([&] { TSlideshow3DRenderer R(&Flat, Screen.State.get()); }), "Wrong engine");
}

TEST(Slideshow3DRenderer, TheQuadFillsTheVisiblePlane)
{
    struct Case {
        int32_t W, H;
        float HalfWidth;
    };
    // The half height is the same for every size and the half width follows the aspect ratio:
    // 4.1421356 * 1280 / 1024 = 5.177669. A square screen gives equal halves.
    for (const Case& C : {Case{1280, 1024, 5.177669f}, Case{1920, 1080, 7.363797f}, Case{1000, 1000, 4.1421356f}}) {
        TScreen Screen(C.W, C.H);
        TFake3DEngine Engine(Screen.State.get());
        TSlideshow3DRenderer R(&Engine, Screen.State.get());
        EXPECT_NEAR(R.HalfWidth, C.HalfWidth, 1e-5) << C.W << "x" << C.H;
        EXPECT_FLOAT_EQ(R.HalfHeight, 4.1421356f);
        const float W = R.HalfWidth, H = R.HalfHeight;
        // Columns are x, y, tu, tv. The two triangles share the edge from bottom left to top right
        // and wind the same way; tv is 0 at the top, where y is positive.
        const float Expected[6][4] = {{-W, H, 0, 0}, {W, H, 1, 0},  {-W, -H, 0, 1},
                                      {-W, -H, 0, 1}, {W, H, 1, 0}, {W, -H, 1, 1}};
        for (int I = 0; I < 6; ++I) {
            const TTexturedVertex& V = R.Quad[I];
            EXPECT_EQ((std::vector<float>{V.x, V.y, V.z, V.nx, V.ny, V.nz, V.tu, V.tv}),
                      (std::vector<float>{Expected[I][0], Expected[I][1], 0, 0, 0, -1, Expected[I][2], Expected[I][3]}))
                << "vertex " << I;
        }
    }
}

TEST(Slideshow3DRenderer, DrawSceneDrawsTheCurrentPictureHalfAPixelShifted)
{
    TRig3D Rig(1280, 1024, 1000);
    const std::vector<std::string> Base = {
        "SetTexture 0 T1", "TSS 0 1 2",    "TSS 0 2 2",    "TSS 0 4 2",    "TSS 0 5 0",  "Sampler 0 1 3",
        "Sampler 0 2 3",   "Sampler 0 5 2", "Sampler 0 6 2", "Sampler 0 7 2", "TSS 1 1 1", "TSS 1 4 1",
        "VS 274",          "Draw 4 2 32",   "SetTexture 0 none"};
    // Many frames: the shift never accumulates in the stored quad.
    for (int Frame = 0; Frame < 3; ++Frame)
        Rig.Renderer->DrawScene();
    std::vector<std::string> Three;
    for (int Frame = 0; Frame < 3; ++Frame)
        Three.insert(Three.end(), Base.begin(), Base.end());
    EXPECT_EQ(Rig.Engine.Calls, Three);
    ASSERT_EQ(Rig.Engine.Drawn.size(), 3u);
    // The quad is two half widths across 1280 pixels, so half a pixel is HalfWidth / 1280, about
    // 0.004. The drawn copy moves left and up by that much.
    const float Dx = Rig.Renderer->HalfWidth / 1280, Dy = Rig.Renderer->HalfHeight / 1024;
    for (const auto& Frame : Rig.Engine.Drawn) {
        ASSERT_EQ(Frame.size(), 6u);
        for (int I = 0; I < 6; ++I) {
            EXPECT_FLOAT_EQ(Frame[I].x, Rig.Renderer->Quad[I].x - Dx);
            EXPECT_FLOAT_EQ(Frame[I].y, Rig.Renderer->Quad[I].y + Dy);
            EXPECT_EQ(Frame[I].tu, Rig.Renderer->Quad[I].tu);
        }
    }
    // The shift belongs to the drawn copy only. If it were applied to the stored quad, the picture
    // would creep a little further with each frame.
    EXPECT_EQ(Rig.Renderer->Quad[0].x, -Rig.Renderer->HalfWidth);
    EXPECT_EQ(Rig.Renderer->Quad[0].y, Rig.Renderer->HalfHeight);

    // Position 1 follows the pool's rotation.
    Rig.Engine.Calls.clear();
    Rig.Renderer->TextureManager->Rotate();
    Rig.Renderer->DrawScene();
    EXPECT_EQ(Rig.Engine.Calls.front(), "SetTexture 0 T2");
}

TEST(Slideshow3DRenderer, TheRunningEffectDrawsOverTheBase)
{
    TRig3D Rig(64, 32, 1000);
    // Host and engine write to one log, so the order between the base draw and the effect frame
    // can be checked.
    Rig.Host.Calls = &Rig.Engine.Calls;
    Rig.Renderer->EffectRunning = true;
    Rig.Renderer->DrawScene();
    ASSERT_GE(Rig.Engine.Calls.size(), 3u);
    EXPECT_EQ(Rig.Engine.Calls[Rig.Engine.Calls.size() - 3], "Draw 4 2 32");
    EXPECT_EQ(Rig.Engine.Calls[Rig.Engine.Calls.size() - 2], "effect frame");

    Rig.Engine.Calls.clear();
    // The base and the effect are switched separately. The texture is released at the end of the
    // scene even when neither is drawn.
    Rig.Renderer->DrawBase = false;
    Rig.Renderer->DrawScene();
    EXPECT_EQ(Rig.Engine.Calls, (std::vector<std::string>{"effect frame", "SetTexture 0 none"}));

    Rig.Engine.Calls.clear();
    Rig.Renderer->EffectRunning = false;
    Rig.Renderer->DrawScene();
    EXPECT_EQ(Rig.Engine.Calls, (std::vector<std::string>{"SetTexture 0 none"}));
}

TEST(Slideshow3DRenderer, EffectStatesUsePointFiltering)
{
    TRig3D Rig(64, 32, 1000);
    Rig.Renderer->SetupStates(1);
    // Sampler states 5 to 7 get 1 here, where the base picture's stage 0 gets 2.
    EXPECT_EQ(Rig.Engine.Calls, (std::vector<std::string>{"TSS 1 1 2", "TSS 1 2 2", "TSS 1 4 2", "TSS 1 5 0",
                                                          "Sampler 1 1 3", "Sampler 1 2 3", "Sampler 1 5 1",
                                                          "Sampler 1 6 1", "Sampler 1 7 1"}));
    Rig.Engine.Calls.clear();
    Rig.Renderer->SetupEffectStates();
    ASSERT_EQ(Rig.Engine.Calls.size(), 11u);
    EXPECT_EQ(Rig.Engine.Calls[9], "TSS 1 1 1");
    EXPECT_EQ(Rig.Engine.Calls[10], "TSS 1 4 1");
}

TEST(Slideshow3DRenderer, ResetTimingStartsAOnePartTransition)
{
    TRig3D Rig(64, 32, 1000);
    // Each field gets a value that the reset must change, so one it forgets is noticed.
    Rig.Renderer->PartCount = 3;
    Rig.Renderer->Part = 2;
    Rig.Renderer->DrawBase = false;
    Rig.Renderer->DrawnProgress = 0.7f;
    Rig.Engine.ClearAlways = true;
    Rig.Clock.Now += 50;
    Rig.Renderer->ResetTiming();
    EXPECT_EQ(Rig.Renderer->PartCount, 1);
    EXPECT_EQ(Rig.Renderer->Part, 1);
    EXPECT_TRUE(Rig.Renderer->DrawBase);
    EXPECT_EQ(Rig.Renderer->DrawnProgress, 0);
    EXPECT_FALSE(Rig.Engine.ClearAlways);
    EXPECT_EQ(Rig.Renderer->Start, Rig.Clock.Now);
    // A last present 1000 ms back lies far beyond the 10 ms frame spacing, so the first frame has
    // nothing to wait for.
    EXPECT_EQ(Rig.Renderer->LastPresent, Rig.Clock.Now - 1000);
}

TEST(Slideshow3DRenderer, AnimatePartPresentsEveryTenMilliseconds)
{
    // The start lies 512 ms before the 32-bit clock wraps, so the 1000 ms transition crosses zero.
    // Frame 60 is presented at clock value 88, and the unsigned difference from the start is still
    // 600.
    TRig3D Rig(64, 32, 1000, 0xFFFFFE00u);
    Rig.Engine.FrameCost = 3;
    Rig.Renderer->AnimatePart();
    const std::vector<uint32_t>& P = Rig.Engine.PresentTimes;
    // Steps of 10 ms from 0 to 1000 with both ends included make 101 frames.
    ASSERT_EQ(P.size(), 101u);
    for (size_t I = 0; I < P.size(); ++I)
        EXPECT_EQ(P[I] - Rig.T0(), 10 * I) << I;
    EXPECT_EQ(Rig.Renderer->PartProgress, 1.0f);
}

TEST(Slideshow3DRenderer, PartsShareOneClock)
{
    TRig3D Rig(64, 32, 1000);
    Rig.Renderer->PartCount = 2;
    Rig.Renderer->Part = 1;
    Rig.Renderer->AnimatePart();
    EXPECT_EQ(Rig.Renderer->PartProgress, 0.5f);
    EXPECT_EQ(Rig.Engine.PresentTimes.back() - Rig.T0(), 500u);
    // The start is not reset between the parts, so part 2 carries on from 500 ms. The first part
    // presents 51 frames, from 0 to 500, and the second 50, from 510 to 1000, so the frame at the
    // joint is not repeated.
    Rig.Renderer->Part = 2;
    Rig.Renderer->AnimatePart();
    EXPECT_EQ(Rig.Renderer->PartProgress, 1.0f);
    EXPECT_EQ(Rig.Engine.PresentTimes.back() - Rig.T0(), 1000u);
    EXPECT_EQ(Rig.Engine.PresentTimes.size(), 101u);
}

TEST(Slideshow3DRenderer, NoPositiveDurationIsAnInstantTransition)
{
    struct Case {
        int32_t Convert, PartCount;
        float To;
    };
    // A zero or negative duration must neither divide nor wait: one frame is presented and
    // progress jumps to the end of the part, which is 1/2 for part 1 of 2.
    for (const Case& C : {Case{0, 1, 1.0f}, Case{-1, 1, 1.0f}, Case{0, 2, 0.5f}}) {
        TRig3D Rig(64, 32, C.Convert);
        Rig.Renderer->PartCount = C.PartCount;
        Rig.Renderer->AnimatePart();
        EXPECT_EQ(Rig.Renderer->PartProgress, C.To) << "convert " << C.Convert;
        EXPECT_EQ(Rig.Engine.PresentTimes.size(), 1u);
    }
}

TEST(Slideshow3DRenderer, AClockThatStartsAheadIsWaitedFor)
{
    // A shortened duration with time in hand can put the start after now.
    TRig3D Rig(64, 32, 1000);
    const uint32_t Now = Rig.Clock.Now;
    // Read as unsigned, the elapsed time would be 2^32 - 450 and the transition would seem long
    // finished. It has to count as negative, so the end comes 450 + 1000 = 1450 ms from now.
    Rig.Renderer->Start = Now + 450;
    Rig.Renderer->AnimatePart();
    EXPECT_EQ(Rig.Engine.PresentTimes.back() - Now, 1450u);
}

TEST(Slideshow3DRenderer, AStopRequestEndsThePart)
{
    TRig3D Rig(64, 32, 1000);
    Rig.Clock.OnSleep = [&] {
        if (Rig.Clock.Now - Rig.T0() >= 300)
            Rig.Screen.State->SetInterrupt(true);
    };
    Rig.Renderer->AnimatePart();
    // The request is made at 300 ms of 1000, so less than one further 10 ms step may follow it.
    EXPECT_LT(Rig.Renderer->PartProgress, 0.31f);
    Rig.Screen.State->SetInterrupt(false);
}

TEST(Slideshow3DRenderer, APauseOrANewDurationMovesTheEnd)
{
    struct Case {
        bool Preview;   // the dialog's effect preview: the pause hands over 10 s
        uint32_t Start;
        uint32_t End;   // of the last frame, from the start of a 5 s transition
    };
    // A plain pause of 3 s at 2500 ms moves the end from 5000 to 8000; the start at 0xFFFFF000
    // makes the clock wrap during that pause. In the preview, the half already done is kept and
    // the other half runs at the new duration: 2500 + 10000 / 2 = 7500.
    for (const Case& C : {Case{false, 1000, 8000}, Case{false, 0xFFFFF000u, 8000}, Case{true, 1000, 7500}}) {
        TRig3D Rig(64, 32, 5000, C.Start);
        Rig.Clock.PreviewRunning = C.Preview;
        Rig.Clock.NewTransitionTime = 10000;
        bool PauseSet = false;
        uint32_t PausedAt = 0;
        Rig.Clock.OnSleep = [&] {
            TGlobalState& G = Rig.Screen.Global;
            // PauseSet makes the pause happen once; without it the hook would pause again as soon
            // as the show resumed.
            if (!PauseSet && Rig.Clock.Now - Rig.T0() >= 2500) {
                PauseSet = true;
                PausedAt = Rig.Clock.Now;
                G.SetPaused(true);
            } else if (G.Paused && Rig.Clock.Now - PausedAt >= 3000) {
                G.SetPaused(false);
            }
        };
        // Saved before the animation because the pause changes the renderer's start.
        const uint32_t T0 = Rig.T0();
        Rig.Renderer->AnimatePart();
        EXPECT_EQ(Rig.Engine.PresentTimes.back() - T0, C.End) << "preview " << C.Preview << ", start " << C.Start;
        EXPECT_FALSE(Rig.Screen.Global.Paused);
        // The duration handed over in the preview is also written back to the settings.
        EXPECT_EQ(Rig.Screen.Settings->Convert, C.Preview ? 10000 : 5000);
    }
}

TEST(Slideshow3DRenderer, PicturesGoToTheCurrentTextureAndArePresented)
{
    TRig3D Rig(64, 32, 1000);
    Rig.Renderer->ShowPicture();
    ASSERT_FALSE(Rig.Engine.Calls.empty());
    EXPECT_EQ(Rig.Engine.Calls[0], "Upload 64x32 T1");
    EXPECT_EQ(Rig.Engine.PresentTimes.size(), 1u);

    Rig.Engine.Calls.clear();
    Rig.Renderer->ShowPendingPicture();
    EXPECT_EQ(Rig.Host.Loads, 1);
    EXPECT_EQ(Rig.Screen.Pixels[0], Rig.Host.FrameColor);
    EXPECT_EQ(Rig.Engine.Calls[0], "Upload 64x32 T1");
    // The count covers both calls: unlike the 2D renderer, this one presents a loaded frame as
    // well.
    EXPECT_EQ(Rig.Engine.PresentTimes.size(), 2u);
}

TEST(Slideshow3DRenderer, APendingPictureIsFittedInsteadOfALoadedFrame)
{
    TRig3D Rig(64, 32, 1000);
    std::unique_ptr<TBitmap> Screen = TBitmap::Create(64, 32);
    // The state now points at a bitmap owned by this test.
    Rig.Screen.State->Picture = Screen.get();
    std::unique_ptr<TBitmap> Pending = TBitmap::Create(32, 16);
    for (int32_t Y = 0; Y < 16; ++Y)
        for (int32_t X = 0; X < 32; ++X)
            Pending->Row(Y)[X] = 0x00FF8040;
    Rig.Renderer->SetPendingPicture(std::move(Pending));
    Rig.Renderer->ShowPendingPicture();
    EXPECT_EQ(Rig.Renderer->PendingPicture, nullptr);
    EXPECT_EQ(Rig.Host.Loads, 0);
    Screen->SyncBits();
    // The 32 by 16 picture is doubled to 64 by 32, so this pixel, the first past the middle both
    // ways, would lie outside an unscaled copy at the top left. The top byte is left out of the
    // comparison.
    EXPECT_EQ(Screen->Row(16)[32] & 0x00FFFFFF, 0x00FF8040u) << "the picture is enlarged to fill the screen";
    ASSERT_EQ(Rig.Engine.Uploaded.size(), 1u);
    // The upload takes the screen's own bitmap, so the pending picture was drawn into it first.
    EXPECT_EQ(Rig.Engine.Uploaded[0], Screen.get());
    // The local bitmap is destroyed before the rig, so the state must get its own picture back or
    // it would point at freed memory while the renderer closes.
    Rig.Screen.State->Picture = Rig.Screen.Picture.get();
}

}  // namespace
