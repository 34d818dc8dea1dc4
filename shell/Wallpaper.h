// The desktop wallpaper a full-screen show leaves behind: the last frames of
// every screen, composed into one bitmap of the virtual screen, written as
// "Vantolux.bmp" into the data folder and handed to the system.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"

inline constexpr const char* WallpaperFileName = "Vantolux.bmp";

// What the wallpaper needs of the system; the defaults are the real calls.
struct TWallpaperSystem {
    // SleepMs.
    std::function<void(uint32_t Ms)> Sleep;
    // SystemParametersInfoA(SPI_SETDESKWALLPAPER, ...); false, with Error the
    // system's error code, when the system refuses.
    std::function<bool(const std::string& FileName, DWORD& Error)> SetDeskWallpaper;
};
TWallpaperSystem SystemWallpaper();

// Writes Bitmap as the wallpaper file, sets the wallpaper style values under
// HKEY_CURRENT_USER "Control Panel\Desktop" and makes the file the wallpaper.
// Failures are logged and leave the wallpaper as it was; nothing is raised.
// Without a data folder nothing is written.
void SetWallpaper(const TBitmap& Bitmap);
void SetWallpaper(const TBitmap& Bitmap, const TWallpaperSystem& System);

// Writes the file Path, retrying once after a second and then once in a newly
// searched data folder (Path then names the file there). The file is written
// under a temporary name beside it and then put in place, so an existing file
// is replaced whole or not at all. False, logged, when every attempt failed.
bool WriteWallpaperFile(const TBitmap& Bitmap, std::string& Path);
bool WriteWallpaperFile(const TBitmap& Bitmap, std::string& Path, const std::function<void(uint32_t Ms)>& Sleep);

// Writes the headers and the pixel rows into the open File; false when a write
// failed or was short.
bool WriteBmpFile(const TBitmap& Bitmap, HANDLE File);

// One screen's last frame and the screen's area in virtual-screen coordinates.
struct TWallpaperFrame {
    const TBitmap* Frame;
    int32_t Left;
    int32_t Top;
    int32_t Width;
    int32_t Height;
};

// A black bitmap of the virtual screen with the top-left Width x Height of
// each frame placed at its screen's position, cut to the bitmap (and to the
// frame). A missing frame is logged and leaves its screen black.
std::unique_ptr<TBitmap> ComposeWallpaper(const std::vector<TWallpaperFrame>& Frames, int32_t VirtualLeft,
                                          int32_t VirtualTop, int32_t VirtualWidth, int32_t VirtualHeight);
