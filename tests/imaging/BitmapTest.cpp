// The bitmap's pixel work and its fit of a picture, the same in both builds.
#include <gtest/gtest.h>

#include <set>

#include "imaging/Bitmap.h"
#include "imaging/FitRules.h"
#include "imaging/plugins/LoaderSettings.h"
#include "services/Clock.h"
#include "tests/imaging/TestPictures.h"
#include "tests/support/ErrorOf.h"

namespace {

// A picture whose every pixel tells where it came from.
uint32_t Where(int32_t X, int32_t Y) { return uint32_t(X & 0xFF) | uint32_t((X >> 8) | (Y >> 8) << 4) << 8 | uint32_t(Y & 0xFF) << 16; }
// Undoes Where: the low bytes of X and Y sit in bits 0-7 and 16-23, their next four bits in 8-11
// and 12-15. For example (650, 500) is stored as 0x00F4128A. Coordinates must stay below 4096, or
// the high bits of X run into those of Y.
void FromWhere(uint32_t P, int32_t& X, int32_t& Y)
{
    X = int32_t(P & 0xFF) | int32_t((P >> 8) & 0xF) << 8;
    Y = int32_t((P >> 16) & 0xFF) | int32_t((P >> 12) & 0xF) << 8;
}
// Pixel (0, 0) gets the value 0, the same as a cleared pixel, so a test cannot tell from that one
// pixel whether anything was drawn.
void FillWhere(TOwnedPicture& P)
{
    for (int32_t Y = 0; Y < P.B().Height; ++Y)
        for (int32_t X = 0; X < P.B().Width; ++X)
            P.At(X, Y) = Where(X, Y);
}

// Uses EXPECT rather than ASSERT, so one failing case reports every side that is off, and the loop
// goes on to the next case.
void ExpectRect(const TFitRect& R, const TFitRect& Expected)
{
    EXPECT_EQ(R.Left, Expected.Left);
    EXPECT_EQ(R.Top, Expected.Top);
    EXPECT_EQ(R.Width, Expected.Width);
    EXPECT_EQ(R.Height, Expected.Height);
}

// LoaderSettings is global. Resetting it on both sides keeps a quality chosen by one test from
// changing how the next one draws.
class Bitmap : public ::testing::Test {
protected:
    void SetUp() override { LoaderSettings = TLoaderSettings(); }
    void TearDown() override { LoaderSettings = TLoaderSettings(); }
};

TEST_F(Bitmap, CopyAndClearRectanglesWordByWord)
{
    TOwnedPicture Src(6, 4);
    FillWhere(Src);
    std::unique_ptr<TBitmap> B = TBitmap::Create(5, 5);
    B->Clear();
    // The last four arguments are inclusive target corners: (1, 2) to (3, 3) is three columns by
    // two rows. Source (3, 1) lands on the first corner, so the last one shows (3 + 2, 1 + 1) =
    // (5, 2).
    B->CopyRect(Src.B(), 3, 1, 0, 0, 1, 2, 3, 3);
    EXPECT_EQ(B->Row(2)[1], Where(3, 1));
    EXPECT_EQ(B->Row(3)[3], Where(5, 2));
    EXPECT_EQ(B->Row(2)[0], 0u);
    EXPECT_EQ(B->Row(4)[3], 0u);
    // Inclusive again: columns 2 to 3 of row 3 only, so column 1 must keep its copied pixel.
    B->ClearRect(2, 3, 3, 3);
    EXPECT_EQ(B->Row(3)[2], 0u);
    EXPECT_EQ(B->Row(3)[1], Where(3, 2));
}

TEST_F(Bitmap, BlockTransfersClipToBothBitmaps)
{
    // Block transfers on Windows take bitmaps of their own on both sides.
    TOwnedPicture Pic(6, 4);
    FillWhere(Pic);
    std::unique_ptr<TBitmap> Src = TBitmap::Create(6, 4);
    Src->CopyRect(Pic.B(), 0, 0, 0, 0, 0, 0, 5, 3);
    std::unique_ptr<TBitmap> B = TBitmap::Create(6, 4);
    B->CopyFrom(*Src);
    B->SyncBits();
    EXPECT_EQ(B->Row(3)[5], Where(5, 3));
    std::unique_ptr<TBitmap> Tall = TBitmap::Create(6, 5);
    EXPECT_EQ(ErrorOf([&] { Tall->CopyFrom(*Src); }), "wrong size");

    struct Case {
        const char* What;
        int32_t SrcLeft, SrcTop, DstLeft, DstTop, DstRight, DstBottom;
        TFitRect Expected;  // what of the 5 x 5 target is drawn
    };
    // The source is 6 x 4 and the target 5 x 5. With target corners (-2, -1) and (3, 2), columns 0
    // to 3 and rows 0 to 2 remain, which is 4 x 3. Starting at source (3, 2) leaves only 3 columns
    // and 2 rows to copy, however large the target rectangle is.
    const Case Cases[] = {
        {"inside", 1, 1, 1, 2, 3, 3, {1, 2, 3, 2}},
        {"past the target's top left", 0, 0, -2, -1, 3, 2, {0, 0, 4, 3}},
        {"past the target's bottom right", 0, 0, 2, 3, 7, 6, {2, 3, 3, 2}},
        {"past the source's end", 3, 2, 0, 0, 4, 4, {0, 0, 3, 2}},
        {"nothing left", 0, 0, 5, 0, 8, 2, {0, 0, 0, 0}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        std::unique_ptr<TBitmap> T = TBitmap::Create(5, 5);
        T->Clear();
        T->BltRect(*Src, C.SrcLeft, C.SrcTop, 0, 0, C.DstLeft, C.DstTop, C.DstRight, C.DstBottom);
        T->SyncBits();
        const TFitRect R = Covered(*T);
        ExpectRect(R, C.Expected);
        if (R.Width > 0) {
            // Clipping at the top left must advance the source by the same amount: with DstLeft -2
            // and DstTop -1, target (0, 0) shows source (2, 1).
            EXPECT_EQ(T->Row(R.Top)[R.Left], Where(C.SrcLeft + R.Left - C.DstLeft, C.SrcTop + R.Top - C.DstTop));
        }
    }
}

struct FitCase {
    const char* What;
    int32_t PW, PH, TW, TH;
    bool Crop, Enlarge, Shrink;
    int32_t Quality;
    TFitRect Expected;
};

TEST_F(Bitmap, FittingInMemoryPlacesThePictureExactly)
{
    // Cropping applies only while the shapes are close: 1300 x 1000 fills a square, but 2000 x
    // 1000 is fitted whole as 1000 x 500 with 250 rows above. Odd margins round down: a height of
    // 25 in 100 leaves 37.5, so the top is 37.
    const FitCase Cases[] = {
        {"same size", 120, 80, 120, 80, false, false, true, 1, {0, 0, 120, 80}},
        {"same size with crop", 120, 80, 120, 80, true, true, true, 2, {0, 0, 120, 80}},
        {"wide, crop outside the window", 2000, 1000, 1000, 1000, true, false, true, 1, {0, 250, 1000, 500}},
        {"shrink to the width", 400, 100, 100, 100, false, false, true, 1, {0, 37, 100, 25}},
        {"shrink to the height", 100, 400, 100, 100, false, false, true, 0, {37, 0, 25, 100}},
        {"small, centred", 40, 20, 100, 100, false, false, true, 1, {30, 40, 40, 20}},
        {"enlarged tiny: GDI", 30, 30, 100, 100, false, true, true, 2, {0, 0, 100, 100}},
        {"enlarged: resampler", 60, 30, 100, 100, false, true, true, 2, {0, 25, 100, 50}},
        {"cropped to fill", 1300, 1000, 1000, 1000, true, false, true, 1, {0, 0, 1000, 1000}},
        {"cropped and shrunk by GDI", 1300, 1000, 500, 500, true, false, true, 0, {0, 0, 500, 500}},
        {"enlarged and cropped", 60, 50, 90, 90, true, true, true, 1, {0, 0, 90, 90}},
        {"enlarged, crop outside the window", 60, 40, 90, 90, true, true, true, 1, {0, 15, 90, 60}},
        {"larger, not shrunk", 300, 200, 100, 100, false, false, false, 1, {0, 0, 100, 100}},
        {"wider only, not shrunk", 300, 50, 100, 100, false, false, false, 1, {0, 25, 100, 50}},
    };
    for (const FitCase& C : Cases) {
        SCOPED_TRACE(C.What);
        LoaderSettings.ResizeQuality = C.Quality;
        TOwnedPicture Pic(C.PW, C.PH);
        FillWhere(Pic);
        std::unique_ptr<TBitmap> B = TBitmap::Create(C.TW, C.TH);
        B->CropToFill = C.Crop;
        B->EnlargeSmall = C.Enlarge;
        B->ShrinkLarge = C.Shrink;
        // The target starts white, so the smaller expected rectangles come out only if the draw
        // also blackens the border around the picture.
        for (int32_t I = 0; I < C.TW * C.TH; ++I)
            B->Bits[I] = 0x00FFFFFF;
        B->DrawPictureInMemory(Pic.B());
        ExpectRect(Covered(*B), C.Expected);
    }
}

TEST_F(Bitmap, FittingInMemoryTakesTheRightSourcePixels)
{
    struct Case {
        const char* What;
        int32_t PW, PH, TW, TH;
        bool Crop, Shrink;
        int32_t Quality;
        int32_t TX, TY, SX, SY, Slack;  // target (TX, TY) shows source (SX, SY) within Slack
    };
    // Every case either copies pixels unscaled or uses the GDI stretch, because a blended Where
    // value would decode to a meaningless position. Cropping 1300 to 1000 columns skips (1300 -
    // 1000) / 2 = 150. At half size, target column 250 shows 150 + 250 * 2 = 650, and the slack of
    // 2 allows for which neighbour the stretch picks.
    const Case Cases[] = {
        {"1:1", 50, 40, 50, 40, false, true, 1, 49, 39, 49, 39, 0},
        {"middle of a cropped picture", 1300, 1000, 1000, 1000, true, true, 1, 0, 0, 150, 0, 0},
        {"cropped, stretched by GDI", 1300, 1000, 500, 500, true, true, 0, 250, 250, 650, 500, 2},
        {"cropped rows, stretched by GDI", 1000, 1300, 500, 500, true, true, 0, 0, 0, 0, 150, 2},
        {"centred window of a larger picture", 300, 200, 100, 100, false, false, 1, 0, 0, 100, 50, 0},
        {"wider only, from its left edge", 300, 50, 100, 100, false, false, 1, 0, 25, 0, 0, 0},
        {"small, centred", 40, 20, 100, 100, false, true, 1, 30, 40, 0, 0, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        LoaderSettings.ResizeQuality = C.Quality;
        TOwnedPicture Pic(C.PW, C.PH);
        FillWhere(Pic);
        std::unique_ptr<TBitmap> B = TBitmap::Create(C.TW, C.TH);
        B->CropToFill = C.Crop;
        B->ShrinkLarge = C.Shrink;
        B->DrawPictureInMemory(Pic.B());
        int32_t X, Y;
        FromWhere(B->Row(C.TY)[C.TX], X, Y);
        EXPECT_NEAR(X, C.SX, C.Slack);
        EXPECT_NEAR(Y, C.SY, C.Slack);
    }
}

TEST_F(Bitmap, TinyPicturesAreEnlargedByThePlainStretchOthersByTheResampler)
{
    LoaderSettings.ResizeQuality = ResizeBest;
    for (int32_t PW : {30, 60}) {
        TOwnedPicture Pic(PW, 30);
        FillNoise(Pic, 99);
        // A plain stretch only repeats source colours, while the resampler mixes neighbours into
        // new ones. A colour missing from this set therefore shows which of the two ran.
        const std::set<uint32_t> Source(Pic.Pixels.begin(), Pic.Pixels.end());
        std::unique_ptr<TBitmap> B = TBitmap::Create(100, 100);
        B->EnlargeSmall = true;
        B->DrawPictureInMemory(Pic.B());
        // Only the drawn part is searched, since the black border need not be a source colour and
        // would pass for blending.
        const TFitRect R = Covered(*B);
        bool Blended = false;
        for (int32_t Y = R.Top; Y < R.Top + R.Height; ++Y)
            for (int32_t X = R.Left; X < R.Left + R.Width; ++X)
                Blended |= !Source.count(B->Row(Y)[X]);
        EXPECT_EQ(Blended, PW == 60) << PW << " x 30";
    }
}

TEST_F(Bitmap, RandomPositionDrawsFromTheProcessGenerator)
{
    TOwnedPicture Pic(40, 20, 0x00FFFFFF);
    std::unique_ptr<TBitmap> B = TBitmap::Create(100, 100);
    B->RandomPosition = true;
    RandomSeed(1234);
    // Reseeding below makes the draw see these same two numbers. The first must go to the left
    // edge and the second to the top, each scaled by the free space: 100 - 40 = 60 and 100 - 20 =
    // 80. An extra call to the generator before or between them would break the match.
    const double R1 = RandomReal(), R2 = RandomReal();
    RandomSeed(1234);
    B->DrawPictureInMemory(Pic.B());
    const TFitRect R = Covered(*B);
    EXPECT_EQ(R.Left, RoundHalfEven(60 * R1));
    EXPECT_EQ(R.Top, RoundHalfEven(80 * R2));
    EXPECT_EQ(R.Width, 40);
}

TEST_F(Bitmap, DrawingShrinksCentresAndClips)
{
    std::unique_ptr<TBitmap> Pic = TBitmap::Create(300, 100);
    for (int32_t I = 0; I < 300 * 100; ++I)
        Pic->Bits[I] = 0x00FFFFFF;
    std::unique_ptr<TBitmap> B = TBitmap::Create(150, 150);
    // 300 x 100 shrinks to 150 x 50, which leaves (150 - 50) / 2 = 50 rows above.
    B->DrawPicture(*Pic);
    B->SyncBits();
    TFitRect R = Covered(*B);
    EXPECT_EQ(R.Top, 50);
    EXPECT_EQ(R.Width, 150);
    EXPECT_EQ(R.Height, 50);
    // Not shrunk: centred and clipped on both sides.
    B->ShrinkLarge = false;
    // Unshrunk, the picture is 150 columns too wide and loses 75 on each side, so this marked
    // pixel must land in target column 0 of the first drawn row, 25.
    Pic->Row(0)[75] = Bgr0(1, 2, 3);
    B->DrawPicture(*Pic);
    B->SyncBits();
    R = Covered(*B);
    EXPECT_EQ(R.Left, 0);
    EXPECT_EQ(R.Top, 25);
    EXPECT_EQ(R.Width, 150);
    EXPECT_EQ(R.Height, 100);
    EXPECT_EQ(B->Row(25)[0], Bgr0(1, 2, 3));
}

}  // namespace
