// Where a window lies on a locked screen surface: its origin on the surface and
// the part of it that the surface covers. A window that lies wholly on the
// surface is drawn in place; one that reaches past an edge is drawn into a
// buffer of its own, whose covered part is copied onto the surface.
#pragma once

#include <cstdint>

struct TSurfaceWindow {
    // The window's origin on the surface and its size.
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    // The covered part, in window coordinates: [VisibleLeft, VisibleRight) x
    // [VisibleTop, VisibleBottom); empty when the window is off the surface.
    int32_t VisibleLeft = 0, VisibleTop = 0, VisibleRight = 0, VisibleBottom = 0;

    // The surface covers every pixel of the window.
    bool Whole() const;
    bool Empty() const;
};

// The window of Width x Height pixels at (Left, Top) on a surface of
// SurfaceWidth x SurfaceHeight pixels.
TSurfaceWindow PlaceWindow(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t SurfaceWidth,
                           int32_t SurfaceHeight);

// The window's first pixel on a surface whose first pixel is at Surface; only
// for a window that lies wholly on it.
uint8_t* WindowOrigin(const TSurfaceWindow& Window, uint8_t* Surface, int32_t SurfacePitch);

// Copies the covered part of Buffer (the window's pixels, rows of Width x 4
// bytes) to its place on the surface; nothing outside it is touched.
void CopyCoveredPart(const TSurfaceWindow& Window, const uint32_t* Buffer, uint8_t* Surface, int32_t SurfacePitch);
