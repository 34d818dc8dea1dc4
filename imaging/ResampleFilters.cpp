/*
 * Computes the weight a source sample gets at a given distance from the centre, for seven
 * resampling curves. The table at the end pairs each curve with the radius beyond which its weight
 * is 0, so callers need only gather samples within that radius.
 */
#include "imaging/ResampleFilters.h"

#include <cmath>

namespace {
constexpr float Pi = 3.14159265358979323846f;
}

float SinC(float X)
{
    // The limit value at the centre; without it 0 / 0 would give NaN.
    if (X == 0)
        return 1;
    const float P = X * Pi;
    return std::sin(P) / P;
}

// Open at one end, so a sample halfway between two centres counts for one of them.
float BoxFilter(float X) { return (X > -0.5f && X <= 0.5f) ? 1.0f : 0.0f; }

float TriangleFilter(float X)
{
    const float A = std::fabs(X);
    return A < 1 ? 1 - A : 0;
}

float HermiteFilter(float X)
{
    const float A = std::fabs(X);
    return A < 1 ? (2 * A - 3) * A * A + 1 : 0;
}

float BellFilter(float X)
{
    const float A = std::fabs(X);
    if (A < 0.5f)
        return 0.75f - X * X;
    if (A < 1.5f)
        return 0.5f * (A - 1.5f) * (A - 1.5f);
    return 0;
}

float SplineFilter(float X)
{
    const float A = std::fabs(X);
    if (A < 1)
        return 0.5f * A * A * A - X * X + 2.0f / 3.0f;
    if (A < 2)
        return (2 - A) * (2 - A) * (2 - A) / 6;
    return 0;
}

float Lanczos3Filter(float X)
{
    if (std::fabs(X) < 3)
        return SinC(X) * SinC(X / 3);
    return 0;
}

float MitchellFilter(float X)
{
    const float A = std::fabs(X);
    if (A < 1)
        return (7 * A * A * A - 12 * X * X + 16.0f / 3.0f) / 6;
    if (A < 2)
        return (-7.0f / 3.0f * A * A * A + 12 * X * X - 20 * A + 32.0f / 3.0f) / 6;
    return 0;
}

// The order is fixed: the header's constants pick Hermite as entry 2 and Lanczos3 as entry 5.
const TResampleFilter ResampleFilters[ResampleFilterCount] = {
    {BoxFilter, 0.5f},      {TriangleFilter, 1.0f}, {HermiteFilter, 1.0f}, {BellFilter, 1.5f},
    {SplineFilter, 2.0f},   {Lanczos3Filter, 3.0f}, {MitchellFilter, 2.0f},
};
