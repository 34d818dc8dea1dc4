/*
 * Checks how a frame manager picks picture indices, where it starts and how it deals frames to
 * several screens. NextIndex moves Current through a sequential, reverse or random order, and
 * GetFrame fills a frame with as many picks as the layout asks for. Start sets Current, Prev and
 * PrevName from a stored value or at random, SetPrev moves Prev on, and SavePrev writes it to the
 * store. With Synchronized set, the screens share one set of frames, and a screen takes or puts
 * back its frame once per set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "model/GlobalFrameManager.h"
#include "services/Clock.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using GM = TAbstractGlobalFrameManager;

// A fixed layout of one picture, so one frame uses up one pick. RandomScreens[0] needs a valid
// value even though Screens is fixed: Screens 1 with a first byte of 0 fails with "errframe3".
TFrameLayout OnePicture()
{
    TFrameLayout L;
    L.Screens = 1;
    L.RandomScreens[0] = 1;
    return L;
}

TEST(PictureOrder, SequentialAndReverseWrapAround)
{
    struct Case {
        int32_t Order;
        std::vector<int32_t> Expected;
    };
    // Three pictures. The first pick is an end of the list, 0 going forward and 2 going backward,
    // and the pick after the other end wraps round.
    const Case Cases[] = {{GM::Sequential, {0, 1, 2, 0, 1}}, {GM::Reverse, {2, 1, 0, 2}}};
    for (const Case& C : Cases) {
        TGlobalFrameManager M(nullptr, 1, 3, C.Order, OnePicture());
        std::vector<int32_t> Got;
        for (size_t I = 0; I < C.Expected.size(); ++I)
            Got.push_back(M.NextIndex());
        EXPECT_EQ(Got, C.Expected) << C.Order;
        EXPECT_EQ(M.Current, C.Expected.back());
    }
}

// Every pass shows every picture once, and a picture comes back no sooner than
// 21 picks after its last showing (n div 3 + 1 picks for short lists).
TEST(PictureOrder, RandomPassesArePermutationsWithAMinimumGap)
{
    struct Case {
        int32_t Pictures, MinGap;
    };
    // The gap is the smaller of 21 and n div 3 + 1. 61 is the shortest list to reach 21 (61 div 3
    // = 20, plus 1), 64 would give 22 and is capped, 30 gives 11 and 5 gives 2.
    const Case Cases[] = {{100, 21}, {61, 21}, {64, 21}, {30, 11}, {5, 2}, {1, 1}};
    for (const Case& C : Cases) {
        RandomSeed(static_cast<uint64_t>(C.Pictures) * 7919);
        TGlobalFrameManager M(nullptr, 1, C.Pictures, GM::Random, OnePicture());
        // Far enough back that a first showing counts as a gap of at least 1000 and can't become
        // the smallest one.
        std::vector<int32_t> LastSeen(static_cast<size_t>(C.Pictures), -1000);
        int32_t SmallestGap = 1 << 30;
        for (int32_t Pass = 0; Pass < 40; ++Pass) {
            std::vector<int32_t> Picks;
            for (int32_t I = 0; I < C.Pictures; ++I) {
                const int32_t P = M.NextIndex();
                ASSERT_GE(P, 0);
                ASSERT_LT(P, C.Pictures);
                // Counts picks across passes, so gaps over a pass boundary are measured too: with
                // 100 pictures, one shown last in pass 0 (T = 99) may return at T = 120 at the
                // earliest, the 21st pick of pass 1.
                const int32_t T = Pass * C.Pictures + I;
                SmallestGap = std::min(SmallestGap, T - LastSeen[static_cast<size_t>(P)]);
                LastSeen[static_cast<size_t>(P)] = T;
                Picks.push_back(P);
            }
            // The list holds the pass's pictures in the order shown.
            EXPECT_TRUE(std::equal(Picks.begin(), Picks.end(), M.RandList.begin())) << C.Pictures;
            // Once sorted, a pass without repeats or omissions reads 0, 1, 2 and so on.
            std::sort(Picks.begin(), Picks.end());
            for (int32_t I = 0; I < C.Pictures; ++I)
                ASSERT_EQ(Picks[static_cast<size_t>(I)], I) << C.Pictures << " pass " << Pass;
        }
        EXPECT_GE(SmallestGap, C.MinGap) << C.Pictures;
        EXPECT_NO_THROW(M.CheckRandomList());
    }
}

TEST(PictureOrder, TheFirstPassKeepsTheLastIndicesOutOfItsFirstPicks)
{
    // With 100 pictures the minimum gap also holds at the very start, as if 80 to 99 had just been
    // shown in that order: the first pick is below 80, the second below 81, the fifth below 84.
    for (uint64_t Seed = 1; Seed <= 50; ++Seed) {
        RandomSeed(Seed);
        TGlobalFrameManager M(nullptr, 1, 100, GM::Random, OnePicture());
        for (int32_t I = 0; I < 5; ++I)
            EXPECT_LT(M.NextIndex(), 80 + I) << Seed;
    }
}

TEST(PictureOrder, CheckRandomListFindsDamage)
{
    TGlobalFrameManager M(nullptr, 1, 10, GM::Random, OnePicture());
    M.NextIndex();
    EXPECT_NO_THROW(M.CheckRandomList());
    // Now one index is in the list twice and another is gone, while the length still fits.
    M.RandList[3] = M.RandList[4];
    EXPECT_EQ(ErrorOf([&] { M.CheckRandomList(); }), "wrong randlist");
    // The list keeps its ten entries and its duplicate, so "wrong size" shows that the length is
    // compared before the contents.
    M.PictureCount = 9;
    EXPECT_EQ(ErrorOf([&] { M.CheckRandomList(); }), "wrong size");
}

TEST(PictureOrder, LayoutsAreValidatedWhenTheManagerIsMade)
{
    struct Case {
        int32_t Screens, Last;
        std::vector<uint8_t> Bytes;
        const char* Error;
    };
    // Screens 0 means a choice among RandomScreens[0] to RandomScreens[RandomScreensLast]. A zero
    // inside that range is an error, as in {4, 0} with last index 1, but one behind it is not
    // looked at, as in {4, 25, 0}. The last index may go up to 4.
    const Case Cases[] = {
        {2, 0, {1}, "errframe 2"},       {-1, 0, {1}, "errframe -1"},     {0, 5, {1}, "errframe2 5"},
        {0, -1, {1}, "errframe2 -1"},    {0, 1, {4, 0}, "errframe3"},    {0, 0, {3}, "errframe3"},
        {1, 0, {0}, "errframe3"},        {0, 1, {4, 25, 0}, "(none)"},    {25, 4, {1, 4, 9, 16, 25}, "(none)"},
    };
    for (const Case& C : Cases) {
        TFrameLayout L;
        L.Screens = C.Screens;
        L.RandomScreensLast = C.Last;
        std::copy(C.Bytes.begin(), C.Bytes.end(), L.RandomScreens);
        EXPECT_EQ(ErrorOf([&] { TGlobalFrameManager M(nullptr, 1, 5, GM::Sequential, L); }), C.Error)
            << C.Screens << " " << C.Last;
    }
}

TEST(PictureOrder, LayoutChoice)
{
    struct Case {
        const char* What;
        int32_t Screens;
        std::vector<uint8_t> Bytes;
        bool Often;
        std::map<int32_t, std::pair<int, int>> Share;  // layout: range of counts in 1000 frames
    };
    // A fixed Screens value wins over the bytes. With Random1often the first of three layouts
    // should come about 800 times in 1000 and the others about 100 times each; without it two
    // layouts share the frames evenly, about 500 each.
    const std::vector<Case> Cases = {
        {"fixed", 9, {1, 4}, true, {{9, {1000, 1000}}}},
        {"single random byte", 0, {4}, true, {{4, {1000, 1000}}}},
        {"single byte, not often", 0, {16}, false, {{16, {1000, 1000}}}},
        {"first more often", 0, {1, 9, 16}, true, {{1, {740, 860}}, {9, {50, 150}}, {16, {50, 150}}}},
        {"even", 0, {1, 25}, false, {{1, {420, 580}}, {25, {420, 580}}}},
    };
    RandomSeed(42);
    for (const Case& C : Cases) {
        TFrameLayout L;
        L.Screens = C.Screens;
        L.RandomScreensLast = static_cast<int32_t>(C.Bytes.size()) - 1;
        std::copy(C.Bytes.begin(), C.Bytes.end(), L.RandomScreens);
        L.Random1often = C.Often;
        TGlobalFrameManager M(nullptr, 1, 1000, GM::Sequential, L);
        std::map<int32_t, int> Seen;
        // Runs on across frames: whatever layout is drawn, a frame begins with the picture after
        // the last one of the frame before, modulo 1000.
        int32_t Expected = 0;
        for (int I = 0; I < 1000; ++I) {
            TScreenFrame F;
            M.GetFrame(0, F);
            ++Seen[F.Count];
            for (int32_t P = 0; P < F.Count; ++P)
                ASSERT_EQ(F.Pictures[P], Expected++ % 1000) << C.What;
        }
        for (const auto& S : Seen) {
            // Must stop the test for an unlisted layout, because at() below would throw on it.
            ASSERT_TRUE(C.Share.count(S.first)) << C.What << " gave " << S.first;
            EXPECT_GE(S.second, C.Share.at(S.first).first) << C.What << " " << S.first;
            EXPECT_LE(S.second, C.Share.at(S.first).second) << C.What << " " << S.first;
        }
    }
}

class StartPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillPictures(L, 10);
        // Picture 9 has the name of picture 3 as well.
        TNameList& Files = L.GetItemPtr(1)->Files;
        Files.replace(Files.size() - 1, "C:\\p\\3.jpg");
    }
    // Starts a sequential manager from the stored value Prev, with nullptr standing for no stored
    // value, and returns the index it starts at. Prev and PrevName must agree with Current, also
    // when nothing was found (-1 and an empty name).
    int32_t StartFrom(const char* Prev)
    {
        TMemoryStore S;
        if (Prev)
            S.Values["Prev"] = Prev;
        TGlobalFrameManager M(&S, 1, L.Count(), GM::Sequential, OnePicture());
        M.Start(L, false, true);
        EXPECT_EQ(M.Prev, M.Current);
        EXPECT_EQ(M.PrevName, M.Current >= 0 ? L.FileName(M.Current) : "");
        return M.Current;
    }
    TPicList L;
};

TEST_F(StartPicture, FromPrevious)
{
    struct Case {
        const char* Prev;
        int32_t Expected;
    };
    // The value is an index, a question mark and a file name. The index counts only if its picture
    // has that name; otherwise the name alone is searched for. So "7?C:\p\3.jpg" gives 9, the
    // later of the two pictures with that name, while "3?C:\p\3.jpg" stays at 3.
    const Case Cases[] = {
        {"7?C:\\p\\7.jpg", 7},     {"7?c:\\P\\7.JPG", 7},  // the index's own name, in any case
        {"7?C:\\p\\3.jpg", 9},     // another name: the last exact match
        {"3?C:\\p\\3.jpg", 3},     {"x?C:\\p\\5.jpg", 5},  {"99?C:\\p\\5.jpg", 5},
        {"2?c:\\p\\5.jpg", -1},    // no exact match elsewhere
        {"7", -1},                 {"", -1},               {nullptr, -1},
        {"?C:\\p\\4.jpg", 4},      {"4?C:\\p\\4.jpg?x", -1},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(StartFrom(C.Prev), C.Expected) << (C.Prev ? C.Prev : "(missing)");
}

TEST_F(StartPicture, FromRandomAndTheFollowingPicture)
{
    RandomSeed(5);
    std::set<int32_t> Starts;
    // 200 draws from ten pictures make it practically certain that each one comes up as a start.
    for (int I = 0; I < 200; ++I) {
        TGlobalFrameManager M(nullptr, 1, L.Count(), GM::Sequential, OnePicture());
        M.Start(L, true, true);
        ASSERT_GE(M.Current, 0);
        ASSERT_LT(M.Current, 10);
        EXPECT_EQ(M.PrevName, L.FileName(M.Current));
        Starts.insert(M.Current);
        const int32_t First = M.Current;
        // The order goes on behind the random start, so a start at 9 is followed by 0.
        EXPECT_EQ(M.NextIndex(), (First + 1) % 10);
    }
    EXPECT_EQ(Starts.size(), 10u);

    TPicList Empty;
    TGlobalFrameManager M(nullptr, 1, 0, GM::Sequential, OnePicture());
    M.Start(Empty, true, false);
    EXPECT_EQ(M.Current, -1);
    EXPECT_EQ(M.Prev, -1);
    EXPECT_TRUE(M.PrevName.empty());
}

TEST_F(StartPicture, SavePrevWritesOnlyAPictureToRemember)
{
    TMemoryStore S;
    TGlobalFrameManager None(&S, 1, L.Count(), GM::Sequential, OnePicture());
    None.Start(L, false, false);
    None.SavePrev();
    EXPECT_EQ(S.Writes, 0);

    S.Values["Prev"] = "4?C:\\p\\4.jpg";
    TGlobalFrameManager Started(&S, 1, L.Count(), GM::Sequential, OnePicture());
    Started.Start(L, false, true);
    // Emptied so that the value found below can only come from SavePrev.
    S.Values.clear();
    Started.SavePrev();
    EXPECT_EQ(S.Values["Prev"], "4?C:\\p\\4.jpg");

    // Indices 10 and -1 lie outside the list and leave Prev at 6.
    Started.SetPrev(0, 6, L);
    Started.SetPrev(0, 10, L);  // no such picture
    Started.SetPrev(0, -1, L);
    Started.SavePrev();
    EXPECT_EQ(S.Values["Prev"], "6?C:\\p\\6.jpg");
}

TEST_F(StartPicture, SynchronizedScreensLeavePrevToTheLastScreen)
{
    // Three screens showing one step together: the calls for screens 0 and 1 change nothing, and
    // only screen 2, the last, moves Prev.
    TGlobalFrameManager M(nullptr, 3, L.Count(), GM::Sequential, OnePicture());
    M.Synchronized = true;
    M.SetPrev(0, 1, L);
    M.SetPrev(1, 2, L);
    EXPECT_EQ(M.Prev, -1);
    M.SetPrev(2, 5, L);
    EXPECT_EQ(M.Prev, 5);
    EXPECT_EQ(M.PrevName, "C:\\p\\5.jpg");
}

TEST(FrameSets, ScreensOfOneStepGetConsecutiveFrames)
{
    TGlobalFrameManager M(nullptr, 2, 100, GM::Sequential, OnePicture());
    M.Synchronized = true;
    TScreenFrame A, B;
    // Frames go by screen number and not by who asks first, so screen 1 gets picture 1 and leaves
    // 0 for screen 0.
    M.GetFrame(1, B);  // the later screen asks first
    M.GetFrame(0, A);
    EXPECT_EQ(A.Pictures[0], 0);
    EXPECT_EQ(B.Pictures[0], 1);
    M.GetFrame(0, A);
    EXPECT_EQ(ErrorOf([&] { M.GetFrame(0, A); }), "Frame already used");  // screen 1 has not asked yet
    M.GetFrame(1, B);
    // Still 2: the refused call left the frame as it was.
    EXPECT_EQ(A.Pictures[0], 2);
    EXPECT_EQ(B.Pictures[0], 3);
}

TEST(FrameSets, PutBackShowsTheFrameInALaterSet)
{
    TGlobalFrameManager M(nullptr, 2, 100, GM::Sequential, OnePicture());
    M.Synchronized = true;
    TScreenFrame A, B;
    M.PutBack(1);  // screen 1 keeps its picture: frame 1 waits
    EXPECT_EQ(ErrorOf([&] { M.PutBack(1); }), "alreadyused");
    M.GetFrame(0, A);
    EXPECT_EQ(A.Pictures[0], 0);
    // The first set is used up, since screen 0 took its frame and screen 1 put its own back. The
    // new set begins with the waiting frame 1, which goes to screen 0, and only then draws picture
    // 2.
    M.GetFrame(0, A);
    M.GetFrame(1, B);
    EXPECT_EQ(A.Pictures[0], 1);
    EXPECT_EQ(B.Pictures[0], 2);
}

// Eleven screens may all keep their picture in one step.
TEST(FrameSets, TheQueueHoldsAFramePerScreen)
{
    TGlobalFrameManager M(nullptr, 11, 1000, GM::Sequential, OnePicture());
    M.Synchronized = true;
    for (int32_t S = 10; S >= 0; --S)
        M.PutBack(S);
    // The index of the last waiting frame, so 10 means eleven frames and -1 an empty queue.
    EXPECT_EQ(M.LastPutBack, 10);
    for (int32_t S = 0; S < 11; ++S) {
        TScreenFrame F;
        M.GetFrame(S, F);
        // The frames went in from screen 10 down to 0, yet come out in the order of the pictures.
        EXPECT_EQ(F.Pictures[0], S);
    }
    EXPECT_EQ(M.LastPutBack, -1);
}

TEST(FrameSets, WithoutSynchronizationPutBackDoesNothing)
{
    TGlobalFrameManager M(nullptr, 2, 100, GM::Sequential, OnePicture());
    TScreenFrame A;
    M.GetFrame(0, A);
    // Unsynchronized screens have no shared set, so putting back twice is no error and the next
    // frame is simply the next picture.
    M.PutBack(0);
    M.PutBack(0);
    M.GetFrame(0, A);
    EXPECT_EQ(A.Pictures[0], 1);
    EXPECT_EQ(M.LastPutBack, -1);
}

// Screens taking frames at once get every picture of the order exactly once.
TEST(FrameSets, ConcurrentScreensShareTheOrder)
{
    const int32_t Screens = 3, PerScreen = 2000;
    TFrameLayout L = OnePicture();
    L.Screens = 4;
    // A round takes a frame of four and one single pick, five pictures in all. The count is
    // exactly what the threads use up, 3 * 2000 * 5 = 30000, so the order never wraps and a
    // picture seen twice is an error.
    TGlobalFrameManager M(nullptr, Screens, Screens * PerScreen * 5, GM::Sequential, L);
    std::vector<std::vector<int32_t>> Got(Screens);
    std::vector<std::thread> T;
    // S is captured by value because the loop changes it while the threads run. Each thread writes
    // only to its own Got[S], so the manager is the one thing they compete for.
    for (int32_t S = 0; S < Screens; ++S)
        T.emplace_back([&, S] {
            for (int32_t I = 0; I < PerScreen; ++I) {
                TScreenFrame F;
                M.GetFrame(S, F);
                Got[S].insert(Got[S].end(), F.Pictures, F.Pictures + F.Count);
                Got[S].push_back(M.NextIndexLocked());
            }
        });
    for (auto& Th : T)
        Th.join();
    std::vector<int32_t> All;
    for (const auto& G : Got)
        All.insert(All.end(), G.begin(), G.end());
    std::sort(All.begin(), All.end());
    ASSERT_EQ(All.size(), static_cast<size_t>(Screens * PerScreen * 5));
    for (size_t I = 0; I < All.size(); ++I)
        ASSERT_EQ(All[I], static_cast<int32_t>(I));
}

}  // namespace
