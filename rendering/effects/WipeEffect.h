// The "Wipe" effect: one straight edge crosses the screen and uncovers the new
// picture behind it, in one of four directions.
#pragma once

#include <cstdint>

#include "rendering/effects/AbstractEffect.h"

class TWipeEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { TopBottom = 0, BottomTop = 1, LeftRight = 2, RightLeft = 3 };

    void Run2D() override;
    void Run3D() override;
};
