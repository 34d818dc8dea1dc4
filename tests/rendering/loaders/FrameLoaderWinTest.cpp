// The loaders with the real bitmap, GDI text and picture files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginManager.h"
#include "rendering/loaders/FileImageLoader.h"
#include "rendering/loaders/FrameLoader.h"
#include "services/Globals.h"
#include "tests/imaging/plugins/PictureFiles.h"
#include "tests/imaging/TempFolder.h"
#include "tests/rendering/loaders/FrameLoaderFixture.h"

namespace {

TBytes Bmp(int32_t W, int32_t H, uint32_t Rgb)
{
    TBmpLayout L;
    L.Width = W;
    L.Height = H;
    L.Pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), Rgb);
    return MakeBmp(L);
}

TImageLoaderFactory FileLoaders()
{
    return [](TState* Owner) { return std::unique_ptr<TAbstractImageLoader>(new TFileImageLoader(Owner)); };
}

struct TInk {
    int32_t Red = 0;    // pixels of pure red
    int32_t Other = 0;  // pixels that are neither black nor a shade of red
    int32_t Top = -1, Bottom = -1;  // rows holding anything but black
};

TInk InkOf(const TBitmap& B)
{
    // GDI can batch its drawing, so the bitmap is synchronised before its memory is read.
    B.SyncBits();
    TInk I;
    for (int32_t Y = 0; Y < B.Height; ++Y)
        for (int32_t X = 0; X < B.Width; ++X) {
            const uint32_t P = B.Row(Y)[X] & 0xFFFFFF;
            if (!P)
                continue;
            if (I.Top < 0)
                I.Top = Y;
            I.Bottom = Y;
            // Blended edge pixels such as 0x800000 widen Top and Bottom but enter neither count;
            // one bit of green or blue is enough for Other.
            if (P == 0xFF0000)
                ++I.Red;
            else if (P & 0x00FFFF)
                ++I.Other;
        }
    return I;
}

class LoadersOnWindows : public FrameLoaderScreen {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown. The slots are emptied before the plugins
        // register, so nothing an earlier test registered remains.
        FrameLoaderScreen::SetUp();
        ResetLoaderSlots();
        RegisterImagePlugins();
        SavedFont = DefaultOverlayFont;
        DefaultOverlayFont = LOGFONTA{};
        DefaultOverlayFont.lfHeight = 24;
        std::strcpy(DefaultOverlayFont.lfFaceName, "Arial");
        Settings->PicList->SetExtensions({".jpg", ".bmp"});
        Folder.reset(new TTempFolder());
    }
    void TearDown() override
    {
        // The loader points to a state that the base class frees, so it goes before the base's
        // TearDown.
        Loader.reset();
        Folder.reset();
        DefaultOverlayFont = SavedFont;
        ResetLoaderSlots();
        FrameLoaderScreen::TearDown();
    }
    // Lists the names without touching the disk; a file exists only if the test also wrote it with
    // Folder->Write. Names left unwritten stand for lost pictures.
    void AddFiles(const std::vector<std::string>& Names)
    {
        TFolderItem Item;
        Item.Path = Folder->Path;
        for (const std::string& N : Names)
            Item.Files.push_back(*Folder / N);
        Settings->PicList->AddItem(Item);
    }
    TFrameLoader& MakeLoader()
    {
        TState& S = NewState();
        Loader.reset(new TFrameLoader(&S, FileLoaders()));
        return *Loader;
    }

    LOGFONTA SavedFont;
    std::unique_ptr<TTempFolder> Folder;
    std::unique_ptr<TFrameLoader> Loader;
};

}  // namespace

// Each message is drawn in red on black, and nothing else is on the bitmap.
TEST_F(LoadersOnWindows, TheThreeMessagesAreDrawnInRedOnBlack)
{
    const char* const Messages[] = {"No pictures selected", "Can't read pictures",
                                    "All pictures are filtered, check filter settings"};
    // Case 0 leaves the list empty, case 1 lists files that don't exist, and case 2 lists files of
    // 10x10 and 12x9 that fall below the 100x100 filter. Their green would be counted in Other if
    // one were shown.
    for (int Case = 0; Case < 3; ++Case) {
        SCOPED_TRACE(Messages[Case]);
        TearDown();
        SetUp();
        if (Case == 1)
            AddFiles({"gone1.jpg", "gone2.jpg"});
        if (Case == 2) {
            Folder->Write("small1.bmp", Bmp(10, 10, 0x00FF00));
            Folder->Write("small2.bmp", Bmp(12, 9, 0x00FF00));
            AddFiles({"small1.bmp", "small2.bmp"});
            Settings->filterres = true;
            Settings->filterx = 100;
            Settings->filtery = 100;
        }
        TFrameLoader& L = MakeLoader();
        std::unique_ptr<TBitmap> Screen = TBitmap::Create(640, 360);
        States[0]->ApplyLoaderOptions(*Screen);
        // Grey has green and blue parts, so an old picture left uncleared would be counted in
        // Other.
        std::fill(Screen->Bits, Screen->Bits + 640 * 360, 0x00808080u);
        L.LoadFrame(*Screen);
        EXPECT_EQ(DrawnTexts(), std::vector<std::string>{Messages[Case]});
        const TInk Ink = InkOf(*Screen);
        EXPECT_GT(Ink.Red, 50);
        EXPECT_EQ(Ink.Other, 0);
        // One line, 1.2 text heights above the middle.
        EXPECT_GT(Ink.Top, 130);
        // The middle is row 180 and the font height 24. 1.2 * 24 is about 29, so the line begins
        // near row 151 and ends near 175, inside the limits of 130 and 180.
        EXPECT_LT(Ink.Bottom, 180);
    }
}

