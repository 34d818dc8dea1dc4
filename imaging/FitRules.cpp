/*
 * Turns picture and bitmap sizes into a source rectangle and a target rectangle. The scales A and
 * B are picture size over bitmap size, so a value above 1 means the picture is larger. A caller
 * cuts with CropToFillRect first, because that rewrites A and B, then asks FitScales, and hands
 * the ScaledPlacement result to ResamplerTakes.
 */
#include "imaging/FitRules.h"

#include <algorithm>
#include <cmath>

#include "imaging/ResampleFilters.h"
#include "imaging/plugins/LoaderSettings.h"
#include "services/Clock.h"

int32_t RoundHalfEven(double X)
{
    const double R = std::nearbyint(X);
    // Clamped before the cast, since converting an out-of-range double to int32_t is undefined.
    if (R >= 2147483647.0)
        return INT32_MAX;
    if (R <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(R);
}

bool ResamplerTakes(int32_t Quality, float A, float B, int32_t SW, int32_t SH, const TFitRect& Dest)
{
    return ResamplerQuality(Quality) && !(A < 1 && B < 1 && SW < 50 && SH < 50) && SW > 10 && SH > 10 &&
           Dest.Width > 10 && Dest.Height > 10;
}

int32_t ResampleFilterFor(int32_t Quality)
{
    return Quality == ResizeBest ? Lanczos3FilterIndex : HermiteFilterIndex;
}

int32_t PlacedOffset(int32_t Free, bool Random)
{
    return Random ? RoundHalfEven(Free * RandomReal()) : Free / 2;
}

bool CropAspectWindow(int32_t PW, int32_t PH, int32_t TW, int32_t TH)
{
    if (PW <= 0 || PH <= 0 || TW <= 0 || TH <= 0)
        return false;
    // (PW / TW) / (PH / TH) = (PW x TH) / (PH x TW), compared in tenths.
    const int64_t Num = static_cast<int64_t>(PW) * TH * 10;
    const int64_t Den = static_cast<int64_t>(PH) * TW;
    // 700 x 1000 in 100 x 100 compares 700000 with 7 x 100000, so exactly 0.7 is refused.
    return Num > 7 * Den && Num < 14 * Den;
}

bool CropToFillRect(int32_t PW, int32_t PH, int32_t TW, int32_t TH, bool EnlargeSmall, float& A, float& B,
                    int32_t& SX, int32_t& SY, int32_t& SW, int32_t& SH)
{
    SX = 0;
    SY = 0;
    SW = PW;
    SH = PH;
    if (!(A > 1 || B > 1 || EnlargeSmall) || !CropAspectWindow(PW, PH, TW, TH))
        return false;
    // The smaller scale sets the cut: 1200 x 1000 in 100 x 100 has M = 10, so SW = SH = 1000, SX =
    // 100 and both scales become 10.
    const float M = std::min(A, B);
    if (M > 1 || EnlargeSmall) {
        SW = RoundHalfEven(static_cast<double>(TW) * M);
        SH = RoundHalfEven(static_cast<double>(TH) * M);
    }
    if (SW == PW && SH == PH && M > 1)
        return false;
    // With EnlargeSmall off and M at most 1, only the overhanging axis is cut: 120 x 90 in 100 x
    // 100 becomes 100 x 90.
    if (TW < SW && TH >= SH)
        SW = TW;
    if (TW >= SW && TH < SH)
        SH = TH;
    SW = std::clamp(SW, 1, PW);
    SH = std::clamp(SH, 1, PH);
    SX = (PW - SW) / 2;
    SY = (PH - SH) / 2;
    A = static_cast<float>(SW) / static_cast<float>(TW);
    B = static_cast<float>(SH) / static_cast<float>(TH);
    return true;
}

bool FitScales(float A, float B, bool EnlargeSmall, bool ShrinkLarge)
{
    return (A < 1 && B < 1 && EnlargeSmall) || ((A > 1 || B > 1) && ShrinkLarge);
}

TFitRect ScaledPlacement(int32_t SW, int32_t SH, int32_t TW, int32_t TH, float A, float B)
{
    TFitRect R;
    // The larger scale fills its axis: 400 x 200 in 100 x 100 has A = 4, giving 100 x 50 at Top
    // 25.
    if (A > B) {
        R.Width = TW;
        R.Height = std::min(RoundHalfEven(SH / static_cast<double>(A)), TH);
        R.Left = 0;
        R.Top = RoundHalfEven(TH - SH / static_cast<double>(A)) / 2;
    } else {
        R.Width = std::min(RoundHalfEven(SW / static_cast<double>(B)), TW);
        R.Height = TH;
        R.Left = RoundHalfEven(TW - SW / static_cast<double>(B)) / 2;
        R.Top = 0;
    }
    R.Top = std::max(R.Top, 0);
    R.Left = std::max(R.Left, 0);
    return R;
}
