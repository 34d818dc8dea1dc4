#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "model/FrameManager.h"
#include "model/GlobalFrameManager.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using GM = TAbstractGlobalFrameManager;

TFrameLayout Layout(int32_t Screens)
{
    TFrameLayout L;
    L.Screens = Screens;
    return L;
}

// The frame loader's calls for one frame: its pictures, in order.
std::vector<int32_t> Load(TAbstractFrameManager& M)
{
    std::vector<int32_t> P;
    const int32_t N = M.BeginFrame();
    for (int32_t I = 0; I < N; ++I)
        P.push_back(M.NextPicture());
    return P;
}

// Loaded, then shown (the renderer's RecordPrev after the transition).
std::vector<int32_t> Show(TAbstractFrameManager& M, const TPicList& L)
{
    std::vector<int32_t> P = Load(M);
    M.RecordPrev(L);
    return P;
}

class History : public ::testing::Test {
protected:
    void SetUp() override { FillPictures(L, 1000); }
    void Make(int32_t Screens = 1, int32_t NumScreens = 1)
    {
        G = std::make_unique<TGlobalFrameManager>(nullptr, NumScreens, L.Count(), GM::Sequential, Layout(Screens));
        G->CreateListChanges(L);
        M = std::make_unique<TMoveFrameManager>(G.get(), 0);
    }
    TPicList L;
    std::unique_ptr<TGlobalFrameManager> G;
    std::unique_ptr<TMoveFrameManager> M;
};

TEST_F(History, TheFirstFrameComesFromTheOrderAndIsEntryZero)
{
    Make(4);
    EXPECT_EQ(M->Cur, -1);
    EXPECT_EQ(M->BeginFrame(), 4);
    EXPECT_EQ(M->Cur, 0);
    EXPECT_EQ(M->Newest, 0);
    EXPECT_EQ(std::vector<int32_t>(M->Ring[0].Pictures, M->Ring[0].Pictures + 4), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(M->NextPicture(), 0);
    EXPECT_EQ(ErrorOf([&] { M->BeginFrame(); }), "wronglastframe");
    M->NextPicture();
    M->NextPicture();
    M->NextPicture();
    EXPECT_EQ(ErrorOf([&] { M->NextPicture(); }), "wronglastframe2");
}

TEST_F(History, BackTwoReplaysThenGoesLive)
{
    Make();
    const auto A = Show(*M, L), B = Show(*M, L), C = Show(*M, L);
    EXPECT_EQ(M->Cur, 2);
    EXPECT_TRUE(M->GoBack(2, false));
    EXPECT_EQ(M->Cur, 0);
    EXPECT_TRUE(M->Browsing);
    EXPECT_EQ(Show(*M, L), B);
    EXPECT_EQ(Show(*M, L), C);
    EXPECT_FALSE(M->Browsing);
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{3});
    EXPECT_EQ(G->Prev, 3);
}

TEST_F(History, BackThreeWithAPreloadedFrame)
{
    Make();
    Show(*M, L);
    const auto B = Show(*M, L), C = Show(*M, L);
    Load(*M);  // D preloaded into entry 3, C on screen
    EXPECT_EQ(M->Cur, 3);
    EXPECT_TRUE(M->GoBack(3, true));
    EXPECT_EQ(M->Cur, 0);
    EXPECT_EQ(Show(*M, L), B);
    EXPECT_EQ(Show(*M, L), C);
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{3});  // D, replayed
    EXPECT_FALSE(M->Browsing);
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{4});
}

TEST_F(History, WhichStepsBackExist)
{
    Make();
    Show(*M, L);
    EXPECT_FALSE(M->CanMove(-2));
    EXPECT_TRUE(M->CanMove(-1));
    EXPECT_TRUE(M->CanMove(1));
    EXPECT_FALSE(M->CanMove(0));
    EXPECT_FALSE(M->GoBack(3, false));  // not possible: no error, still live
    EXPECT_FALSE(M->Browsing);
    EXPECT_EQ(M->Cur, 0);
}

// After 101 frames the ring wraps; stepping back reaches the oldest frame kept
// but never the newest from behind.
TEST_F(History, TheRingWrapsAndKeepsTheLast101Frames)
{
    Make();
    for (int32_t I = 0; I < 101; ++I)
        Show(*M, L);
    EXPECT_FALSE(M->Wrapped);
    EXPECT_EQ(M->Newest, 100);
    EXPECT_FALSE(M->CanMove(-102));
    EXPECT_TRUE(M->CanMove(-101));
    for (int32_t I = 101; I < 111; ++I)
        Show(*M, L);
    EXPECT_TRUE(M->Wrapped);
    EXPECT_EQ(M->Newest, 9);
    EXPECT_EQ(M->Ring[0].Pictures[0], 101);  // the 102nd frame overwrote entry 0
    EXPECT_TRUE(M->CanMove(-100));
    // Back to the oldest entry kept (entry 10): the replay starts after it.
    EXPECT_TRUE(M->GoBack(100, false));
    EXPECT_EQ(M->Cur, 10);
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{11});
    EXPECT_TRUE(M->CanMove(-1));
    EXPECT_FALSE(M->CanMove(-2));  // entry 9 holds the newest frame
    for (int32_t P = 12; P <= 110; ++P)
        ASSERT_EQ(Show(*M, L), std::vector<int32_t>{P});
    EXPECT_FALSE(M->Browsing);
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{111});
}

