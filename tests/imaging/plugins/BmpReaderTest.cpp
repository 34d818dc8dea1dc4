/*
 * Builds BMP files in memory with MakeBmp, decodes them through the standard plugin and compares
 * size and pixels with the colours the file was made from. Fixture supplies a valid layout
 * together with its expected colours; the rejection test spoils such layouts, or the bytes of a
 * finished file, one property at a time. Pixels and expected colours run row by row from the top,
 * as 0xRRGGBB. The slots and the plugin are set up anew before each test.
 */
#include <gtest/gtest.h>

#include "imaging/plugins/LoaderSlots.h"
#include "tests/imaging/TestPictures.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

namespace {

const std::vector<TRgb> Palette16 = {
    {{0, 0, 0}},       {{128, 0, 0}},   {{0, 128, 0}},     {{128, 128, 0}}, {{0, 0, 128}},   {{128, 0, 128}},
    {{0, 128, 128}},   {{192, 192, 192}}, {{128, 128, 128}}, {{255, 0, 0}}, {{0, 255, 0}},   {{255, 255, 0}},
    {{0, 0, 255}},     {{255, 0, 255}}, {{0, 255, 255}},   {{255, 255, 255}},
};

// Red goes to the top byte, as in the decoded pixels: {128, 0, 0} becomes 0x800000.
uint32_t Packed(const TRgb& C) { return uint32_t(C[0]) << 16 | uint32_t(C[1]) << 8 | C[2]; }

// A W x H picture in the given depth with a map when it needs one, and the
// colours it must decode to (as 0xRRGGBB).
TBmpLayout Fixture(int32_t HeaderSize, int32_t Bits, int32_t W, int32_t H, std::vector<uint32_t>& Expected)
{
    TBmpLayout S;
    S.HeaderSize = HeaderSize;
    S.BitCount = Bits;
    S.Width = W;
    S.Height = H;
    Expected.clear();
    const int32_t Entries = Bits <= 8 ? 1 << Bits : 0;
    for (int32_t I = 0; I < Entries; ++I)
        S.Map.push_back(Entries <= 16 ? Palette16[I % 16] : TRgb{{uint8_t(I), uint8_t(255 - I), uint8_t(I * 7)}});
    // The 12-byte header has no field for the number of colours, so only the longer ones state it.
    if (Bits == 8 && HeaderSize != 12)
        S.ColoursUsed = 256;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) {
            if (Entries) {
                // Neighbours differ by 3 across and 5 down, so a swapped nibble or a slipped row
                // changes the colours. At 8 bits a 13 x 7 picture reaches index 12 * 3 + 6 * 5 =
                // 66.
                const uint32_t Index = static_cast<uint32_t>(X * 3 + Y * 5) % static_cast<uint32_t>(Entries);
                S.Pixels.push_back(Index);
                Expected.push_back(Packed(S.Map[Index]));
            } else {
                // Channels in steps of 8 survive the 5-bit depths.
                const uint32_t C = Bgr0(uint8_t(X * 8), uint8_t(Y * 16), uint8_t((X + Y) * 24 % 256));
                // Values must come back exactly: 96 is stored in 5 bits as 12 and expected as 12 *
                // 8 = 96, not as the 99 that repeating the high bits would give.
                S.Pixels.push_back(C);
                Expected.push_back(C);
            }
        }
    return S;
}

class BmpReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLoaderSlots();
        SetUpStdPlugin();
    }
};

TEST_F(BmpReader, EveryAcceptedHeaderAndDepthDecodesExactly)
{
    for (int32_t Header : {12, 40, 64})
        for (int32_t Bits : {1, 4, 8, 15, 16, 24, 32}) {
            SCOPED_TRACE(testing::Message() << "header " << Header << ", " << Bits << " bits");
            // Odd widths exercise the row padding and the partial bytes.
            std::vector<uint32_t> Expected;
            // At 13 pixels a row takes 2 bytes at 1 bit, 7 at 4 bits and 39 at 24 bits, padded to
            // 4, 8 and 40.
            const TBytes File = MakeBmp(Fixture(Header, Bits, 13, 7, Expected));
            const TDecodeResult R = DecodeWithStd(File, BmpFormat, 100, 100);
            ASSERT_EQ(R.Width, 13);
            ASSERT_EQ(R.Height, 7);
            EXPECT_EQ(R.MinWidth, 13);
            EXPECT_EQ(R.MinHeight, 7);
            ASSERT_TRUE(R.GotBuffer);
            // Accepted files store the bottom row first, while R and Expected both start at the
            // top.
            for (int32_t Y = 0; Y < 7; ++Y)
                for (int32_t X = 0; X < 13; ++X)
                    ASSERT_EQ(R.At(X, Y), Expected[Y * 13 + X]) << X << "," << Y;
        }
}

