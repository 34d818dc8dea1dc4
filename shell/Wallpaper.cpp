#include "shell/Wallpaper.h"

#include "imaging/Bitmap.h"

std::unique_ptr<TBitmap> ComposeWallpaper(const std::vector<TWallpaperFrame>&, int32_t, int32_t, int32_t VirtualWidth,
                                          int32_t VirtualHeight)
{
    return TBitmap::Create(VirtualWidth, VirtualHeight);
}

void SetWallpaper(const TBitmap&) {}
