#include "model/State.h"

#include "imaging/Bitmap.h"
#include "imaging/plugins/LoaderSlots.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "services/Errors.h"
#include "services/Platform.h"

namespace {
const char* const NullGlobalStateError = "null_gstate";
const char* const NullSettingsError = "null_settings";
const char* const LockedTwiceError = "section lock";
const char* const NotLockedError = "notinsection";
const char* const StillLockedError = "not leave section";
}  // namespace

TSlotAbortSetter StateSlotAbortSetter = SetSlotAbortFlag;

TState::TState(TGlobalState* GlobalState, TSettings* Settings) : GlobalState(GlobalState), Settings(Settings)
{
    if (!GlobalState)
        myExcept(NullGlobalStateError);
    if (!Settings)
        myExcept(NullSettingsError);
}

TState::~TState()
{
    if (InSection) {
        LogInternalError(StillLockedError);
        // Another thread's hold cannot be given up from here.
        if (LockThread == PlatformThreadId()) {
            InSection = false;
            GlobalState->Leave();
        }
    }
    // The screen's manager draws from the picture order: it goes first.
    FrameManager.reset();
    GlobalFrameManager = nullptr;
    OwnGlobalFrameManager.reset();
    if (ValidSlot(Screen))
        SetSlotAbortFlag(Screen, 0);
}

void TState::Lock()
{
    if (InSection)
        myExcept(LockedTwiceError);
    GlobalState->Enter();
    LockThread = PlatformThreadId();
    InSection = true;
}

void TState::Unlock()
{
    if (!InSection)
        myExcept(NotLockedError);
    InSection = false;
    GlobalState->Leave();
}

void TState::SetScreen(int32_t Index)
{
    // An index that is no loader slot raises before anything changes.
    StateSlotAbortSetter(Index, Interrupt ? 1 : 0);
    Screen = Index;
}

void TState::SetInterrupt(bool Value)
{
    Interrupt = Value;
    // The main thread raises the request while the render thread may clear it:
    // the slot's flag takes the request again until no change came in between.
    bool Now;
    do {
        Now = Interrupt;
        StateSlotAbortSetter(Screen, Now ? 1 : 0);
    } while (Interrupt != Now);
}

TPicList* TState::GetPicList() const { return Settings ? Settings->GetPicList() : nullptr; }

void TState::ApplyLoaderOptions(TBitmap& Bitmap) const
{
    Bitmap.ShrinkLarge = Settings->ShrinkLarge;
    Bitmap.EnlargeSmall = Settings->Enlarge;
    Bitmap.Slot = Screen;
    Bitmap.CropToFill = Settings->GlobalSettings->crop;
    Bitmap.RandomPosition = Settings->RandomPosition;
    Bitmap.FilterOn = Settings->filterres;
    Bitmap.MinWidth = Settings->filterx;
    Bitmap.MinHeight = Settings->filtery;
}

void TState::SetOwnGlobalFrameManager(std::unique_ptr<TGlobalFrameManager> Manager)
{
    OwnGlobalFrameManager = std::move(Manager);
    GlobalFrameManager = OwnGlobalFrameManager.get();
}
