/*
 * Clips a window against a 32-bit surface and copies pixels accordingly. PlaceWindow computes the
 * covered part once, and the other functions rely on it: WindowOrigin serves a window for which
 * Whole holds, CopyCoveredPart one that is drawn in its own buffer.
 */
#include "rendering/engines/SurfaceWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

bool TSurfaceWindow::Whole() const
{
    return VisibleLeft == 0 && VisibleTop == 0 && VisibleRight == Width && VisibleBottom == Height;
}

bool TSurfaceWindow::Empty() const { return VisibleLeft >= VisibleRight || VisibleTop >= VisibleBottom; }

TSurfaceWindow PlaceWindow(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t SurfaceWidth,
                           int32_t SurfaceHeight)
{
    TSurfaceWindow W;
    W.Left = Left;
    W.Top = Top;
    W.Width = Width;
    W.Height = Height;
    // In 64 bits: a window far off the surface must not wrap around.
    const int64_t L = std::max<int64_t>(0, -static_cast<int64_t>(Left));
    const int64_t T = std::max<int64_t>(0, -static_cast<int64_t>(Top));
    // With Left = -100, Width = 800 and a surface 1920 wide, L is 100 and R is min(800, 2020) =
    // 800.
    const int64_t R = std::min<int64_t>(Width, static_cast<int64_t>(SurfaceWidth) - Left);
    const int64_t B = std::min<int64_t>(Height, static_cast<int64_t>(SurfaceHeight) - Top);
    // Without an overlap the visible fields keep their zeros, so Empty holds.
    if (L < R && T < B) {
        W.VisibleLeft = static_cast<int32_t>(L);
        W.VisibleTop = static_cast<int32_t>(T);
        W.VisibleRight = static_cast<int32_t>(R);
        W.VisibleBottom = static_cast<int32_t>(B);
    }
    return W;
}

uint8_t* WindowOrigin(const TSurfaceWindow& Window, uint8_t* Surface, int32_t SurfacePitch)
{
    return Surface + static_cast<ptrdiff_t>(Window.Top) * SurfacePitch + static_cast<ptrdiff_t>(Window.Left) * 4;
}

void CopyCoveredPart(const TSurfaceWindow& Window, const uint32_t* Buffer, uint8_t* Surface, int32_t SurfacePitch)
{
    if (Window.Empty())
        return;
    // Empty was ruled out above, so the difference is positive and the cast cannot wrap.
    const size_t Bytes = static_cast<size_t>(Window.VisibleRight - Window.VisibleLeft) * 4;
    for (int32_t Y = Window.VisibleTop; Y < Window.VisibleBottom; ++Y) {
        // The buffer is indexed in pixels with rows of the full window width, the surface in bytes
        // by its pitch.
        const uint32_t* From = Buffer + static_cast<ptrdiff_t>(Y) * Window.Width + Window.VisibleLeft;
        uint8_t* To = Surface + static_cast<ptrdiff_t>(Window.Top + Y) * SurfacePitch +
                      static_cast<ptrdiff_t>(Window.Left + Window.VisibleLeft) * 4;
        std::memcpy(To, From, Bytes);
    }
}
