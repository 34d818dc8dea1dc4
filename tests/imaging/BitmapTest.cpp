#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <set>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/FitRules.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginManager.h"
#include "services/Clock.h"
#include "services/Errors.h"
#include "tests/imaging/TempFolder.h"
#include "tests/imaging/TestPictures.h"
#include "tests/imaging/plugins/PictureFiles.h"
#include "tests/support/ErrorOf.h"

namespace {

// A picture whose every pixel tells where it came from.
uint32_t Where(int32_t X, int32_t Y) { return uint32_t(X & 0xFF) | uint32_t((X >> 8) | (Y >> 8) << 4) << 8 | uint32_t(Y & 0xFF) << 16; }
void FromWhere(uint32_t P, int32_t& X, int32_t& Y)
{
    X = int32_t(P & 0xFF) | int32_t((P >> 8) & 0xF) << 8;
    Y = int32_t((P >> 16) & 0xFF) | int32_t((P >> 12) & 0xF) << 8;
}
void FillWhere(TOwnedPicture& P)
{
    for (int32_t Y = 0; Y < P.B().Height; ++Y)
        for (int32_t X = 0; X < P.B().Width; ++X)
            P.At(X, Y) = Where(X, Y);
}

// The smallest rectangle holding every pixel that is not black.
TFitRect Covered(const TBitmap& B)
{
    int32_t L = B.Width, T = B.Height, R = -1, D = -1;
    for (int32_t Y = 0; Y < B.Height; ++Y)
        for (int32_t X = 0; X < B.Width; ++X)
            if (B.Row(Y)[X] & 0x00FFFFFF) {
                L = std::min(L, X), R = std::max(R, X), T = std::min(T, Y), D = std::max(D, Y);
            }
    return R < 0 ? TFitRect{0, 0, 0, 0} : TFitRect{L, T, R - L + 1, D - T + 1};
}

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
    SetPixel(B->DC, 2, 1, RGB(10, 20, 30));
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
    D->BltRect(*B, 2, 1, 0, 0, 0, 0, 0, 0);
    D->SyncBits();
    EXPECT_EQ(D->Row(0)[0], Bgr0(10, 20, 30));
    EXPECT_EQ(D->Row(0)[1], 0u);
}

TEST_F(Bitmap, FailedDibSectionNamesTheErrorAndSize)
{
    try {
        TBitmap::Create(100000, 100000);
        FAIL() << "a 40 GB DIB section was made";
    } catch (const Exception& E) {
        const std::string M = E.what();
        EXPECT_EQ(M.rfind("CreateDIBSection failed, Error = ", 0), 0u) << M;
        EXPECT_EQ(M.substr(M.size() - 16), ", 100000, 100000") << M;
    }
}

