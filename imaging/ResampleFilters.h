// The resampling kernels, each a function of the distance from the centre with
// its default support radius.
#pragma once

#include <cstdint>

using TFilterFunc = float (*)(float X);

struct TResampleFilter {
    TFilterFunc Kernel;
    float Radius;
};

float SinC(float X);
float BoxFilter(float X);
float TriangleFilter(float X);
float HermiteFilter(float X);
float BellFilter(float X);
float SplineFilter(float X);
float Lanczos3Filter(float X);
float MitchellFilter(float X);

constexpr int32_t ResampleFilterCount = 7;
constexpr int32_t HermiteFilterIndex = 2;
constexpr int32_t Lanczos3FilterIndex = 5;
extern const TResampleFilter ResampleFilters[ResampleFilterCount];
