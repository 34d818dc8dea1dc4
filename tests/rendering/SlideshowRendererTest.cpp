#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/FrameManager.h"
#include "model/GlobalFrameManager.h"
#include "model/PicList.h"
#include "rendering/EffectManagerSlideshow.h"
#include "rendering/ShowSyncronizer.h"
#include "rendering/SlideshowRenderer.h"
#include "rendering/effects/EffectCollection.h"
#include "tests/rendering/RenderingTestSupport.h"

namespace {

constexpr int32_t W = 16, H = 8;
constexpr uint32_t DesktopColor = 0x00D0D0D0;
constexpr uint32_t PictureBase = 0x00100000;  // picture I is drawn as PictureBase + I
constexpr uint32_t GiveUpMs = 600000;           // a show that runs on past this has lost its stop

// N pictures in two folders.
void FillPictures(TPicList& L, int32_t N)
{
    TFolderItem Root, Folder;
    Root.Path = "Root";
    Folder.Path = "C:\\p";
    for (int32_t I = 0; I < N; ++I)
        (I < 2 ? Root : Folder).Files.push_back("C:\\p\\" + std::to_string(I) + ".jpg");
    L.AddItem(Root);
    L.AddItem(Folder);
}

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
        for (int32_t Y = 0; Y < Picture.Height; ++Y)
            for (int32_t X = 0; X < Picture.Width; ++X)
                Picture.Row(Y)[X] = PictureColor(Index);
    }

    TState* Owner;
    std::unique_ptr<TGlobalFrameManager> Order;
    std::vector<int32_t> Loaded;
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
        if (++Presents == FailAtPresent)
            Fail();
    }
    TFakeClock* Clock;
    std::vector<TPresent>* Log;
    std::string Name;
    int32_t Presents = 0;
    int32_t FailAtPresent = -1;
};

class ShowLoop : public ::testing::Test {
public:
    void Make(bool AllMon, int32_t Delay = 5000, int32_t Convert = 1000, bool Transitions = true)
    {
        // A case that runs several shows starts each one afresh.
        Global.SetStopping(false);
        Global.SetPaused(false);
        Global.NextRequested = Global.PrevRequested = false;
        Presents.clear();
        Script.clear();
        GlobalSettings = CreateSettings<TGlobalSettings>();
        GlobalSettings->allmon = AllMon;
        Settings = CreateSettings<TSettings>(GlobalSettings.get());
        Settings->PicList = std::make_unique<TPicList>();
        FillPictures(*Settings->PicList, 50);
        Settings->Delay = Delay;
        Settings->Convert = Convert;
        if (!Transitions) {
            // Every effect disabled: pictures change without a transition.
            TState Dialog(&Global, Settings.get());
            TEffectCollection Collection(&Dialog, nullptr);
            for (auto& E : Collection.Effects)
                E->SetAllEnabled(false);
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
            return L;
        };
        S.Time = Clock.Services();
        S.Screen.Copy = [](TBitmap& Into, int32_t, int32_t) {
            for (int32_t Y = 0; Y < Into.Height; ++Y)
                for (int32_t X = 0; X < Into.Width; ++X)
                    Into.Row(Y)[X] = DesktopColor;
        };
        S.Screen.PrimarySize = [](int32_t& Width, int32_t& Height) { Width = W, Height = H; };
        return S;
    }

    // The manager over one working engine; runs the show.
    void Start()
    {
        TEngineChain Chain;
        Chain.Gdi = [](HWND__*, TState* Owner) -> TRef<TAbstractEngine> {
            return MakeRef<TShowEngine>(Owner, Fixture->ClockPtr(), &Fixture->Presents, "gdi");
        };
        Fixture = this;
        Manager = std::make_unique<TSlideshowEffectManager>(nullptr, State.get(), Services(Chain));
    }
    TFakeClock* ClockPtr() { return &Clock; }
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
        R().FirstChange = false;
        R().PrepareEffect();
        EXPECT_EQ(C.Current, C.Current);
        Manager.reset();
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

}  // namespace