TEST_F(BmpReader, FourBitIndicesComeHighNibbleFirst)
{
    // A 3 x 1 picture whose row holds the bytes 12 30: indices 1, 2, 3.
    TBmpLayout S;
    S.BitCount = 4;
    S.Width = 3;
    S.Height = 1;
    S.Map = Palette16;
    S.Pixels = {1, 2, 3};
    TBytes File = MakeBmp(S);
    // The last four bytes are the one row: two bytes of indices and two of padding. The low nibble
    // of 0x30 belongs to no pixel.
    ASSERT_EQ(File[File.size() - 4], 0x12);
    ASSERT_EQ(File[File.size() - 3], 0x30);
    const TDecodeResult R = DecodeWithStd(File, BmpFormat, 10, 10);
    ASSERT_EQ(R.Width, 3);
    EXPECT_EQ(R.At(0, 0), Packed(Palette16[1]));
    EXPECT_EQ(R.At(1, 0), Packed(Palette16[2]));
    EXPECT_EQ(R.At(2, 0), Packed(Palette16[3]));
}

TEST_F(BmpReader, IndicesBeyondTheMapReadAsBlack)
{
    struct Case {
        int32_t Bits, Used;
        uint32_t Index;
    };
    // A map shorter than the depth allows, and pixels that point past it.
    const Case Cases[] = {{8, 2, 200}, {8, 2, 255}, {4, 3, 15}};
    for (const Case& C : Cases) {
        TBmpLayout S;
        S.BitCount = C.Bits;
        S.Width = 2;
        S.Height = 2;
        S.ColoursUsed = C.Used;
        // The map starts at bright red and holds no black, so a black pixel can only come from an
        // index past its end.
        S.Map.assign(Palette16.begin() + 9, Palette16.begin() + 9 + C.Used);
        S.Pixels = {0, C.Index, 1, C.Index};
        const TDecodeResult R = DecodeWithStd(MakeBmp(S), BmpFormat, 10, 10);
        ASSERT_EQ(R.Width, 2) << C.Bits;
        EXPECT_EQ(R.At(0, 0), Packed(Palette16[9]));
        EXPECT_EQ(R.At(0, 1), Packed(Palette16[10]));
        EXPECT_EQ(R.At(1, 0), 0u) << "index " << C.Index << " of " << C.Used;
        EXPECT_EQ(R.At(1, 1), 0u);
    }
}

