/*
 * Builds small portable pixel maps in memory, hands them to the standard plug-in's decoder through
 * DecodeWithStd and compares the returned 32-bit pixels with values computed here. SetUp resets
 * the loader slots and runs the plug-in's Setup before each test, so each starts from a freshly
 * set up plug-in. Good input must come back at its own size with its samples rescaled to 0 to 255.
 * Bad input must leave four zero sizes and no buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "imaging/plugins/LoaderSlots.h"
#include "tests/imaging/TestPictures.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

namespace {

// A literal passed in becomes a string that ends at its first zero byte, so binary samples written
// as escapes in these tests must not be zero.
TBytes Text(const std::string& S) { return TBytes(S.begin(), S.end()); }

class PpmReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLoaderSlots();
        SetUpStdPlugin();
    }
};

TEST_F(PpmReader, TextAndBinaryFormsRescaleToEightBits)
{
    struct Case {
        char Format;
        uint32_t MaxVal;
    };
    const Case Cases[] = {{'2', 255}, {'3', 255}, {'5', 255}, {'6', 255}, {'2', 100}, {'3', 15},
                          {'5', 100}, {'6', 1},   {'6', 1023}, {'5', 65535}, {'3', 256}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "P" << C.Format << " maxval " << C.MaxVal);
        const bool Colour = C.Format == '3' || C.Format == '6';
        const int32_t W = 7, H = 3, N = W * H * (Colour ? 3 : 1);
        std::vector<uint32_t> Samples;
        // Steps of 37 modulo maxval + 1 keep the samples in range and spread out: for maxval 15
        // they run 0, 5, 10, 15, 4.
        for (int32_t I = 0; I < N; ++I)
            Samples.push_back(static_cast<uint32_t>(I * 37) % (C.MaxVal + 1));
        const TDecodeResult R = DecodeWithStd(MakePpm(C.Format, W, H, C.MaxVal, Samples), PpmFormat, 50, 50);
        ASSERT_EQ(R.Width, W);
        ASSERT_EQ(R.Height, H);
        // Adding half of maxval rounds to the nearest value: for maxval 100, sample 50 gives
        // (12750 + 50) / 100 = 128. The largest product, 65535 x 255, still fits in 32 bits.
        auto Scaled = [&](uint32_t V) { return static_cast<uint8_t>((V * 255 + C.MaxVal / 2) / C.MaxVal); };
        for (int32_t P = 0; P < W * H; ++P) {
            const uint32_t Got = R.Pixels[P];
            if (Colour)
                ASSERT_EQ(Got, Bgr0(Scaled(Samples[P * 3]), Scaled(Samples[P * 3 + 1]), Scaled(Samples[P * 3 + 2])))
                    << P;
            else
                ASSERT_EQ(Got, Bgr0(Scaled(Samples[P]), Scaled(Samples[P]), Scaled(Samples[P]))) << P;
        }
    }
}

TEST_F(PpmReader, SamplesAboveMaxvalAreHeldAtMaxval)
{
    // Text, one byte and two bytes per sample.
    const TDecodeResult T = DecodeWithStd(Text("P2 3 1 100\n50 100 9999\n"), PpmFormat, 10, 10);
    ASSERT_EQ(T.Width, 3);
    EXPECT_EQ(T.At(1, 0), Bgr0(255, 255, 255));
    EXPECT_EQ(T.At(2, 0), Bgr0(255, 255, 255));
    const TDecodeResult B = DecodeWithStd(MakePpm('5', 2, 1, 100, {250, 40}), PpmFormat, 10, 10);
    ASSERT_EQ(B.Width, 2);
    EXPECT_EQ(B.At(0, 0), Bgr0(255, 255, 255));
    const TDecodeResult W = DecodeWithStd(MakePpm('6', 1, 1, 1023, {0xFFFF, 511, 1024}), PpmFormat, 10, 10);
    ASSERT_EQ(W.Width, 1);
    // Half of 1023 is 511 in integers, so the middle sample is expected as (130305 + 511) / 1023 =
    // 127.
    EXPECT_EQ(W.At(0, 0), Bgr0(255, (511 * 255 + 511) / 1023, 255));
}

TEST_F(PpmReader, CommentsAndBlanksBetweenNumbers)
{
    // The first comment follows the magic with no blank between them, and the last sample is ended
    // by the end of the data.
    const TDecodeResult R =
        DecodeWithStd(Text("P3#c\n 2\t#width\r\n1 # height\n255\n1 2 3#x\n4 5 6"), PpmFormat, 10, 10);
    ASSERT_EQ(R.Width, 2);
    EXPECT_EQ(R.At(0, 0), Bgr0(1, 2, 3));
    EXPECT_EQ(R.At(1, 0), Bgr0(4, 5, 6));
}

TEST_F(PpmReader, BadFilesFailCleanly)
{
    std::vector<std::pair<const char*, TBytes>> Cases = {
        {"other magic", Text("P7 1 1 255\n\x01")},
        {"gray magic P4", Text("P4 1 1\n\x01")},
        {"zero width", Text("P6 0 1 255\n")},
        {"zero maxval", Text("P5 1 1 0\n\x01")},
        {"maxval above 65535", Text("P5 1 1 65536\n\x01\x01")},
        {"nonnumeric", Text("P6 1 x 255\n")},
        {"end in the header", Text("P6 1 1")},
        {"end in a comment", Text("P6 1 1 # no end")},
        {"short binary row", Text("P6 2 1 255\n\x01\x02\x03\x04")},
        {"short text data", Text("P3 1 1 255\n1 2")},
        {"side above 65535", Text("P5 65536 1 255\n\x01")},
        {"zero length", {}},
    };
    // A 4.2 MB file whose header asks for 1400000 x 745655: in 32 bits its
    // buffer sizes wrap to a few kilobytes.
    TBytes Wrapping = Text("P6 1400000 745655 255\n");
    // The filler is one whole row, 1400000 x 3 bytes, so the first row by itself is not short of
    // data.
    Wrapping.resize(Wrapping.size() + 4200000, 0x7F);
    Cases.push_back({"wrapping sizes", Wrapping});
    // Allowed sides whose buffer the ceilings refuse.
    Cases.push_back({"65535 x 65535", Text("P6 65535 65535 255\n\x01\x02\x03")});
    for (const auto& C : Cases) {
        const TDecodeResult R = DecodeWithStd(C.second, PpmFormat, 1920, 1080);
        EXPECT_TRUE(R.Failed()) << C.first;
        EXPECT_FALSE(R.GotBuffer) << C.first;
    }
}

}  // namespace
