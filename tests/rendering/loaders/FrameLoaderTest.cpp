/*
 * Drives TFrameLoader through whole frames with a fake picture loader, so that no picture files
 * are needed. A test fills the picture list, makes a state and then a loader on it, tells the fake
 * how pictures turn out and calls LoadFrame; the fake's record of loads, the pixels and the
 * recorded texts then show what the loader did. The later tests look at the picture order that
 * making a loader sets up in the run. Tests that loop over cases with a loader call TearDown and
 * SetUp before each case.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "model/ListChanges.h"
#include "rendering/loaders/FileImageLoader.h"
#include "rendering/loaders/FrameLoader.h"
#include "rendering/ShowSyncronizer.h"
#include "services/Errors.h"
#include "tests/rendering/loaders/FrameLoaderFixture.h"

namespace {

// The three ways a load can end, told to the loader under test by the size in TImageProperty:
// positive for a loaded picture, negative for a filtered one, and the default left in place for an
// unreadable one.
enum class TOutcome { Loaded, Unreadable, Filtered };

// Pictures of the screen's list that load as told: a loaded picture fills the
// bitmap with its index + 1.
class TFakeImageLoader : public TAbstractImageLoader {
public:
    explicit TFakeImageLoader(TState* Owner) : TAbstractImageLoader(Owner) {}

    void LoadPicture(TBitmap& Bitmap, int32_t Index, TImageProperty& Info) override
    {
        Loads.push_back(Index);
        Sizes.push_back({Bitmap.Width, Bitmap.Height});
        // count comes first because operator[] would insert a missing index as Loaded, the enum's
        // zero value, and Default would be passed over.
        const TOutcome O = Outcomes.count(Index) ? Outcomes[Index] : Default;
        Info = TImageProperty();
        if (O == TOutcome::Loaded) {
            for (int32_t Y = 0; Y < Bitmap.Height; ++Y)
                for (int32_t X = 0; X < Bitmap.Width; ++X)
                    Bitmap.Row(Y)[X] = static_cast<uint32_t>(Index + 1);
            Info.Width = 800;
            Info.Height = 600;
        } else if (O == TOutcome::Filtered) {
            Info.Width = -20;
            Info.Height = -10;
        } else {
            Bitmap.Clear();
        }
        // The interrupt is set after the tile is filled, so the load that triggers it still counts
        // as done. Zero leaves it off.
        if (InterruptAfterLoads > 0 && static_cast<int32_t>(Loads.size()) == InterruptAfterLoads)
            Owner->SetInterrupt(true);
    }
    std::string GetCaption(int32_t Index) override { return "caption " + std::to_string(Index); }
    int32_t Count() override { return Owner->GetPicList()->Count(); }

    std::map<int32_t, TOutcome> Outcomes;
    TOutcome Default = TOutcome::Loaded;
    std::vector<int32_t> Loads;
    std::vector<std::pair<int32_t, int32_t>> Sizes;
    int32_t InterruptAfterLoads = 0;
};

TImageLoaderFactory FakeFactory()
{
    return [](TState* Owner) { return std::unique_ptr<TAbstractImageLoader>(new TFakeImageLoader(Owner)); };
}

// A picture order whose frames always hold Count pictures.
class TFixedCountOrder : public TGlobalFrameManager {
public:
    TFixedCountOrder(int32_t Pictures, int32_t TheCount)
        : TGlobalFrameManager(nullptr, 1, Pictures, TAbstractGlobalFrameManager::Sequential, TFrameLayout()),
          Count(TheCount)
    {
    }
    // Takes Count indexes from the order in one go, whatever Count is, so a test can ask for
    // frames that form no grid.
    void GetFrame(int32_t, TScreenFrame& Frame) override
    {
        Frame.Count = Count;
        for (int32_t I = 0; I < Count; ++I)
            Frame.Pictures[I] = NextIndex();
    }
    int32_t Count;
};

// A bitmap with pixels of its own.
struct TOwnedBitmap {
    TOwnedBitmap(int32_t W, int32_t H, uint32_t Fill = 0)
        : Pixels(static_cast<size_t>(W) * static_cast<size_t>(H), Fill), B(TBitmap::CreateForBits(W, H, Pixels.data()))
    {
    }
    // Declared before B, whose initializer takes the address of these pixels; B draws straight
    // into them, so the tests can read either.
    std::vector<uint32_t> Pixels;
    std::unique_ptr<TBitmap> B;
};

class FrameLoader : public FrameLoaderScreen {
protected:
    TFrameLoader& MakeLoader(TState& State)
    {
        Loaders.emplace_back(new TFrameLoader(&State, FakeFactory()));
        return *Loaders.back();
    }
    static TFakeImageLoader& Fake(TFrameLoader& L) { return static_cast<TFakeImageLoader&>(*L.ImageLoader); }
    // A loader over a picture order with frames of Count pictures.
    TFrameLoader& FixedCountLoader(int32_t Pictures, int32_t Count)
    {
        AddPictures(Pictures);
        TState& S = NewState();
        // The order is handed to the state before the loader is made, so LoadFrame shows its
        // frames. It takes the place of the usual shared order, and so it is started and given its
        // change recorder by hand.
        S.SetOwnGlobalFrameManager(std::unique_ptr<TGlobalFrameManager>(new TFixedCountOrder(Pictures, Count)));
        S.GlobalFrameManager->Start(*Settings->PicList, false, false);
        S.GlobalFrameManager->CreateListChanges(*Settings->PicList);
        return MakeLoader(S);
    }
    void TearDown() override
    {
        // The loaders hold pointers to the states, which the base class frees, so they go first.
        Loaders.clear();
        FrameLoaderScreen::TearDown();
    }
    std::vector<std::unique_ptr<TFrameLoader>> Loaders;
};

// The left edge of each column and the top edge of each row. An edge is size * i / n rounded down,
// so spare pixels are spread over the tiles: 103 pixels in 5 columns start at 0, 20, 41, 61 and
// 82, which makes widths of 20, 21, 20, 21 and 21.
struct TTileCase {
    int32_t Width, Height, Count;
    std::vector<int32_t> ColumnStarts;  // then Width
    std::vector<int32_t> RowStarts;     // then Height
};

}  // namespace

// Every pixel belongs to exactly the tile that the column and row edges give,
// in reading order, and every tile was loaded at its own size.
TEST_F(FrameLoader, TilesCoverTheBitmapExactlyInReadingOrder)
{
    const TTileCase Cases[] = {
        {1366, 768, 1, {0}, {0}},
        {1366, 768, 2, {0}, {0, 384}},
        {1366, 768, 4, {0, 683}, {0, 384}},
        {1920, 1080, 9, {0, 640, 1280}, {0, 360, 720}},
        {1001, 999, 16, {0, 250, 500, 750}, {0, 249, 499, 749}},
        {103, 52, 25, {0, 20, 41, 61, 82}, {0, 10, 20, 31, 41}},
    };
    for (const TTileCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height) + " / " + std::to_string(C.Count));
        // The framework has already run SetUp once; each case drops that run with its states and
        // loaders and begins again, so picture numbering starts from 0.
        TearDown();
        SetUp();
        // Thirty pictures are more than the largest frame of 25, so no picture appears twice in a
        // frame and a misplaced tile shows by its value.
        TFrameLoader& L = FixedCountLoader(30, C.Count);
        TOwnedBitmap Target(C.Width, C.Height, 0xABCDEF);
        L.LoadFrame(*Target.B);
        EXPECT_EQ(L.PicturesPerScreen, C.Count);
        EXPECT_EQ(Target.B->Props.PicturesInFrame, C.Count);
        const std::vector<int32_t>& Loads = Fake(L).Loads;
        ASSERT_EQ(Loads.size(), static_cast<size_t>(C.Count));
        std::vector<int32_t> Cols = C.ColumnStarts, Rows = C.RowStarts;
        // The bitmap's size closes each list, so edge i + 1 exists for the last tile and the
        // searches below end for every pixel.
        Cols.push_back(C.Width);
        Rows.push_back(C.Height);
        // K columns put tile T in column T % K and row T / K. With two pictures K is 1, so tile 1
        // is in column 0, row 1: one above the other.
        const int32_t K = static_cast<int32_t>(C.ColumnStarts.size());
        for (int32_t T = 0; T < C.Count; ++T) {
            const int32_t Col = T % K, Row = T / K;
            EXPECT_EQ(Fake(L).Sizes[T], std::make_pair(Cols[Col + 1] - Cols[Col], Rows[Row + 1] - Rows[Row]));
        }
        int32_t Wrong = 0;
        for (int32_t Y = 0; Y < C.Height; ++Y) {
            int32_t Row = 0;
            while (Y >= Rows[Row + 1])
                ++Row;
            for (int32_t X = 0; X < C.Width; ++X) {
                int32_t Col = 0;
                while (X >= Cols[Col + 1])
                    ++Col;
                Wrong += Target.B->Row(Y)[X] != static_cast<uint32_t>(Loads[Row * K + Col] + 1);
            }
        }
        EXPECT_EQ(Wrong, 0);
    }
}

TEST_F(FrameLoader, AFrameCountThatIsNoGridIsAnInternalError)
{
    for (int32_t Count : {3, 8}) {
        TearDown();
        SetUp();
        TFrameLoader& L = FixedCountLoader(30, Count);
        TOwnedBitmap Target(100, 100);
        try {
            L.LoadFrame(*Target.B);
            ADD_FAILURE() << Count << " pictures raised nothing";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), "wrong picperscreen");
        }
    }
}

TEST_F(FrameLoader, AnEmptyListShowsNoPicturesSelectedOnBlack)
{
    TState& S = NewState();
    TFrameLoader& L = MakeLoader(S);
    // The fill is not black, so black pixels afterwards prove that the loader cleared the old
    // picture for its message.
    TOwnedBitmap Target(64, 48, 0x123456);
    L.LoadFrame(*Target.B);
    EXPECT_EQ(L.PicturesPerScreen, 1);
    EXPECT_EQ(Target.B->Props.PicturesInFrame, 1);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].Text, "No pictures selected");
    EXPECT_EQ(Drawn()[0].Mode, TextMessage);
    EXPECT_EQ(Drawn()[0].Color, 0x0000FFu);  // red as a GDI colour
    for (uint32_t P : Target.Pixels)
        ASSERT_EQ(P, 0u);
}

// How many pictures one call tries before it gives up, by what they are.
TEST_F(FrameLoader, RetriesAreCountedAgainstTheListSize)
{
    struct TCase {
        const char* Name;
        int32_t Pictures;
        std::map<int32_t, TOutcome> Outcomes;
        TOutcome Default;
        size_t Tries;
        const char* Message;  // null: a picture was shown
    };
    // If all pictures fail alike, the call gives up after list size + 2 tries: 3 pictures give 5,
    // 10 give 12. In the mixed cases the order matters as well. With two pictures, one of each
    // kind, a filtered first picture leads to 5 tries and an unreadable first one to 4. With one
    // filtered among four, eight tries go twice round the list and meet 6 unreadable pictures,
    // which is 4 + 2.
    const TCase Cases[] = {
        {"3 unreadable", 3, {}, TOutcome::Unreadable, 5, "Can't read pictures"},
        {"10 filtered", 10, {}, TOutcome::Filtered, 12, "All pictures are filtered, check filter settings"},
        {"2 bad, then good", 5, {{0, TOutcome::Unreadable}, {1, TOutcome::Filtered}}, TOutcome::Loaded, 3, nullptr},
        // Mixed failures: the count that runs out first decides the message.
        {"filtered, then unreadable", 2, {{0, TOutcome::Filtered}}, TOutcome::Unreadable, 5,
         "All pictures are filtered, check filter settings"},
        {"one filtered among unreadable", 4, {{0, TOutcome::Filtered}}, TOutcome::Unreadable, 8,
         "Can't read pictures"},
        {"unreadable, then filtered", 2, {{0, TOutcome::Unreadable}}, TOutcome::Filtered, 4,
         "All pictures are filtered, check filter settings"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        AddPictures(C.Pictures);
        TFrameLoader& L = MakeLoader(NewState());
        Fake(L).Outcomes = C.Outcomes;
        Fake(L).Default = C.Default;
        TOwnedBitmap Target(40, 30, 0x777777);
        L.LoadFrame(*Target.B);
        EXPECT_EQ(Fake(L).Loads.size(), C.Tries);
        if (C.Message) {
            EXPECT_EQ(DrawnTexts(), std::vector<std::string>{C.Message});
            ASSERT_EQ(Drawn().size(), 1u);
            EXPECT_EQ(Drawn()[0].Mode, TextMessage);
            EXPECT_EQ(Drawn()[0].Color, 0x0000FFu);
            EXPECT_EQ(Target.Pixels[0], 0u);
        } else {
            EXPECT_TRUE(Drawn().empty());
            // The last picture tried is the one shown: 0 and 1 fail, 2 loads, and the pixel is 3.
            EXPECT_EQ(Target.Pixels[0], static_cast<uint32_t>(Fake(L).Loads.back() + 1));
        }
    }
}

TEST_F(FrameLoader, FilteredPicturesAreRecordedAsRemovedOnce)
{
    AddPictures(4);
    TFrameLoader& L = MakeLoader(NewState());
    Fake(L).Outcomes = {{1, TOutcome::Filtered}, {2, TOutcome::Filtered}};
    TOwnedBitmap Target(10, 10);
    L.LoadFrame(*Target.B);  // picture 0
    L.LoadFrame(*Target.B);  // 1 and 2 rejected, 3 shown
    EXPECT_EQ(Fake(L).Loads, (std::vector<int32_t>{0, 1, 2, 3}));
    const TListChanges& Changes = *Run->SharedFrameManager->ListChanges;
    EXPECT_TRUE(Changes.PendingFlag().load());
    ASSERT_EQ(Changes.Removed.Count(), 2);
    EXPECT_EQ(Changes.Removed.Get(0), 1);
    EXPECT_EQ(Changes.Removed.Get(1), 2);
}

// A list of one picture gives that picture back as its own replacement: the
// tries are counted as for any list, and their message ends the call.
TEST_F(FrameLoader, TheOnlyPictureFailingIsTriedByTheRetryRules)
{
    struct TCase {
        TOutcome Outcome;
        size_t Tries;
        const char* Message;
    };
    const TCase Cases[] = {
        {TOutcome::Unreadable, 3, "Can't read pictures"},
        {TOutcome::Filtered, 3, "All pictures are filtered, check filter settings"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Message);
        TearDown();
        SetUp();
        AddPictures(1);
        TFrameLoader& L = MakeLoader(NewState());
        Fake(L).Default = C.Outcome;
        TOwnedBitmap Target(10, 10, 0x777777);
        L.LoadFrame(*Target.B);
        // Picture 0 three times: list size 1 + 2, as for longer lists.
        EXPECT_EQ(Fake(L).Loads, std::vector<int32_t>(C.Tries, 0));
        EXPECT_EQ(DrawnTexts(), std::vector<std::string>{C.Message});
        EXPECT_EQ(Target.Pixels[0], 0u);
    }
}

// Browsing back, a picture that fails now is given back unchanged by the
// history: the call ends at once with "dup picture load".
TEST_F(FrameLoader, AHistoryPictureThatFailsEndsTheCallAtOnce)
{
    AddPictures(3);
    TState& S = NewState();
    TFrameLoader& L = MakeLoader(S);
    TOwnedBitmap Target(10, 10);
    for (int I = 0; I < 3; ++I) {
        L.LoadFrame(*Target.B);
        // A frame enters the history when it is recorded, so the loop does what a show does after
        // each frame. After three of them the position is behind picture 2, and going back by 2
        // leads to picture 1.
        S.FrameManager->RecordPrev(*Settings->PicList);  // shown
    }
    ASSERT_TRUE(S.FrameManager->GoBackBy(2));
    Fake(L).Default = TOutcome::Unreadable;
    Fake(L).Loads.clear();
    L.LoadFrame(*Target.B);  // the frame of picture 1 again
    // One try, where the retry rules would allow 5 for a list of three.
    EXPECT_EQ(Fake(L).Loads, std::vector<int32_t>{1});
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{"dup picture load"});
}

TEST_F(FrameLoader, AnInterruptStopsAfterTheCurrentTileAndSkipsTheRestOfTheFrame)
{
    TFrameLoader& L = FixedCountLoader(30, 25);
    Fake(L).InterruptAfterLoads = 3;
    TOwnedBitmap Target(50, 50, 0xEEEEEE);
    L.LoadFrame(*Target.B);
    EXPECT_EQ(Fake(L).Loads.size(), 3u);
    // Tiles are 10 pixels wide here, so x = 25 lies in the third tile and x = 30 is the first
    // pixel of the fourth.
    EXPECT_EQ(Target.B->Row(0)[0], 1u);
    EXPECT_EQ(Target.B->Row(0)[25], 3u);
    EXPECT_EQ(Target.B->Row(0)[30], 0xEEEEEEu);  // the fourth tile keeps the old frame
    EXPECT_EQ(Target.B->Row(49)[49], 0xEEEEEEu);
    EXPECT_EQ(Target.B->Props.PicturesInFrame, 0);
    // The next frame starts a new set of 25 rather than finishing this one.
    States[0]->SetInterrupt(false);
    Fake(L).InterruptAfterLoads = 0;
    L.LoadFrame(*Target.B);
    EXPECT_EQ(Fake(L).Loads.size(), 3u + 25u);
    // The first GetFrame used up pictures 0 to 24 although only three were loaded, so the fourth
    // load overall is picture 25.
    EXPECT_EQ(Fake(L).Loads[3], 25);
}

TEST_F(FrameLoader, AnInterruptBeforeTheFrameLoadsNothing)
{
    AddPictures(3);
    TState& S = NewState();
    TFrameLoader& L = MakeLoader(S);
    S.SetInterrupt(true);
    TOwnedBitmap Target(10, 10, 5);
    L.LoadFrame(*Target.B);
    EXPECT_TRUE(Fake(L).Loads.empty());
    EXPECT_EQ(Target.Pixels[0], 5u);
}

TEST_F(FrameLoader, CaptionsAreDrawnOverLoadedPicturesWhenTheRunAndTheSettingsAllowThem)
{
    AddPictures(4);
    TFrameLoader& L = MakeLoader(NewState());
    // The frames take picture 0, picture 1, then 2 and 3, so the unreadable one falls into the
    // first frame that may have a caption and must leave none of its own.
    Fake(L).Outcomes = {{2, TOutcome::Unreadable}};
    Global->TextPos = TGlobalSettings::TextBottom;
    Global->Textbg = true;
    Global->TextOverlay = true;
    Global->Font.Height = 27;
    Global->FontColor = MakeColorRef(1, 2, 3);
    TOwnedBitmap Target(10, 10);

    Global->ShowFileName = true;
    L.LoadFrame(*Target.B);  // captions not allowed in this run
    Run->CaptionsAllowed = true;
    Global->ShowFileName = false;
    L.LoadFrame(*Target.B);  // the F key turned them off
    EXPECT_TRUE(Drawn().empty());

    Global->ShowFileName = true;
    L.LoadFrame(*Target.B);  // picture 2 unreadable, picture 3 shown
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].Text, "caption 3");
    // 3 is the bottom position; the background and overlay options add 0x100 and 0x200 between
    // them. With both off, the top position below gives a plain 1.
    EXPECT_EQ(Drawn()[0].Mode, 3 + 0x100 + 0x200);
    EXPECT_EQ(Drawn()[0].Color, MakeColorRef(1, 2, 3));
    EXPECT_EQ(Drawn()[0].FontHeight, 27);
    Global->Textbg = false;
    Global->TextOverlay = false;
    Global->TextPos = TGlobalSettings::TextTop;
    L.LoadFrame(*Target.B);
    EXPECT_EQ(Drawn().back().Mode, 1);
}

TEST(Caption, FollowsThePathFolderAndExtensionOptions)
{
    struct TCase {
        const char* Name;
        bool Path, Folder, Ext;
        const char* Caption;
    };
    // Path wins over folder. Without it, folder adds just the innermost folder's name. An
    // extension is cut at the last dot of the file name alone, so a.b.jpeg gives a.b, the dot in
    // v1.2 stays, and README loses nothing.
    const TCase Cases[] = {
        {"C:\\Pics\\Trip\\beach.jpg", false, true, false, "Trip\\beach"},
        {"C:\\Pics\\Trip\\beach.jpg", false, true, true, "Trip\\beach.jpg"},
        {"C:\\Pics\\Trip\\beach.jpg", false, false, false, "beach"},
        {"C:\\Pics\\Trip\\beach.jpg", true, false, false, "C:\\Pics\\Trip\\beach"},
        {"C:\\Pics\\Trip\\beach.jpg", true, true, true, "C:\\Pics\\Trip\\beach.jpg"},
        {"C:\\beach.jpg", false, true, false, "beach"},  // a drive's root has no folder name
        {"C:\\Pics\\Trip\\README", false, true, false, "Trip\\README"},
        {"C:\\Pics\\v1.2\\a.b.jpeg", false, true, false, "v1.2\\a.b"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(CaptionText(C.Name, C.Path, C.Folder, C.Ext), C.Caption)
            << C.Name << " " << C.Path << C.Folder << C.Ext;
}

TEST_F(FrameLoader, TheFirstScreenCreatesTheShowsPictureOrderAndTheOthersShareIt)
{
    AddPictures(6);
    Run->ShowCount = 2;
    std::atomic<bool> Stop{false};
    TShowSyncronizer Sync(true, Stop, [](uint32_t, int32_t) {});
    // The synchroniser is in the run before the first loader is made, as that is when the shared
    // order is connected to it.
    Run->Syncronizer = &Sync;
    TState& A = NewState(0);
    TState& B = NewState(1);
    MakeLoader(A);
    MakeLoader(B);
    ASSERT_TRUE(Run->SharedFrameManager);
    EXPECT_EQ(A.GlobalFrameManager, Run->SharedFrameManager.get());
    EXPECT_EQ(B.GlobalFrameManager, Run->SharedFrameManager.get());
    ASSERT_TRUE(A.FrameManager && B.FrameManager);
    EXPECT_NE(A.FrameManager.get(), B.FrameManager.get());
    EXPECT_EQ(Run->SharedFrameManager->LastScreenManager, 1);
    EXPECT_TRUE(Run->SharedFrameManager->Synchronized);  // allmon with two screens
    EXPECT_FALSE(A.InSection);
    // The synchroniser watches the order's change recorder.
    EXPECT_FALSE(Sync.CallbackPending());
    Run->SharedFrameManager->ListChanges->AddRemoved(4);
    EXPECT_TRUE(Sync.CallbackPending());
}

TEST_F(FrameLoader, ThePictureOrderFollowsTheSettings)
{
    struct TCase {
        int32_t Shows;
        bool AllMon;
        bool Synchronized;
    };
    // Synchronized needs both more than one show and allmon. Shows differs from the 4 in
    // Settings->Screens in each case, so the checks below tell NumScreens, which comes from the
    // run, from Layout.Screens, which comes from the settings.
    for (const TCase& C : {TCase{1, true, false}, TCase{2, false, false}, TCase{3, true, true}}) {
        TearDown();
        SetUp();
        AddPictures(5);
        Run->ShowCount = C.Shows;
        Global->allmon = C.AllMon;
        Settings->Screens = 4;
        Settings->DisplayOrder = TAbstractGlobalFrameManager::Reverse;
        MakeLoader(NewState());
        const TGlobalFrameManager& O = *Run->SharedFrameManager;
        EXPECT_EQ(O.Synchronized, C.Synchronized);
        EXPECT_EQ(O.NumScreens, C.Shows);
        EXPECT_EQ(O.PictureCount, 5);
        EXPECT_EQ(O.DisplayOrder, TAbstractGlobalFrameManager::Reverse);
        EXPECT_EQ(O.Layout.Screens, 4);
        EXPECT_TRUE(O.ListChanges);
    }
}

namespace {
int DialogCalls = 0;
void DialogHandler(TListChanges&) { ++DialogCalls; }
}  // namespace

TEST_F(FrameLoader, AShowFromTheDialogTellsTheDialogOfRemovals)
{
    AddPictures(3);
    DialogListChangesHook = DialogHandler;
    Run->FromDialog = true;
    MakeLoader(NewState());
    // The hook is cleared before the callback runs: the order must have taken the handler when the
    // loader was made. The counter is reset here too, so it counts just the call made below.
    DialogListChangesHook = nullptr;
    DialogCalls = 0;
    ASSERT_TRUE(Run->SharedFrameManager->RemapCallback);
    Run->SharedFrameManager->RemapCallback(*Run->SharedFrameManager->ListChanges);
    EXPECT_EQ(DialogCalls, 1);
}
