// The wallpaper file format through a sink that keeps every write.
#include "shell/WallpaperBmp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sizes shows how the output was cut into writes, Bytes what the file would hold. The bytes are
// copied during each write, so the writer may reuse its buffer. The sink keeps a pointer to this
// object, which must outlive it.
struct TRecordingSink {
    std::vector<uint32_t> Sizes;
    std::string Bytes;
    TBmpSink Sink()
    {
        return [this](const uint8_t* Data, uint32_t Size) {
            Sizes.push_back(Size);
            Bytes.append(reinterpret_cast<const char*>(Data), Size);
            return true;
        };
    }
};

// A distinct colour per pixel; the fourth byte is set so that a writer copying
// it instead of stopping at three bytes shows.
std::vector<uint32_t> Pattern(int32_t W, int32_t H)
{
    // Row by row from the top, without padding. The pixel at X 1, Y 0 is 0xEE080204, which the
    // file must store as 04 02 08.
    std::vector<uint32_t> P(static_cast<size_t>(W) * static_cast<size_t>(H));
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            P[static_cast<size_t>(Y * W + X)] = 0xEE000000u | (static_cast<uint32_t>(X * 7 + 1) & 0xFF) << 16 |
                                                 (static_cast<uint32_t>(Y * 5 + 2) & 0xFF) << 8 |
                                                 (static_cast<uint32_t>(X + Y + 3) & 0xFF);
    return P;
}

// Reads a little-endian number by starting at its highest byte: 36 18 00 00 gives 0x1836, or 6198.
// The cast to uint8_t matters because char may be signed, and a byte above 0x7F would then spread
// ones over the higher bits.
uint32_t U32(const std::string& B, size_t At)
{
    uint32_t V = 0;
    for (int I = 3; I >= 0; --I)
        V = V << 8 | static_cast<uint8_t>(B[At + static_cast<size_t>(I)]);
    return V;
}
uint32_t U16(const std::string& B, size_t At)
{
    return static_cast<uint8_t>(B[At]) | static_cast<uint32_t>(static_cast<uint8_t>(B[At + 1])) << 8;
}

TEST(WallpaperBmp, TwoByTwoHeaderByteForByte)
{
    TRecordingSink S;
    const uint32_t Pixels[4] = {0x00030201, 0x00060504, 0x00090807, 0x000C0B0A};
    ASSERT_TRUE(WriteBmp(Pixels, 2, 2, S.Sink()));
    // The length has to be given, since the text contains zero bytes and would otherwise end at
    // the first one. 70 is 54 header bytes plus two rows of 8.
    const std::string Expected(
        "BM" "\x46\0\0\0" "\0\0\0\0" "\x36\0\0\0"
        "\x28\0\0\0" "\x02\0\0\0" "\x02\0\0\0" "\x01\0" "\x18\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0"
        "\0\0\0\0" "\0\0\0\0"
        // The bottom row first, blue green red, two bytes of padding.
        "\x07\x08\x09" "\x0A\x0B\x0C" "\0\0"
        "\x01\x02\x03" "\x04\x05\x06" "\0\0",
        70);
    EXPECT_EQ(S.Bytes, Expected);
}

