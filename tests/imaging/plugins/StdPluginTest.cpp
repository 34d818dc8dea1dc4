/*
 * Tests the standard plug-in's information record and Setup, then its JPEG decoding from size
 * choice to delivery. Pictures are generated in memory, so the expected colours, sizes and row
 * order can be computed here. Pixels leave the decoder either in the slot's buffer or row by row
 * through a line callback, and one test compares the two routes pixel by pixel. The callbacks and
 * counters are static because the plug-in calls plain functions, so tests reset them before use
 * and the fixture puts shared hooks back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imaging/plugins/JpegMemory.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"
#include "imaging/plugins/StdPlugin.h"
#include "services/Heartbeat.h"
#include "tests/imaging/TestPictures.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

namespace {

TEST(StdPluginInfo, DescribesItsFormats)
{
    const TImagePluginInfo* I = StdGetPluginInfo();
    EXPECT_EQ(I->InterfaceVersion, 0x00010303u);
    EXPECT_EQ(I->PluginVersion, 0x01000709u);
    EXPECT_STREQ(I->Name, "Standard image formats");
    EXPECT_EQ(I->Capabilities, 0x10001u);
    EXPECT_EQ(I->Capabilities & CapWantsUnload, 0u);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the rest of the text free.
    EXPECT_EQ(std::string(I->VersionText).rfind("Standard image formats plugin ver 1.0.7.9", 0), 0u);
    ASSERT_EQ(I->FormatCount, 4);
    const char* Ext[] = {".jpg", ".jpeg", ".bmp", ".ppm"};
    const char* Names[] = {"JPEG", "JPEG", "Bitmap", "Portable pixel map"};
    for (int I2 = 0; I2 < 4; ++I2) {
        EXPECT_STREQ(I->Extensions[I2], Ext[I2]);
        EXPECT_STREQ(I->FormatNames[I2], Names[I2]);
    }
    EXPECT_EQ(I->Decoders[0], I->Decoders[1]);
    // Bitmaps and pixel maps share one function, which is passed no format number and so has to
    // tell them apart by their data.
    EXPECT_EQ(I->Decoders[2], I->Decoders[3]);
}

TEST(StdPluginInfo, SetupTakesOnlyWhatTheRecordCovers)
{
    const TImagePluginInfo* I = StdGetPluginInfo();
    // Setup replaces entries of the record in place, so the earlier pointer has to be saved before
    // the call. For the same reason callers must fetch a decoder after Setup.
    const TDecodeFunc Older = I->Decoders[0];
    TPluginServices S{4, AllocSlotBuffer, SetupSevenArgDecoders, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(I->Setup(&S, 0), 0);
    // A record too short to reach the flags is refused, and neither the flags nor the decoders
    // change.
    EXPECT_EQ(S.Flags, SetupSevenArgDecoders);
    EXPECT_EQ(I->Decoders[0], Older);
    S.Size = 12;
    EXPECT_EQ(I->Setup(&S, 0), 1);
    // Setup clears the flag it has accepted in the caller's record, so a record meant for another
    // call needs its flags filled in again.
    EXPECT_EQ(S.Flags, 0u);
    EXPECT_NE(I->Decoders[0], Older);
    // The unload request is answered and nothing else is read.
    TPluginServices U{32, nullptr, SetupUnload, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(I->Setup(&U, 0), 1);
    EXPECT_EQ(StdMemory.Alloc, nullptr);
}

TEST(StdPluginInfo, ScaleDenominators)
{
    struct Case {
        int32_t Image, Wanted, Denom;
    };
    // The result is the largest of 1, 2, 4 and 8 that does not exceed image / wanted. 4000 / 1920
    // is 2.08 and gives 2, 7999 / 1000 is just under 8 and gives 4, and 16000 / 100 is 160 but
    // stops at 8.
    const Case Cases[] = {{4000, 1920, 2}, {3000, 1080, 2}, {4000, 800, 4}, {3000, 600, 4}, {4000, 1000, 4},
                          {1000, 500, 2},  {1000, 1000, 1}, {999, 1000, 1},  {1999, 1000, 1}, {16000, 1920, 8},
                          {16000, 100, 8}, {2000, 1080, 1}, {7999, 1000, 4}};
    for (const Case& C : Cases)
        EXPECT_EQ(ScaleDenom(C.Image, C.Wanted), C.Denom) << C.Image << " for " << C.Wanted;
}

TEST(StdPluginInfo, MinimumBoxInEitherOrientation)
{
    // A box with a zero side sets no minimum.
    EXPECT_FALSE(IsSmallerThan(50, 50, 0, 100));
    EXPECT_TRUE(IsSmallerThan(99, 99, 100, 100));
    // Both sides must be strictly below the box in one orientation, so a side of exactly 100
    // passes.
    EXPECT_FALSE(IsSmallerThan(100, 99, 100, 100));
    EXPECT_TRUE(IsSmallerThan(150, 80, 100, 200));  // fits turned
    EXPECT_FALSE(IsSmallerThan(250, 80, 100, 200));
}

class StdJpeg : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLoaderSlots();
        SetUpStdPlugin();
    }
    void TearDown() override
    {
        // Puts back the hooks that single tests replace. A callback left in a slot would go on
        // taking rows from later decodes.
        SlotPing = WatchPing;
        for (int32_t S = 0; S < LoaderSlotCount; ++S)
            *SlotLineCallbackVar(S) = nullptr;
    }
    static TJpegLayout Quadrants(int32_t W, int32_t H)
    {
        TJpegLayout S;
        S.Width = W;
        S.Height = H;
        // The sizes are captured by value, since the layout is used after this function's
        // parameters are gone.
        S.Pixel = [W, H](int32_t X, int32_t Y, uint8_t* P) { QuadrantPixel(W, H, X, Y, P); };
        return S;
    }
};

// JPEG is lossy, so the channels are compared within a tolerance.
void ExpectColour(uint32_t Got, const TRgb& Want, int Tolerance, const std::string& Where)
{
    EXPECT_NEAR(RedOf(Got), Want[0], Tolerance) << Where;
    EXPECT_NEAR(GreenOf(Got), Want[1], Tolerance) << Where;
    EXPECT_NEAR(BlueOf(Got), Want[2], Tolerance) << Where;
}

TEST_F(StdJpeg, DecodesColourGrayAndCmyk)
{
    TJpegLayout S = Quadrants(32, 16);
    struct Case {
        const char* What;
        int32_t Components;
        bool Ycck;
    };
    for (const Case& C : {Case{"RGB", 3, false}, Case{"CMYK", 4, false}, Case{"YCCK", 4, true}}) {
        S.Components = C.Components;
        S.Ycck = C.Ycck;
        // The four-component pixel function stays in S for the rest of the loop, which works
        // because the RGB case comes first.
        if (C.Components == 4)
            // Adobe's inverted CMYK: C = 255 - cyan ink and so on, K = 255 - black ink.
            S.Pixel = [](int32_t X, int32_t Y, uint8_t* P) {
                QuadrantPixel(32, 16, X, Y, P);
                P[3] = 255;
            };
        const TDecodeResult R = DecodeWithStd(MakeJpeg(S), JpegFormat, 100, 100);
        ASSERT_EQ(R.Width, 32) << C.What;
        ASSERT_EQ(R.Height, 16) << C.What;
        // Each probe is the middle of a 16 x 8 quadrant, away from the edges where compression
        // blurs colours: quadrant 3 is read at (24, 12).
        for (int32_t Q = 0; Q < 4; ++Q)
            ExpectColour(R.At(Q % 2 * 16 + 8, Q / 2 * 8 + 4), QuadrantColours[Q], 6,
                         std::string(C.What) + " quadrant " + std::to_string(Q));
    }
    // Half the black ink halves every channel.
    S.Pixel = [](int32_t, int32_t, uint8_t* P) { P[0] = 255, P[1] = 255, P[2] = 0, P[3] = 128; };
    S.Ycck = false;
    const TDecodeResult Half = DecodeWithStd(MakeJpeg(S), JpegFormat, 100, 100);
    ASSERT_EQ(Half.Width, 32);
    // Each channel is its colour value times K / 255: 255 x 128 / 255 = 128, while the zero stays
    // zero.
    ExpectColour(Half.At(5, 5), {{128, 128, 0}}, 4, "half black");

    TJpegLayout G;
    G.Width = 9;
    G.Height = 9;
    G.Components = 1;
    // Nine pixels a side is one more than a JPEG block, so the picture has a partly used block in
    // each direction.
    G.Pixel = [](int32_t X, int32_t, uint8_t* P) { P[0] = X < 4 ? 40 : 200; };
    const TDecodeResult Gray = DecodeWithStd(MakeJpeg(G), JpegFormat, 100, 100);
    ASSERT_EQ(Gray.Width, 9);
    const uint32_t P = Gray.At(0, 0);
    EXPECT_NEAR(RedOf(P), 40, 3);
    // Against the original, gray may differ slightly, but one sample fills all three channels, so
    // they must be exactly equal.
    EXPECT_EQ(RedOf(P), GreenOf(P));
    EXPECT_EQ(RedOf(P), BlueOf(P));
    EXPECT_EQ(P >> 24, 0u);
}

TEST_F(StdJpeg, LibraryScalesTowardTheWantedSize)
{
    TJpegLayout S = Quadrants(800, 600);
    S.Quality = 60;
    const TBytes File = MakeJpeg(S);
    struct Case {
        int32_t WantW, WantH;
        bool Crop;
        int32_t W, H;
    };
    // Each side gets its own denominator from ScaleDenom. For 200 x 170 the ratios 4 and 3.53
    // become 4 and 2: without crop the larger wins and gives 200 x 150, with crop the smaller wins
    // and gives 400 x 300, which still covers the wanted area.
    const Case Cases[] = {
        {400, 300, false, 400, 300}, {1920, 1080, false, 800, 600}, {100, 75, false, 100, 75},
        {390, 290, false, 400, 300},  // 800 / 390 and 600 / 290 are both 2
        {200, 170, false, 200, 150},  // 4 and 3: the larger, 4
        {200, 170, true, 400, 300},   // cropped (ratio 1.13): the smaller, 2
        {200, 250, true, 200, 150},   // ratio 1.67: no crop, so the larger, 4
    };
    for (const Case& C : Cases) {
        ResetLoaderSlots();
        // Crop is a flag of Setup, not of a decode, so each change needs a new Setup.
        SetUpStdPlugin(C.Crop ? SetupCrop : 0);
        const TDecodeResult R = DecodeWithStd(File, JpegFormat, C.WantW, C.WantH);
        EXPECT_EQ(R.Width, C.W) << C.WantW << "x" << C.WantH << " crop " << C.Crop;
        EXPECT_EQ(R.Height, C.H) << C.WantW << "x" << C.WantH << " crop " << C.Crop;
        // The minimum sizes report the full picture even when the buffer holds a reduced one.
        EXPECT_EQ(R.MinWidth, 800);
        EXPECT_EQ(R.MinHeight, 600);
    }
}

TEST_F(StdJpeg, PanoramaWithCropOnKeepsTheLargerReduction)
{
    // 4000 x 500 for 480 x 270: the aspect ratios differ 4.5 times, so no crop
    // will happen and the picture may shrink by 8.
    TJpegLayout S = Quadrants(4000, 500);
    S.Components = 1;
    S.Pixel = [](int32_t X, int32_t, uint8_t* P) { P[0] = static_cast<uint8_t>(X); };
    SetUpStdPlugin(SetupCrop);
    // The widths give 4000 / 480 = 8.33, so 8, and the heights 500 / 270 = 1.85, so 1. Taking the
    // smaller, as for a real crop, would keep all 4000 columns.
    const TDecodeResult R = DecodeWithStd(MakeJpeg(S), JpegFormat, 480, 270);
    EXPECT_EQ(R.Width, 500);
    // 500 / 8 is 62.5, and the reduced side is rounded up.
    EXPECT_EQ(R.Height, 63);
}

TEST_F(StdJpeg, ExifOrientationTurnsTheBufferUpright)
{
    // The directory's numbers can be stored in either byte order, and each orientation must be
    // read correctly from both.
    for (bool Big : {false, true})
        for (uint16_t O = 1; O <= 8; ++O) {
            SCOPED_TRACE(testing::Message() << (Big ? "MM" : "II") << " orientation " << O);
            TJpegLayout S = Quadrants(32, 16);
            S.WithExif = true;
            S.Exif = {Big, O, 4};
            const TDecodeResult R = DecodeWithStd(MakeJpeg(S), JpegFormat, 100, 100);
            // Orientations 5 to 8 swap width and height; 2 to 4 only mirror the picture or turn it
            // by half.
            const bool Turned = O >= 5;
            ASSERT_EQ(R.Width, Turned ? 16 : 32);
            ASSERT_EQ(R.Height, Turned ? 32 : 16);
            EXPECT_EQ(R.MinWidth, R.Width);
            EXPECT_EQ(R.MinHeight, R.Height);
            for (int32_t Q = 0; Q < 4; ++Q) {
                int32_t DX, DY;
                // Upright gives the place where a stored pixel is shown, so each quadrant's colour
                // is looked up at its new position.
                Upright(O, Q % 2 * 16 + 8, Q / 2 * 8 + 4, 32, 16, DX, DY);
                ExpectColour(R.At(DX, DY), QuadrantColours[Q], 6, "quadrant " + std::to_string(Q));
            }
        }
}

TEST_F(StdJpeg, OrientationIsFoundOnlyWhereTheReaderLooks)
{
    struct Case {
        const char* What;
        bool Jfif, CommentFirst, Big;
        int32_t Entry;
        bool Turned;
    };
    // The entry numbers count from zero: 11 is the twelfth and is still read, 12 is the thirteenth
    // and is ignored.
    const Case Cases[] = {
        {"APP0 then APP1, fifth entry", true, false, true, 4, true},
        {"APP1 first", false, false, false, 0, true},
        {"twelfth entry", true, false, false, 11, true},
        {"thirteenth entry", true, false, true, 12, false},
        {"comment before APP1", true, true, false, 0, false},
    };
    for (const Case& C : Cases) {
        TJpegLayout S = Quadrants(32, 16);
        S.Jfif = C.Jfif;
        S.CommentFirst = C.CommentFirst;
        S.WithExif = true;
        S.Exif = {C.Big, 6, C.Entry};
        const TDecodeResult R = DecodeWithStd(MakeJpeg(S), JpegFormat, 100, 100);
        // The stored 32 x 16 becomes 16 wide when turned, so the width alone tells whether the
        // orientation was found.
        EXPECT_EQ(R.Width, C.Turned ? 16 : 32) << C.What;
    }
    // An orientation out of range, and the setting that ignores EXIF.
    TJpegLayout S = Quadrants(32, 16);
    S.WithExif = true;
    // Only 1 to 8 are orientations, so a 9 leaves the picture as stored.
    S.Exif = {false, 9, 0};
    EXPECT_EQ(DecodeWithStd(MakeJpeg(S), JpegFormat, 100, 100).Width, 32);
    S.Exif = {false, 6, 0};
    SetUpStdPlugin(SetupIgnoreExif);
    EXPECT_EQ(DecodeWithStd(MakeJpeg(S), JpegFormat, 100, 100).Width, 32);
}

TEST_F(StdJpeg, TurnedPictureTakesItsWantedSizeTurned)
{
    // Stored 800 x 400 with orientation 6 for a 100 x 400 screen: the screen,
    // turned, is 400 x 100, so 2 and 4 give 4 and the output is 200 x 100,
    // upright 100 x 200.
    TJpegLayout S = Quadrants(800, 400);
    S.WithExif = true;
    S.Exif = {false, 6, 0};
    const TDecodeResult R = DecodeWithStd(MakeJpeg(S), JpegFormat, 100, 400);
    EXPECT_EQ(R.Width, 100);
    EXPECT_EQ(R.Height, 200);
    // The full size is reported turned as well: 800 x 400 becomes 400 x 800.
    EXPECT_EQ(R.MinWidth, 400);
    EXPECT_EQ(R.MinHeight, 800);
}

// A readable header is not enough: when the picture data ends early the whole decode has to fail,
// with no partly filled buffer.
TEST_F(StdJpeg, BrokenFilesFail)
{
    const TBytes Good = MakeJpeg(Quadrants(64, 64));
    const std::pair<const char*, TBytes> Cases[] = {
        {"truncated", TBytes(Good.begin(), Good.begin() + static_cast<long>(Good.size() * 2 / 3))},
        {"header only", TBytes(Good.begin(), Good.begin() + 300)},
        {"zero length", {}},
        {"not a JPEG", TBytes(100, 0x42)},
    };
    for (const auto& C : Cases) {
        const TDecodeResult R = DecodeWithStd(C.second, JpegFormat, 100, 100);
        EXPECT_TRUE(R.Failed()) << C.first;
        EXPECT_FALSE(R.GotBuffer) << C.first;
    }
}

TEST_F(StdJpeg, MeasuringAndTheMinimumBox)
{
    const TBytes File = MakeJpeg(Quadrants(120, 80));
    TDecodeResult R = DecodeWithStd(File, JpegFormat, 0, 0, 0, 0, false);
    EXPECT_EQ(R.MinWidth, 120);
    EXPECT_EQ(R.MinHeight, 80);
    EXPECT_EQ(SlotBuffer(0), nullptr);
    // 120 and 80 are below 200 and 100, so the picture is refused and its size comes back negated.
    R = DecodeWithStd(File, JpegFormat, 1000, 1000, 200, 100);
    EXPECT_EQ(R.MinWidth, -120);
    EXPECT_EQ(R.MinHeight, -80);
    EXPECT_FALSE(R.GotBuffer);
    // The height equals the box's 80, and an equal side is not smaller, so the picture is decoded.
    R = DecodeWithStd(File, JpegFormat, 1000, 1000, 100, 80);
    EXPECT_EQ(R.MinWidth, 120);
    EXPECT_TRUE(R.GotBuffer);
}

// A line callback that records what it is handed.
struct Recorder {
    // The reply to the announcement: 1 takes the rows, 0 declines them and the decoder fills a
    // buffer.
    static inline int32_t Answer = 1;
    static inline std::vector<uintptr_t> Announced;
    static inline std::vector<int32_t> Rows;
    static inline std::vector<uint8_t> FirstRow;
    static inline std::vector<uint8_t> AllRows;  // every row's samples, one after the other
    static inline int32_t StopAfter = -1;
    static int32_t PLUGIN_CDECL Callback(uintptr_t A, int32_t Row, int32_t W, int32_t H, int32_t Slot)
    {
        // In the announcement A is the orientation number. For the later calls it is the address
        // of the row's samples, three bytes per pixel.
        if (Row == -1) {
            Announced = {A, static_cast<uintptr_t>(W), static_cast<uintptr_t>(H)};
            return Answer;
        }
        if (Row == 0) {
            const uint8_t* P = reinterpret_cast<const uint8_t*>(A);
            FirstRow.assign(P, P + W * 3);
        }
        const uint8_t* P = reinterpret_cast<const uint8_t*>(A);
        // Rows are appended without gaps, so pixel (X, Y) starts at (Y * W + X) * 3.
        AllRows.insert(AllRows.end(), P, P + W * 3);
        Rows.push_back(Row);
        if (Row == StopAfter)
            SetSlotAbortFlag(Slot, 1);
        return 1;
    }
    // Must run before each recorded decode, as the lists otherwise grow on from the last one.
    // FirstRow keeps its content until the next row 0 arrives.
    static void Reset(int32_t NewAnswer)
    {
        Answer = NewAnswer;
        Announced.clear();
        Rows.clear();
        AllRows.clear();
        StopAfter = -1;
    }
};

TEST_F(StdJpeg, RowsGoToTheLineCallback)
{
    TJpegLayout S = Quadrants(40, 20);
    S.WithExif = true;
    S.Exif = {true, 8, 0};
    const TBytes File = MakeJpeg(S);
    *SlotLineCallbackVar(2) = Recorder::Callback;
    Recorder::Reset(1);
    TDecodeResult R = DecodeWithStd(File, JpegFormat, 100, 100, 0, 0, true, 2);
    EXPECT_FALSE(R.GotBuffer);
    EXPECT_EQ(SlotBuffer(2), nullptr);
    EXPECT_EQ(R.Width, 20);  // upright sizes
    EXPECT_EQ(R.Height, 40);
    ASSERT_EQ(Recorder::Announced.size(), 3u);
    // Rows are sent as stored, 40 x 20, with the orientation beside them, so turning is left to
    // the receiver. The sizes returned by the decode are the upright 20 x 40.
    EXPECT_EQ(Recorder::Announced[0], 8u);  // the orientation, rows red, green, blue
    EXPECT_EQ(Recorder::Announced[1], 40u);
    EXPECT_EQ(Recorder::Announced[2], 20u);
    ASSERT_EQ(Recorder::Rows.size(), 20u);
    for (int32_t I = 0; I < 20; ++I)
        EXPECT_EQ(Recorder::Rows[I], I);
    EXPECT_NEAR(Recorder::FirstRow[0], QuadrantColours[0][0], 6);
    EXPECT_NEAR(Recorder::FirstRow[2], QuadrantColours[0][2], 6);

    // Declined: a buffer as usual.
    Recorder::Reset(0);
    R = DecodeWithStd(File, JpegFormat, 100, 100, 0, 0, true, 2);
    EXPECT_TRUE(R.GotBuffer);
    EXPECT_TRUE(Recorder::Rows.empty());

    // A stop request after row 5 fails the decode.
    Recorder::Reset(1);
    // The flag is raised while row 5 is handled, so rows 0 to 5 arrive, six in all.
    Recorder::StopAfter = 5;
    R = DecodeWithStd(File, JpegFormat, 100, 100, 0, 0, true, 2);
    EXPECT_TRUE(R.Failed());
    EXPECT_EQ(Recorder::Rows.size(), 6u);
    // The flag is not cleared by the failed decode in this test, so it is lowered here for the
    // slot's next use.
    SetSlotAbortFlag(2, 0);

    // Gray pictures are never announced.
    TJpegLayout G = Quadrants(16, 16);
    G.Components = 1;
    G.Pixel = [](int32_t, int32_t, uint8_t* P) { P[0] = 9; };
    Recorder::Reset(1);
    R = DecodeWithStd(MakeJpeg(G), JpegFormat, 100, 100, 0, 0, true, 2);
    EXPECT_TRUE(R.GotBuffer);
    EXPECT_TRUE(Recorder::Announced.empty());
}

// The buffer holds, byte for byte, the library's red, green, blue rows that the
// line callback is handed, turned upright with a fourth byte of 0: in every
// orientation, at full and half scale, of an odd size, baseline and
// progressive.
TEST_F(StdJpeg, TheBufferHoldsTheRowsTheCallbackGetsInEveryOrientation)
{
    for (const bool Progressive : {false, true})
        for (const int32_t Want : {0, 18})
            for (uint16_t O = 1; O <= 8; ++O) {
                SCOPED_TRACE(testing::Message() << "orientation " << O << ", want " << Want
                                                << (Progressive ? ", progressive" : ""));
                TJpegLayout S = Quadrants(37, 23);
                S.Progressive = Progressive;
                S.WithExif = true;
                S.Exif = {false, O, 0};
                // The channels change differently along X and Y, so a mirrored, turned or shifted
                // picture does not match. Values above 255 wrap, which does no harm as both routes
                // decode the same file.
                S.Pixel = [](int32_t X, int32_t Y, uint8_t* P) {
                    P[0] = static_cast<uint8_t>(X * 7 + Y * 3);
                    P[1] = static_cast<uint8_t>(X * Y);
                    P[2] = static_cast<uint8_t>(255 - X * 5);
                };
                const TBytes File = MakeJpeg(S);
                // 100 exceeds both sides and keeps the full size. For 18 the ratios 37 / 18 and 23
                // / 18 give 2 and 1; the larger, 2, makes the output 19 x 12, rounded up.
                const int32_t WantW = Want ? Want : 100, WantH = Want ? Want : 100;
                *SlotLineCallbackVar(2) = Recorder::Callback;
                Recorder::Reset(1);
                // The first decode feeds the callback. The second, with the callback removed,
                // fills a buffer from the same file in the same slot.
                const TDecodeResult Rows = DecodeWithStd(File, JpegFormat, WantW, WantH, 0, 0, true, 2);
                *SlotLineCallbackVar(2) = nullptr;
                const TDecodeResult B = DecodeWithStd(File, JpegFormat, WantW, WantH, 0, 0, true, 2);
                ASSERT_TRUE(B.GotBuffer);
                ASSERT_EQ(Recorder::Announced.size(), 3u);
                const int32_t W = static_cast<int32_t>(Recorder::Announced[1]);
                const int32_t H = static_cast<int32_t>(Recorder::Announced[2]);
                EXPECT_EQ(W, Want ? 19 : 37);
                // Checked before the loops, which index AllRows by W and H.
                ASSERT_EQ(Recorder::AllRows.size(), static_cast<size_t>(W) * H * 3);
                ASSERT_EQ(B.Width, Rows.Width);
                ASSERT_EQ(B.Height, Rows.Height);
                for (int32_t Y = 0; Y < H; ++Y)
                    for (int32_t X = 0; X < W; ++X) {
                        const uint8_t* P = &Recorder::AllRows[(static_cast<size_t>(Y) * W + X) * 3];
                        int32_t DX, DY;
                        Upright(O, X, Y, W, H, DX, DY);
                        // The samples are red, green, blue, while the pixel keeps blue in its
                        // lowest byte. The comparison is exact because no second compression lies
                        // between the two routes.
                        ASSERT_EQ(B.At(DX, DY), static_cast<uint32_t>(P[2] | P[1] << 8 | P[0] << 16))
                            << "pixel " << X << ", " << Y;
                    }
            }
}

TEST_F(StdJpeg, AbortAndRefusedBufferFail)
{
    const TBytes File = MakeJpeg(Quadrants(64, 64));
    SetSlotAbortFlag(1, 1);
    EXPECT_TRUE(DecodeWithStd(File, JpegFormat, 100, 100, 0, 0, true, 1).Failed());
    SetSlotAbortFlag(1, 0);
    // The same slot decodes again once the flag is lowered, so an aborted decode leaves no lasting
    // state behind.
    EXPECT_FALSE(DecodeWithStd(File, JpegFormat, 100, 100, 0, 0, true, 1).Failed());
    // Without the host's buffer service the decode cannot deliver.
    TPluginServices S{PluginServicesSize, nullptr, SetupSevenArgDecoders, nullptr, ServiceAlloc, PluginFree,
                      PluginRealloc, SlotAbortFlagTable()};
    // SetUpStdPlugin fills every slot first and the incomplete record then replaces slot 1's
    // services. In the opposite order the full record would win.
    SetUpStdPlugin()->Setup(&S, 1);
    EXPECT_TRUE(DecodeWithStd(File, JpegFormat, 100, 100, 0, 0, true, 1).Failed());
}

int Pings = 0;
void CountPing(int32_t Slot)
{
    // Counting slot 4 alone also checks that the decoder passes on its own slot number.
    if (Slot == 4)
        ++Pings;
}

TEST_F(StdJpeg, LongBufferLoopsSendHeartbeats)
{
    SlotPing = CountPing;
    TJpegLayout G;
    G.Width = 8;
    G.Height = 601;
    G.Components = 1;
    G.Pixel = [](int32_t, int32_t Y, uint8_t* P) { P[0] = static_cast<uint8_t>(Y); };
    const std::pair<int32_t, TBytes> Files[] = {
        {JpegFormat, MakeJpeg(G)},
        {PpmFormat, MakePpm('5', 8, 601, 255, std::vector<uint32_t>(8 * 601, 7))},
    };
    for (const auto& F : Files) {
        Pings = 0;
        // The wanted height of 1000 is above 601, so no reduction takes place and all 601 rows
        // pass through the loop.
        ASSERT_EQ(DecodeWithStd(F.second, F.first, 100, 1000, 0, 0, true, 4).Height, 601);
        EXPECT_EQ(Pings, 3) << F.first;  // rows 0, 300 and 600
    }
}

// Counts the calls and forwards them to the host's real functions, so decoding works as usual.
struct CountingHeap {
    static inline int Allocs = 0, Frees = 0;
    static void* PLUGIN_STDCALL Alloc(int32_t Size)
    {
        ++Allocs;
        return ServiceAlloc(Size);
    }
    static int32_t PLUGIN_STDCALL Free(void* P)
    {
        ++Frees;
        return PluginFree(P);
    }
};

TEST_F(StdJpeg, LibraryMemoryComesFromTheHostServices)
{
    TJpegLayout S = Quadrants(64, 48);
    // A progressive picture comes in several passes over the whole image, so the library has to
    // keep its coefficients in memory between them.
    S.Progressive = true;
    const TBytes File = MakeJpeg(S);
    const TImagePluginInfo* Info = SetUpStdPlugin();
    // The services are set per slot, so each slot gets the counting pair in place of what
    // SetUpStdPlugin installed.
    for (int32_t Slot = 0; Slot < LoaderSlotCount; ++Slot) {
        TPluginServices Svc{PluginServicesSize, AllocSlotBuffer, SetupSevenArgDecoders, SlotLineCallbackVar(Slot),
                            CountingHeap::Alloc, CountingHeap::Free, PluginRealloc, SlotAbortFlagTable()};
        Info->Setup(&Svc, Slot);
    }
    // The counters are cleared after Setup, so they cover the decode alone.
    CountingHeap::Allocs = CountingHeap::Frees = 0;
    EXPECT_EQ(DecodeWithStd(File, JpegFormat, 100, 100).Width, 64);
    // Without this check, a decoder that never used the services would pass the next one with 0
    // equal to 0.
    EXPECT_GT(CountingHeap::Allocs, 0);
    EXPECT_EQ(CountingHeap::Allocs, CountingHeap::Frees);
    // A failed decode gives everything back too.
    CountingHeap::Allocs = CountingHeap::Frees = 0;
    // The first 400 bytes are not a whole picture, so the library is stopped midway and its blocks
    // must be released on the failure path.
    EXPECT_TRUE(DecodeWithStd(TBytes(File.begin(), File.begin() + 400), JpegFormat, 100, 100).Failed());
    EXPECT_EQ(CountingHeap::Allocs, CountingHeap::Frees);
    // Puts the ordinary services back into the slots.
    SetUpStdPlugin();
}

}  // namespace
