// The native build has no screen to read: the snapshot and the last frame are
// black, and the primary screen has no size.
#include "imaging/Bitmap.h"
#include "rendering/ScreenGrab.h"

TScreenGrab DefaultScreenGrab()
{
    TScreenGrab G;
    G.Copy = [](TBitmap& Into, int32_t, int32_t) { Into.Clear(); };
    G.PrimarySize = [](int32_t& Width, int32_t& Height) { Width = Height = 0; };
    return G;
}
