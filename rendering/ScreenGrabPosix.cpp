#include "rendering/ScreenGrab.h"

TScreenGrab DefaultScreenGrab()
{
    TScreenGrab G;
    G.Copy = [](TBitmap&, int32_t, int32_t) {};
    G.PrimarySize = [](int32_t& Width, int32_t& Height) { Width = Height = 0; };
    return G;
}
