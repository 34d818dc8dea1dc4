// What the effect harness runs and checks, for every engine it runs on: the
// drawn pairs of the collection, the picture each one ends on, and a watch
// over the frames of a transition.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rendering/effects/GrayScaleEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

struct TPairCase {
    int32_t Effect;
    int32_t Sub;
    std::string Name;  // "Fade/Color"
};

// The pairs whose steps show blends of the two pictures, not just pixels of one.
inline const std::set<std::string> BlendingPairs = {"Fade/Fade in/out", "Fade/Color", "Gray scale/Color to Gray",
                                                    "Gray scale/Gray to Color"};
// 3D lines at any angle sample the texel nearest to where they pass, which
// may be a neighbour's: their frames hold pixels of the new picture, but not
// always at their own place.
inline const std::set<std::string> Inexact3DPairs = {"Lines/Random"};

// Every pair of the collection, or of effect Only alone.
inline std::vector<TPairCase> DrawnPairs(int32_t Only = -1)
{
    std::vector<TPairCase> Pairs;
    TScreen Screen(8, 8);
    for (int32_t I = 0; I < TEffectCollection::EffectSlots; ++I) {
        if (Only >= 0 && I != Only)
            continue;
        auto Effect = CollectionEffect(I, nullptr, Screen.State.get(), nullptr);
        for (int32_t J = 0; J < Effect->SubCount; ++J)
            Pairs.push_back({I, J, Effect->Name + "/" + Effect->GetSubEffectName(J)});
    }
    return Pairs;
}

// What the screen shows after the pair: "Color to Gray" ends on the gray of
// the picture it started from, every other pair on the new picture.
inline uint32_t FinalPixel(const TPairCase& P, int32_t X, int32_t Y)
{
    return P.Name == "Gray scale/Color to Gray" ? GrayPixel(OldPixel(X, Y)) : NewPixel(X, Y);
}

// The effect for the pair, prepared as the show loop prepares it.
inline std::unique_ptr<TAbstractEffect> MakeEffect(TEffectOwner& Rig, TState* State, const TPairCase& P)
{
    auto Effect = CollectionEffect(P.Effect, Rig.GetEngine(), State, Rig.GetActiveRenderer());
    if (Effect->NeedsPrepare(P.Sub))
        Effect->Prepare(P.Sub);
    Effect->SetSubEffect(P.Sub);
    return Effect;
}

// Checks the screen at steps 1, 2, 4, 8 ... (whole-screen checks at every
// step would take minutes on the large screens): every pixel old or final,
// and a pixel once final stays so.
class TStepWatch {
public:
    TStepWatch(int32_t W, int32_t H, const TPairCase& P, std::function<uint32_t(int32_t, int32_t)> Screen)
        : W(W), H(H), Pair(P), Seen(static_cast<size_t>(W) * H, 0), Screen(std::move(Screen))
    {
    }
    void OnStep()
    {
        ++Steps;
        if ((Steps & (Steps - 1)) != 0 || !Fault.empty())
            return;
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X) {
                const uint32_t V = Screen(X, Y);
                uint8_t& Was = Seen[static_cast<size_t>(Y) * W + X];
                if (V == FinalPixel(Pair, X, Y)) {
                    Was = 1;
                } else if (V != OldPixel(X, Y) || Was) {
                    Fault = "pixel " + std::to_string(X) + "," + std::to_string(Y) + " at step " + std::to_string(Steps);
                    return;
                }
            }
    }

    std::string Fault;

private:
    int32_t W, H;
    const TPairCase& Pair;
    std::vector<uint8_t> Seen;
    std::function<uint32_t(int32_t, int32_t)> Screen;
    uint32_t Steps = 0;
};
