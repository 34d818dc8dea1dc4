// The pictures the stamp effect prints with besides its square and circle.
#pragma once

#include <cstdint>

struct TStampShape {
    const char* const* Rows;  // Height rows of Width characters, '#' set
    int32_t Width, Height;
    int32_t Left, Top;  // where the picture goes in the 100 x 100 mask
};

constexpr int32_t StampShapeCount = 7;
extern const TStampShape StampShapes[StampShapeCount];
