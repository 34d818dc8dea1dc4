#include "rendering/effects/VeilEffect.h"

#include "imaging/Bitmap.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/effects/PictureMix.h"
#include "rendering/engines/TextureManager.h"
#include "services/Errors.h"

namespace {
// The wipe directions of the two parts for each sub-effect: out, then back.
constexpr int32_t FirstDirection[] = {1, 3};
constexpr int32_t SecondDirection[] = {2, 4};
}  // namespace

template <class TCopy>
void TVeilEffect::Sweep2D(int32_t Lines, int32_t Length, TCopy Copy)
{
    // Half the transition per sweep, line by line.
    const double Span = 2.0 * (Lines - 1);
    for (int32_t L = 0; L < Lines; ++L) {
        for (int32_t I = L % 2; I < Length; I += 2)
            Copy(L, I);
        Step(L / Span);
        if (State->Interrupt)
            return;
    }
    for (int32_t L = Lines - 1; L >= 0; --L) {
        for (int32_t I = 1 - L % 2; I < Length; I += 2)
            Copy(L, I);
        if (State->Interrupt)
            return;
        Step(1 - L / Span);
    }
}

void TVeilEffect::Run2D()
{
    // One line has no sweep to speak of.
    if (TooSmallForEffect()) {
        PlainCopy();
        return;
    }
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    if (SubEffect == LeftRight)
        Sweep2D(Engine->Width, Engine->Height, [&](int32_t X, int32_t Y) { Surface[Y][X] = New[Y][X]; });
    else if (SubEffect == TopBottom)
        Sweep2D(Engine->Height, Engine->Width, [&](int32_t Y, int32_t X) { Surface[Y][X] = New[Y][X]; });
}

void TVeilEffect::Run3D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        myExcept("Wrong seffnum");
    if (TooSmallForEffect()) {
        PlainCopy();
        return;
    }
    // The checkerboard: the new picture where x + y is odd.
    MixPictureIntoTexture(*this, [](int32_t X, int32_t Y) { return (X + Y) % 2 == 1; });
    WipeMixThenNew3D(*this, FirstDirection[SubEffect], SecondDirection[SubEffect]);
}