TEST_F(History, AFailedPictureIsReplacedLiveButNotWhileBrowsing)
{
    Make(4);
    EXPECT_EQ(M->BeginFrame(), 4);
    EXPECT_EQ(M->NextPicture(), 0);
    EXPECT_EQ(M->NextPicture(), 1);
    EXPECT_EQ(M->ReplacePicture(), 2);  // 1 failed: 2 and 3 move up, 4 comes last
    EXPECT_EQ(M->NextPicture(), 3);
    EXPECT_EQ(M->NextPicture(), 4);
    M->RecordPrev(L);
    EXPECT_EQ(std::vector<int32_t>(M->Ring[0].Pictures, M->Ring[0].Pictures + 4), (std::vector<int32_t>{0, 2, 3, 4}));
    Show(*M, L);
    Show(*M, L);
    ASSERT_TRUE(M->GoBack(2, false));
    M->BeginFrame();
    const int32_t First = M->NextPicture();
    EXPECT_EQ(M->ReplacePicture(), First);
    EXPECT_EQ(M->ReplacePicture(), First);
    EXPECT_EQ(G->Current, 12);  // nothing more taken from the order
}

TEST_F(History, RepeatFrameKeepsTheFrameOneMoreStep)
{
    Make();
    EXPECT_FALSE(M->CanRepeatFrame());
    EXPECT_EQ(ErrorOf([&] { M->RepeatFrame(); }), "emptyhistory");
    Show(*M, L);
    Show(*M, L);
    ASSERT_TRUE(M->CanRepeatFrame());
    M->RepeatFrame();
    EXPECT_EQ(M->Newest, 2);
    EXPECT_EQ(M->Ring[2].Pictures[0], 1);
    M->RecordPrev(L);
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{2});
    // Browsing, a repeat consumes the next history entry without loading it.
    ASSERT_TRUE(M->GoBack(3, false));
    EXPECT_EQ(M->Cur, 0);
    M->RepeatFrame();
    EXPECT_EQ(M->Cur, 1);
    EXPECT_TRUE(M->Browsing);
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{1});  // the repeated entry
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{2});
    EXPECT_FALSE(M->Browsing);
}

TEST_F(History, ConsistencyChecks)
{
    EXPECT_EQ(ErrorOf([] { TMoveFrameManager M(nullptr, 0); }), "noframe");
    Make(4);
    M->BeginFrame();
    EXPECT_EQ(ErrorOf([&] { M->ReplacePicture(); }), "wronglastframe4");  // nothing delivered yet
    M->NextPicture();
    EXPECT_EQ(ErrorOf([&] { M->RecordPrev(L); }), "something wrong");
    M->SkipRest();
    EXPECT_NO_THROW(M->RecordPrev(L));
    EXPECT_EQ(G->Prev, 3);
    // Eleven screens at most register.
    std::vector<std::unique_ptr<TMoveFrameManager>> More;
    for (int32_t S = 1; S < 11; ++S)
        More.push_back(std::make_unique<TMoveFrameManager>(G.get(), S));
    EXPECT_EQ(ErrorOf([&] { TMoveFrameManager Twelfth(G.get(), 0); }), "overflow");
}

// Removing pictures renumbers the history and the delivered frame; a history
// frame that showed a removed picture is not replayed.
TEST_F(History, RemovalsRenumberTheHistory)
{
    Make();
    for (int32_t I = 0; I < 6; ++I)
        Show(*M, L);  // pictures 0..5 in entries 0..5
    G->ListChanges->AddRemoved(1);
    G->ListChanges->AddRemoved(3);
    G->ApplyListChangesToManagers();
    const int32_t Expected[] = {0, -1, 1, -1, 2, 3};
    for (int32_t E = 0; E < 6; ++E)
        EXPECT_EQ(M->Ring[E].Pictures[0], Expected[E]) << E;
    EXPECT_EQ(M->Frame.Pictures[0], 3);
    EXPECT_EQ(L.Count(), 998);
    EXPECT_FALSE(G->ListChanges->Pending);
    M->RecordPrev(L);
    EXPECT_EQ(G->PrevName, "C:\\p\\5.jpg");

    ASSERT_TRUE(M->GoBack(4, false));  // entry 2 comes next: it showed picture 2
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{1});
    // Entry 3 showed a removed picture: the screen goes live instead.
    EXPECT_EQ(Show(*M, L), std::vector<int32_t>{4});
    EXPECT_FALSE(M->Browsing);
    EXPECT_EQ(L.FileName(4), "C:\\p\\6.jpg");
}

