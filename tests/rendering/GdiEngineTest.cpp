/*
 * Runs the GDI engine on a real window and compares pixels. Paint writes a seeded pattern into the
 * locked back buffer, Present shows it, and Mismatches counts the wrong pixels in what is read
 * back from the window, the display or a captured bitmap. A different seed for each frame tells a
 * new frame from one left standing. The other tests cover the buffer's fixed address, failures and
 * the 2D renderer on top of the engine.
 */
#include <gtest/gtest.h>

#include "rendering/Slideshow2DRenderer.h"
#include "rendering/engines/GdiEngine.h"
#include "tests/rendering/RenderingTestSupport.h"
#include "tests/rendering/TestWindow.h"

namespace {

constexpr int32_t W = 160;
constexpr int32_t H = 96;

// Colour expected at a place, with the top byte clear. Seed 1 at X 2, Y 3 gives 0x010101 + 0x600 +
// 0x0F = 0x010710. The sum is unsigned, so it wraps harmlessly before the mask.
uint32_t Pattern(int32_t X, int32_t Y, uint32_t Seed)
{
    return (Seed * 0x010101u + X * 0x0300u + Y * 0x05u) & 0xFFFFFF;
}

// A failed lock ends Paint but not the test that called it, because a fatal assertion returns from
// its own function only.
void Paint(TGdiEngine& Engine, uint32_t Seed)
{
    void* Bits = nullptr;
    int32_t Pitch = 0;
    ASSERT_TRUE(Engine.LockBackBuffer(Bits, Pitch));
    for (int32_t Y = 0; Y < H; ++Y) {
        // Pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // pixels.
        auto* Row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Bits) + Y * Pitch);
        for (int32_t X = 0; X < W; ++X)
            Row[X] = Pattern(X, Y, Seed);
    }
    EXPECT_TRUE(Engine.UnlockBackBuffer(Bits));
}

// Counts the pixels of Pixels that differ from the pattern.
int32_t Mismatches(const std::vector<uint32_t>& Pixels, uint32_t Seed)
{
    // The top byte is masked off, since the pattern defines just the 24 colour bits. Pixels must
    // hold H rows of W without padding.
    int32_t N = 0;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            N += (Pixels[Y * W + X] & 0xFFFFFF) != Pattern(X, Y, Seed);
    return N;
}

struct TGdiRig {
    TGdiRig() : Window(W, H), Screen(W, H)
    {
        // Set before Create, because the back buffer is expected to carry this number as its Slot.
        Screen.State->SetScreen(3);
        Engine = TGdiEngine::Create(Window.Wnd, Screen.State.get());
    }
    TGdiEngine& Gdi() { return static_cast<TGdiEngine&>(*Engine); }

    // Members are destroyed in reverse order, so the rig lets go of the engine before the screen
    // state and the window it was created with.
    TTestWindow Window;
    TScreen Screen;
    TRef<TAbstractEngine> Engine;
};

TEST(GdiEngine, PresentShowsTheBackBufferInTheWindow)
{
    TGdiRig Rig;
    ASSERT_NE(Rig.Window.Wnd, nullptr);
    for (uint32_t Seed : {1u, 77u}) {
        Paint(Rig.Gdi(), Seed);
        Rig.Engine->Present();
        EXPECT_EQ(Mismatches(Rig.Window.ReadBack(), Seed), 0) << "seed " << Seed;
    }
}

// What the display itself shows at the window's place (the window sits at the
// screen's top left corner), read through the screen's device context.
std::vector<uint32_t> ReadScreen() { return ReadPixels(nullptr, W, H); }

TEST(GdiEngine, APresentedFrameReachesTheDisplayAtOnce)
{
    // The last frame of a transition is presented once and then stands: it
    // must not wait for some later drawing or message to become visible.
    TGdiRig Rig;
    for (uint32_t Seed : {5u, 91u}) {
        Paint(Rig.Gdi(), Seed);
        Rig.Engine->Present();
        EXPECT_EQ(Mismatches(ReadScreen(), Seed), 0) << "seed " << Seed;
    }
}

TEST(GdiEngine, TheBackBufferIsAlwaysAccessibleAtOneAddress)
{
    TGdiRig Rig;
    TGdiEngine& E = Rig.Gdi();
    void* First = nullptr;
    void* Second = nullptr;
    int32_t Pitch1 = 0, Pitch2 = 0;
    ASSERT_TRUE(E.LockBackBuffer(First, Pitch1));
    Rig.Engine->Present();
    // No unlock comes between the two locks, and a Present lies between them; the address must
    // still be the same.
    ASSERT_TRUE(E.LockBackBuffer(Second, Pitch2));
    EXPECT_EQ(First, Second);
    EXPECT_EQ(First, E.BackBuffer->Bits);
    EXPECT_EQ(Pitch1, W * 4);
    EXPECT_EQ(Pitch2, W * 4);
    EXPECT_EQ(E.BackBuffer->Width, W);
    EXPECT_EQ(E.BackBuffer->Height, H);
    EXPECT_EQ(E.BackBuffer->Slot, 3);
    EXPECT_EQ(E.GetName(), "");
}

TEST(GdiEngine, CaptureCopiesWhatTheLastPresentShowed)
{
    TGdiRig Rig;
    ASSERT_TRUE(Rig.Engine->CanCaptureFrame());
    Paint(Rig.Gdi(), 9);
    Rig.Engine->Present();
    std::unique_ptr<TBitmap> Last = TBitmap::Create(W, H);
    ASSERT_TRUE(Rig.Engine->CaptureFrame(*Last));
    // GDI may batch its drawing, so the bitmap is synchronised before Bits is read directly.
    Last->SyncBits();
    EXPECT_EQ(Mismatches(std::vector<uint32_t>(Last->Bits, Last->Bits + W * H), 9), 0);
    EXPECT_EQ(Mismatches(Rig.Window.ReadBack(), 9), 0);

    // Half the width: a bitmap of another size raises an error rather than giving false.
    std::unique_ptr<TBitmap> Small = TBitmap::Create(W / 2, H);
    EXPECT_EQ(ErrorOf([&] { Rig.Engine->CaptureFrame(*Small); }), "wrong size");
}

TEST(GdiEngine, AFailureIsAnInternalError)
{
    TGdiRig Rig;
    bool Asked = false;
    // The handler would note the call and answer true; Fail must raise its error without asking
    // it.
    Rig.Engine->OnFail = [&] { return Asked = true; };
    EXPECT_EQ(ErrorOf([&] { Rig.Engine->Fail(); }), "gdi.Fail");
    EXPECT_FALSE(Asked);
}

TEST(GdiEngine, TheTwoDRendererShowsAPictureThroughIt)
{
    TGdiRig Rig;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            Rig.Screen.Pixels[Y * W + X] = Pattern(X, Y, 40);
    {
        TSlideshow2DRenderer Renderer(Rig.Engine.Get(), Rig.Screen.State.get());
        // The renderer draws straight into the engine's back buffer, which is why that buffer must
        // stay where it is.
        EXPECT_EQ(Renderer.SurfaceBits, reinterpret_cast<uint8_t*>(Rig.Gdi().BackBuffer->Bits));
        Renderer.ShowPicture();
        EXPECT_EQ(Mismatches(Rig.Window.ReadBack(), 40), 0);
        // Many presents: the surface never moves.
        for (int I = 0; I < 5; ++I)
            Renderer.Present();
    }
    // The inner block has destroyed the renderer by now, and the engine must no longer point to
    // it.
    EXPECT_EQ(Rig.Engine->Renderer, nullptr);
}

}  // namespace
