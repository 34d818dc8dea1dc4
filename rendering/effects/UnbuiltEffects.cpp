/*
 * Holds the name table from which TUnbuiltEffect fills in its name and sub-effects, looked up by
 * position in the collection.
 */
#include "rendering/effects/UnbuiltEffects.h"

#include "services/Errors.h"

namespace {
// The position is the index, so the empty entry must stay: without it "Veil" would move from 5 to
// 4. Unfilled sub-names are null, which ends the loop in InitSubEffects.
const TUnbuiltEffectNames Names[] = {
    {"Radar", {"Single", "Double"}},
    {"Mosaic", {"Small", "Medium", "Large", "Random"}},
    {"Wipe", {"Top-Bottom", "Bottom-Top", "Left-Right", "Right-Left"}},
    {"Lines", {"Horizontal", "Vertical", "Cross", "Random"}},
    {nullptr, {nullptr}},  // "Fade" is drawn
    {"Veil", {"Left-Right", "Top-Bottom"}},
    {"Interlace", {"Horizontal", "Vertical"}},
    {"Gray scale", {"Color to Gray", "Gray to Color"}},
    {"Chess", {"Vertical", "Vertical (small)", "Horizontal", "Horizontal (small)"}},
    {"Rhomb", {"Vertical", "Vertical (small)", "Horizontal", "Horizontal (small)"}},
    {"Stamp", {"Square", "Circle", "Butterfly", "Flag", "Flower", "Dollar", "UFO", "Snowflake", "Blot"}},
    {"Diving",
     {"Square out", "Square in", "Circle out", "Circle in", "Random Circle out", "Random Circle in", "Spiral out",
      "Spiral in"}},
};
}  // namespace

const TUnbuiltEffectNames& UnbuiltEffectNames(int32_t Index)
{
    if (Index < 0 || Index >= static_cast<int32_t>(sizeof(Names) / sizeof(Names[0])))
        myExcept("wrong index");
    return Names[Index];
}
