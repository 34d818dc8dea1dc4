// The bitmap's GDI side: DIB sections, their device contexts and GDI drawing.
#include <windows.h>

#include "imaging/Bitmap.h"

void TBitmap::SyncBits() const
{
    if (DC)
        GdiFlush();
}

void TBitmap::ReleaseGdi()
{
    if (DC)
        DeleteDC(DC);
    if (DIB)
        DeleteObject(DIB);
    DC = nullptr;
    DIB = nullptr;
}

void TBitmap::FillRectGdi(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    RECT R = {Left, Top, Right + 1, Bottom + 1};
    FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
