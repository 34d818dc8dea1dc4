#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/FrameManager.h"
#include "model/GlobalFrameManager.h"
#include "model/PicList.h"
#include "rendering/EffectManagerSlideshow.h"
#include "rendering/EffectManagerSnapshot.h"
#include "rendering/ShowSyncronizer.h"
#include "rendering/SlideshowRenderer.h"
#include "rendering/effects/EffectCollection.h"
#include "tests/rendering/RenderingTestSupport.h"
#include "tests/model/ModelTestSupport.h"
#ifdef _WIN32
#include "tests/rendering/ScriptedDDraw.h"
#endif

namespace {

constexpr int32_t W = 16, H = 8;
constexpr uint32_t DesktopColor = 0x00D0D0D0;
constexpr uint32_t PictureBase = 0x00100000;  // picture I is drawn as PictureBase + I
constexpr uint32_t GiveUpMs = 600000;           // a show that runs on past this has lost its stop

uint32_t PictureColor(int32_t I) { return PictureBase + static_cast<uint32_t>(I); }

// The frame loader of the tests: it sets up the screen's frame managers over
// a sequential order and paints picture I as one colour.
class TFakeFrameLoader : public TShowFrameLoader {
public:
    explicit TFakeFrameLoader(TState* Owner) : Owner(Owner)
    {
        TFrameLayout Layout;
        Layout.Screens = 1;
        Order = std::make_unique<TGlobalFrameManager>(nullptr, 1, Owner->GetPicList()->Count(),
                                                      TAbstractGlobalFrameManager::Sequential, Layout);
        Order->CreateListChanges(*Owner->GetPicList());
        Owner->GlobalFrameManager = Order.get();
        Owner->FrameManager = std::make_unique<TMoveFrameManager>(Order.get(), 0);
    }
    ~TFakeFrameLoader() override { Owner->FrameManager.reset(); }

    void LoadFrame(TBitmap& Picture) override
    {
        const int32_t N = Owner->FrameManager->BeginFrame();
        int32_t Index = -1;
        for (int32_t I = 0; I < N; ++I)
            Index = Owner->FrameManager->NextPicture();
        Loaded.push_back(Index);
        if (OnLoad)
            OnLoad();
        for (int32_t Y = 0; Y < Picture.Height; ++Y)
            for (int32_t X = 0; X < Picture.Width; ++X)
                Picture.Row(Y)[X] = PictureColor(Index);
    }

    TState* Owner;
    std::unique_ptr<TGlobalFrameManager> Order;
    std::vector<int32_t> Loaded;
    std::function<void()> OnLoad;
};

struct TPresent {
    uint32_t Time;
    uint32_t Pixel;
};

// A 2D engine that records what every present shows; it can fail at a given
// present.
class TShowEngine : public TFake2DEngine {
public:
    TShowEngine(TState* Owner, TFakeClock* Clock, std::vector<TPresent>* Log, std::string Name)
        : TFake2DEngine(Owner, W * 4), Clock(Clock), Log(Log), Name(std::move(Name))
    {
    }
    std::string GetName() const override { return Name; }
    void Present() override
    {
        Log->push_back({Clock->Now, Pixel(W / 2, H / 2)});
        if (OnPresent)
            OnPresent();
        if (++Presents == FailAtPresent)
            Fail();
    }
    TFakeClock* Clock;
    std::vector<TPresent>* Log;
    std::string Name;
    int32_t Presents = 0;
    int32_t FailAtPresent = -1;
    std::function<void()> OnPresent;
};

class ShowLoop : public ::testing::Test {
public:
    void Make(bool AllMon, int32_t Delay = 5000, int32_t Convert = 1000, bool Transitions = true,
              const std::vector<std::string>& Only = {"Fade"})
    {
        // A case that runs several shows starts each one afresh.
        Global.SetStopping(false);
        Global.SetPaused(false);
        Global.NextRequested = Global.PrevRequested = false;
        Presents.clear();
        Script.clear();
        LoadTimes.clear();
        LoadPairs.clear();
        ExecutedPairs.clear();
        PrimaryWidth = W;
        PrimaryHeight = H;
        GlobalSettings = CreateSettings<TGlobalSettings>();
        GlobalSettings->allmon = AllMon;
        Settings = CreateSettings<TSettings>(GlobalSettings.get());
        Settings->PicList = std::make_unique<TPicList>();
        FillPictures(*Settings->PicList, 50);
        Settings->Delay = Delay;
        Settings->Convert = Convert;
        {
            // Without transitions every effect is disabled and pictures change
            // at once; with them, only Fade's two pairs: the cases time and
            // count changes that each load a frame, which a two-phase pair
            // would not.
            TState Dialog(&Global, Settings.get());
            TEffectCollection Collection(&Dialog, nullptr);
            for (auto& E : Collection.Effects)
                E->SetAllEnabled(Transitions && std::find(Only.begin(), Only.end(), E->Name) != Only.end());
            Collection.SaveEnabled();
        }
        Sync = std::make_unique<TShowSyncronizer>(
            AllMon, Global.Stopping, [this](uint32_t Ms, int32_t) { Clock.Now += Ms; }, [this] { return Clock.Now; });
        Sync->SetScreenCount(1);
        Global.Syncronizer = Sync.get();
        Global.SetFullScreen(true);
        State = std::make_unique<TState>(&Global, Settings.get());
        State->Width = W;
        State->Height = H;
        Clock.OnSleep = [this] {
            if (Clock.Now - StartTime > GiveUpMs)
                throw std::runtime_error("the show did not stop");
            for (auto It = Script.begin(); It != Script.end();)
                if (static_cast<int32_t>(Clock.Now - (StartTime + It->first)) >= 0) {
                    auto Action = It->second;
                    It = Script.erase(It);
                    Action();
                } else {
                    ++It;
                }
        };
        StartTime = Clock.Now;
    }

