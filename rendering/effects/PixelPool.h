// The pixels an effect has still to uncover, in an order it draws at random
// from: Pool holds them in entries 0 .. Last, Place gives each pixel's entry
// (-1 once uncovered), so taking a given pixel out costs no search. The
// storage is kept from one transition to the next and grows only for a larger
// screen.
#pragma once

#include <cstdint>
#include <vector>

#include "model/State.h"
#include "rendering/effects/AbstractEffect.h"

class TPixelPool {
public:
    // Pixels of the last pools are dissolved with a pacing call every this many.
    static constexpr int32_t DissolvePerStep = 500;

    // Every one of Count pixels (y x width + x) in the pool.
    void Start(int32_t Count);
    bool Has(int32_t Pixel) const { return Place[static_cast<size_t>(Pixel)] >= 0; }
    // Takes Pixel, which the pool must hold, out through its place.
    void Remove(int32_t Pixel);
    // A random pixel of the pool (the last entry only when it is alone).
    int32_t Seed() const;
    // Takes a random pixel out, leaving Place as it is: for the dissolve, which
    // asks no more whether a pixel is in.
    int32_t TakeRandom();
    // The share of the pixels taken out so far.
    double Progress() const { return (Count - Last - 1) / static_cast<double>(Count); }

    int32_t Count = 0;
    int32_t Last = -1;
    std::vector<int32_t> Pool, Place;
};

// The 2D dissolve of what the pool holds: Copy(pixel) for each, in a random
// order, until the pool is empty or the screen is to stop.
template <class TCopy>
void DissolvePool2D(TAbstractEffect& Effect, TPixelPool& Pool, TCopy Copy)
{
    while (Pool.Last >= 0 && !Effect.State->Interrupt) {
        Copy(Pool.TakeRandom());
        if (Pool.Last % TPixelPool::DissolvePerStep == 0 || Pool.Last == -1)
            Effect.Step(Pool.Progress());
    }
}

// The 3D dissolve: each pixel a point of the effect's item list (draw mode
// DrawItems), at most MaxPoints - 1 pending; a full list forces a present.
void DissolvePool3D(TAbstractEffect& Effect, TPixelPool& Pool, int32_t MaxPoints);
