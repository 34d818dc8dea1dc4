// The bitmap's GDI side: DIB sections, block transfers, text and the load of
// picture files through the plug-ins.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "imaging/Bitmap.h"
#include "imaging/FitRules.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginManager.h"
#include "services/Errors.h"
#include "tests/imaging/TempFolder.h"
#include "tests/imaging/TestPictures.h"
#include "tests/imaging/plugins/PictureFiles.h"
#include "tests/support/ErrorOf.h"

namespace {

// Shared by the drawing tests and, through LoadPicture, the file tests. The plug-ins are
// registered before each test, so registration has to stand being repeated within one process.
class Bitmap : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoaderSettings = TLoaderSettings();
        RegisterImagePlugins();
    }
    void TearDown() override { LoaderSettings = TLoaderSettings(); }
};

TEST_F(Bitmap, DibSectionIsTopDownAndGdiSeesTheSamePixels)
{
    std::unique_ptr<TBitmap> B = TBitmap::Create(7, 5);
    ASSERT_NE(B->DIB, nullptr);
    ASSERT_NE(B->DC, nullptr);
    ASSERT_NE(B->Bits, nullptr);
    EXPECT_TRUE(B->ShrinkLarge);
    EXPECT_FALSE(B->EnlargeSmall || B->RandomPosition || B->CropToFill || B->FilterOn);
    EXPECT_EQ(B->MinWidth, 100);
    EXPECT_EQ(B->Slot, 0);
    B->Clear();
    // In a bottom-up section of height 5 this pixel would turn up in row 3 of memory. Finding it
    // in row 1 proves the top-down layout.
    SetPixel(B->DC, 2, 1, RGB(10, 20, 30));
    // GDI may batch its drawing, so the pixels are synchronised before they are read through
    // memory.
    B->SyncBits();
    EXPECT_EQ(B->Row(1)[2], Bgr0(10, 20, 30));
    B->Row(4)[6] = Bgr0(1, 2, 3);
    EXPECT_EQ(GetPixel(B->DC, 6, 4), RGB(1, 2, 3));

    std::unique_ptr<TBitmap> C = TBitmap::Create(7, 5);
    C->CopyFrom(*B);
    EXPECT_EQ(C->Row(1)[2], Bgr0(10, 20, 30));
    std::unique_ptr<TBitmap> D = TBitmap::Create(7, 6);
    EXPECT_THROW(D->CopyFrom(*B), Exception);
    // Inclusive corners; the source's far corner is not used.
    D->Clear();
    // The target corners (0, 0) and (0, 0) name a single pixel, filled from source (2, 1), so its
    // right neighbour must stay black.
    D->BltRect(*B, 2, 1, 0, 0, 0, 0, 0, 0);
    D->SyncBits();
    EXPECT_EQ(D->Row(0)[0], Bgr0(10, 20, 30));
    EXPECT_EQ(D->Row(0)[1], 0u);
}

TEST_F(Bitmap, FailedDibSectionNamesTheErrorAndSize)
{
    try {
        // 100000 x 100000 pixels of 4 bytes are 40,000,000,000 bytes, far beyond a 32-bit size.
        TBitmap::Create(100000, 100000);
        FAIL() << "a 40 GB DIB section was made";
    } catch (const Exception& E) {
        const std::string M = E.what();
        EXPECT_EQ(M.rfind("CreateDIBSection failed, Error = ", 0), 0u) << M;
        // The last 16 characters are the two sizes with their separators. The error number before
        // them is left unchecked.
        EXPECT_EQ(M.substr(M.size() - 16), ", 100000, 100000") << M;
    }
}

class LoadPicture : public Bitmap {
protected:
    static TBytes Jpeg(int32_t W, int32_t H)
    {
        TJpegLayout S;
        S.Width = W;
        S.Height = H;
        // The products are cut to a byte, so red wraps after 86 columns and green after 52 rows.
        // This gives sharp edges as well as gradients.
        S.Pixel = [](int32_t X, int32_t Y, uint8_t* P) {
            P[0] = static_cast<uint8_t>(X * 3), P[1] = static_cast<uint8_t>(Y * 5), P[2] = static_cast<uint8_t>(X ^ Y);
        };
        return MakeJpeg(S);
    }
    TTempFolder Folder;
};

