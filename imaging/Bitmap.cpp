// The bitmap's pixel-buffer work, shared by both builds.
#include "imaging/Bitmap.h"

#include <cstring>

std::unique_ptr<TBitmap> TBitmap::CreateForBits(int32_t Width, int32_t Height, uint32_t* Bits)
{
    return std::unique_ptr<TBitmap>(new TBitmap(Width, Height, Bits));
}

TBitmap::~TBitmap() { ReleaseGdi(); }

void TBitmap::Clear()
{
    if (Bits) {
        SyncBits();
        std::memset(Bits, 0, static_cast<size_t>(Width) * 4 * static_cast<size_t>(Height));
    } else {
        ClearRect(0, 0, Width - 1, Height - 1);
    }
}

void TBitmap::ClearRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    if (Bits) {
        SyncBits();
        for (int32_t Y = Top; Y <= Bottom; ++Y)
            std::memset(Row(Y) + Left, 0, static_cast<size_t>(Right - Left + 1) * 4);
    } else if (DC) {
        FillRectGdi(Left, Top, Right, Bottom);
    }
}

void TBitmap::CopyRect(const TBitmap& Source, int32_t SrcLeft, int32_t SrcTop, int32_t, int32_t, int32_t DstLeft,
                       int32_t DstTop, int32_t DstRight, int32_t DstBottom)
{
    Source.SyncBits();
    SyncBits();
    const size_t Bytes = static_cast<size_t>(DstRight - DstLeft + 1) * 4;
    for (int32_t Y = DstTop; Y <= DstBottom; ++Y)
        std::memmove(Row(Y) + DstLeft, Source.Row(SrcTop + (Y - DstTop)) + SrcLeft, Bytes);
}
