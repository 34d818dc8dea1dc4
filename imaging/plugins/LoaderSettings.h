// The process-wide copy of the loader settings that the settings objects keep
// up to date and the plug-ins, the dispatch, the bitmaps and the resampler read.
#pragma once

#include <cstdint>

// Resize qualities: plain stretching, the Hermite filter, the Lanczos3 filter
// (with twice the screen size decoded).
constexpr int32_t ResizeFast = 0;
constexpr int32_t ResizeGood = 1;
constexpr int32_t ResizeBest = 2;

struct TLoaderSettings {
    bool IgnoreExif = false;         // "ignoreexif"
    bool Crop = false;               // "crop"
    bool ProgressiveResize = true;   // "rtresize"
    int32_t ResizeQuality = ResizeGood;  // "Resize"
};

// Written on the main thread while no picture loads; read by every loader.
extern TLoaderSettings LoaderSettings;

// Quality 1 or 2: scaled pictures go through the resampler.
inline bool ResamplerQuality(int32_t Quality) { return Quality == ResizeGood || Quality == ResizeBest; }
