/*
 * Checks the arguments of a decoder call and reports a picture's full size, with the sign telling
 * whether the minimum box rejects it.
 */
#include "imaging/plugins/DecodeArgs.h"

#include "imaging/plugins/PluginInterface.h"
#include "imaging/plugins/StdPlugin.h"

bool TDecodeArgs::SetFullSize(int32_t W, int32_t H)
{
    const bool Rejected = IsSmallerThan(W, H, BoxWidth, BoxHeight);
    // A rejected picture of 100 by 50 is reported as -100 and -50.
    MinWidth = Rejected ? -W : W;
    MinHeight = Rejected ? -H : H;
    return Rejected;
}

bool StartDecode(const void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth, int32_t* MinHeight,
                 void** Pixels, int32_t Slot)
{
    if (Pixels)
        *Pixels = nullptr;
    if (Source && Width && Height && MinWidth && MinHeight && Slot >= 0 && Slot < LoaderSlotCount)
        return true;
    if (Width && Height && MinWidth && MinHeight)
        *Width = *Height = *MinWidth = *MinHeight = 0;
    return false;
}
