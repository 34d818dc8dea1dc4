/*
 * Tests the state of one run (TGlobalState) and of each screen in it (TState): flags, the run's
 * lock, the stop request and who frees the picture order. A screen points at the run and the
 * settings without owning them, so the fixture creates those first and frees them last. A screen's
 * stop request is copied into a loader slot chosen by its screen number; these slots are shared by
 * the process and are reset around each test. Picture orders that count their own destruction show
 * whether a screen frees just what it owns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "imaging/Bitmap.h"
#include "imaging/plugins/LoaderSlots.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "model/State.h"
#include "services/Errors.h"
#include "services/Platform.h"
#include "tests/model/LogCapture.h"
#include "tests/support/ErrorOf.h"

namespace {

// A picture order that counts how often one of its kind was freed.
int FreedManagers = 0;
// A working picture order, since the frame managers of the tests are built on it; only the
// counting in the destructor is added.
class TCountedManager : public TGlobalFrameManager {
public:
    TCountedManager() : TGlobalFrameManager(nullptr, 2, 10, TAbstractGlobalFrameManager::Sequential, OneUp()) {}
    ~TCountedManager() override { ++FreedManagers; }

private:
    // Static because it runs while the arguments of the base constructor are built, before this
    // object exists.
    static TFrameLayout OneUp()
    {
        TFrameLayout L;
        L.Screens = 1;
        return L;
    }
};

// Settings and a run state for the screens of the tests.
class ShowState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slots and the counter are global and would carry over from the test before.
        ResetLoaderSlots();
        FreedManagers = 0;
        Global = CreateSettings<TGlobalSettings>();
        Settings = CreateSettings<TSettings>(Global.get());
        Run.reset(new TGlobalState());
    }
    void TearDown() override { ResetLoaderSlots(); }

    // Members are destroyed in reverse order: the run, then the show settings, then the global
    // settings they point to.
    std::unique_ptr<TGlobalSettings> Global;
    std::unique_ptr<TSettings> Settings;
    std::unique_ptr<TGlobalState> Run;
};

// True when another thread can take the run's lock now.
bool LockIsFree(TGlobalState& Run)
{
    // The attempt needs a thread of its own: a lock that its owner may enter again would look free
    // to the holding thread. If the lock was free, the helper leaves it again, so the check
    // changes nothing.
    bool Free = false;
    std::thread T([&] {
        Free = Run.Lock.TryEnter();
        if (Free)
            Run.Leave();
    });
    T.join();
    return Free;
}

}  // namespace

TEST_F(ShowState, ARunStartsWithEveryFlagClearAndTheCreatingThread)
{
    EXPECT_EQ(Run->MainThreadId, PlatformThreadId());
    uint32_t Other = 0;
    uint32_t Created = 0;
    std::thread T([&] {
        Other = PlatformThreadId();
        // The temporary run is created and destroyed on the second thread, so its id must be that
        // thread's and not the one of the fixture.
        Created = TGlobalState().MainThreadId;
    });
    T.join();
    EXPECT_EQ(Created, Other);
    EXPECT_NE(Created, Run->MainThreadId);

    EXPECT_FALSE(Run->Stopping);
    EXPECT_FALSE(Run->FullScreen);
    EXPECT_FALSE(Run->FromDialog);
    EXPECT_FALSE(Run->Paused);
    EXPECT_FALSE(Run->PausedByMonitorOff);
    EXPECT_FALSE(Run->DDrawAllowed);
    EXPECT_FALSE(Run->NextRequested);
    EXPECT_FALSE(Run->PrevRequested);
    EXPECT_FALSE(Run->CaptionsAllowed);
    EXPECT_EQ(Run->ShowCount, 0);
    EXPECT_EQ(Run->Syncronizer, nullptr);
    EXPECT_EQ(Run->SharedFrameManager, nullptr);
}

// All nine flags are raised first, so the checks show both groups: five are cleared, while the
// stop, the two requests and the caption permission stay.
TEST_F(ShowState, ResettingTheFlagsLeavesTheStopAndTheRequests)
{
    Run->SetFullScreen(true);
    Run->SetFromDialog(true);
    Run->SetPaused(true);
    Run->PausedByMonitorOff = true;
    Run->DDrawAllowed = true;
    Run->SetStopping(true);
    Run->NextRequested = true;
    Run->PrevRequested = true;
    Run->CaptionsAllowed = true;
    Run->ResetFlags();
    EXPECT_FALSE(Run->FullScreen);
    EXPECT_FALSE(Run->FromDialog);
    EXPECT_FALSE(Run->Paused);
    EXPECT_FALSE(Run->PausedByMonitorOff);
    EXPECT_FALSE(Run->DDrawAllowed);
    EXPECT_TRUE(Run->Stopping);
    EXPECT_TRUE(Run->NextRequested);
    EXPECT_TRUE(Run->PrevRequested);
    EXPECT_TRUE(Run->CaptionsAllowed);

    // The synchroniser sees the stop through the address it was given.
    const std::atomic<bool>* Stop = Run->GetStoppingPtr();
    // The pointer must show the live flag in both directions, not a copy made when it was fetched.
    Run->SetStopping(false);
    EXPECT_FALSE(*Stop);
    Run->SetStopping(true);
    EXPECT_TRUE(*Stop);
}

TEST_F(ShowState, AScreenNeedsTheRunAndItsSettings)
{
    // Each null argument is refused with its own message, so no screen exists without a run and
    // settings.
    EXPECT_EQ(ErrorOf([&] { TState S(nullptr, Settings.get()); }), "null_gstate");
    EXPECT_EQ(ErrorOf([&] { TState S(Run.get(), nullptr); }), "null_settings");

    TState S(Run.get(), Settings.get());
    EXPECT_EQ(S.Screen, 0);
    EXPECT_EQ(S.Monitor, 0);
    EXPECT_FALSE(S.Interrupt);
    EXPECT_EQ(S.MaxFrameRate, 100);
    EXPECT_FALSE(S.InSection);
    EXPECT_FALSE(S.CaptureRequested);
    EXPECT_FALSE(S.Started);
    EXPECT_EQ(S.Picture, nullptr);
    EXPECT_EQ(S.LastFrame, nullptr);
    EXPECT_EQ(S.FrameManager, nullptr);
    EXPECT_EQ(S.GlobalFrameManager, nullptr);
    EXPECT_EQ(S.GlobalState, Run.get());
    EXPECT_EQ(S.Settings, Settings.get());
}

TEST_F(ShowState, TheStopRequestIsMirroredIntoTheScreensLoaderSlot)
{
    {
        // The inner block ends the life of the screen, so the last check sees the slot after its
        // destructor has run.
        TState S(Run.get(), Settings.get());
        S.SetScreen(3);
        EXPECT_EQ(GetSlotAbortFlag(3), 0);
        S.SetInterrupt(true);
        EXPECT_EQ(GetSlotAbortFlag(3), 1);
        // Only the screen's own slot may change; another slot would stop the loading of a
        // different screen.
        EXPECT_EQ(GetSlotAbortFlag(0), 0);
        S.SetInterrupt(false);
        EXPECT_EQ(GetSlotAbortFlag(3), 0);

        // A screen that is already stopping raises its new slot at once.
        S.SetInterrupt(true);
        // The screen number can change after the request was made, so SetScreen has to carry the
        // current request over to the new slot.
        S.SetScreen(10);
        EXPECT_EQ(S.Screen, 10);
        EXPECT_EQ(GetSlotAbortFlag(10), 1);

        // No such slot: nothing changes.
        EXPECT_EQ(ErrorOf([&] { S.SetScreen(11); }), "wrong slot");
        // Slots run from 0 to 10. The check comes before any change, as the screen number is still
        // 10 after both refusals.
        EXPECT_EQ(ErrorOf([&] { S.SetScreen(-1); }), "wrong slot");
        EXPECT_EQ(S.Screen, 10);
    }
    // The next show on the slot starts with it clear.
    EXPECT_EQ(GetSlotAbortFlag(10), 0);
}

// The main thread raises the request while the render thread clears it: here
// the clearing runs whole between the raising thread's two stores.
TState* RacedState = nullptr;
int RacedCalls = 0;
// Replaces the slot setter to make the race repeatable on one thread. The first call with 1 clears
// the request, which calls this function again with 0 and sets the slot to 0; only then does the
// outer call store its late 1. SetInterrupt must notice that the request has changed meanwhile, or
// the slot stays at 1 with no request behind it.
void ClearInBetween(int32_t Slot, int32_t Value)
{
    // The counter limits this to the first call, so corrections made afterwards go straight
    // through.
    if (++RacedCalls == 1 && Value == 1)
        RacedState->SetInterrupt(false);
    SetSlotAbortFlag(Slot, Value);
}

TEST_F(ShowState, TheMirrorAgreesWhenTheRequestIsClearedWhileItIsRaised)
{
    TState S(Run.get(), Settings.get());
    S.SetScreen(2);
    RacedState = &S;
    RacedCalls = 0;
    StateSlotAbortSetter = ClearInBetween;
    S.SetInterrupt(true);
    // Put back at once, because the hook is global and RacedState points at a local object.
    StateSlotAbortSetter = SetSlotAbortFlag;
    EXPECT_FALSE(S.Interrupt);
    EXPECT_EQ(GetSlotAbortFlag(2), 0);
}

TEST_F(ShowState, TheRunsLockIsTakenOnceAndLeftOnce)
{
    TState S(Run.get(), Settings.get());
    // The screen remembers in InSection whether it holds the lock, so leaving without having
    // entered is refused and does not reach the lock.
    EXPECT_EQ(ErrorOf([&] { S.Unlock(); }), "notinsection");
    S.Lock();
    EXPECT_TRUE(S.InSection);
    EXPECT_FALSE(LockIsFree(*Run));
    // The refusal has to come before the lock is entered. A second entry would need a second
    // leave, and the single Unlock below would not free it for other threads.
    EXPECT_EQ(ErrorOf([&] { S.Lock(); }), "section lock");
    EXPECT_TRUE(S.InSection);
    S.Unlock();
    EXPECT_FALSE(S.InSection);
    EXPECT_TRUE(LockIsFree(*Run)) << "the refused second Lock entered the lock";
    EXPECT_EQ(ErrorOf([&] { S.Unlock(); }), "notinsection");
}

TEST_F(ShowState, AScreenFreedWhileHoldingTheLockReportsItAndGivesTheLockBack)
{
    // Created before the screen, so it still captures when the destructor writes its message.
    TLogCapture Log;
    {
        TState S(Run.get(), Settings.get());
        // Left locked on purpose: the destructor has to log the mistake and release the lock, or
        // the other screens would wait forever.
        S.Lock();
    }
    EXPECT_TRUE(Log.Has("myExcept: not leave section"));
    EXPECT_TRUE(LockIsFree(*Run));
}

TEST_F(ShowState, FreeingAScreenLeavesTheSharedPictureOrderToTheOthers)
{
    Run->SharedFrameManager.reset(new TCountedManager());
    TGlobalFrameManager* Shared = Run->SharedFrameManager.get();
    auto A = std::make_unique<TState>(Run.get(), Settings.get());
    auto B = std::make_unique<TState>(Run.get(), Settings.get());
    for (TState* S : {A.get(), B.get()}) {
        // Both screens get a plain pointer to the shared order, while each owns the frame manager
        // built on it.
        S->GlobalFrameManager = Shared;
        S->FrameManager.reset(new TMoveFrameManager(Shared, S == A.get() ? 0 : 1));
    }
    B->SetScreen(1);
    A.reset();
    EXPECT_EQ(FreedManagers, 0);
    EXPECT_EQ(Run->SharedFrameManager.get(), Shared);
    EXPECT_EQ(B->FrameManager->GlobalManager, Shared);
    B.reset();
    EXPECT_EQ(FreedManagers, 0);
    // The run is the owner, so the order goes here and exactly once, after both screens are gone.
    Run.reset();
    EXPECT_EQ(FreedManagers, 1);
}

TEST_F(ShowState, APictureOrderOfTheScreensOwnIsFreedWithIt)
{
    {
        TState S(Run.get(), Settings.get());
        // Hands the ownership to the screen, in contrast to setting GlobalFrameManager directly.
        // The frame manager made next points at this order, and both go with the screen.
        S.SetOwnGlobalFrameManager(std::unique_ptr<TGlobalFrameManager>(new TCountedManager()));
        ASSERT_NE(S.GlobalFrameManager, nullptr);
        S.FrameManager.reset(new TMoveFrameManager(S.GlobalFrameManager, 0));
    }
    EXPECT_EQ(FreedManagers, 1);
}

TEST_F(ShowState, ThePictureListIsReachedThroughTheSettings)
{
    TState S(Run.get(), Settings.get());
    EXPECT_EQ(S.GetPicList(), nullptr);
    Settings->PicList.reset(new TPicList());
    EXPECT_EQ(S.GetPicList(), Settings->PicList.get());
    // A screen without settings answers null like one whose settings hold no list, so callers need
    // just one check.
    S.Settings = nullptr;
    EXPECT_EQ(S.GetPicList(), nullptr);
}

TEST_F(ShowState, ABitmapTakesTheScreensFittingOptions)
{
    // The two rows have opposite values for all five switches, so each option is seen both on and
    // off.
    const struct {
        bool Shrink, Enlarge, Crop, Random, Filter;
        int32_t MinWidth, MinHeight, Screen;
    } Cases[] = {
        {true, true, false, false, true, 640, 480, 4},
        {false, false, true, true, false, 33, 77, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Screen);
        Settings->ShrinkLarge = C.Shrink;
        Settings->Enlarge = C.Enlarge;
        // Cropping is the one option kept in the global settings; the screen reaches it through
        // its show settings.
        Global->crop = C.Crop;
        Settings->RandomPosition = C.Random;
        Settings->filterres = C.Filter;
        Settings->filterx = C.MinWidth;
        Settings->filtery = C.MinHeight;
        TState S(Run.get(), Settings.get());
        S.SetScreen(C.Screen);
        // Declared before the bitmap that is given its address, so it lives longer.
        uint32_t Pixel = 0;
        auto B = TBitmap::CreateForBits(1, 1, &Pixel);
        // The switches start as the opposite of what is expected and the slot as 9, which no row
        // uses, so an option that is not copied fails its check.
        B->ShrinkLarge = !C.Shrink;
        B->EnlargeSmall = !C.Enlarge;
        B->CropToFill = !C.Crop;
        B->RandomPosition = !C.Random;
        B->FilterOn = !C.Filter;
        B->Slot = 9;
        S.ApplyLoaderOptions(*B);
        EXPECT_EQ(B->ShrinkLarge, C.Shrink);
        EXPECT_EQ(B->EnlargeSmall, C.Enlarge);
        EXPECT_EQ(B->CropToFill, C.Crop);
        EXPECT_EQ(B->RandomPosition, C.Random);
        EXPECT_EQ(B->FilterOn, C.Filter);
        EXPECT_EQ(B->MinWidth, C.MinWidth);
        EXPECT_EQ(B->MinHeight, C.MinHeight);
        EXPECT_EQ(B->Slot, C.Screen);
    }
}
