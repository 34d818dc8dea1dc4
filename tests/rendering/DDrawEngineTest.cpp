/*
 * Runs the DirectDraw engine against a scripted surface whose answers, call list and memory the
 * tests control. A test sets the answers, makes the engine through TRig and then compares the
 * calls, the Failed flag and the log. Answers for the start must be set before Make, because the
 * engine already calls the script while it is made. Prepared also makes the surface and clears the
 * list, so only the calls under test remain. Drawing is checked in the surface's memory, and the
 * last two tests put the real 2D renderer on top.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rendering/Slideshow2DRenderer.h"
#include "tests/model/LogCapture.h"
#include "tests/rendering/RenderingTestSupport.h"
#include "tests/rendering/ScriptedDDraw.h"

namespace {

constexpr int32_t W = 24, H = 10;
// A surface wider than any window of these tests, with rows padded further.
constexpr int32_t SurfaceW = 64, SurfaceH = 32, SurfacePitch = SurfaceW * 4 + 40;
constexpr char LostLine[] = ": DDERR_SURFACELOST , can't Restore Surface";

struct TRig {
    explicit TRig(int32_t Width = W, int32_t Height = H)
        : Screen(Width, Height), Script(SurfaceW, SurfaceH, SurfacePitch)
    {
    }
    TDDrawEngine& Make()
    {
        // A second Make frees the engine of the first one once the new one exists, so references
        // from an earlier call end here.
        Engine = ScriptedDDrawEngine(Screen.State.get(), Script);
        return *Engine;
    }
    // A started engine with its surface, as the 2D renderer takes it.
    TDDrawEngine& Prepared()
    {
        // Answers meant for a lock or an unlock can be scripted after this call, since making the
        // surface asks only for the surface and its format.
        Make().PrepareSurface();
        Script.Calls.clear();
        return *Engine;
    }
    // Whether a line of the log is the lost-surface one: the date and time,
    // then its text.
    static bool LostLogged(const TLogCapture& Log)
    {
        const std::string Tail = LostLine;
        // The line must be longer than the text, as a date and time stand in front of it. The same
        // test keeps the subtraction of the two sizes from wrapping around.
        for (const std::string& L : Log.Lines())
            if (L.size() > Tail.size() && L.compare(L.size() - Tail.size(), std::string::npos, Tail) == 0)
                return true;
        return false;
    }

    TScreen Screen;
    TDDrawScript Script;
    // Declared last and so destroyed first, while the script and the screen it was built on still
    // exist.
    std::unique_ptr<TDDrawEngine> Engine;
};

TEST(DDrawEngine, StartsWithDirectDraw2AtTheNormalLevelAndFailsQuietlyOnAnyStep)
{
    // Calls lists what happens while the engine is made, Closing what happens while it is freed.
    // Without DirectDraw 2 the first object is already released during the start and nothing is
    // left to close. A refused level leaves the second object in hand, so closing still has to
    // release it.
    struct Case {
        const char* Name;
        std::function<void(TDDrawScript&)> Break;
        bool Failed;
        const char* Calls;
        const char* Closing;
    } Cases[] = {
        {"all work", [](TDDrawScript&) {}, false, "create query release first cooperate 8", "flip release object"},
        {"no DirectDraw", [](TDDrawScript& S) { S.Create = DDERR_NODIRECTDRAWSUPPORT; }, true, "create", ""},
        {"no DirectDraw 2", [](TDDrawScript& S) { S.Query = E_NOINTERFACE; }, true, "create query release first",
         ""},
        {"level refused", [](TDDrawScript& S) { S.Cooperate = DDERR_INVALIDPARAMS; }, true,
         "create query release first cooperate 8", "flip release object"},
    };
    for (const Case& C : Cases) {
        TRig Rig;
        C.Break(Rig.Script);
        TDDrawEngine& E = Rig.Make();
        EXPECT_EQ(E.Failed, C.Failed) << C.Name;
        EXPECT_EQ(Rig.Script.CallList(), C.Calls) << C.Name;
        EXPECT_EQ(E.GetName(), "DDraw");
        EXPECT_TRUE(E.GetDirectToPrimary());
        Rig.Script.Calls.clear();
        Rig.Engine.reset();
        EXPECT_EQ(Rig.Script.CallList(), C.Closing) << C.Name;
    }
}

TEST(DDrawEngine, MakesThePrimarySurfaceAndAcceptsOnlyThirtyTwoBitBlueGreenRed)
{
    auto Rgb = [](DWORD Bits, DWORD R, DWORD G, DWORD B) {
        // Captures by value, because the returned function runs long after the arguments of this
        // call are gone.
        return [=](TDDrawScript& S) {
            S.Format.dwRGBBitCount = Bits;
            S.Format.dwRBitMask = R;
            S.Format.dwGBitMask = G;
            S.Format.dwBBitMask = B;
        };
    };
    // The 24-bit case has the same masks as the accepted format and fails by its depth alone; the
    // red green blue case has the right depth and fails by its masks. Flags = 4 in the log is the
    // value of DDPF_FOURCC.
    struct Case {
        const char* Name;
        std::function<void(TDDrawScript&)> Set;
        bool Failed;
        const char* Logged;
    } Cases[] = {
        {"32-bit blue green red", [](TDDrawScript&) {}, false, nullptr},
        {"16-bit", Rgb(16, 0xF800, 0x07E0, 0x001F), true, nullptr},
        {"24-bit", Rgb(24, 0xFF0000, 0xFF00, 0xFF), true, nullptr},
        {"32-bit red green blue", Rgb(32, 0xFF, 0xFF00, 0xFF0000), true,
         "Unsupported RGB format, Mask = 000000FF, 0000FF00, 00FF0000"},
        {"32-bit not RGB",
         [](TDDrawScript& S) { S.Format.dwFlags = DDPF_FOURCC; },
         true, "Non RGB format, Flags = 4"},
        {"format unreadable", [](TDDrawScript& S) { S.GetFormat = DDERR_SURFACELOST; }, true, nullptr},
    };
    for (const Case& C : Cases) {
        // A hundred starts each: an odd display never ends the program.
        for (int Start = 0; Start < 100; ++Start) {
            TRig Rig;
            C.Set(Rig.Script);
            TLogCapture Log;
            TDDrawEngine& E = Rig.Make();
            Rig.Script.Calls.clear();
            E.PrepareSurface();
            ASSERT_EQ(E.Failed, C.Failed) << C.Name;
            // A refused format ends the attempt after the same two calls as an accepted one:
            // nothing is locked or tried again.
            ASSERT_EQ(Rig.Script.CallList(), "surface format") << C.Name;
            if (C.Logged) {
                ASSERT_TRUE(Log.Has(C.Logged)) << C.Name;
            }
        }
    }
    TRig Rig;
    Rig.Make().PrepareSurface();
    // 108 bytes is the size of the first DDSURFACEDESC in a 32-bit program. DirectDraw checks this
    // field to tell the structure's version, and the flags say that only the capabilities are
    // filled in.
    EXPECT_EQ(Rig.Script.Asked.dwSize, 108u);
    EXPECT_EQ(Rig.Script.Asked.dwFlags, static_cast<DWORD>(DDSD_CAPS));
    EXPECT_EQ(Rig.Script.Asked.ddsCaps.dwCaps, static_cast<DWORD>(DDSCAPS_PRIMARYSURFACE));
    // A second request raises an error instead of replacing the surface that the engine still
    // holds.
    EXPECT_EQ(ErrorOf([&] { Rig.Engine->CreatePrimarySurface(); }), "sobjexist");
    Rig.Script.Calls.clear();
    Rig.Engine.reset();
    // The surface goes before the DirectDraw object that made it.
    EXPECT_EQ(Rig.Script.CallList(), "flip release surface release object");
}

TEST(DDrawEngine, NoSurfaceIsMadeForAnEngineThatFailedToStartAndItsLockFails)
{
    TRig Rig;
    Rig.Script.Cooperate = DDERR_GENERIC;
    TDDrawEngine& E = Rig.Make();
    Rig.Script.Calls.clear();
    E.PrepareSurface();
    // Bits and Pitch start with values other than null and 0, so the checks show that a failed
    // lock clears both.
    void* Bits = &Rig;
    int32_t Pitch = 7;
    EXPECT_FALSE(E.LockBackBuffer(Bits, Pitch));
    EXPECT_EQ(Bits, nullptr);
    EXPECT_EQ(Pitch, 0);
    // Unlocking when nothing is locked counts as success and does not reach the surface, as the
    // empty call list below confirms.
    EXPECT_TRUE(E.UnlockBackBuffer(nullptr));
    EXPECT_EQ(Rig.Script.CallList(), "");
    // The second engine starts properly and fails one step later, when its surface is made. The
    // script is changed first because Make already uses it.
    Rig.Script.MakeSurface = DDERR_OUTOFMEMORY;
    Rig.Script.Cooperate = DD_OK;
    TDDrawEngine& Second = Rig.Make();
    Second.PrepareSurface();
    EXPECT_TRUE(Second.Failed);
    EXPECT_FALSE(Second.LockBackBuffer(Bits, Pitch));
}

TEST(DDrawEngine, EveryLockResultEitherLocksOrFailsOverWithoutAnInternalError)
{
    // Locks gives one answer per lock call and Restore answers the restore. A lost surface gets
    // one restore and one more lock: with {lost, OK} the calls are lock, restore, lock and the
    // lock stands, while {lost, lost} ends there without a third attempt.
    struct Case {
        const char* Name;
        std::vector<HRESULT> Locks;
        HRESULT Restore;
        bool Locked;
        const char* Calls;
        bool LostLine;
    } Cases[] = {
        {"locked", {DD_OK}, DD_OK, true, "lock", false},
        {"cannot lock", {DDERR_CANTLOCKSURFACE}, DD_OK, false, "lock", false},
        {"still drawing", {DDERR_WASSTILLDRAWING}, DD_OK, false, "lock", false},
        {"bad parameters", {DDERR_INVALIDPARAMS}, DD_OK, false, "lock", false},
        {"generic", {DDERR_GENERIC}, DD_OK, false, "lock", false},
        {"lost, restored", {DDERR_SURFACELOST, DD_OK}, DD_OK, true, "lock restore lock", false},
        {"lost, restored, lost again", {DDERR_SURFACELOST, DDERR_SURFACELOST}, DD_OK, false, "lock restore lock",
         true},
        {"lost, restored, then another error", {DDERR_SURFACELOST, DDERR_GENERIC}, DD_OK, false,
         "lock restore lock", false},
        {"lost, not restorable", {DDERR_SURFACELOST}, DDERR_WRONGMODE, false, "lock restore", true},
    };
    for (const Case& C : Cases) {
        TRig Rig;
        TDDrawEngine& E = Rig.Prepared();
        Rig.Script.Locks.assign(C.Locks.begin(), C.Locks.end());
        Rig.Script.Restore = C.Restore;
        TLogCapture Log;
        void* Bits = nullptr;
        int32_t Pitch = 0;
        EXPECT_EQ(E.LockBackBuffer(Bits, Pitch), C.Locked) << C.Name;
        EXPECT_EQ(E.Failed, !C.Locked) << C.Name;
        EXPECT_EQ(E.PrimarySurface->Locked, C.Locked) << C.Name;
        EXPECT_EQ(Rig.Script.CallList(), C.Calls) << C.Name;
        // The line is logged only if the surface is still lost at the end, either because the
        // restore failed or because the second lock reports the loss again. Another error after a
        // restore fails without it.
        EXPECT_EQ(TRig::LostLogged(Log), C.LostLine) << C.Name;
        if (C.Locked) {
            // The window lies at the surface's origin unless a test moves it, so its first pixel
            // is the first byte of the memory.
            EXPECT_EQ(Bits, Rig.Script.Memory.data());
            EXPECT_EQ(Pitch, SurfacePitch);
        } else {
            EXPECT_EQ(Bits, nullptr);
            EXPECT_EQ(Pitch, 0);
        }
    }
}

TEST(DDrawEngine, ALockWithoutAUsableSurfaceIsGivenBackAndFails)
{
    // The lock itself succeeds in these cases, but its description cannot be used. The engine must
    // then unlock before it fails, or the surface would stay locked. The last pitch is 64 * 4 - 4
    // = 252 bytes, one pixel short of a row.
    struct Case {
        const char* Name;
        std::function<void(TDDrawScript&)> Break;
    } Cases[] = {
        {"no size", [](TDDrawScript& S) { S.LockFlags = DDSD_PITCH | DDSD_LPSURFACE; }},
        {"no pitch", [](TDDrawScript& S) { S.LockFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_LPSURFACE; }},
        {"pitch shorter than a row", [](TDDrawScript& S) { S.Pitch = SurfaceW * 4 - 4; }},
    };
    for (const Case& C : Cases) {
        TRig Rig;
        TDDrawEngine& E = Rig.Prepared();
        C.Break(Rig.Script);
        void* Bits = nullptr;
        int32_t Pitch = 0;
        EXPECT_FALSE(E.LockBackBuffer(Bits, Pitch)) << C.Name;
        EXPECT_TRUE(E.Failed) << C.Name;
        EXPECT_FALSE(E.PrimarySurface->Locked) << C.Name;
        EXPECT_EQ(Rig.Script.CallList(), "lock unlock") << C.Name;
    }
}

TEST(DDrawEngine, UnlockGivesTheSurfaceBackAndAFailedOneFailsOver)
{
    // DD_OK goes through the same steps as the errors, so the loop shows that only the result and
    // the Failed flag depend on the answer.
    for (HRESULT Result : {DD_OK, DDERR_NOTLOCKED, DDERR_SURFACELOST, DDERR_GENERIC}) {
        TRig Rig;
        TDDrawEngine& E = Rig.Prepared();
        void* Bits = nullptr;
        int32_t Pitch = 0;
        ASSERT_TRUE(E.LockBackBuffer(Bits, Pitch));
        // The second lock is refused by the engine itself, which is why the call list further down
        // holds a single lock.
        EXPECT_EQ(ErrorOf([&] { E.LockBackBuffer(Bits, Pitch); }), "Surface already locked");
        Rig.Script.Unlocks = {Result};
        EXPECT_EQ(E.UnlockBackBuffer(Bits), Result == DD_OK) << Result;
        EXPECT_EQ(E.Failed, Result != DD_OK) << Result;
        EXPECT_FALSE(E.PrimarySurface->Locked);
        // The lock is over either way: a second unlock does nothing, and the
        // surface can be locked again.
        EXPECT_TRUE(E.UnlockBackBuffer(Bits));
        EXPECT_EQ(Rig.Script.CallList(), "lock unlock");
        EXPECT_TRUE(E.LockBackBuffer(Bits, Pitch));
        Rig.Script.Calls.clear();
        Rig.Engine.reset();
        // An engine freed while locked gives the lock back first and only then releases the
        // surface.
        EXPECT_EQ(Rig.Script.CallList(), "unlock flip release surface release object");
    }
}

TEST(DDrawEngine, DrawsOnlyStraightToTheScreen)
{
    TRig Rig;
    TDDrawEngine& E = Rig.Prepared();
    EXPECT_EQ(ErrorOf([&] { E.SetDirectToPrimary(false); }), "Not implemented");
    E.SetDirectToPrimary(true);
    // Drawing goes straight to the primary surface, so a present has nothing to copy or flip and
    // makes no call.
    E.Present();
    EXPECT_EQ(Rig.Script.CallList(), "");
    EXPECT_EQ(E.GetName(), "DDraw");
}

// Puts the position into the colour, so a shifted pixel shows: column 3 of row 2 gives 0x00A00203.
// The widest window here has 73 columns, so a column never runs over into the byte of the row.
uint32_t WindowPixel(int32_t X, int32_t Y) { return 0x00A00000u + static_cast<uint32_t>(Y) * 0x100u + X; }

TEST(DDrawEngine, TheWindowIsDrawnAtItsScreenPositionAndClippedToTheSurface)
{
    // InPlace holds when the whole window lies on the surface. Otherwise the caller still writes
    // every row in full, which would run over the surface's edges, so it gets separate memory and
    // only the visible part arrives on the surface.
    struct Case {
        const char* Name;
        int32_t Left, Top, Width, Height;
        bool InPlace;  // drawn straight onto the surface
    } Cases[] = {
        {"at the origin", 0, 0, W, H, true},
        {"inside", 13, 7, W, H, true},
        {"filling the surface", 0, 0, SurfaceW, SurfaceH, true},
        {"touching the far corner", SurfaceW - W, SurfaceH - H, W, H, true},
        {"past the right edge", SurfaceW - 5, 3, W, H, false},
        {"past the bottom edge", 2, SurfaceH - 4, W, H, false},
        {"left of and above the surface", -7, -3, W, H, false},
        {"larger than the surface", 0, 0, SurfaceW + 9, SurfaceH + 5, false},
        {"larger and around it", -4, -2, SurfaceW + 9, SurfaceH + 5, false},
        {"off the surface", SurfaceW + 10, 0, W, H, false},
        {"one pixel high", 5, SurfaceH - 1, W, 1, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRig Rig(C.Width, C.Height);
        Rig.Script.Origin = {C.Left, C.Top};
        TDDrawEngine& E = Rig.Prepared();
        // Two frames, as the 2D renderer draws them: lock, write every row of
        // the window, unlock.
        void* First = nullptr;
        // The second frame adds 1 to each pixel, so the comparison at the end fails if only the
        // first one reached the surface.
        for (int Frame = 0; Frame < 2; ++Frame) {
            void* Bits = nullptr;
            int32_t Pitch = 0;
            ASSERT_TRUE(E.LockBackBuffer(Bits, Pitch));
            if (Frame == 0)
                First = Bits;
            EXPECT_EQ(Bits, First) << "the back buffer stays where it was";
            if (C.InPlace) {
                // The pitch is 64 * 4 + 40 = 296 bytes, so a window at 13, 7 starts 7 * 296 + 13 *
                // 4 = 2124 bytes into the memory.
                EXPECT_EQ(Bits, Rig.Script.Memory.data() + C.Top * SurfacePitch + C.Left * 4);
                EXPECT_EQ(Pitch, SurfacePitch);
            } else {
                // The separate memory has rows without padding, as wide as the window and not as
                // the visible part.
                EXPECT_EQ(Pitch, C.Width * 4);
            }
            for (int32_t Y = 0; Y < C.Height; ++Y) {
                auto* Row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Bits) + static_cast<ptrdiff_t>(Y) * Pitch);
                for (int32_t X = 0; X < C.Width; ++X)
                    Row[X] = WindowPixel(X, Y) + static_cast<uint32_t>(Frame);
            }
            ASSERT_TRUE(E.UnlockBackBuffer(Bits));
        }
        EXPECT_FALSE(E.Failed);
        int32_t Wrong = 0;
        for (int32_t Y = 0; Y < SurfaceH; ++Y) {
            for (int32_t X = 0; X < SurfaceW; ++X) {
                // Turns a surface position into one of the window: with Left at -7, surface column
                // 0 shows window column 7. Pixels outside the window must keep the value the
                // surface was filled with.
                const int32_t WX = X - C.Left, WY = Y - C.Top;
                const bool Covered = WX >= 0 && WY >= 0 && WX < C.Width && WY < C.Height;
                const uint32_t Want = Covered ? WindowPixel(WX, WY) + 1 : 0xEEEEEEEEu;
                Wrong += Rig.Script.Pixel(X, Y) != Want;
            }
            // The 40 bytes behind each row do not belong to the picture and must keep their guard
            // value, which catches a row written or copied too far.
            for (int32_t B = SurfaceW * 4; B < SurfacePitch; ++B)
                Wrong += Rig.Script.Memory[static_cast<size_t>(Y) * SurfacePitch + B] != TDDrawScript::Guard;
        }
        EXPECT_EQ(Wrong, 0);
    }
}

TEST(DDrawEngine, TheRendererKeepsTheSurfaceLockedExceptAroundAPresent)
{
    TRig Rig;
    // Away from the corner, so that drawing at the surface's origin instead of the window's would
    // be noticed.
    Rig.Script.Origin = {5, 4};
    TDDrawEngine& E = Rig.Make();
    Rig.Script.Calls.clear();
    TFakeHost Host;
    {
        TSlideshow2DRenderer R(&E, Rig.Screen.State.get());
        R.Slideshow = &Host;
        // Making the renderer prepares the surface and takes the first lock, so its memory is
        // ready before anything is shown.
        EXPECT_EQ(Rig.Script.CallList(), "surface format lock");
        EXPECT_TRUE(E.PrimarySurface->Locked);
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                Rig.Screen.Pixels[static_cast<size_t>(Y) * W + X] = WindowPixel(X, Y);
        Rig.Script.Calls.clear();
        R.ShowPicture();
        // Showing a picture gives the surface back and locks it again for the next frame, so it is
        // locked once more when the call returns.
        EXPECT_EQ(Rig.Script.CallList(), "unlock lock");
        // The window's corners land at 5, 4 and at 5 + 24 - 1 = 28, 4 + 10 - 1 = 13. The pixel
        // just left of the window keeps its fill value.
        EXPECT_EQ(Rig.Script.Pixel(5, 4), WindowPixel(0, 0));
        EXPECT_EQ(Rig.Script.Pixel(5 + W - 1, 4 + H - 1), WindowPixel(W - 1, H - 1));
        EXPECT_EQ(Rig.Script.Pixel(4, 4), 0xEEEEEEEEu);
        Rig.Script.Calls.clear();
    }
    // The renderer gives back its lock when it is destroyed; the engine and its surface live on.
    EXPECT_EQ(Rig.Script.CallList(), "unlock");
    EXPECT_FALSE(E.PrimarySurface->Locked);
}

TEST(DDrawEngine, AFailureUnderTheRendererIsHandedToTheShowInsteadOfRaising)
{
    // The first DD_OK in Locks is used up while the renderer is made, so the failure meets the
    // lock that follows the unlock of a present. Scripting the error first would already fail the
    // constructor.
    struct Case {
        const char* Name;
        std::function<void(TDDrawScript&)> Break;
    } Cases[] = {
        {"lock refused at a present", [](TDDrawScript& S) { S.Locks = {DD_OK, DDERR_CANTLOCKSURFACE}; }},
        {"unlock refused at a present", [](TDDrawScript& S) { S.Unlocks = {DDERR_SURFACELOST}; }},
        {"surface lost for good", [](TDDrawScript& S) {
             // The first loss calls for a restore, and the second answers the lock after it, so
             // the surface counts as lost for good.
             S.Locks = {DD_OK, DDERR_SURFACELOST, DDERR_SURFACELOST};
         }},
    };
    for (const Case& C : Cases) {
        TRig Rig;
        C.Break(Rig.Script);
        TDDrawEngine& E = Rig.Make();
        int32_t Handled = 0;
        // Counts the call and returns true in one step, which marks the failure as handled.
        E.OnFail = [&] { return ++Handled > 0; };
        TFakeHost Host;
        auto R = std::make_unique<TSlideshow2DRenderer>(&E, Rig.Screen.State.get());
        R->Slideshow = &Host;
        // Makes sure that the failure seen below comes from the present and not from making the
        // renderer.
        ASSERT_FALSE(E.Failed) << C.Name;
        EXPECT_EQ(ErrorOf([&] { R->ShowPicture(); }), "(none)") << C.Name;
        EXPECT_TRUE(E.Failed) << C.Name;
        EXPECT_GE(Handled, 1) << C.Name;
        EXPECT_EQ(ErrorOf([&] { R.reset(); }), "(none)") << C.Name;
    }
    // An odd display already fails while the renderer is made: it gets no row
    // tables and closes without raising.
    TRig Rig;
    Rig.Script.Format.dwRGBBitCount = 16;
    TDDrawEngine& E = Rig.Make();
    // Has to be set before the renderer is made, because the failure already happens in its
    // constructor.
    E.OnFail = [] { return true; };
    auto R = std::make_unique<TSlideshow2DRenderer>(&E, Rig.Screen.State.get());
    EXPECT_TRUE(E.Failed);
    EXPECT_EQ(R->RowCount, 0);
    EXPECT_EQ(ErrorOf([&] { R.reset(); }), "(none)");
}

}  // namespace
