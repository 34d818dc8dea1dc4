/*
 * Checks how the 2D slideshow renderer moves a picture into the locked back buffer of a fake
 * engine that logs its calls. The fixture fills buffer and picture with known values, and a
 * separate step builds the renderer, which locks the surface and holds it until it closes.
 * Presenting gives the lock up and takes it again, so the tests watch the order of the logged
 * calls, the row pointers that must stay valid from one lock to the next, and the error texts
 * raised when a step is refused.
 */
#include <gtest/gtest.h>

#include "rendering/Slideshow2DRenderer.h"
#include "tests/rendering/RenderingTestSupport.h"

namespace {

constexpr int32_t W = 8;
constexpr int32_t H = 4;
// Rows of the fake back buffer carry 8 bytes of padding, which nobody may touch.
constexpr int32_t Pitch = W * 4 + 8;
constexpr uint8_t Padding = 0xEE;

// Members are built in declaration order and destroyed in reverse: the engine needs the screen's
// state, and the renderer, declared last, closes while the engine and the host still exist.
struct TRig2D {
    TRig2D() : Screen(W, H), Engine(Screen.State.get(), Pitch)
    {
        std::fill(Engine.Buffer.begin(), Engine.Buffer.end(), Padding);
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                Screen.Pixels[Y * W + X] = Color(X, Y);
    }
    // Kept apart from the constructor so that a test can first break the engine or the picture and
    // then watch the construction.
    void Make()
    {
        Renderer = std::make_unique<TSlideshow2DRenderer>(&Engine, Screen.State.get());
        Renderer->Slideshow = &Host;
    }
    // The value differs for every pixel of the 8 by 4 picture, so a swapped row or column shows:
    // (0,0) gives 0x00010107 and (7,3) gives 0x00080407.
    static uint32_t Color(int32_t X, int32_t Y) { return 0x00010000u * (X + 1) + 0x100u * (Y + 1) + 7; }

    TScreen Screen;
    TFake2DEngine Engine;
    TFakeHost Host;
    std::unique_ptr<TSlideshow2DRenderer> Renderer;
};

TEST(Slideshow2DRenderer, LocksTheBackBufferAndBuildsRowTables)
{
    TRig2D Rig;
    Rig.Make();
    EXPECT_EQ(Rig.Engine.Calls, (std::vector<std::string>{"prepare", "lock"}));
    EXPECT_EQ(Rig.Engine.Renderer, Rig.Renderer.get());
    TSlideshow2DRenderer& R = *Rig.Renderer;
    EXPECT_EQ(R.SurfaceBits, Rig.Engine.Buffer.data());
    EXPECT_EQ(R.SurfacePitch, Pitch);
    ASSERT_EQ(R.RowCount, H);
    ASSERT_EQ(R.SpareRows.size(), static_cast<size_t>(H));
    for (int32_t Y = 0; Y < H; ++Y) {
        // Surface rows are a pitch apart in bytes, so row 1 starts at byte 40. Picture rows are
        // packed, so row 1 starts at pixel 8.
        EXPECT_EQ(reinterpret_cast<uint8_t*>(R.SurfaceRows[Y]), Rig.Engine.Buffer.data() + Y * Pitch);
        EXPECT_EQ(R.PictureRows[Y], Rig.Screen.Pixels.data() + Y * W);
    }
    Rig.Renderer.reset();
    EXPECT_EQ(Rig.Engine.Calls.back(), "unlock");
    EXPECT_EQ(Rig.Engine.Renderer, nullptr);
}

TEST(Slideshow2DRenderer, ShowPictureCopiesRowsAndPresentsBetweenLocks)
{
    TRig2D Rig;
    Rig.Make();
    Rig.Engine.Calls.clear();
    Rig.Renderer->ShowPicture();
    EXPECT_EQ(Rig.Engine.Calls, (std::vector<std::string>{"unlock", "present", "lock"}));
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X)
            EXPECT_EQ(Rig.Engine.Pixel(X, Y), TRig2D::Color(X, Y)) << X << "," << Y;
        for (int32_t B = W * 4; B < Pitch; ++B)
            EXPECT_EQ(Rig.Engine.Buffer[Y * Pitch + B], Padding);
    }
}

