#include "dialogs/toolkit/Scaling.h"

#include <cmath>

// The default floating-point rounding mode rounds halves to even.
int32_t ScaleForDpi(int32_t Value, int32_t ScreenDpi)
{
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(Value) * ScreenDpi / DesignDpi));
}

int32_t UnscaleForDpi(int32_t Value, int32_t ScreenDpi)
{
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(Value) * DesignDpi / ScreenDpi));
}