    TSlideshowServices Services(TEngineChain Chain)
    {
        TSlideshowServices S;
        S.Engines = Chain;
        S.FrameLoaders = [this](TState* Owner) {
            auto L = std::make_unique<TFakeFrameLoader>(Owner);
            Loader = L.get();
            L->OnLoad = [this] {
                LoadTimes.push_back(Clock.Now - StartTime);
                LoadPairs.push_back(R().EffectCollection->Current);
            };
            return L;
        };
        S.Time = Clock.Services();
        S.Screen.Copy = [](TBitmap& Into, int32_t, int32_t) {
            for (int32_t Y = 0; Y < Into.Height; ++Y)
                for (int32_t X = 0; X < Into.Width; ++X)
                    Into.Row(Y)[X] = DesktopColor;
        };
        S.Screen.PrimarySize = [this](int32_t& Width, int32_t& Height) {
            Width = PrimaryWidth;
            Height = PrimaryHeight;
        };
        return S;
    }

    // The manager over one working engine; runs the show.
    void Start()
    {
        TEngineChain Chain;
        Chain.Gdi = [](HWND__*, TState* Owner) -> TRef<TAbstractEngine> {
            auto E = MakeRef<TShowEngine>(Owner, Fixture->ClockPtr(), &Fixture->Presents, "gdi");
            E->OnPresent = [] { Fixture->RecordExecutedPair(); };
            return TRef<TAbstractEngine>(std::move(E));
        };
        Fixture = this;
        Manager = std::make_unique<TSlideshowEffectManager>(nullptr, State.get(), Services(Chain));
    }
    TFakeClock* ClockPtr() { return &Clock; }
    // The pair of the transition that is on screen, if one runs.
    void RecordExecutedPair()
    {
        if (Manager && Manager->Renderer && R().ExecutingEffect)
            ExecutedPairs.push_back(R().EffectCollection->Current);
    }
    // Times (since the start) of the loads after From.
    std::vector<uint32_t> LoadsAfter(uint32_t From) const
    {
        std::vector<uint32_t> T;
        for (uint32_t L : LoadTimes)
            if (L > From)
                T.push_back(L);
        return T;
    }
    TSlideshowRenderer& R() { return *Manager->Renderer; }
    void At(uint32_t Ms, std::function<void()> F) { Script.emplace_back(Ms, std::move(F)); }
    void StopAt(uint32_t Ms)
    {
        At(Ms, [this] {
            Global.SetStopping(true);
            State->SetInterrupt(true);
        });
    }