TEST_F(History, TheWholeApplicationRunsInOrder)
{
    Make();
    std::vector<std::string> Seen;
    G->RemapCallback = [&](TListChanges& C) {
        Seen.push_back("map " + std::to_string(C.MapLength));
        Seen.push_back("list " + std::to_string(C.PicList.Count()));
    };
    G->ApplyListChangesToManagers();
    EXPECT_TRUE(Seen.empty());  // nothing recorded: nothing done
    Show(*M, L);
    G->ListChanges->AddRemoved(7);
    G->ApplyListChangesToManagers();
    EXPECT_EQ(Seen, (std::vector<std::string>{"map 1000", "list 1000"}));
    EXPECT_EQ(G->PictureCount, 999);
    EXPECT_EQ(L.Count(), 999);
    EXPECT_EQ(G->ListChanges->MapLength, 0);
    EXPECT_EQ(G->ListChanges->Removed.Count(), 0);
}

// A barrier for the test's screen threads, standing in for the synchroniser.
class TRoundBarrier {
public:
    explicit TRoundBarrier(int N) : Count(N) {}
    void Wait()
    {
        std::unique_lock<std::mutex> Lk(M);
        const int Gen = Generation;
        if (++Arrived == Count) {
            Arrived = 0;
            ++Generation;
            Cv.notify_all();
        } else {
            Cv.wait(Lk, [&] { return Gen != Generation; });
        }
    }

private:
    std::mutex M;
    std::condition_variable Cv;
    int Count, Arrived = 0, Generation = 0;
};

// All monitors at once: one screen steps back and replays its history while
// the other, which could not step back, goes on live. Every round each screen
// loads one frame; the frame sets keep going and no picture of the order is
// lost or shown twice live.
TEST(SynchronizedHistory, OneScreenBrowsesWhileTheOtherGoesOn)
{
    TPicList L;
    FillPictures(L, 1000);
    TGlobalFrameManager G(nullptr, 2, L.Count(), GM::Sequential, Layout(1));
    G.Synchronized = true;
    TRoundBarrier Barrier(2);
    const int Rounds = 12;
    std::vector<std::vector<int32_t>> Shown(2);
    std::vector<std::string> Errors(2);
    std::vector<std::thread> T;
    for (int32_t S = 0; S < 2; ++S)
        T.emplace_back([&, S] {
            // A screen that fails keeps meeting the other at the barrier.
            std::unique_ptr<TMoveFrameManager> M;
            try {
                M = std::make_unique<TMoveFrameManager>(&G, S);
            } catch (const Exception& E) {
                Errors[S] = E.what();
            }
            Barrier.Wait();  // both registered
            for (int R = 0; R < Rounds; ++R) {
                if (M && Errors[S].empty()) {
                    try {
                        if (S == 0 && R == 4)
                            M->GoBack(3, false);
                        Shown[S].push_back(Show(*M, L)[0]);
                    } catch (const Exception& E) {
                        Errors[S] = E.what();
                    }
                }
                Barrier.Wait();
            }
        });
    for (auto& Th : T)
        Th.join();
    EXPECT_EQ(Errors[0], "");
    EXPECT_EQ(Errors[1], "");
    // Screen 0: four live frames, three replayed, then live again.
    ASSERT_EQ(Shown[0].size(), static_cast<size_t>(Rounds));
    EXPECT_EQ(std::vector<int32_t>(Shown[0].begin() + 4, Shown[0].begin() + 7),
              std::vector<int32_t>(Shown[0].begin() + 1, Shown[0].begin() + 4));
    std::vector<int32_t> Live(Shown[0].begin(), Shown[0].begin() + 4);
    Live.insert(Live.end(), Shown[0].begin() + 7, Shown[0].end());
    Live.insert(Live.end(), Shown[1].begin(), Shown[1].end());
    std::sort(Live.begin(), Live.end());
    EXPECT_EQ(std::set<int32_t>(Live.begin(), Live.end()).size(), Live.size());  // none twice
    // Nothing skipped: the frames still waiting in the queue close every gap.
    for (int32_t Q = 0; Q <= G.LastPutBack; ++Q)
        Live.push_back(G.PutBackQueue[Q].Pictures[0]);
    std::sort(Live.begin(), Live.end());
    for (size_t I = 0; I < Live.size(); ++I)
        EXPECT_EQ(Live[I], static_cast<int32_t>(I));
}

}  // namespace
