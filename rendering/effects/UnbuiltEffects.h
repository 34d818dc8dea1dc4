// The effects of the collection that are known by name and sub-effects only:
// their enabled flags load and save with the others, but they are never drawn.
#pragma once

#include <cstdint>

#include "rendering/effects/AbstractEffect.h"

// The names of the effect at collection index Index; a null name ends the list.
struct TUnbuiltEffectNames {
    const char* Name;
    const char* SubNames[TAbstractEffect::MaxSubEffects + 1];
};
const TUnbuiltEffectNames& UnbuiltEffectNames(int32_t Index);

template <int32_t Index>
class TUnbuiltEffect : public TAbstractEffect {
public:
    void Run2D() override {}
    void Run3D() override {}
    bool CanDraw() const override { return false; }
    void InitSubEffects() override
    {
        const TUnbuiltEffectNames& Names = UnbuiltEffectNames(Index);
        Name = Names.Name;
        SubCount = 0;
        while (Names.SubNames[SubCount]) {
            SubNames[SubCount] = Names.SubNames[SubCount];
            ++SubCount;
        }
        TAbstractEffect::InitSubEffects();
    }
};
