// How a picture is fitted into a bitmap: the crop-to-fill rule, when it is
// scaled, and where a scaled picture goes. The bitmap's own fit and the
// progressive resampler follow the same rules.
#pragma once

#include <cstdint>

struct TFitRect {
    int32_t Left, Top, Width, Height;
};

// Crop to fill happens only for aspect ratios this close to the bitmap's:
// 0.7 < (PW / TW) / (PH / TH) < 1.4, both bounds exclusive (exact arithmetic).
bool CropAspectWindow(int32_t PW, int32_t PH, int32_t TW, int32_t TH);

// The crop-to-fill rule for a PW x PH picture in a TW x TH bitmap whose
// CropToFill is on; A and B are PW / TW and PH / TH. True when the source
// rectangle (SX, SY, SW, SH) is cut: A and B are then recomputed for it.
bool CropToFillRect(int32_t PW, int32_t PH, int32_t TW, int32_t TH, bool EnlargeSmall, float& A, float& B,
                    int32_t& SX, int32_t& SY, int32_t& SW, int32_t& SH);

// Scaled when smaller on both axes and enlarged, or larger on one and shrunk.
bool FitScales(float A, float B, bool EnlargeSmall, bool ShrinkLarge);

// The scaled picture keeps its aspect ratio, fills one axis and is centred on
// the other.
TFitRect ScaledPlacement(int32_t SW, int32_t SH, int32_t TW, int32_t TH, float A, float B);

// A scaled SW x SH picture (A and B as for FitScales) goes through the
// resampler into Dest at resize quality 1 or 2, unless it is enlarged with both
// sides below 50 or a side of it or of Dest is 10 or less.
bool ResamplerTakes(int32_t Quality, float A, float B, int32_t SW, int32_t SH, const TFitRect& Dest);
// The resampler's filter at a resize quality: Lanczos3 for the best, else Hermite.
int32_t ResampleFilterFor(int32_t Quality);

// Where a picture with Free spare pixels on an axis starts: at random (from the
// process generator) or half of them in.
int32_t PlacedOffset(int32_t Free, bool Random);

// Rounds to the nearest integer, halves to the even neighbour.
int32_t RoundHalfEven(double X);
