#include <windows.h>

#include "imaging/Bitmap.h"
#include "rendering/ScreenGrab.h"

namespace {

// The whole screen's device context, released when it goes.
class TScreenDC {
public:
    TScreenDC() : DC(GetDC(nullptr)) {}
    ~TScreenDC()
    {
        if (DC)
            ReleaseDC(nullptr, DC);
    }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC DC;
};

}  // namespace

TScreenGrab DefaultScreenGrab()
{
    TScreenGrab G;
    G.Copy = [](TBitmap& Into, int32_t Left, int32_t Top) {
        TScreenDC Screen;
        if (Screen.DC && Into.DC) {
            BitBlt(Into.DC, 0, 0, Into.Width, Into.Height, Screen.DC, Left, Top, SRCCOPY);
            GdiFlush();
        }
    };
    G.PrimarySize = [](int32_t& Width, int32_t& Height) {
        Width = GetSystemMetrics(SM_CXSCREEN);
        Height = GetSystemMetrics(SM_CYSCREEN);
    };
    return G;
}
