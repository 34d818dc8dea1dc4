// The "Veil" effect: a one-pixel checkerboard of the new picture sweeps across
// the screen, then a second sweep back the other way fills in the rest.
#pragma once

#include <cstdint>

#include "rendering/effects/AbstractEffect.h"

class TVeilEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { LeftRight = 0, TopBottom = 1 };

    void Run2D() override;
    void Run3D() override;

private:
    // Sweeps along Lines lines (columns for "Left-Right") of Length pixels;
    // Copy(line, i) copies pixel i of a line.
    template <class TCopy>
    void Sweep2D(int32_t Lines, int32_t Length, TCopy Copy);
};
