// The "Interlace" effect: alternate rows (or columns) of the new picture come
// in from opposite edges at once, like the two fields of an interlaced picture.
#pragma once

#include <cstdint>

#include "rendering/effects/AbstractEffect.h"

class TInterlaceEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { Horizontal = 0, Vertical = 1 };

    void Run2D() override;
    void Run3D() override;
};