TEST_F(LoadersOnWindows, FilesAreLoadedAndAMovedFileIsRelinkedInPlace)
{
    Folder->Write("a.bmp", Bmp(16, 8, 0x0000FF));
    Folder->Write("moved.bmp", Bmp(16, 8, 0xFF0000));
    AddFiles({"a.bmp", "moved.jpg", "missing.jpg"});
    TState& S = NewState();
    TFileImageLoader Files(&S);
    EXPECT_EQ(Files.Count(), 3);
    std::unique_ptr<TBitmap> B = TBitmap::Create(16, 8);
    S.ApplyLoaderOptions(*B);

    TImageProperty Info;
    Files.LoadPicture(*B, 0, Info);
    EXPECT_EQ(Info.Width, 16);
    EXPECT_EQ(Info.Height, 8);
    EXPECT_EQ(B->Row(3)[3] & 0xFFFFFF, 0x0000FFu);

    // moved.jpg is not on disk, but moved.bmp lies in the same folder and its extension is among
    // the list's. The load succeeds with its red, and the list entry takes the new name.
    Files.LoadPicture(*B, 1, Info);
    EXPECT_EQ(Info.Width, 16);
    EXPECT_EQ(B->Row(3)[3] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Settings->PicList->FileName(1), *Folder / "moved.bmp");

    // Nothing in the folder matches this name under another extension, so the load fails with
    // width 0 and the entry stays as it was.
    Files.LoadPicture(*B, 2, Info);
    EXPECT_EQ(Info.Width, 0);
    EXPECT_TRUE(Info.FileMissing);
    EXPECT_EQ(Settings->PicList->FileName(2), *Folder / "missing.jpg");
}

TEST_F(LoadersOnWindows, TheCaptionComesFromTheListAndTheGlobalSettings)
{
    TFolderItem Item;
    Item.Path = "C:\\Pics\\Trip";
    Item.Files.push_back("C:\\Pics\\Trip\\beach.jpg");
    Settings->PicList->AddItem(Item);
    Global->ShowFileName = true;
    Global->ShowPath = false;
    Global->ShowFolder = true;
    Global->ShowExtension = false;
    TFileImageLoader Files(&NewState());
    EXPECT_EQ(Files.GetCaption(0), "Trip\\beach");
    // The same loader object gives the new form at once: the options are read at each call, and
    // the path wins over the folder name.
    Global->ShowPath = true;
    EXPECT_EQ(Files.GetCaption(0), "C:\\Pics\\Trip\\beach");
}

// A font changed between two frames (as the settings dialog changes it between
// previews) is the font of the next caption.
TEST_F(LoadersOnWindows, ACaptionFontChangedBetweenFramesIsUsedForTheNextOne)
{
    // On a black picture the caption is the only ink. Each LoadFrame loads the one picture again
    // and so wipes the caption before it, which lets InkOf measure the newest alone.
    Folder->Write("black.bmp", Bmp(400, 200, 0x000000));
    AddFiles({"black.bmp"});
    Run->CaptionsAllowed = true;
    Global->ShowFileName = true;
    Global->ShowExtension = true;
    Global->TextPos = TGlobalSettings::TextCentre;
    Global->FontColor = MakeColorRef(255, 255, 255);
    std::strcpy(Global->Font.FaceName, "Arial");
    TFrameLoader& L = MakeLoader();
    std::unique_ptr<TBitmap> Screen = TBitmap::Create(400, 200);
    States[0]->ApplyLoaderOptions(*Screen);

    int32_t Heights[2];
    const int32_t FontHeights[2] = {12, 60};
    for (int K = 0; K < 2; ++K) {
        Global->Font.Height = FontHeights[K];
        L.LoadFrame(*Screen);
        const TInk Ink = InkOf(*Screen);
        ASSERT_GE(Ink.Top, 0) << "no caption drawn";
        Heights[K] = Ink.Bottom - Ink.Top + 1;
    }
    // The ink of a line can be lower than its font height, so the 60 font is checked against 30.
    // Had the first font been kept, both heights would be 14 or less.
    EXPECT_LE(Heights[0], 14);
    EXPECT_GT(Heights[1], 30);
    DeleteCaptionFonts();
    L.LoadFrame(*Screen);  // fonts are made again after they were freed
    EXPECT_GT(InkOf(*Screen).Bottom - InkOf(*Screen).Top + 1, 30);
}
