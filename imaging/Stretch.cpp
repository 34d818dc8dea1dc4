/*
 * Resamples a rectangle of one 32-bit bitmap into a rectangle of another in two passes. The first
 * filters each source row across into a work buffer of 3 bytes per pixel, the second filters that
 * buffer down into the target. Stretch picks the kernel by index and StretchBitmap does the work,
 * building the contributor list afresh for each pass.
 */
#include "imaging/Stretch.h"

#include <new>

#include "imaging/Bitmap.h"
#include "imaging/Contributors.h"
#include "imaging/plugins/LoaderSlots.h"
#include "services/Errors.h"

namespace {
bool Inside(int32_t X, int32_t Y, int32_t W, int32_t H, const TBitmap& B)
{
    // The sums are made in 64 bits, so a large X plus W cannot wrap round and pass as inside.
    return X >= 0 && Y >= 0 && W >= 0 && H >= 0 && static_cast<int64_t>(X) + W <= B.Width &&
           static_cast<int64_t>(Y) + H <= B.Height;
}

// A heartbeat every HeartbeatRows steps; true when the slot asks to stop.
bool BeatAndCheckAbort(int32_t I, int32_t Slot)
{
    // Step 0 counts too, so each pass starts with a heartbeat and an abort check. Without a valid
    // slot there is neither.
    if (I % HeartbeatRows != 0 || !ValidSlot(Slot))
        return false;
    SlotPing(Slot);
    return GetSlotAbortFlag(Slot) != 0;
}
}  // namespace

bool Stretch(int32_t DstX, int32_t DstY, int32_t DstW, int32_t DstH, int32_t FilterIndex, float Radius,
             const TBitmap& Source, TBitmap& Target, int32_t SrcX, int32_t SrcY, int32_t SrcW, int32_t SrcH)
{
    if (DstW == 0 || DstH == 0 || Source.Width <= 0 || Source.Height <= 0)
        return true;
    if (FilterIndex < 0 || FilterIndex >= ResampleFilterCount)
        myExcept("wrong filter");
    return StretchBitmap(ResampleFilters[FilterIndex], Source, Target, Radius, DstX, DstY, DstW, DstH, SrcX, SrcY,
                         SrcW, SrcH);
}

bool StretchBitmap(const TResampleFilter& Filter, const TBitmap& Source, TBitmap& Target, float Radius, int32_t DstX,
                   int32_t DstY, int32_t DstW, int32_t DstH, int32_t SrcX, int32_t SrcY, int32_t SrcW, int32_t SrcH)
{
    if (!Inside(DstX, DstY, DstW, DstH, Target) || !Inside(SrcX, SrcY, SrcW, SrcH, Source) || !Source.Bits ||
        !Target.Bits)
        myExcept("Stretch outside bitmap");
    // Tested after the bounds, so an empty rectangle outside its bitmap still raises the error.
    if (DstW == 0 || DstH == 0 || SrcW == 0 || SrcH == 0)
        return true;
    Source.SyncBits();
    Target.SyncBits();
    const int32_t Slot = Source.Slot;
    const size_t WorkRow = static_cast<size_t>(DstW) * 3;
    TCappedArray<uint8_t> Work;
    TContributorList List;
    TCappedArray<int32_t> Sums;
    try {
        // The work buffer holds the rows of the source rectangle, filtered
        // across to the destination width, 3 bytes per pixel.
        Work.AllocateOrThrow(static_cast<uint64_t>(WorkRow) * static_cast<uint64_t>(SrcH));
        BuildContributorList(List, {SrcW, DstW, SrcX, 4, false}, Filter, Radius);
        for (int32_t Y = 0; Y < SrcH; ++Y) {
            // A stop returns true, since false is kept for refused memory. Here only the work
            // buffer has been written; a stop in the vertical pass can leave the target partly
            // filled.
            if (BeatAndCheckAbort(Y, Slot))
                return true;
            FilterAcross<true>(List, reinterpret_cast<const uint8_t*>(Source.Row(SrcY + Y)),
                               Work.Data() + WorkRow * static_cast<size_t>(Y), DstW);
        }
        // Now one step is a whole work row, and the start is 0 because the first pass already
        // applied SrcY.
        BuildContributorList(List, {SrcH, DstH, 0, static_cast<int32_t>(WorkRow), false}, Filter, Radius);
        Sums.AllocateOrThrow(WorkRow);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The vertical pass, one destination row at a time.
    for (int32_t Y = 0; Y < DstH; ++Y) {
        if (BeatAndCheckAbort(Y, Slot))
            return true;
        FilterDown(List, Y, Work.Data(), Sums.Data(), DstW, reinterpret_cast<uint8_t*>(Target.Row(DstY + Y) + DstX),
                   4);
    }
    return true;
}
