/*
 * Checks how removed pictures are recorded, mapped to new indices and carried into a manager's
 * picture order. AddRemoved collects old indices, BuildMap turns them into a table from old to new
 * index, and ApplyListChanges uses it to renumber the order and the waiting frames. The picture
 * list itself is filtered after that, and Clear ends the change. The tests compare file names
 * where they can, since a picture keeps its name while its index moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "model/GlobalFrameManager.h"
#include "model/ListChanges.h"
#include "services/Clock.h"
#include "tests/model/LogCapture.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using GM = TAbstractGlobalFrameManager;

// Copies the recorded indices in their present order, which is the order of recording until
// BuildMap sorts them.
std::vector<int32_t> Removed(const TListChanges& C)
{
    std::vector<int32_t> V;
    for (int32_t I = 0; I < C.Removed.Count(); ++I)
        V.push_back(C.Removed.Get(I));
    return V;
}

TEST(ListChanges, MapShiftsKeptPicturesDown)
{
    TPicList L;
    FillPictures(L, 6);
    TListChanges C(L);
    C.AddRemoved(3);
    C.AddRemoved(1);
    // Recording 3 a second time adds nothing.
    C.AddRemoved(3);
    EXPECT_TRUE(C.Pending);
    EXPECT_EQ(Removed(C), (std::vector<int32_t>{3, 1}));
    C.BuildMap();
    EXPECT_EQ(Removed(C), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(C.MapLength, 6);
    // A kept picture moves down by the number of removed ones before it: with 1 and 3 gone, 2
    // becomes 1 and 5 becomes 3. Removed pictures map to -1.
    EXPECT_EQ(C.Map, (std::vector<int32_t>{0, -1, 1, -1, 2, 3}));
    // Indices outside the map, such as 6 in a list of six, also give -1.
    const std::pair<int32_t, int32_t> Lookups[] = {{0, 0}, {2, 1}, {5, 3}, {3, -1}, {6, -1}, {-1, -1}, {1000, -1}};
    for (const auto& P : Lookups)
        EXPECT_EQ(C.NewIndex(P.first), P.second) << P.first;
    C.Clear();
    EXPECT_FALSE(C.Pending);
    EXPECT_EQ(C.Removed.Count(), 0);
    EXPECT_EQ(C.MapLength, 0);
    EXPECT_TRUE(C.Map.empty());
}

TEST(ListChanges, NothingRecordedBuildsNoMap)
{
    TPicList L;
    FillPictures(L, 6);
    TListChanges C(L);
    C.BuildMap();
    EXPECT_EQ(C.MapLength, 0);
    EXPECT_FALSE(C.Pending);
    // Without a map NewIndex gives -1 and not the old index, so its answer says something about a
    // picture only after BuildMap has had removals to work on.
    EXPECT_EQ(C.NewIndex(0), -1);
}

TEST(ListChanges, RecordsFromManyThreadsOnce)
{
    TPicList L;
    FillPictures(L, 400);
    TListChanges C(L);
    std::vector<std::thread> T;
    // Four threads record the same indices 0, 3, ... 399 at once. Each must be kept once, which
    // makes 399 / 3 + 1 = 134.
    for (int K = 0; K < 4; ++K)
        T.emplace_back([&] {
            for (int32_t I = 0; I < 400; I += 3)
                C.AddRemoved(I);
        });
    for (auto& Th : T)
        Th.join();
    std::vector<int32_t> R = Removed(C);
    std::sort(R.begin(), R.end());
    ASSERT_EQ(R.size(), 134u);
    for (size_t I = 0; I < R.size(); ++I)
        EXPECT_EQ(R[I], static_cast<int32_t>(I * 3));
}

TEST(ListChanges, AMapLeftBuiltIsLoggedAtTheEnd)
{
    TPicList L;
    FillPictures(L, 3);
    TLogCapture Log;
    {
        // The inner block destroys the changes while the capture still lives. Clear was not called
        // after BuildMap, and the destructor reports that.
        TListChanges C(L);
        C.AddRemoved(1);
        C.BuildMap();
    }
    EXPECT_TRUE(Log.Has("shnotfin"));
}

// The picture order after removals: 20 pictures, pictures 2, 5 and 6 leave.
class OrderRemoval : public ::testing::Test {
protected:
    // Appends 20 pictures to L, so a test that calls this again must clear L first.
    void Make(int32_t Order, int32_t Screens = 1)
    {
        FillPictures(L, 20);
        TFrameLayout Layout;
        Layout.Screens = 1;
        Layout.RandomScreens[0] = 1;
        M = std::make_unique<TGlobalFrameManager>(nullptr, Screens, 20, Order, Layout);
        M->CreateListChanges(L);
    }
    // Carries out a whole removal in the order it needs: the map must be built before the order is
    // renumbered, and Clear comes last because FilterOutList still reads the recorded indices.
    void Remove(const std::vector<int32_t>& Indices)
    {
        for (int32_t I : Indices)
            M->ListChanges->AddRemoved(I);
        M->ListChanges->BuildMap();
        M->ApplyListChanges();
        L.FilterOutList(M->ListChanges->Removed);
        M->ListChanges->Clear();
    }
    // Declared before M and so destroyed after it, because M's list changes are made over this
    // list.
    TPicList L;
    std::unique_ptr<TGlobalFrameManager> M;
};

TEST_F(OrderRemoval, SequentialGoesOnAfterTheSamePicture)
{
    Make(GM::Sequential);
    for (int I = 0; I < 8; ++I)
        M->NextIndex();
    // Sets Prev apart from Current (7), so that the test can tell the two renumberings apart: 7
    // loses three predecessors and becomes 4, while 4 loses only picture 2 and becomes 3.
    M->SetPrev(0, 4, L);
    Remove({2, 5, 6});
    EXPECT_EQ(M->PictureCount, 17);
    EXPECT_EQ(M->Current, 4);  // picture 7 is now index 4
    EXPECT_EQ(M->Prev, 3);
    EXPECT_EQ(L.FileName(M->NextIndex()), "C:\\p\\8.jpg");
}

TEST_F(OrderRemoval, SequentialRestartsWhenTheCurrentPictureLeft)
{
    Make(GM::Sequential);
    for (int I = 0; I < 6; ++I)
        M->NextIndex();
    Remove({5});
    // With the current picture gone there is no place to go on from, and the order begins again at
    // 0.
    EXPECT_EQ(M->Current, -1);
    EXPECT_EQ(M->NextIndex(), 0);
}

// Whether the last pick stays or leaves, the rest of the pass shows exactly
// the pictures not yet shown, each once.
TEST_F(OrderRemoval, RandomPassShowsEveryRemainingPictureOnce)
{
    for (int32_t Case = 0; Case < 3; ++Case) {
        L.Clear();
        RandomSeed(100 + static_cast<uint64_t>(Case));
        Make(GM::Random);
        std::vector<std::string> Shown;
        for (int I = 0; I < 8; ++I)
            Shown.push_back(L.FileName(M->NextIndex()));
        // Case 0: the last pick leaves; 1: an earlier pick and an unshown one; 2: only unshown ones.
        std::vector<int32_t> Gone;
        // RandPos is the position of the last pick. After eight picks the entries from position 8
        // on are not yet shown, which is why 15 and 17 serve as unshown pictures and 2 as an
        // earlier pick.
        const int32_t LastPick = M->RandList[static_cast<size_t>(M->RandPos)];
        const int32_t Unshown = M->RandList[15];
        if (Case == 0)
            Gone = {LastPick, Unshown};
        else if (Case == 1)
            Gone = {M->RandList[2], Unshown};
        else
            Gone = {Unshown, M->RandList[17]};
        std::sort(Gone.begin(), Gone.end());
        // Kept by name, because the indices shift when Gone is removed.
        std::set<std::string> Left;
        for (int32_t I = 0; I < 20; ++I) {
            const std::string N = L.FileName(I);
            if (std::find(Shown.begin(), Shown.end(), N) == Shown.end() &&
                std::find(Gone.begin(), Gone.end(), I) == Gone.end())
                Left.insert(N);
        }
        Remove(Gone);
        ASSERT_EQ(M->PictureCount, 18);
        EXPECT_NO_THROW(M->CheckRandomList());
        // A multiset, so that a picture shown twice would make the comparison fail.
        std::multiset<std::string> Rest;
        for (int32_t I = M->RandPos + 1; I < M->PictureCount; ++I)
            Rest.insert(L.FileName(M->NextIndex()));
        EXPECT_EQ(Rest, std::multiset<std::string>(Left.begin(), Left.end())) << Case;
        // And the next pass is a whole permutation again.
        std::set<int32_t> Pass;
        for (int32_t I = 0; I < 18; ++I)
            Pass.insert(M->NextIndex());
        EXPECT_EQ(Pass.size(), 18u);
    }
}

TEST_F(OrderRemoval, AnUnknownRemovedPictureIsAnError)
{
    Make(GM::Random);
    M->NextIndex();
    // Index 25 doesn't exist among 20 pictures. Recording and mapping it raise no error; only
    // applying it to the order does.
    M->ListChanges->AddRemoved(25);
    M->ListChanges->BuildMap();
    EXPECT_EQ(ErrorOf([&] { M->ApplyListChanges(); }), "wrongshc");
    // Ends the change, as a map still built at destruction would be logged as "shnotfin".
    M->ListChanges->Clear();
}

TEST_F(OrderRemoval, SynchronizedSetMustBeUsedUp)
{
    Make(GM::Sequential, 2);
    M->Synchronized = true;
    TScreenFrame F;
    M->GetFrame(0, F);
    M->ListChanges->AddRemoved(0);
    M->ListChanges->BuildMap();
    // Screen 1 has not taken its frame of the current set, and a set in that state is refused. All
    // screens must have taken or put back their frames before the changes are applied.
    EXPECT_EQ(ErrorOf([&] { M->ApplyListChanges(); }), "errnu");
    M->ListChanges->Clear();
}

// A frame waiting in the put-back queue is renumbered, and a removed picture
// in it is replaced by a fresh one.
TEST_F(OrderRemoval, WaitingFramesAreRenumbered)
{
    FillPictures(L, 20);
    TFrameLayout Layout;
    Layout.Screens = 4;
    M = std::make_unique<TGlobalFrameManager>(nullptr, 2, 20, GM::Sequential, Layout);
    M->CreateListChanges(L);
    M->Synchronized = true;
    TScreenFrame F;
    M->GetFrame(0, F);  // 0..3
    M->PutBack(1);      // 4..7 waits
    // The order stood at picture 7, which becomes index 6, so the place of picture 5 is filled
    // from index 7, the old picture 8. Picture 9 is gone too, and the following frame starts at
    // index 8, the old picture 10.
    Remove({5, 9});
    ASSERT_EQ(M->LastPutBack, 0);
    const TScreenFrame& Q = M->PutBackQueue[0];
    // 4, 6, 7 become 4, 5, 6; the fourth place takes the next of the order.
    EXPECT_EQ(std::vector<int32_t>(Q.Pictures, Q.Pictures + 4), (std::vector<int32_t>{4, 5, 6, 7}));
    EXPECT_EQ(L.FileName(Q.Pictures[3]), "C:\\p\\8.jpg");
    // The next set shows the waiting frame, then the order goes on after it.
    M->GetFrame(1, F);
    EXPECT_EQ(L.FileName(F.Pictures[0]), "C:\\p\\10.jpg");
    M->GetFrame(0, F);
    EXPECT_EQ(F.Pictures[0], 4);
}

}  // namespace
