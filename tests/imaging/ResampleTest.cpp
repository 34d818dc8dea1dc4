/*
 * Tests how source samples become weighted contributor lists and how pictures are scaled into a
 * bitmap, either whole through Stretch or row by row through ResizeLineCallback. The list tests
 * compare with hand-worked 16.16 weights. The Resample tests share one loader slot, whose request,
 * target and settings are global, so the fixture resets them around each test. A progressive run
 * has a fixed order: arm the slot with a target, announce the picture as row -1, then send the
 * rows from 0 upwards. Both paths are expected to give the same pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/Contributors.h"
#include "imaging/FitRules.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/ResampleFilters.h"
#include "imaging/Stretch.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "services/Errors.h"
#include "services/Heartbeat.h"
#include "tests/imaging/TestPictures.h"

namespace {

constexpr int32_t Slot = 3;
constexpr double Pi = 3.14159265358979323846;

TEST(ResampleFilters, KernelValues)
{
    struct Case {
        int32_t Filter;
        float X, Expected;
    };
    // The box, filter 0, is open on the left: 0.5 gives 1 but -0.5 gives 0, so a sample halfway
    // between two destination pixels counts for one of them only. Hermite, filter 2, at 0.25 gives
    // 2 * 0.015625 - 3 * 0.0625 + 1 = 0.84375.
    const Case Cases[] = {
        {0, 0, 1},        {0, 0.5f, 1},         {0, -0.5f, 0},         {0, 0.6f, 0},
        {1, 0.25f, 0.75f}, {1, -1, 0},          {2, 0, 1},             {2, 0.5f, 0.5f},
        {2, 0.25f, 0.84375f}, {2, 1, 0},        {3, 0.25f, 0.6875f},   {3, 1, 0.125f},
        {3, 1.5f, 0},     {4, 0, 2.0f / 3},     {4, 1, 1.0f / 6},      {4, -1.5f, 0.125f / 6},
        {4, 2, 0},        {5, 0, 1},            {5, 0.5f, 0.6079271f}, {5, -1.5f, -0.1350949f},
        {5, 1, 0},        {5, 3, 0},            {6, 0, 16.0f / 18},    {6, 1, 1.0f / 18},
        {6, 1.5f, -0.0347222f}, {6, 2, 0},
    };
    for (const Case& C : Cases)
        EXPECT_NEAR(ResampleFilters[C.Filter].Kernel(C.X), C.Expected, 1e-5) << C.Filter << " at " << C.X;
    const float Radii[] = {0.5f, 1, 1, 1.5f, 2, 3, 2};
    for (int32_t I = 0; I < ResampleFilterCount; ++I)
        EXPECT_EQ(ResampleFilters[I].Radius, Radii[I]);
}

// One wanted contributor: Pixel is an offset that already includes origin and step, Weight is
// 16.16, so 65536 is one.
struct Expected {
    int32_t Pixel, Weight;
};

void ExpectEntry(const TContributorList& L, int32_t I, std::vector<Expected> Want)
{
    ASSERT_EQ(L.Entries[I].Count, static_cast<int32_t>(Want.size())) << "destination " << I;
    for (size_t K = 0; K < Want.size(); ++K) {
        EXPECT_EQ(L.Of(I)[K].Pixel, Want[K].Pixel) << "destination " << I << " contributor " << K;
        EXPECT_EQ(L.Of(I)[K].Weight, Want[K].Weight) << "destination " << I << " contributor " << K;
    }
}

TEST(Contributors, HermiteHalvingTakesTheNeighboursWithinTwo)
{
    TContributorList L;
    // Eight samples to four pixels, origin 0, step 4. Halving widens the kernel to two samples
    // each way; those exactly two away weigh 0 and are left out, which leaves three per pixel.
    BuildContributorList(L, {8, 4, 0, 4, false}, ResampleFilters[HermiteFilterIndex], 0);
    // Centre 2I; weights K((2I - J) / 2) / 2 in 16.16; index -1 mirrors to 1.
    ExpectEntry(L, 0, {{4, 16384}, {0, 32768}, {4, 16384}});
    // Centre 2 takes samples 1, 2 and 3, at offsets 4, 8 and 12; K(0.5) / 2 = 0.25 is 16384.
    ExpectEntry(L, 1, {{4, 16384}, {8, 32768}, {12, 16384}});
    ExpectEntry(L, 3, {{20, 16384}, {24, 32768}, {28, 16384}});
    // The origin and the mirrored order.
    BuildContributorList(L, {8, 4, 10, 3, true}, ResampleFilters[HermiteFilterIndex], 0);
    // Mirrored, the last destination pixel takes what the first took before: samples 1, 0, 1. The
    // origin counts in pixels, so the offsets are (10 + 1) * 3 = 33 and (10 + 0) * 3 = 30.
    ExpectEntry(L, 3, {{33, 16384}, {30, 32768}, {33, 16384}});
}

TEST(Contributors, LanczosEnlargementMirrorsAtTheEdgesAndRenormalises)
{
    TContributorList L;
    // An enlargement leaves the kernel at its radius of 3, so pixel 1, centred at 1 * 4 / 8 = 0.5,
    // reaches the six samples less than 3 away.
    BuildContributorList(L, {4, 8, 0, 1, false}, ResampleFilters[Lanczos3FilterIndex], 0);
    // Destination 1: centre 0.5, source indices -2 .. 3; -2 and -1 mirror to 2 and 1.
    const int32_t Pixels[] = {2, 1, 0, 1, 2, 3};
    double Raw[6], Sum = 0;
    for (int K = 0; K < 6; ++K) {
        const double X = 0.5 - (K - 2);
        const double V = std::fabs(X) < 1e-9 ? 1 : std::sin(Pi * X) / (Pi * X) * std::sin(Pi * X / 3) / (Pi * X / 3);
        Raw[K] = std::nearbyint(V * 65536);
        Sum += Raw[K];
    }
    // If the rounded weights already summed to one, the comparison below could not tell a
    // renormalised list from a raw one.
    ASSERT_NE(Sum, 65536);
    ASSERT_EQ(L.Entries[1].Count, 6);
    int32_t Total = 0;
    for (int K = 0; K < 6; ++K) {
        EXPECT_EQ(L.Of(1)[K].Pixel, Pixels[K]);
        EXPECT_NEAR(L.Of(1)[K].Weight, Raw[K] * 65536 / Sum, 2.0) << K;
        Total += L.Of(1)[K].Weight;
    }
    EXPECT_NEAR(Total, 65536, 3);
}

TEST(Contributors, EveryListSumsToOne)
{
    struct Case {
        int32_t S, D, Filter;
    };
    const Case Cases[] = {{9, 3, 2}, {1000, 7, 5}, {7, 1000, 5}, {11, 12, 6}, {640, 480, 3}, {3, 2, 4}, {65535, 1, 0}};
    for (const Case& C : Cases) {
        TContributorList L;
        BuildContributorList(L, {C.S, C.D, 0, 1, false}, ResampleFilters[C.Filter], 0);
        for (int32_t I = 0; I < C.D; ++I) {
            int32_t Total = 0;
            for (int32_t K = 0; K < L.Entries[I].Count; ++K) {
                // With origin 0 and step 1 the offset is the sample index itself, so this shows
                // that mirroring at the edges stays inside the source.
                ASSERT_GE(L.Of(I)[K].Pixel, 0);
                ASSERT_LT(L.Of(I)[K].Pixel, C.S);
                Total += L.Of(I)[K].Weight;
            }
            ASSERT_NEAR(Total, 65536, L.Entries[I].Count) << C.S << " -> " << C.D << " filter " << C.Filter << " at " << I;
        }
    }
}

TEST(Contributors, FilteredValuesTruncateAndClamp)
{
    // The fraction is dropped, not rounded: 65535 is just under one and gives 0. Results outside 0
    // to 255 are held at the nearer end, so 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(WeightedByte(65535), 0);
    EXPECT_EQ(WeightedByte(65536 * 7 + 65535), 7);
    EXPECT_EQ(WeightedByte(-65535), 0);
    EXPECT_EQ(WeightedByte(-5 * 65536), 0);
    EXPECT_EQ(WeightedByte(300 * 65536), 255);
}

// The bitmap's own fit of a whole picture: clear, crop to fill, resample.
void FitWholePicture(const TOwnedPicture& Src, TOwnedPicture& Dst, int32_t Quality)
{
    TBitmap& T = *Dst.Bitmap;
    T.Clear();
    const int32_t PW = Src.Bitmap->Width, PH = Src.Bitmap->Height;
    float A = float(PW) / T.Width, B = float(PH) / T.Height;
    int32_t SX = 0, SY = 0, SW = PW, SH = PH;
    if (T.CropToFill)
        CropToFillRect(PW, PH, T.Width, T.Height, T.EnlargeSmall, A, B, SX, SY, SW, SH);
    ASSERT_TRUE(FitScales(A, B, T.EnlargeSmall, T.ShrinkLarge));
    const TFitRect R = ScaledPlacement(SW, SH, T.Width, T.Height, A, B);
    // Quality 2 means Lanczos, filter 5, and the others Hermite, filter 2. The progressive path
    // chooses its filter from LoaderSettings.ResizeQuality, so that must hold the same quality for
    // the pictures to match.
    ASSERT_TRUE(Stretch(R.Left, R.Top, R.Width, R.Height, Quality == 2 ? 5 : 2, 0, *Src.Bitmap, T, SX, SY, SW, SH));
}

// The same picture handed over row by row, as a decoder does.
void FitProgressively(const TOwnedPicture& Src, TOwnedPicture& Dst, int32_t Orientation = 1)
{
    const int32_t W = Src.Bitmap->Width, H = Src.Bitmap->Height;
    ArmResize(Slot, Dst.Bitmap.get());
    TImageLineCallback Callback = *SlotLineCallbackVar(Slot);
    ASSERT_EQ(Callback, ResizeLineCallback);
    // Row -1 announces the picture, and the first argument then carries the orientation; for later
    // rows it carries the address of the row's bytes. A result of 1 means that the call was taken.
    ASSERT_EQ(Callback(Orientation, -1, W, H, Slot), 1);
    for (int32_t Y = 0; Y < H; ++Y) {
        // Row dies at the end of each turn, so the callback has to be done with the bytes when it
        // returns.
        const std::vector<uint8_t> Row = RgbRow(Src, Y);
        ASSERT_EQ(Callback(reinterpret_cast<uintptr_t>(Row.data()), Y, W, H, Slot), 1);
    }
    EXPECT_TRUE(ResizeRequest(Slot).TakenOver);
    // The last row ends the run by itself, with no closing call.
    EXPECT_FALSE(ResizeRequest(Slot).ResizeStarted);
    DisarmResize(Slot);
}

// Clears the slot state before each test and puts the global settings and ping function back
// afterwards, also when an assertion has ended the test early, so that no test inherits another's
// quality or ping counter.
class Resample : public ::testing::Test {
protected:
    void SetUp() override { ResetLoaderSlots(); }
    void TearDown() override
    {
        DisarmResize(Slot);
        LoaderSettings = TLoaderSettings();
        SlotPing = WatchPing;
    }
};

TEST_F(Resample, ProgressiveAndWholePicturePathsGiveTheSamePixels)
{
    struct Case {
        int32_t PW, PH, TW, TH;
        bool Crop, Enlarge;
        int32_t Quality;
    };
    const Case Cases[] = {
        {64, 48, 40, 30, false, false, 1}, {64, 48, 25, 30, false, false, 2}, {64, 48, 30, 30, true, false, 1},
        {64, 48, 30, 30, true, false, 2},  {60, 40, 150, 100, false, true, 2}, {60, 40, 90, 90, true, true, 1},
        {101, 37, 50, 50, false, false, 2},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.PW << "x" << C.PH << " into " << C.TW << "x" << C.TH << " crop "
                                        << C.Crop << " enlarge " << C.Enlarge << " quality " << C.Quality);
        LoaderSettings.ResizeQuality = C.Quality;
        TOwnedPicture Src(C.PW, C.PH);
        FillNoise(Src, 7);
        Src.B().Slot = Slot;
        // The fills differ, so a pixel that one path left unwritten or uncleared would show up in
        // the comparison.
        TOwnedPicture Whole(C.TW, C.TH, 0x00123456), Rows(C.TW, C.TH, 0x00654321);
        for (TOwnedPicture* P : {&Whole, &Rows}) {
            P->B().CropToFill = C.Crop;
            P->B().EnlargeSmall = C.Enlarge;
        }
        FitWholePicture(Src, Whole, C.Quality);
        FitProgressively(Src, Rows);
        ASSERT_NE(Rows.At(C.TW / 2, C.TH / 2), 0u);
        ASSERT_EQ(Whole.Pixels, Rows.Pixels);
    }
}

TEST_F(Resample, UnscaledRowsLandUprightForEveryOrientation)
{
    for (int32_t O = 1; O <= 8; ++O) {
        SCOPED_TRACE(O);
        TOwnedPicture Src(5, 3);
        FillNoise(Src, 11);
        const bool Swap = O >= 5;
        TOwnedPicture Dst(Swap ? 3 : 5, Swap ? 5 : 3, 0xFFFFFFFF);
        FitProgressively(Src, Dst, O);
        for (int32_t Y = 0; Y < 3; ++Y)
            for (int32_t X = 0; X < 5; ++X) {
                int32_t DX, DY;
                Upright(O, X, Y, 5, 3, DX, DY);
                // All 32 bits are compared: the target began as 0xFFFFFFFF and the source's fourth
                // bytes are 0, so the fourth byte must end up 0 as well.
                ASSERT_EQ(Dst.At(DX, DY), Src.At(X, Y)) << X << "," << Y;
            }
    }
}

TEST_F(Resample, ScaledRowsLandUprightForEveryOrientation)
{
    const uint32_t Colours[4] = {Bgr0(255, 0, 0), Bgr0(0, 255, 0), Bgr0(0, 0, 255), Bgr0(255, 255, 255)};
    for (int32_t Quality : {1, 2})
        for (int32_t O = 1; O <= 8; ++O) {
            SCOPED_TRACE(testing::Message() << "orientation " << O << " quality " << Quality);
            LoaderSettings.ResizeQuality = Quality;
            TOwnedPicture Src(80, 40);
            FillQuadrants(Src, Colours);
            const bool Swap = O >= 5;
            TOwnedPicture Dst(Swap ? 20 : 40, Swap ? 40 : 20);
            FitProgressively(Src, Dst, O);
            // The centre of every stored quadrant, halved, shows that quadrant's
            // colour (each pass may lose one step to the truncating division).
            for (int32_t Q = 0; Q < 4; ++Q) {
                int32_t DX, DY;
                // Quadrant 3 has its centre at (60, 30); orientation 6 shows it at (40 - 1 - 30,
                // 60) = (9, 60), which halves to (4, 30). The centres lie about ten source pixels
                // from a colour edge, beyond the six that the widened Lanczos kernel reaches.
                Upright(O, (Q % 2) * 40 + 20, (Q / 2) * 20 + 10, 80, 40, DX, DY);
                const uint32_t Got = Dst.At(DX / 2, DY / 2);
                EXPECT_NEAR(RedOf(Got), RedOf(Colours[Q]), 2) << "quadrant " << Q;
                EXPECT_NEAR(GreenOf(Got), GreenOf(Colours[Q]), 2) << "quadrant " << Q;
                EXPECT_NEAR(BlueOf(Got), BlueOf(Colours[Q]), 2) << "quadrant " << Q;
            }
        }
}

TEST_F(Resample, UnscaledSmallPictureIsCentredOrPlacedAtRandom)
{
    TOwnedPicture Src(3, 2);
    FillNoise(Src, 5);
    TOwnedPicture Dst(8, 7, 0xFFFFFFFF);
    FitProgressively(Src, Dst);
    EXPECT_EQ(Dst.At(0, 0), 0u);  // cleared
    // Centred: (8 - 3) / 2 = 2 and (7 - 2) / 2 = 2.
    EXPECT_EQ(Dst.At(2, 2), Src.At(0, 0));
    EXPECT_EQ(Dst.At(4, 3), Src.At(2, 1));
    Dst.B().RandomPosition = true;
    bool Moved = false;
    // A random place may happen to be the centre, so up to 20 fits are tried until the picture has
    // moved.
    for (int I = 0; I < 20 && !Moved; ++I) {
        FitProgressively(Src, Dst);
        Moved = Dst.At(2, 2) != Src.At(0, 0);
        // The rectangle of the last run can still be read after the slot is disarmed. The free
        // room is 8 - 3 = 5 across and 7 - 2 = 5 down.
        const TFitRect& R = ResizeData(Slot).TargetRect;
        ASSERT_TRUE(R.Left >= 0 && R.Left <= 5 && R.Top >= 0 && R.Top <= 5);
        ASSERT_EQ(Dst.At(R.Left, R.Top), Src.At(0, 0));
    }
    EXPECT_TRUE(Moved);
}

TEST_F(Resample, TurnedPictureIsFittedInItsDisplayedShape)
{
    TOwnedPicture Dst(1920, 1080);
    ArmResize(Slot, Dst.Bitmap.get());
    // Orientation 6 turns 3000 x 2000 into 2000 x 3000. The height decides: 3000 / 1080 = 2.78, so
    // the width becomes 720 and the left margin (1920 - 720) / 2 = 600.
    ASSERT_EQ(ResizeLineCallback(6, -1, 3000, 2000, Slot), 1);
    const TMyData& D = ResizeData(Slot);
    EXPECT_EQ(D.OrientedWidth, 2000);
    EXPECT_EQ(D.OrientedHeight, 3000);
    EXPECT_EQ(D.TargetRect.Left, 600);
    EXPECT_EQ(D.TargetRect.Top, 0);
    EXPECT_EQ(D.TargetRect.Width, 720);
    EXPECT_EQ(D.TargetRect.Height, 1080);
    // These two stay in stored order: a stored row of 3000 pixels shrinks to 1080, which is the
    // height on the screen.
    EXPECT_EQ(D.DestWidth, 1080);
    EXPECT_EQ(D.DestHeight, 720);
    EXPECT_TRUE(D.Scaled);
    EXPECT_EQ(D.FilterIndex, HermiteFilterIndex);
}

// Returns the text of the Exception the callback throws, or an empty string if it returns; other
// exception types pass through to the test.
std::string ErrorOf(uintptr_t A, int32_t Row, int32_t W, int32_t H)
{
    try {
        ResizeLineCallback(A, Row, W, H, Slot);
    } catch (const Exception& E) {
        return E.what();
    }
    return "";
}

TEST_F(Resample, ProtocolErrors)
{
    TOwnedPicture Dst(400, 300);
    std::vector<uint8_t> Row(3 * 801);
    const uintptr_t RowPtr = reinterpret_cast<uintptr_t>(Row.data());
    EXPECT_EQ(ErrorOf(1, -1, 800, 600), "not ResizeStarted and not StartResize");

    ArmResize(Slot, Dst.Bitmap.get());
    ASSERT_EQ(ResizeLineCallback(1, -1, 800, 600, Slot), 1);
    EXPECT_EQ(ErrorOf(RowPtr, 0, 801, 600),
              "ResSourcewidth=800, width=801, ResSourceheight=600, height=600");
    // prevLine is -1 until a row has been taken, so only row 0 may come first. The refused calls
    // leave the run intact: row 0 is still accepted next.
    EXPECT_EQ(ErrorOf(RowPtr, 1, 800, 600), "prevLine=-1, curLine=1");
    ASSERT_EQ(ResizeLineCallback(RowPtr, 0, 800, 600, Slot), 1);
    EXPECT_EQ(ErrorOf(1, -1, 800, 600), "ResizeStarted and curLine=-1");
    EXPECT_EQ(ErrorOf(RowPtr, 5, 800, 600), "prevLine=0, curLine=5");
    ReleaseResize(Slot);
    EXPECT_EQ(ErrorOf(RowPtr, 1, 800, 600), "not ResizeStarted and curLine=1, height=600");

    ArmResize(Slot, nullptr);
    EXPECT_EQ(ErrorOf(1, -1, 800, 600), "ResizeBMP not assigned");

    TOwnedPicture Small(10, 10);
    Small.B().ShrinkLarge = false;
    ArmResize(Slot, Small.Bitmap.get());
    EXPECT_EQ(ErrorOf(1, -1, 20, 5), "internal error in InitResize, width=20, height=5, width1=10, height1=10");
}

TEST_F(Resample, AnnouncementsTheResamplerDoesNotTakeAreDeclined)
{
    TOwnedPicture Dst(100, 100);
    struct Case {
        int32_t W, H, Quality;
        bool Enlarge;
    };
    // Quality 0; both sides below 50 when enlarging; a destination side of 10;
    // an empty picture.
    const Case Cases[] = {{200, 150, 0, false}, {30, 30, 2, true}, {1000, 100, 1, false}, {0, 50, 1, false}};
    for (const Case& C : Cases) {
        LoaderSettings.ResizeQuality = C.Quality;
        Dst.B().EnlargeSmall = C.Enlarge;
        ArmResize(Slot, Dst.Bitmap.get());
        EXPECT_EQ(ResizeLineCallback(1, -1, C.W, C.H, Slot), 0) << C.W << "x" << C.H;
        EXPECT_FALSE(ResizeRequest(Slot).TakenOver && ResizeRequest(Slot).StartResize);
    }
    // One side below 50 is not enough to decline: 60 x 30 is enlarged to 100 x 50.
    LoaderSettings.ResizeQuality = 2;
    Dst.B().EnlargeSmall = true;
    ArmResize(Slot, Dst.Bitmap.get());
    EXPECT_EQ(ResizeLineCallback(1, -1, 60, 30, Slot), 1);
}

TEST_F(Resample, WorkBuffersFollowTheMemoryCeilings)
{
    // A 65535-row picture fitted to 1000 columns needs 196 MB of work rows.
    TOwnedPicture Dst(2000, 1000);
    ArmResize(Slot, Dst.Bitmap.get());
    ASSERT_EQ(ResizeLineCallback(1, -1, 65535, 65535, Slot), 1);
    std::vector<uint8_t> Row(65535 * 3);
    // The announcement succeeds because the work rows are only allocated when the first row
    // arrives; that is where the failure shows.
    EXPECT_THROW(ResizeLineCallback(reinterpret_cast<uintptr_t>(Row.data()), 0, 65535, 65535, Slot), std::bad_alloc);
    ReleaseResize(Slot);
    EXPECT_FALSE(ResizeRequest(Slot).ResizeStarted);

    // The whole-picture path: 600 columns of 65535 rows refuse its work buffer too.
    TOwnedPicture Tall(1, 65535), Target(600, 1, 0x00ABCDEF);
    // The work buffer would take 600 * 3 * 65535 bytes, about 118 MB. This path reports the
    // refusal by returning false and leaves the target as it was.
    EXPECT_FALSE(Stretch(0, 0, 600, 1, 2, 0, Tall.B(), Target.B(), 0, 0, 1, 65535));
    EXPECT_EQ(Target.At(0, 0), 0x00ABCDEFu);
}

int Pings = 0;
void CountPing(int32_t S)
{
    if (S == Slot)
        ++Pings;
}

TEST_F(Resample, WholePicturePathBeatsAndStopsOnAbort)
{
    SlotPing = CountPing;
    TOwnedPicture Src(4, 700), Dst(2, 350, 0x00ABCDEF);
    FillNoise(Src, 3);
    Src.B().Slot = Slot;
    Pings = 0;
    ASSERT_TRUE(Stretch(0, 0, 2, 350, 2, 0, Src.B(), Dst.B(), 0, 0, 4, 700));
    EXPECT_EQ(Pings, 3 + 2);  // source rows 0, 300, 600; destination rows 0, 300
    EXPECT_NE(Dst.At(1, 349), 0x00ABCDEFu);

    TOwnedPicture Untouched(2, 350, 0x00ABCDEF);
    SetSlotAbortFlag(Slot, 1);
    // An abort is not a failure: Stretch still returns true, but the target keeps its fill.
    ASSERT_TRUE(Stretch(0, 0, 2, 350, 2, 0, Src.B(), Untouched.B(), 0, 0, 4, 700));
    EXPECT_EQ(Untouched.At(0, 0), 0x00ABCDEFu);
    SetSlotAbortFlag(Slot, 0);
}

}  // namespace