TEST(Slideshow2DRenderer, LockChecksRaiseTheirTags)
{
    struct Case {
        const char* Name;
        std::function<void(TFake2DEngine&)> Break;
        std::string Error;
    };
    const Case Cases[] = {
        {"moved", [](TFake2DEngine& E) { E.Offset = 4; }, "ptr changed, need to reinit something..."},
        {"pitch", [](TFake2DEngine& E) { E.Pitch = W * 4; }, "ptr changed, need to reinit something..."},
        {"null", [](TFake2DEngine& E) { E.NullBits = true; }, "errlock"},
        {"refused", [](TFake2DEngine& E) { E.LockWorks = false; }, "failed to lock"},
        {"refused after a failure",
         [](TFake2DEngine& E) {
             // Once the engine is marked failed, the same refusal raises nothing.
             E.LockWorks = false;
             E.Failed = true;
         },
         "(none)"},
        {"unlock", [](TFake2DEngine& E) { E.UnlockWorks = false; }, "failed to unlock"},
        {"unlock refused after a failure",
         [](TFake2DEngine& E) {
             E.UnlockWorks = false;
             E.Failed = true;
         },
         "(none)"},
    };
    for (const Case& C : Cases) {
        TRig2D Rig;
        Rig.Make();
        // The fault comes after a good first lock, because the relock inside Present is compared
        // with the pointer and pitch of that lock.
        C.Break(Rig.Engine);
        EXPECT_EQ(ErrorOf([&] { Rig.Renderer->Present(); }), C.Error) << C.Name;
        // The renderer still closes without raising.
        Rig.Renderer.reset();
    }
}

TEST(Slideshow2DRenderer, CreationChecksTheEngineAndThePicture)
{
    {
        TRig2D Rig;
        Rig.Engine.LockWorks = false;
        Rig.Engine.Failed = true;
        Rig.Make();
        EXPECT_EQ(Rig.Renderer->RowCount, 0) << "a failed engine gets no row tables";
    }
    {
        TRig2D Rig;
        Rig.Screen.State->Picture = nullptr;
        EXPECT_EQ(ErrorOf([&] { Rig.Make(); }), "bptrnil");
        // The constructor raised, so no renderer is left to close; the lock must already have been
        // released on the way out.
        EXPECT_EQ(Rig.Engine.Calls.back(), "unlock");
    }
    {
        TRig2D Rig;
        TFake3DEngine Deep(Rig.Screen.State.get());
        EXPECT_EQ(ErrorOf([&] { TSlideshow2DRenderer R(&Deep, Rig.Screen.State.get()); }), "Wrong engine");
        EXPECT_EQ(Deep.Renderer, nullptr);
    }
}

TEST(Slideshow2DRenderer, PendingPictureOrLoadedFrameGoesToTheSurfaceUnpresented)
{
    TRig2D Rig;
    Rig.Make();
    std::vector<uint32_t> Grey(W * H, 0x00808080);
    Rig.Renderer->SetPendingPicture(TBitmap::CreateForBits(W, H, Grey.data()));
    Rig.Engine.Calls.clear();
    Rig.Renderer->ShowPendingPicture();
    EXPECT_EQ(Rig.Renderer->PendingPicture, nullptr);
    EXPECT_EQ(Rig.Engine.Pixel(W - 1, H - 1), 0x00808080u);
    EXPECT_EQ(Rig.Host.Loads, 0);

    // With the pending picture used up, the second call falls back to a frame loaded by the host.
    Rig.Renderer->ShowPendingPicture();
    EXPECT_EQ(Rig.Host.Loads, 1);
    EXPECT_EQ(Rig.Engine.Pixel(3, 2), Rig.Host.FrameColor);
    EXPECT_TRUE(Rig.Engine.Calls.empty()) << "no present, no lock";

    // Only the width is wrong here: 4 by 4 against a surface of 8 by 4.
    std::vector<uint32_t> Small(4 * H);
    auto Narrow = TBitmap::CreateForBits(4, H, Small.data());
    EXPECT_EQ(ErrorOf([&] { Rig.Renderer->CopyBitmapToSurface(*Narrow); }), "wrong size");
}

}  // namespace
