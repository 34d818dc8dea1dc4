// The native build has no GDI: its bitmaps are all wrappers.
#include "imaging/Bitmap.h"

void TBitmap::SyncBits() const {}
void TBitmap::ReleaseGdi() {}
void TBitmap::FillRectGdi(int32_t, int32_t, int32_t, int32_t) {}
