/*
 * Takes a show's first picture through the given grab, either directly or scaled down from a
 * second bitmap.
 */
#include "rendering/EffectManagerSnapshot.h"

#include "imaging/Bitmap.h"
#include "model/GlobalState.h"
#include "model/State.h"

std::unique_ptr<TBitmap> DesktopSnapshot(const TState& State, const TScreenGrab& Grab)
{
    std::unique_ptr<TBitmap> Snapshot = TBitmap::Create(State.Width, State.Height);
    if (State.GlobalState->FullScreen) {
        Grab.Copy(*Snapshot, State.Left, State.Top);
        return Snapshot;
    }
    int32_t Width = 0, Height = 0;
    Grab.PrimarySize(Width, Height);
    // Copy takes its extent from the target and does not scale, so the whole screen is grabbed at
    // full size before DrawPicture fits it.
    std::unique_ptr<TBitmap> Screen = TBitmap::Create(Width, Height);
    Grab.Copy(*Screen, 0, 0);
    Snapshot->DrawPicture(*Screen);
    return Snapshot;
}
