#include "rendering/effects/InterlaceEffect.h"

#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/effects/PictureMix.h"
#include "rendering/engines/TextureManager.h"
#include "services/Errors.h"

namespace {
constexpr int32_t WipeItems = 12;
constexpr int32_t InterlaceParts = 2;
// The wipe directions of the two parts for each sub-effect: from both edges to
// the middle, then from the middle out.
constexpr int32_t FirstDirection[] = {5, 7};
constexpr int32_t SecondDirection[] = {6, 8};
}  // namespace

void TInterlaceEffect::Run2D()
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    if (SubEffect == Horizontal) {
        // Even rows from the left edge, odd rows from the right.
        for (int32_t I = 0; I < W; ++I) {
            for (int32_t Y = 0; Y < H; Y += 2)
                Surface[Y][I] = New[Y][I];
            for (int32_t Y = 1; Y < H; Y += 2)
                Surface[Y][W - 1 - I] = New[Y][W - 1 - I];
            if (State->Interrupt)
                return;
            Step((I + 1) / static_cast<double>(W));
        }
    } else if (SubEffect == Vertical) {
        // Even columns from the top, odd columns from the bottom.
        for (int32_t I = 0; I < H; ++I) {
            uint32_t* Down = Surface[I];
            uint32_t* Up = Surface[H - 1 - I];
            for (int32_t X = 0; X < W; X += 2)
                Down[X] = New[I][X];
            for (int32_t X = 1; X < W; X += 2)
                Up[X] = New[H - 1 - I][X];
            if (State->Interrupt)
                return;
            Step((I + 1) / static_cast<double>(H));
        }
    }
}

void TInterlaceEffect::Run3D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        myExcept("Wrong seffnum");
    WipeDirection = FirstDirection[SubEffect];
    // The new picture's odd rows ("Horizontal") or odd columns ("Vertical").
    if (SubEffect == Horizontal)
        MixPictureIntoTexture(*this, [](int32_t, int32_t Y) { return Y % 2 == 1; });
    else
        MixPictureIntoTexture(*this, [](int32_t X, int32_t) { return X % 2 == 1; });
    AllocQuads(WipeItems);
    Renderer3D->PartCount = InterlaceParts;
    Renderer3D->Part = 1;
    SetDrawMode(DrawWipe);
    Renderer3D->AnimatePart();
    // The screen keeps the mix drawn so far; position 0 now holds the new picture.
    Textures().UploadFrame(0);
    Renderer3D->Part = 2;
    WipeDirection = SecondDirection[SubEffect];
    Renderer3D->AnimatePart();
    Textures().Rotate();
}
