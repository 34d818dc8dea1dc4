/*
 * Reads the screen through GDI; without a device context on either side the target bitmap stays as
 * it was.
 */
#include <windows.h>

#include "imaging/Bitmap.h"
#include "rendering/ScreenGrab.h"
#include "services/WinHandles.h"

TScreenGrab DefaultScreenGrab()
{
    TScreenGrab G;
    G.Copy = [](TBitmap& Into, int32_t Left, int32_t Top) {
        const UniqueWindowDC Screen(nullptr);
        if (Screen.Get() && Into.DC) {
            BitBlt(Into.DC, 0, 0, Into.Width, Into.Height, Screen.Get(), Left, Top, SRCCOPY);
            // GDI may batch the copy; flushing completes it before the bitmap's pixels are read
            // directly.
            GdiFlush();
        }
    };
    G.PrimarySize = [](int32_t& Width, int32_t& Height) {
        Width = GetSystemMetrics(SM_CXSCREEN);
        Height = GetSystemMetrics(SM_CYSCREEN);
    };
    return G;
}
