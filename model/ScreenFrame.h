// What one screen shows at once: a count of pictures and their indices.
#pragma once

#include <cstdint>

constexpr int32_t MaxFramePictures = 25;

struct TScreenFrame {
    int32_t Count = 0;                           // 1, 4, 9, 16 or 25
    int32_t Pictures[MaxFramePictures] = {};     // picture indices; the first Count are used
};
