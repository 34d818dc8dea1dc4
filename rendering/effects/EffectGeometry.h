// Angles and the pixel rounding the geometric effects share.
#pragma once

namespace EffectGeometry {
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
constexpr double Sqrt2 = 1.41421356237309504880;
}  // namespace EffectGeometry
