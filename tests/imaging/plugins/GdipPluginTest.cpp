// The GDI+ plug-in over Wine's gdiplus.dll.
#include <gtest/gtest.h>

#include <windows.h>

#include "imaging/plugins/GdipPlugin.h"
#include "imaging/plugins/GdiplusLibrary.h"
#include "imaging/plugins/LoaderSlots.h"
#include "tests/imaging/TempFolder.h"
#include "tests/imaging/TestPictures.h"
#include "tests/imaging/plugins/PictureFiles.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

namespace {

// Both sides are even, so the quadrants meet exactly at X = 3 and Y = 2.
constexpr int32_t W = 6, H = 4;
constexpr uint32_t Rgb = 0x00FFFFFF;  // GDI+ leaves the fourth byte as it likes

// The expected pixel at X, Y. It comes from the same QuadrantPixel that draws the files, so the
// pictures and the expectations cannot drift apart.
uint32_t Quadrant(int32_t X, int32_t Y)
{
    uint8_t P[3];
    QuadrantPixel(W, H, X, Y, P);
    return Bgr0(P[0], P[1], P[2]);
}

// The index must follow the order of QuadrantColours, row half times two plus column half: X = 4,
// Y = 1 gives 0 + 1 = 1, the upper right colour.
TBytes QuadrantGif()
{
    std::vector<TRgb> Palette(QuadrantColours, QuadrantColours + 4);
    std::vector<uint8_t> Indices;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            Indices.push_back(static_cast<uint8_t>((Y >= H / 2 ? 2 : 0) + (X >= W / 2 ? 1 : 0)));
    return MakeGif(W, H, Palette, Indices);
}

// Pixels are listed from the top row down, as MakeBmp expects for either row order; TopDown only
// changes how they are stored.
TBytes TopDownBmp()
{
    TBmpLayout S;
    S.Width = W;
    S.Height = H;
    S.TopDown = true;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            S.Pixels.push_back(Quadrant(X, Y));
    return MakeBmp(S);
}

// Collects what a row-by-row decode delivers. The callback is a plain function without a context
// argument, so the results live in statics, and DecodeRows has to clear them before each run.
struct Rows {
    static inline std::vector<uint32_t> Pixels;
    static inline uintptr_t Announced = 0;
    static int32_t PLUGIN_CDECL Callback(uintptr_t A, int32_t Row, int32_t Width, int32_t, int32_t)
    {
        // On the announcing row A is a value to keep, not the address of pixels, so this must
        // return before the cast below.
        if (Row == AnnounceRow) {
            Announced = A;
            return 1;
        }
        // Rows arrive as three bytes per pixel with blue first, while Bgr0 takes red first, hence
        // the reversed indices.
        const uint8_t* P = reinterpret_cast<const uint8_t*>(A);
        for (int32_t X = 0; X < Width; ++X, P += 3)
            Pixels.push_back(Bgr0(P[2], P[1], P[0]));
        return 0;
    }
};

// The loader slots are set up once and shared by the whole suite, so a test that changes them or
// the Gdip table must put them back. The folder is new for each test.
class GdipPlugin : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ResetLoaderSlots();
        ASSERT_EQ(GdipGetPluginInfo()->InterfaceVersion, PluginInterfaceVersion);
        SetUpPluginSlots(GdipPluginSetup);
    }
    static TDecodeResult Decode(const std::string& Name, int32_t BoxW = 0, int32_t BoxH = 0, bool WantPixels = true)
    {
        return DecodeFileWith(DecodeWithGdiplus, Name, 100, 100, BoxW, BoxH, WantPixels);
    }
    // Decodes with the line callback installed in slot 0. The slot is cleared again afterwards,
    // since a callback left there would keep later Decode calls from returning a buffer.
    static TDecodeResult DecodeRows(const std::string& Name)
    {
        Rows::Pixels.clear();
        Rows::Announced = 0;
        *SlotLineCallbackVar(0) = Rows::Callback;
        TDecodeResult R = Decode(Name);
        *SlotLineCallbackVar(0) = nullptr;
        return R;
    }
    TTempFolder Folder;
};