TEST_F(LoadPicture, ProgressiveAndWholePictureLoadsGiveTheSamePixels)
{
    // Neither side of 411 x 297 is a multiple of the target's 160 x 150, so the resampler has to
    // work with fractional steps.
    const std::string Name = Folder.Write("p.jpg", Jpeg(411, 297));
    for (int32_t Quality : {1, 2})
        for (bool Crop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "quality " << Quality << " crop " << Crop);
            LoaderSettings.ResizeQuality = Quality;
            std::vector<uint32_t> Pixels[2];
            for (bool Progressive : {false, true}) {
                LoaderSettings.ProgressiveResize = Progressive;
                std::unique_ptr<TBitmap> B = TBitmap::Create(160, 150);
                B->CropToFill = Crop;
                TImageProperty Info;
                B->LoadPicture(Name, Info);
                ASSERT_EQ(Info.Width, 411);
                ASSERT_EQ(Info.Height, 297);
                // Without this check two failed loads, both leaving a black bitmap, would compare
                // as equal.
                ASSERT_TRUE(B->Props.Loaded);
                Pixels[Progressive].assign(B->Bits, B->Bits + 160 * 150);
            }
            EXPECT_EQ(Pixels[0], Pixels[1]);
        }
}

TEST_F(LoadPicture, ReportsWhatItLoaded)
{
    const TBytes File = Jpeg(300, 200);
    const std::string Name = Folder.Write("photo.jpg", File);
    std::unique_ptr<TBitmap> B = TBitmap::Create(150, 150);
    // A slot other than the default 0, so the checks at the end show that the load cleans up the
    // slot it was given.
    B->Slot = 6;
    TImageProperty Info;
    B->LoadPicture(Name, Info);
    EXPECT_EQ(Info.Width, 300);
    EXPECT_EQ(Info.Height, 200);
    EXPECT_STREQ(Info.FormatName, "JPEG");
    EXPECT_EQ(Info.FileSize, static_cast<int32_t>(File.size()));
    EXPECT_FALSE(Info.FileMissing || Info.CannotOpen);
    EXPECT_TRUE(B->Props.Loaded);
    EXPECT_EQ(B->Props.FileName, Name);
    // 300 x 200 fits into 150 x 150 as 150 x 100.
    EXPECT_EQ(Covered(*B).Height, 100);
    // The slot is left clean.
    EXPECT_EQ(SlotBuffer(6), nullptr);
    EXPECT_FALSE(ResizeRequest(6).StartResize || ResizeRequest(6).TakenOver);
    EXPECT_EQ(ResizeRequest(6).ResizeBMP, nullptr);
    EXPECT_EQ(*SlotLineCallbackVar(6), nullptr);
}

TEST_F(LoadPicture, ASlotOutOfRangeIsAnErrorNotAnAbort)
{
    // The clean-up of a load must not raise the same error a second time while
    // the first is on its way out, which would end the process.
    std::unique_ptr<TBitmap> B = TBitmap::Create(50, 50);
    TImageProperty Info;
    for (int32_t Slot : {-1, 11}) {
        B->Slot = Slot;
        // The file does not exist either, yet the slot error must win over a quiet report of a
        // missing file.
        EXPECT_EQ(ErrorOf([&] { B->LoadPicture(Folder / "missing.jpg", Info); }), "wrong slot") << Slot;
    }
}

TEST_F(LoadPicture, MissingUnreadableAndFilteredPictures)
{
    std::unique_ptr<TBitmap> B = TBitmap::Create(50, 50);
    // Refilling with a known non-black value before a load tells a bitmap that was cleared from
    // one that was left alone.
    auto Fill = [&] {
        for (int32_t I = 0; I < 50 * 50; ++I)
            B->Bits[I] = 0x00123456;
    };
    TImageProperty Info;
    Fill();
    B->LoadPicture(Folder / "missing.jpg", Info);
    EXPECT_EQ(Info.Width, 0);
    EXPECT_EQ(Info.Height, 0);
    EXPECT_TRUE(Info.FileMissing);
    EXPECT_EQ(Info.FileSize, -1);
    EXPECT_EQ(Info.FormatName, nullptr);
    EXPECT_FALSE(B->Props.Loaded);
    EXPECT_EQ(B->Bits[0], 0u);  // cleared

    Fill();
    B->LoadPicture(Folder.Write("broken.jpg", TBytes(300, 1)), Info);
    EXPECT_EQ(Info.Width, 0);
    EXPECT_FALSE(Info.FileMissing);
    EXPECT_EQ(Info.FileSize, 300);
    EXPECT_EQ(B->Bits[0], 0u);

    // Below the minimum box: reported negative, the bitmap left as it was.
    Fill();
    // The default minimum width is 100, so a picture 80 wide is filtered out. The negative size
    // keeps this apart from a failed load, which reports 0, and still tells the real dimensions.
    B->FilterOn = true;
    B->LoadPicture(Folder.Write("small.jpg", Jpeg(80, 60)), Info);
    EXPECT_EQ(Info.Width, -80);
    EXPECT_EQ(Info.Height, -60);
    EXPECT_STREQ(Info.FormatName, "JPEG");
    EXPECT_FALSE(B->Props.Loaded);
    EXPECT_EQ(B->Bits[0], 0x00123456u);
    B->MinWidth = 60;
    B->MinHeight = 50;
    B->LoadPicture(Folder / "small.jpg", Info);
    EXPECT_EQ(Info.Width, 80);
    EXPECT_TRUE(B->Props.Loaded);
}