    // Times (since the start) at which each new colour was first presented.
    std::vector<std::pair<uint32_t, uint32_t>> Changes() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> C;
        for (const TPresent& P : Presents)
            if (C.empty() || C.back().second != P.Pixel)
                C.emplace_back(P.Time - StartTime, P.Pixel);
        return C;
    }
    static ShowLoop* Fixture;
    TFakeClock Clock;
    uint32_t StartTime = 0;
    TGlobalState Global;
    std::unique_ptr<TGlobalSettings> GlobalSettings;
    std::unique_ptr<TSettings> Settings;
    std::unique_ptr<TShowSyncronizer> Sync;
    std::unique_ptr<TState> State;
    std::unique_ptr<TSlideshowEffectManager> Manager;
    TFakeFrameLoader* Loader = nullptr;
    std::vector<TPresent> Presents;
    std::vector<std::pair<uint32_t, std::function<void()>>> Script;
    std::vector<uint32_t> LoadTimes;     // since the start
    std::vector<int32_t> LoadPairs;      // the collection's current pair at each load
    std::vector<int32_t> ExecutedPairs;  // the pair at each present of a transition
    int32_t PrimaryWidth = W, PrimaryHeight = H;
};
ShowLoop* ShowLoop::Fixture = nullptr;

TEST_F(ShowLoop, WithoutTransitionsThePicturesChangeEveryDelay)
{
    Make(true, 3000, 1000, false);
    StopAt(10000);
    Start();
    R().Run();
    const auto C = Changes();
    ASSERT_GE(C.size(), 4u);
    // The desktop is only the starting surface: the first picture comes at once.
    EXPECT_EQ(C[0].second, PictureColor(0));
    EXPECT_LE(C[0].first, 100u);
    for (size_t I = 1; I < C.size(); ++I) {
        EXPECT_EQ(C[I].second, PictureColor(static_cast<int32_t>(I)));
        if (I >= 2) {
            EXPECT_GE(C[I].first - C[I - 1].first, 3000u);
            EXPECT_LE(C[I].first - C[I - 1].first, 3200u);
        }
    }
}

TEST_F(ShowLoop, NextRequestShowsTheNextPictureAtOnceWithoutTransition)
{
    for (bool AllMon : {true, false}) {
        SCOPED_TRACE(AllMon);
        Presents.clear();
        Script.clear();
        Make(AllMon);
        bool First = false, Second = true;
        // Picture 0 stands complete from about 1 s; the request comes at 3 s.
        At(3000, [&] {
            First = R().RequestNext();
            Second = R().RequestNext();
        });
        StopAt(9000);
        Start();
        R().Run();
        EXPECT_TRUE(First);
        EXPECT_FALSE(Second);
        const auto C = Changes();
        size_t I = 0;
        while (I < C.size() && C[I].first < 3000)
            ++I;
        ASSERT_LT(I + 1, C.size());
        // Picture 1 in one present within a round, no steps in between.
        EXPECT_EQ(C[I].second, PictureColor(1));
        EXPECT_LE(C[I].first, 3100u);
        // The Delay clock restarts after the requested picture.
        EXPECT_GE(C[I + 1].first, 3000u + 5000u);
        Manager.reset();
    }
}

TEST_F(ShowLoop, AStopArrivingRightAfterARequestEndsTheShow)
{
    for (bool AllMon : {true, false}) {
        SCOPED_TRACE(AllMon);
        Presents.clear();
        Make(AllMon, 5000, 1000, false);
        bool Accepted = false, AfterStop = true;
        At(3000, [&] {
            Accepted = R().RequestNext();
            Global.SetStopping(true);
            State->SetInterrupt(true);
            AfterStop = R().RequestNext() || R().RequestPrev();
        });
        Start();
        R().Run();
        EXPECT_TRUE(Accepted);
        EXPECT_FALSE(AfterStop);
        EXPECT_TRUE(State->Interrupt);
        EXPECT_LT(Clock.Now - StartTime, 3500u);
        Manager.reset();
        Global.SetStopping(false);
        State->SetInterrupt(false);
    }
}

TEST_F(ShowLoop, PauseInTheEffectPreviewTakesTheNewDuration)
{
    Make(true);
    Start();
    Clock.PreviewRunning = true;
    Clock.NewTransitionTime = 2500;
    Global.SetPaused(true);
    const uint32_t Before = Clock.Now;
    R().WaitWhilePaused();
    EXPECT_FALSE(Global.Paused);
    EXPECT_EQ(Settings->Convert, 2500);
    EXPECT_EQ(Clock.Now, Before);
}

