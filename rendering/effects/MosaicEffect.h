// The "Mosaic" effect: the screen is cut into equal blocks and the new picture
// comes in one block at a time in a random order; "Small" dissolves it pixel
// by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "rendering/effects/AbstractEffect.h"

class TMosaicEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { Small = 0, Medium = 1, Large = 2, RandomSize = 3 };

    // The block size of a transition and the grid it makes; the block size
    // always divides the screen.
    struct TGrid {
        int32_t BlockWidth, BlockHeight;
        int32_t Cols, Rows;
        int32_t Count;
    };
    // By sub-effect: 1 x 1; the largest divisor of the screen size from 5
    // ("Medium") or 10 ("Large") down; a random size from 1 to 17 that divides.
    static TGrid ChooseGrid(int32_t Sub, int32_t Width, int32_t Height);

    void Run2D() override;
    void Run3D() override;

private:
    // The grid of this transition and a work list of every block number.
    TGrid StartList();

    std::vector<int32_t> List;  // kept between transitions: only its size changes
    int32_t Last = -1;
};