TEST_F(LoadPicture, HostileFilesLeaveABlackBitmap)
{
    struct Case {
        const char* Name;
        TBytes Bytes;
    };
    // The header claims 1400000 x 745655, but only one row follows: 1400000 * 3 = 4200000 bytes.
    // The pixel count alone is about 1.04 * 10^12, so a size worked out in 32 bits would wrap to
    // something much smaller.
    TBytes Wrapping{'P', '6', ' ', '1', '4', '0', '0', '0', '0', '0', ' ', '7', '4', '5', '6', '5', '5', ' ', '2', '5', '5', '\n'};
    Wrapping.resize(Wrapping.size() + 4200000, 0x33);
    const Case Cases[] = {
        {"wrap.ppm", Wrapping},
        {"empty.bmp", {}},
        {"empty.jpg", {}},
        {"huge.ppm", {'P', '6', ' ', '6', '5', '5', '3', '5', ' ', '6', '5', '5', '3', '5', ' ', '2', '5', '5', '\n', 1, 2, 3}},
    };
    for (bool Progressive : {false, true})
        for (const Case& C : Cases) {
            LoaderSettings.ProgressiveResize = Progressive;
            std::unique_ptr<TBitmap> B = TBitmap::Create(64, 48);
            // White beforehand, so the check for 0 below proves that the failed load cleared the
            // bitmap.
            B->Bits[0] = 0x00FFFFFF;
            TImageProperty Info;
            B->LoadPicture(Folder.Write(C.Name, C.Bytes), Info);
            EXPECT_EQ(Info.Width, 0) << C.Name;
            EXPECT_FALSE(B->Props.Loaded) << C.Name;
            EXPECT_EQ(B->Bits[0], 0u) << C.Name;
        }
}

// The rows where red was drawn.
std::vector<int32_t> RedRows(const TBitmap& B)
{
    // The break adds a row once however many red pixels it has, and rows are scanned downwards, so
    // front() and back() are the first and last drawn rows.
    std::vector<int32_t> Rows;
    for (int32_t Y = 0; Y < B.Height; ++Y)
        for (int32_t X = 0; X < B.Width; ++X)
            if (RedOf(B.Row(Y)[X]) > 128 && GreenOf(B.Row(Y)[X]) < 64) {
                Rows.push_back(Y);
                break;
            }
    return Rows;
}

TEST_F(Bitmap, MessageLinesSitAtOnePointTwoTextHeights)
{
    LOGFONTA Font{};
    Font.lfHeight = -20;
    lstrcpyA(Font.lfFaceName, "Arial");
    std::unique_ptr<TBitmap> B = TBitmap::Create(300, 300);
    B->Clear();
    // Empty text must draw nothing at all.
    B->DrawText("", TextMessage, Font, RGB(255, 0, 0));
    B->SyncBits();
    EXPECT_TRUE(RedRows(*B).empty());
    B->DrawText("A\rB", TextMessage, Font, RGB(255, 0, 0));
    // Read from the bitmap's own DC after the draw, because the real text height is not the
    // requested 20: a negative lfHeight leaves out the internal leading.
    TEXTMETRICA M;
    GetTextMetricsA(B->DC, &M);
    const int32_t TH = M.tmHeight, Pitch = RoundHalfEven(TH * 1.2);
    B->SyncBits();
    const std::vector<int32_t> Rows = RedRows(*B);
    ASSERT_FALSE(Rows.empty());
    // The last of the two lines is centred on the middle, 150, and the other sits one pitch
    // higher. With a text height of 23 the pitch is 28, so the bands are rows 111 to 133 and 139
    // to 161, and red in the gap between them fails.
    const int32_t First = 150 - Pitch - TH / 2, Second = 150 - TH / 2;
    for (int32_t Y : Rows)
        EXPECT_TRUE((Y >= First && Y < First + TH) || (Y >= Second && Y < Second + TH)) << "row " << Y;
    // The band check would also pass with one line missing, so these two make sure that each band
    // holds some text.
    EXPECT_LT(Rows.front(), Second);
    EXPECT_GE(Rows.back(), Second);

    // A caption at the bottom with its margin: above the last twentieth.
    std::unique_ptr<TBitmap> C = TBitmap::Create(200, 200);
    C->Clear();
    C->DrawText("Caption", TextBottom | TextMargin, Font, RGB(255, 0, 0));
    C->SyncBits();
    const std::vector<int32_t> Caption = RedRows(*C);
    ASSERT_FALSE(Caption.empty());
    GetTextMetricsA(C->DC, &M);
    // The margin is 200 / 20 = 10 rows, so the text box ends at row 190 and starts one text height
    // above that.
    EXPECT_GE(Caption.front(), 200 - 10 - M.tmHeight);
    EXPECT_LT(Caption.back(), 190);
}

}  // namespace