TEST_F(ShowLoop, TheFirstTransitionRunsThePairDrawnForTheFirstLoad)
{
    for (bool AllMon : {true, false}) {
        SCOPED_TRACE(AllMon);
        Make(AllMon);
        Start();
        TEffectCollection& C = *R().EffectCollection;
        ASSERT_TRUE(C.HasCandidates);
        C.SelectNext();  // what the start of the show does
        const int32_t Drawn = C.Current;
        R().PrepareEffect();
        EXPECT_EQ(C.Current, Drawn);
        Manager.reset();
        // Through whole shows: the two Fade pairs are drawn at random, so a
        // second draw before the first transition would show within a few runs.
        for (int32_t Run = 0; Run < 8; ++Run) {
            Make(AllMon);
            StopAt(2500);
            Start();
            R().Run();
            ASSERT_FALSE(LoadPairs.empty());
            ASSERT_FALSE(ExecutedPairs.empty());
            EXPECT_EQ(ExecutedPairs.front(), LoadPairs.front());
            Manager.reset();
        }
    }
}

TEST_F(ShowLoop, AnEngineFailingInATransitionGivesWayToTheNextOne)
{
    Make(true);
    Settings->D3D = true;
    StopAt(15000);
    TEngineChain Chain;
    Fixture = this;
    Chain.D3D8 = [](HWND__*, TState* Owner) -> TRef<TAbstractEngine> {
        auto E = MakeRef<TShowEngine>(Owner, Fixture->ClockPtr(), &Fixture->Presents, "first");
        E->FailAtPresent = 5;
        return TRef<TAbstractEngine>(std::move(E));
    };
    Chain.Gdi = [](HWND__*, TState* Owner) -> TRef<TAbstractEngine> {
        return MakeRef<TShowEngine>(Owner, Fixture->ClockPtr(), &Fixture->Presents, "gdi");
    };
    Manager = std::make_unique<TSlideshowEffectManager>(nullptr, State.get(), Services(Chain));
    EXPECT_EQ(Manager->GetEngine()->GetName(), "first");
    R().Run();
    EXPECT_EQ(Manager->GetEngine()->GetName(), "gdi");
    EXPECT_EQ(R().EngineKind, TEngineKind::Gdi);
    // The show went on with the following pictures on the new engine.
    EXPECT_GE(Loader->Loaded.size(), 3u);
}

// DirectDraw exists only in the Windows build.
#ifdef _WIN32
TEST_F(ShowLoop, WithDirectDrawAllowedTheShowStartsOnItAndFallsBackToGdiWhenItFails)
{
    struct Case {
        const char* Name;
        std::function<void(TDDrawScript&)> Break;
        bool FailsAtOnce;
    } Cases[] = {
        {"a 16-bit display", [](TDDrawScript& S) { S.Format.dwRGBBitCount = 16; }, true},
        {"a surface that cannot be locked in a transition",
         [](TDDrawScript& S) { S.Locks = {DD_OK, DD_OK, DD_OK, DD_OK, DDERR_CANTLOCKSURFACE}; }, false},
        {"a surface lost for good in a transition",
         [](TDDrawScript& S) { S.Locks = {DD_OK, DD_OK, DD_OK, DDERR_SURFACELOST, DDERR_SURFACELOST}; }, false},
    };
    static TDDrawScript* Surface = nullptr;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Make(true);
        Settings->D3D = false;
        Settings->DDraw = true;
        Global.DDrawAllowed = true;
        StopAt(15000);
        TDDrawScript Script(W, H, W * 4 + 16);
        C.Break(Script);
        Surface = &Script;
        Fixture = this;
        TEngineChain Chain;
        Chain.DDraw = [](HWND__*, TState* Owner) -> TRef<TAbstractEngine> {
            return TRef<TAbstractEngine>(new TDDrawEngine(nullptr, Owner, std::make_unique<TScriptedDDraw>(*Surface)));
        };
        Chain.Gdi = [](HWND__*, TState* Owner) -> TRef<TAbstractEngine> {
            return MakeRef<TShowEngine>(Owner, Fixture->ClockPtr(), &Fixture->Presents, "gdi");
        };
        Manager = std::make_unique<TSlideshowEffectManager>(nullptr, State.get(), Services(Chain));
        EXPECT_EQ(Manager->GetEngine()->GetName(), C.FailsAtOnce ? "gdi" : "DDraw");
        EXPECT_EQ(R().EngineKind, C.FailsAtOnce ? TEngineKind::Gdi : TEngineKind::DDraw);
        R().Run();
        EXPECT_EQ(Manager->GetEngine()->GetName(), "gdi");
        EXPECT_EQ(R().EngineKind, TEngineKind::Gdi);
        EXPECT_GE(Loader->Loaded.size(), 3u) << "the show went on";
        Manager.reset();
        // The DirectDraw engine gave everything back when it was dropped.
        EXPECT_EQ(Script.Calls.back(), "release object");
    }
}
#endif