// Sizes, padding and the order of the rows for widths with 3, 2, 1 and no
// padding bytes.
TEST(WallpaperBmp, RowsArePaddedAndBottomUp)
{
    struct TCase {
        int32_t W, H;
        uint32_t RowSize, FileSize;
    };
    // A row is three bytes per pixel rounded up to a multiple of four. For 5 x 3 that is 15,
    // stored as 16, and the file has 54 + 3 * 16 = 102 bytes.
    const TCase Cases[] = {
        {1, 1, 4, 58},
        {2, 2, 8, 70},
        {3, 2, 12, 78},
        {5, 3, 16, 102},
        {1024, 2, 3072, 54 + 3 * 1024 * 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H));
        EXPECT_EQ(BmpRowSize(C.W), C.RowSize);
        TRecordingSink S;
        const std::vector<uint32_t> P = Pattern(C.W, C.H);
        ASSERT_TRUE(WriteBmp(P.data(), C.W, C.H, S.Sink()));
        // Must stop the test on a mismatch, because the checks below index into Bytes up to this
        // size.
        ASSERT_EQ(S.Bytes.size(), C.FileSize);
        EXPECT_EQ(U32(S.Bytes, 2), C.FileSize);
        EXPECT_EQ(U32(S.Bytes, 10), 54u);
        EXPECT_EQ(U32(S.Bytes, 14), 40u);
        EXPECT_EQ(U32(S.Bytes, 18), static_cast<uint32_t>(C.W));
        // The height is stored as a positive number, which in a BMP means that the bottom row
        // comes first.
        EXPECT_EQ(U32(S.Bytes, 22), static_cast<uint32_t>(C.H));
        EXPECT_EQ(U16(S.Bytes, 26), 1u);
        EXPECT_EQ(U16(S.Bytes, 28), 24u);
        for (size_t At = 30; At < 54; ++At)
            EXPECT_EQ(S.Bytes[At], '\0') << "header byte " << At;
        for (int32_t Stored = 0; Stored < C.H; ++Stored) {
            const size_t Row = 54 + static_cast<size_t>(Stored) * C.RowSize;
            // With three rows, stored row 0 is image row 2 and stored row 2 is image row 0.
            const int32_t Y = C.H - 1 - Stored;
            for (int32_t X = 0; X < C.W; ++X) {
                const uint32_t Pixel = P[static_cast<size_t>(Y * C.W + X)];
                for (int B = 0; B < 3; ++B)
                    ASSERT_EQ(static_cast<uint8_t>(S.Bytes[Row + static_cast<size_t>(3 * X + B)]),
                              static_cast<uint8_t>(Pixel >> (8 * B)))
                        << "x " << X << " y " << Y << " byte " << B;
            }
            for (size_t Pad = 3 * static_cast<size_t>(C.W); Pad < C.RowSize; ++Pad)
                ASSERT_EQ(S.Bytes[Row + Pad], '\0') << "padding of row " << Y;
        }
    }
}

// Two header writes, then ten rows per write and the rest in one last write.
TEST(WallpaperBmp, RowsAreWrittenTenAtATime)
{
    struct TCase {
        int32_t H;
        std::vector<uint32_t> Sizes;
    };
    // Nine bytes of pixels padded to 12, so 25 rows arrive as 120, 120 and 60 bytes. The case with
    // 20 rows shows that no empty write follows when the rows divide evenly.
    const uint32_t Row = BmpRowSize(3);
    const TCase Cases[] = {
        {25, {14, 40, 10 * Row, 10 * Row, 5 * Row}},
        {20, {14, 40, 10 * Row, 10 * Row}},
        {3, {14, 40, 3 * Row}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.H);
        TRecordingSink S;
        const std::vector<uint32_t> P = Pattern(3, C.H);
        ASSERT_TRUE(WriteBmp(P.data(), 3, C.H, S.Sink()));
        EXPECT_EQ(S.Sizes, C.Sizes);
    }
}

// A refused write ends the file at once and is reported.
TEST(WallpaperBmp, RefusedWriteStops)
{
    // 25 rows take five writes, and the refusals fall on the two headers and the first two blocks
    // of rows.
    for (int Refused = 0; Refused < 4; ++Refused) {
        SCOPED_TRACE(Refused);
        int Calls = 0;
        const std::vector<uint32_t> P = Pattern(4, 25);
        // With Refused 2, calls 0 and 1 succeed and call 2 fails, which leaves the count at 3. A
        // writer that went on after the refusal would count further.
        EXPECT_FALSE(WriteBmp(P.data(), 4, 25, [&](const uint8_t*, uint32_t) { return Calls++ != Refused; }));
        EXPECT_EQ(Calls, Refused + 1);
    }
}

}  // namespace