TEST_F(GdipPlugin, DescribesItself)
{
    const TImagePluginInfo* Info = GdipGetPluginInfo();
    SetUpPluginSlots(GdipPluginSetup);
    EXPECT_EQ(Info->PluginVersion, 0x01000009u);
    EXPECT_STREQ(Info->Name, "GDI+ image formats");
    EXPECT_EQ(Info->Capabilities, 0x1000Au);
    // Asserted, because the loop below reads five entries of each array.
    ASSERT_EQ(Info->FormatCount, 5);
    const char* const Ext[] = {".gif", ".tiff", ".tif", ".png", ".bmp"};
    const char* const Names[] = {"GIF", "TIFF", "TIFF", "PNG", "Bitmap"};
    for (int I = 0; I < 5; ++I) {
        EXPECT_STREQ(Info->Extensions[I], Ext[I]);
        EXPECT_STREQ(Info->FormatNames[I], Names[I]);
    }
}

// Each file is decoded twice, once into a buffer and once through the line callback, and both ways
// must give the same quadrants. The top-down BMP also shows that the stored row order does not
// turn the picture over.
TEST_F(GdipPlugin, EveryFormatDecodesItsPixelsWholeAndRowByRow)
{
    const TRgbPixel Pixel = [](int32_t X, int32_t Y, uint8_t* P) { QuadrantPixel(W, H, X, Y, P); };
    const struct {
        const char* Name;
        TBytes Bytes;
    } Cases[] = {
        {"q.png", MakePng(W, H, Pixel)},
        {"q.gif", QuadrantGif()},
        {"q.tif", MakeTiff(W, H, Pixel)},
        {"q.tiff", MakeTiff(W, H, Pixel)},
        {"top-down.bmp", TopDownBmp()},
    };
    for (const auto& C : Cases) {
        const std::string Name = Folder.Write(C.Name, C.Bytes);
        TDecodeResult R = Decode(Name);
        ASSERT_TRUE(R.GotBuffer) << C.Name;
        ASSERT_EQ(R.Width, W);
        ASSERT_EQ(R.Height, H);
        EXPECT_EQ(R.MinWidth, W);
        EXPECT_EQ(R.MinHeight, H);
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                EXPECT_EQ(R.At(X, Y) & Rgb, Quadrant(X, Y)) << C.Name << " at " << X << "," << Y;

        TDecodeResult L = DecodeRows(Name);
        EXPECT_FALSE(L.GotBuffer) << C.Name;
        EXPECT_EQ(Rows::Announced, 0x101u);
        EXPECT_EQ(L.Width, W);
        // The count, 6 x 4 = 24, is asserted first so that a short delivery cannot make the loop
        // read past the end of the vector.
        ASSERT_EQ(Rows::Pixels.size(), static_cast<size_t>(W * H)) << C.Name;
        // Rows are expected from the top down: I = 15 is X = 15 % 6 = 3, Y = 15 / 6 = 2, the first
        // pixel of the lower right quadrant.
        for (int32_t I = 0; I < W * H; ++I)
            EXPECT_EQ(Rows::Pixels[I], Quadrant(I % W, I / W)) << C.Name << " pixel " << I;
    }
}

// With a 100 x 100 box the 16 x 16 picture reports its size negated and yields no pixels. Without
// a box and with WantPixels off the size is positive, again with no buffer.
TEST_F(GdipPlugin, APictureSmallerThanTheBoxIsMeasuredOnly)
{
    const std::string Name =
        Folder.Write("small.png", MakePng(16, 16, [](int32_t, int32_t, uint8_t* P) { P[0] = P[1] = P[2] = 7; }));
    TDecodeResult R = Decode(Name, 100, 100);
    EXPECT_EQ(R.MinWidth, -16);
    EXPECT_EQ(R.MinHeight, -16);
    EXPECT_FALSE(R.GotBuffer);
    R = Decode(Name, 0, 0, false);
    EXPECT_EQ(R.MinWidth, 16);
    EXPECT_FALSE(R.GotBuffer);
}