TEST_F(Bitmap, CopyAndClearRectanglesWordByWord)
{
    TOwnedPicture Src(6, 4);
    FillWhere(Src);
    std::unique_ptr<TBitmap> B = TBitmap::Create(5, 5);
    B->Clear();
    B->CopyRect(Src.B(), 3, 1, 0, 0, 1, 2, 3, 3);
    EXPECT_EQ(B->Row(2)[1], Where(3, 1));
    EXPECT_EQ(B->Row(3)[3], Where(5, 2));
    EXPECT_EQ(B->Row(2)[0], 0u);
    EXPECT_EQ(B->Row(4)[3], 0u);
    B->ClearRect(2, 3, 3, 3);
    EXPECT_EQ(B->Row(3)[2], 0u);
    EXPECT_EQ(B->Row(3)[1], Where(3, 2));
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
        for (int32_t I = 0; I < C.TW * C.TH; ++I)
            B->Bits[I] = 0x00FFFFFF;
        B->DrawPictureInMemory(Pic.B());
        const TFitRect R = Covered(*B);
        EXPECT_EQ(R.Left, C.Expected.Left);
        EXPECT_EQ(R.Top, C.Expected.Top);
        EXPECT_EQ(R.Width, C.Expected.Width);
        EXPECT_EQ(R.Height, C.Expected.Height);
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

TEST_F(Bitmap, TinyPicturesAreEnlargedByGdiOthersByTheResampler)
{
    LoaderSettings.ResizeQuality = ResizeBest;
    for (int32_t PW : {30, 60}) {
        TOwnedPicture Pic(PW, 30);
        FillNoise(Pic, 99);
        const std::set<uint32_t> Source(Pic.Pixels.begin(), Pic.Pixels.end());
        std::unique_ptr<TBitmap> B = TBitmap::Create(100, 100);
        B->EnlargeSmall = true;
        B->DrawPictureInMemory(Pic.B());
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
    const double R1 = RandomReal(), R2 = RandomReal();
    RandomSeed(1234);
    B->DrawPictureInMemory(Pic.B());
    const TFitRect R = Covered(*B);
    EXPECT_EQ(R.Left, RoundHalfEven(60 * R1));
    EXPECT_EQ(R.Top, RoundHalfEven(80 * R2));
    EXPECT_EQ(R.Width, 40);
}

TEST_F(Bitmap, DrawingWithGdiShrinksCentresAndClips)
{
    std::unique_ptr<TBitmap> Pic = TBitmap::Create(300, 100);
    for (int32_t I = 0; I < 300 * 100; ++I)
        Pic->Bits[I] = 0x00FFFFFF;
    std::unique_ptr<TBitmap> B = TBitmap::Create(150, 150);
    B->DrawPicture(*Pic);
    B->SyncBits();
    TFitRect R = Covered(*B);
    EXPECT_EQ(R.Top, 50);
    EXPECT_EQ(R.Width, 150);
    EXPECT_EQ(R.Height, 50);
    // Not shrunk: centred and clipped on both sides.
    B->ShrinkLarge = false;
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

class LoadPicture : public Bitmap {
protected:
    static TBytes Jpeg(int32_t W, int32_t H)
    {
        TJpegLayout S;
        S.Width = W;
        S.Height = H;
        S.Pixel = [](int32_t X, int32_t Y, uint8_t* P) {
            P[0] = static_cast<uint8_t>(X * 3), P[1] = static_cast<uint8_t>(Y * 5), P[2] = static_cast<uint8_t>(X ^ Y);
        };
        return MakeJpeg(S);
    }
    TTempFolder Folder;
};

TEST_F(LoadPicture, ProgressiveAndWholePictureLoadsGiveTheSamePixels)
{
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
        EXPECT_EQ(ErrorOf([&] { B->LoadPicture(Folder / "missing.jpg", Info); }), "wrong slot") << Slot;
    }
}

TEST_F(LoadPicture, MissingUnreadableAndFilteredPictures)
{
    std::unique_ptr<TBitmap> B = TBitmap::Create(50, 50);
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
    B->DrawText("", TextMessage, Font, RGB(255, 0, 0));
    B->SyncBits();
    EXPECT_TRUE(RedRows(*B).empty());
    B->DrawText("A\rB", TextMessage, Font, RGB(255, 0, 0));
    TEXTMETRICA M;
    GetTextMetricsA(B->DC, &M);
    const int32_t TH = M.tmHeight, Pitch = RoundHalfEven(TH * 1.2);
    B->SyncBits();
    const std::vector<int32_t> Rows = RedRows(*B);
    ASSERT_FALSE(Rows.empty());
    const int32_t First = 150 - Pitch - TH / 2, Second = 150 - TH / 2;
    for (int32_t Y : Rows)
        EXPECT_TRUE((Y >= First && Y < First + TH) || (Y >= Second && Y < Second + TH)) << "row " << Y;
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
    EXPECT_GE(Caption.front(), 200 - 10 - M.tmHeight);
    EXPECT_LT(Caption.back(), 190);
}

}  // namespace
