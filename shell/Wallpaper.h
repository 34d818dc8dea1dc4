// The desktop wallpaper made of a show's last frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;

// One screen's last frame and its area in virtual-screen coordinates.
struct TWallpaperFrame {
    const TBitmap* Frame = nullptr;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

std::unique_ptr<TBitmap> ComposeWallpaper(const std::vector<TWallpaperFrame>& Frames, int32_t VirtualLeft,
                                          int32_t VirtualTop, int32_t VirtualWidth, int32_t VirtualHeight);
void SetWallpaper(const TBitmap& Bitmap);
