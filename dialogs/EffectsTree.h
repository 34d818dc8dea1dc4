// The effects tree of the "Effects" page: one checked item per effect of the
// dialog's effect collection with one child per variant. Checking changes the
// collection at once; selecting an item makes it the one the embedded preview
// plays.
#pragma once

#include <cstdint>

// Item keys: bits 8 to 15 the effect index + 1, bits 0 to 7 the variant index
// + 1 (0 for an effect item).
constexpr uint32_t EffectItemKey(int32_t Effect, int32_t Variant)
{
    return (static_cast<uint32_t>(Effect + 1) << 8) + static_cast<uint32_t>(Variant + 1);
}

void FillEffectsTree();
// After every selection change and every toggle of a check: a check that no
// longer matches the collection is applied to it (a mere selection changes no
// flag); then the selected effect or variant is played.
void EffectSelected();
void SetAllEffects(bool Value);
void SelectAllEffects();
void SelectNoEffects();
// The page became current: the preview starts with the selection, or with the
// first effect when nothing is selected.
void EffectsPageShown();
