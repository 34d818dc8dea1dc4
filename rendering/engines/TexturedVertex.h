// The vertex of every 3D path: position, normal and one pair of texture
// coordinates, all 32-bit floats.
#pragma once

#include <cstdint>

struct TTexturedVertex {
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
};
static_assert(sizeof(TTexturedVertex) == 32, "a textured vertex is 32 bytes");
