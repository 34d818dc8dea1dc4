/*
 * Stores the services a host hands to Setup and gives the decoders guarded access to them. The
 * callback variable is kept per slot, while the buffer service and the abort table are shared by
 * all slots.
 */
#include "imaging/plugins/FileNamePlugin.h"

namespace {
const TAbortFlag NeverAborted{0};
}

int32_t TFileNamePluginHost::Setup(TPluginServices* Services, int32_t Slot, void (*Unload)())
{
    // A shorter record ends before the later fields, so Size is tested before each of them is
    // read.
    if (!Services || Services->Size < ServicesCoverAllocSlotBuffer)
        return 0;
    const int32_t Size = Services->Size;
    // Handled before the slot check, so an unload request works with any slot number.
    if (Size >= ServicesCoverFlags && (Services->Flags & SetupUnload)) {
        if (Unload)
            Unload();
        return 1;
    }
    if (Slot < 0 || Slot >= LoaderSlotCount)
        return 0;
    AllocSlotBufferFunc = Services->AllocSlotBuffer;
    if (Size >= ServicesCoverFlags)
        Services->Flags &= ~SetupSevenArgDecoders;
    if (Size >= ServicesCoverLineCallbackVar)
        LineCallbackVars[Slot] = Services->LineCallbackVar;
    if (Size >= ServicesCoverAbortFlags) {
        if (Services->AbortFlags)
            AbortFlags = Services->AbortFlags;
    } else {
        AbortFlags = nullptr;
    }
    return 1;
}

TImageLineCallback TFileNamePluginHost::LineCallback(int32_t Slot) const
{
    // The host's variable is read at each call, so a callback changed after Setup is seen.
    return LineCallbackVars[Slot] ? *LineCallbackVars[Slot] : nullptr;
}

const TAbortFlag& TFileNamePluginHost::Abort(int32_t Slot) const
{
    return AbortFlags && AbortFlags[Slot] ? *AbortFlags[Slot] : NeverAborted;
}

void* TFileNamePluginHost::AllocBuffer(uint64_t Bytes, int32_t Slot) const
{
    // The host takes the size as a signed 32-bit number; a larger one is refused, not truncated.
    if (!AllocSlotBufferFunc || Bytes == 0 || Bytes > static_cast<uint64_t>(INT32_MAX))
        return nullptr;
    return AllocSlotBufferFunc(static_cast<int32_t>(Bytes), Slot);
}
