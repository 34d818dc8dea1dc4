// The dialogs' 96-dpi geometry on screens of other densities.
#include <gtest/gtest.h>

#include "dialogs/toolkit/Scaling.h"

namespace {

struct TScaleCase {
    int32_t Value;
    int32_t Dpi;
    int32_t Scaled;
};

TEST(DpiScaling, RoundsToTheNearestPixelWithHalvesToEven)
{
    const TScaleCase Cases[] = {
        {583, 96, 583},  // the identity at 96 dpi
        {10, 120, 12},   {583, 120, 729},  // 728.75
        {13, 120, 16},   // the check boxes' size
        {2, 120, 2},     // 2.5 rounds down to even
        {6, 120, 8},     // 7.5 rounds up to even
        {320, 144, 480}, {609, 144, 914},
        {-3, 120, -4},   // -3.75
    };
    for (const TScaleCase& C : Cases)
        EXPECT_EQ(ScaleForDpi(C.Value, C.Dpi), C.Scaled) << C.Value << " at " << C.Dpi;
}

TEST(DpiScaling, UnscalingGoesBackToDesignUnits)
{
    EXPECT_EQ(UnscaleForDpi(19, 96), 19);
    EXPECT_EQ(UnscaleForDpi(24, 120), 19);   // 19.2
    EXPECT_EQ(UnscaleForDpi(33, 144), 22);   // 22
    EXPECT_EQ(UnscaleForDpi(-36, 144), -24);
    EXPECT_EQ(UnscaleForDpi(15, 120), 12);   // 12.0
    EXPECT_EQ(UnscaleForDpi(5, 192), 2);     // 2.5 rounds down to even
}

}  // namespace