// GDI+ refusing the copy out of the picture.
struct RefusingGdip {
    static inline bool RefuseLock = false;
    static inline decltype(Gdip.BitmapLockBits) RealLock = nullptr;
    static inline decltype(Gdip.BitmapUnlockBits) RealUnlock = nullptr;
    // A refusal never reaches the real function, so nothing is locked and no unlock is owed.
    static Gdiplus::GpStatus WINGDIPAPI Lock(Gdiplus::GpBitmap* B, const Gdiplus::GpRect* R, UINT F,
                                             Gdiplus::PixelFormat P, Gdiplus::BitmapData* D)
    {
        return RefuseLock ? Gdiplus::GenericError : RealLock(B, R, F, P, D);
    }
    // The real unlock runs first so that the bitmap is not left locked; only then is its success
    // turned into an error. A genuine failure is passed on unchanged.
    static Gdiplus::GpStatus WINGDIPAPI Unlock(Gdiplus::GpBitmap* B, Gdiplus::BitmapData* D)
    {
        const Gdiplus::GpStatus S = RealUnlock(B, D);
        return S == Gdiplus::Ok ? Gdiplus::Win32Error : S;
    }
};

TEST_F(GdipPlugin, ARefusedLockOrUnlockFailsTheDecode)
{
    const std::string Name = Folder.Write("q.png", MakePng(W, H, [](int32_t X, int32_t Y, uint8_t* P) {
        QuadrantPixel(W, H, X, Y, P);
    }));
    const TGdiplusApi Real = Gdip;
    RefusingGdip::RealLock = Real.BitmapLockBits;
    RefusingGdip::RealUnlock = Real.BitmapUnlockBits;
    // The first round refuses the lock and keeps the real unlock; the second lets the lock through
    // and fails the unlock after it.
    for (bool RefuseLock : {true, false}) {
        RefusingGdip::RefuseLock = RefuseLock;
        Gdip.BitmapLockBits = RefusingGdip::Lock;
        Gdip.BitmapUnlockBits = RefuseLock ? Real.BitmapUnlockBits : RefusingGdip::Unlock;
        EXPECT_TRUE(Decode(Name).Failed()) << RefuseLock;
        EXPECT_TRUE(DecodeRows(Name).Failed()) << RefuseLock;
        Gdip = Real;
    }
    // Shows that the table is restored and that the failed decodes did not spoil later ones.
    EXPECT_TRUE(Decode(Name).GotBuffer);
}

TEST_F(GdipPlugin, HostileFilesFailCleanly)
{
    TBytes Huge = MakePng(4, 4, [](int32_t, int32_t, uint8_t* P) { P[0] = P[1] = P[2] = 1; });
    // IHDR claims 100000 x 100000.
    const uint8_t Big[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    // The size starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type. 0x000186A0 is 100000, high byte first.
    std::copy(Big, Big + 8, Huge.begin() + 16);
    // No bytes at all, one value repeated, a GIF cut off after its width, a PNG with an enormous
    // size, and a TIFF whose directory offset 0x7FFFFFFF lies far beyond its eight bytes.
    const struct {
        const char* Name;
        TBytes Bytes;
    } Cases[] = {
        {"empty.png", {}},
        {"noise.png", TBytes(3000, 0xA5)},
        {"header.gif", TBytes{'G', 'I', 'F', '8', '9', 'a', 4, 0}},
        {"huge.png", Huge},
        {"text.tif", TBytes{'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& C : Cases)
        EXPECT_TRUE(Decode(Folder.Write(C.Name, C.Bytes)).Failed()) << C.Name;
    EXPECT_TRUE(Decode(Folder / "missing.png").Failed());
}

}  // namespace