TEST_F(ShowLoop, WithTransitionsEachChangeComesDelayAfterTheLastTransitionEnded)
{
    for (bool AllMon : {true, false}) {
        SCOPED_TRACE(AllMon);
        Make(AllMon, 3000, 1000);
        StopAt(20000);
        Start();
        R().Run();
        // A picture is loaded at the start and the next one right after each
        // transition, so the loads count the changes.
        const std::vector<uint32_t>& T = LoadTimes;
        ASSERT_GE(T.size(), 4u);
        EXPECT_LE(T[0], 100u);
        // The first transition starts at once and runs for Convert.
        EXPECT_GE(T[1], 1000u);
        EXPECT_LE(T[1], 1200u);
        for (size_t I = 2; I < T.size(); ++I) {
            EXPECT_GE(T[I] - T[I - 1], 3000u + 1000u) << I;
            EXPECT_LE(T[I] - T[I - 1], 3000u + 1000u + 200u) << I;
        }
        for (size_t I = 0; I < Loader->Loaded.size(); ++I)
            EXPECT_EQ(Loader->Loaded[I], static_cast<int32_t>(I));
        Manager.reset();
    }
}

TEST_F(ShowLoop, AfterAGrayScalePairTheSameFrameComesAgain)
{
    // Fade and the two-phase gray scale pairs: a change before a gray scale
    // pair keeps the frame on screen instead of loading the next one.
    Make(true, 1000, 300, true, {"Fade", "Gray scale"});
    StopAt(60000);
    Start();
    R().Run();
    const std::vector<int32_t>& Loaded = Loader->Loaded;
    ASSERT_GE(Loaded.size(), 10u);
    for (size_t I = 0; I < Loaded.size(); ++I)
        EXPECT_EQ(Loaded[I], static_cast<int32_t>(I));
    // More changes than loads: some changes repeated their frame.
    std::set<int32_t> Pairs(ExecutedPairs.begin(), ExecutedPairs.end());
    EXPECT_EQ(Pairs.size(), 4u);
    EXPECT_LT(Loaded.size(), Changes().size());
}

TEST_F(ShowLoop, APauseKeepsTheDelayAlreadyElapsed)
{
    for (bool AllMon : {true, false}) {
        SCOPED_TRACE(AllMon);
        Make(AllMon, 3000, 1000, false);
        const uint32_t PauseAt = 4000, ResumeAt = 20000;
        At(PauseAt, [this] { Global.SetPaused(true); });
        At(ResumeAt, [this] { Global.SetPaused(false); });
        StopAt(30000);
        Start();
        R().Run();
        uint32_t Before = 0;
        for (uint32_t L : LoadTimes)
            if (L <= PauseAt)
                Before = L;
        ASSERT_GT(Before, 0u);
        const std::vector<uint32_t> After = LoadsAfter(PauseAt);
        ASSERT_FALSE(After.empty());
        // Nothing changes while paused; then only the rest of the Delay is waited.
        const uint32_t Due = ResumeAt + (3000u - (PauseAt - Before));
        EXPECT_GE(After[0], Due);
        EXPECT_LE(After[0], Due + 200u);
        Manager.reset();
    }
}