TEST_F(BmpReader, RejectedFormsFailCleanly)
{
    std::vector<uint32_t> Unused;
    auto Base = [&] { return Fixture(40, 8, 9, 5, Unused); };
    struct Case {
        const char* What;
        TBytes File;
    };
    std::vector<Case> Cases;
    auto Add = [&](const char* What, TBmpLayout S) { Cases.push_back({What, MakeBmp(S)}); };
    TBmpLayout S = Base();
    S.TopDown = true;
    Add("top-down", S);
    S = Base();
    S.Compression = 1;
    Add("run-length", S);
    S = Fixture(40, 16, 4, 4, Unused);
    S.Compression = 3;
    Add("bit fields", S);
    S = Base();
    S.Planes = 2;
    Add("two planes", S);
    S = Fixture(12, 8, 4, 4, Unused);
    S.Planes = 0;
    Add("OS/2 without planes", S);
    S = Fixture(40, 24, 4, 4, Unused);
    S.BitCount = 2;
    Add("2 bits", S);
    S = Fixture(12, 24, 4, 4, Unused);
    S.BitCount = 48;
    Add("OS/2 48 bits", S);
    S = Fixture(40, 4, 4, 4, Unused);
    S.ColoursUsed = 17;
    Add("17 colours at 4 bits", S);
    S = Base();
    S.ColoursUsed = 300;
    Add("300 colours", S);
    S = Base();
    S.HeaderSize = 20;
    Add("header of 20 bytes", S);
    S = Base();
    S.OffsetDelta = -1;
    Add("pixels overlapping the map", S);
    S = Fixture(40, 24, 1, 1, Unused);
    S.Width = 0;
    S.Pixels.clear();
    Add("zero width", S);
    S = Fixture(40, 24, 1, 1, Unused);
    S.Width = 70000;
    S.Height = 1;
    S.Pixels.assign(70000, 0);
    Add("wider than 65535", S);

    const TBytes Good = MakeBmp(Base());
    Cases.push_back({"truncated pixels", TBytes(Good.begin(), Good.end() - 3)});
    // The map starts at 14 + 40 = 54, so 60 bytes cut it off within its second four-byte entry.
    Cases.push_back({"truncated map", TBytes(Good.begin(), Good.begin() + 60)});
    Cases.push_back({"file header only", TBytes(Good.begin(), Good.begin() + 14)});
    Cases.push_back({"zero length", {}});
    TBytes NotBm = Good;
    NotBm[1] = 'X';
    Cases.push_back({"not BM", NotBm});
    TBytes HugeHeader = Good;
    HugeHeader[14] = 100;
    Cases.push_back({"header of 100 bytes", HugeHeader});
    // 60000 x 60000 at 24 bits wants a 10.8 GB store: refused, not wrapped.
    TBytes Huge = Good;
    // Width is at byte 18, height at 22 and depth at 28, low byte first: 0xEA60 is 60000. In 32
    // bits the 10,800,000,000 bytes would wrap to 2,210,065,408.
    Huge[18] = 0x60, Huge[19] = 0xEA, Huge[20] = 0, Huge[21] = 0;
    Huge[22] = 0x60, Huge[23] = 0xEA, Huge[24] = 0, Huge[25] = 0;
    Huge[28] = 24;
    Cases.push_back({"60000 x 60000 with a few bytes", Huge});

    for (const Case& C : Cases) {
        // Every case must fail when the pixels are asked for. Without them a file may still be
        // measured, and is then let through.
        for (bool Pixels : {true, false}) {
            const TDecodeResult R = DecodeWithStd(C.File, BmpFormat, 100, 100, 0, 0, Pixels);
            if (!Pixels && R.Width > 0)
                continue;  // measuring reads only the header
            EXPECT_TRUE(R.Failed()) << C.What;
            EXPECT_FALSE(R.GotBuffer) << C.What;
        }
    }
}

TEST_F(BmpReader, Os2FilesCarryTwoToTheBitsEntries)
{
    // A standard 1-bit OS/2 file: a map of 2 three-byte entries right before the pixels.
    TBmpLayout S;
    S.HeaderSize = 12;
    S.BitCount = 1;
    S.Width = 10;
    S.Height = 3;
    S.Map = {{{10, 20, 30}}, {{200, 210, 220}}};
    // Index 1 falls on each third pixel counted through the rows: (7, 2) is number 27 and has it,
    // (9, 2) is number 29 and has not.
    for (int32_t I = 0; I < 30; ++I)
        S.Pixels.push_back(static_cast<uint32_t>(I % 3 == 0));
    const TBytes File = MakeBmp(S);
    // File header, 12-byte header, two entries of 3 bytes, and three rows whose 10 bits are padded
    // to 4 bytes.
    ASSERT_EQ(File.size(), 14u + 12 + 6 + 3 * 4);
    const TDecodeResult R = DecodeWithStd(File, BmpFormat, 100, 100);
    ASSERT_EQ(R.Width, 10);
    EXPECT_EQ(R.At(0, 0), Packed(S.Map[1]));
    EXPECT_EQ(R.At(1, 0), Packed(S.Map[0]));
    EXPECT_EQ(R.At(7, 2), Packed(S.Map[1]));
    EXPECT_EQ(R.At(9, 2), Packed(S.Map[0]));
}

TEST_F(BmpReader, GapBeforeThePixelsIsSkipped)
{
    std::vector<uint32_t> Expected;
    TBmpLayout S = Fixture(40, 24, 5, 4, Expected);
    // The pixels now start at 14 + 40 + 37 = 91, so the reader must go by the offset stored in the
    // file, not by the end of the headers.
    S.ExtraGap = 37;
    const TDecodeResult R = DecodeWithStd(MakeBmp(S), BmpFormat, 10, 10);
    ASSERT_EQ(R.Width, 5);
    EXPECT_EQ(R.At(4, 3), Expected[3 * 5 + 4]);
}

}  // namespace