TEST_F(ShowLoop, APreviousRequestWhileIdleShowsThePreviousPictureAtOnce)
{
    for (bool AllMon : {true, false}) {
        SCOPED_TRACE(AllMon);
        Make(AllMon);
        // Pictures 0 and 1 have been shown by 9 s, picture 2 is preloaded.
        const uint32_t RequestAt = 9000;
        bool First = false, Second = true, NextToo = true;
        At(RequestAt, [&] {
            First = R().RequestPrev();
            Second = R().RequestPrev();
            NextToo = R().RequestNext();
        });
        StopAt(16000);
        Start();
        R().Run();
        EXPECT_TRUE(First);
        EXPECT_FALSE(Second);
        EXPECT_FALSE(NextToo);
        const auto C = Changes();
        size_t I = 0;
        while (I < C.size() && C[I].first < RequestAt)
            ++I;
        ASSERT_GT(I, 0u);
        ASSERT_LT(I + 1, C.size());
        EXPECT_EQ(C[I - 1].second, PictureColor(1));
        // Picture 0 in one present within a round, no transition steps.
        EXPECT_EQ(C[I].second, PictureColor(0));
        EXPECT_LE(C[I].first, RequestAt + 100u);
        // The next transition (to picture 1 again, loaded right after) comes a
        // Delay later.
        EXPECT_GE(C[I + 1].first, RequestAt + 5000u);
        std::vector<int32_t> LoadedAfter;
        for (size_t L = 0; L < LoadTimes.size(); ++L)
            if (LoadTimes[L] >= RequestAt)
                LoadedAfter.push_back(Loader->Loaded[L]);
        ASSERT_GE(LoadedAfter.size(), 2u);
        EXPECT_EQ(LoadedAfter[0], 0);
        EXPECT_EQ(LoadedAfter[1], 1);
        Manager.reset();
    }
}

TEST_F(ShowLoop, TheFirstTransitionStartsFromTheDesktop)
{
    Make(true);
    StopAt(3000);
    Start();
    R().Run();
    ASSERT_GE(Presents.size(), 3u);
    // Only the desktop has green in it: the first steps blend it out.
    const uint32_t FirstStep = Presents.front().Pixel;
    EXPECT_NE(FirstStep, PictureColor(0));
    EXPECT_GT((FirstStep >> 8) & 0xFF, 0u);
    EXPECT_EQ(Changes().back().second, PictureColor(0));
}

TEST_F(ShowLoop, InAPreviewTheFirstFrameIsTheWholeScreenFittedIntoTheWindow)
{
    Make(true);
    Global.SetFullScreen(false);
    // A square screen into a window twice as wide as high: half the width.
    PrimaryWidth = W;
    PrimaryHeight = W;
    Start();
    const TBitmap* First = R().ActiveRenderer->PendingPicture.get();
    ASSERT_NE(First, nullptr);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) {
            const bool Inside = X >= W / 4 && X < W - W / 4;
            EXPECT_EQ(First->Row(Y)[X] & 0xFFFFFF, Inside ? DesktopColor : 0u) << X << "," << Y;
        }
}

TEST(DesktopSnapshot, APreviewShowsTheWholePrimaryScreenScaledAndCentred)
{
    TGlobalState Global;
    auto GlobalSettings = CreateSettings<TGlobalSettings>();
    auto Settings = CreateSettings<TSettings>(GlobalSettings.get());
    TState State(&Global, Settings.get());
    State.Width = 152;
    State.Height = 112;
    TScreenGrab Grab;
    Grab.PrimarySize = [](int32_t& Width, int32_t& Height) { Width = 1600, Height = 1200; };
    Grab.Copy = [](TBitmap& Into, int32_t Left, int32_t Top) {
        EXPECT_EQ(Left, 0);
        EXPECT_EQ(Top, 0);
        EXPECT_EQ(Into.Width, 1600);
        EXPECT_EQ(Into.Height, 1200);
        for (int32_t Y = 0; Y < Into.Height; ++Y)
            for (int32_t X = 0; X < Into.Width; ++X)
                Into.Row(Y)[X] = DesktopColor;
    };
    const std::unique_ptr<TBitmap> Shot = DesktopSnapshot(State, Grab);
    ASSERT_EQ(Shot->Width, 152);
    ASSERT_EQ(Shot->Height, 112);
    for (int32_t Y : {0, 56, 111}) {
        int32_t FirstColumn = -1, Columns = 0;
        for (int32_t X = 0; X < Shot->Width; ++X) {
            const uint32_t P = Shot->Row(Y)[X] & 0xFFFFFF;
            if (P == DesktopColor) {
                if (FirstColumn < 0)
                    FirstColumn = X;
                ++Columns;
            } else {
                EXPECT_EQ(P, 0u) << X << "," << Y;
            }
        }
        EXPECT_EQ(Columns, 149) << Y;
        EXPECT_EQ(FirstColumn, (152 - 149) / 2) << Y;
    }
}

}  // namespace
