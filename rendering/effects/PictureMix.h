// The mix of two pictures that the veil and the interlace effects wipe in
// first: texture position 0 takes the new picture where TakeNew(x, y) holds
// and the old picture (position 1) everywhere else.
#pragma once

#include <cstdint>

#include "imaging/Bitmap.h"
#include "model/State.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/effects/AbstractEffect.h"
#include "rendering/engines/TextureManager.h"

template <class TTakeNew>
void MixPictureIntoTexture(TAbstractEffect& Effect, TTakeNew TakeNew)
{
    const TBitmap& Picture = *Effect.State->Picture;
    Picture.SyncBits();
    TTextureManager& Textures = Effect.Textures();
    Effect.ForEachTextureRow(Textures.GetTexture(0), Textures.GetTexture(1), Picture.Height,
                             [&](uint32_t* To, const uint32_t* Old, int32_t Y) {
                                 const uint32_t* New = Picture.Row(Y);
                                 for (int32_t X = 0; X < Picture.Width; ++X)
                                     To[X] = TakeNew(X, Y) ? New[X] : Old[X];
                             });
}

// The two halves of a transition that starts from such a mix: the mix is wiped
// in over the old picture in direction First, then the new picture over the
// mix in direction Second; texture position 1 ends on the new picture.
inline void WipeMixThenNew3D(TAbstractEffect& Effect, int32_t First, int32_t Second)
{
    constexpr int32_t WipeItems = 12;
    TSlideshow3DRenderer& Renderer = *Effect.Renderer3D;
    TTextureManager& Textures = Effect.Textures();
    Effect.WipeDirection = First;
    Renderer.PartCount = 2;
    Renderer.Part = 1;
    Effect.AllocQuads(WipeItems);
    Effect.SetDrawMode(TAbstractEffect::DrawWipe);
    Renderer.AnimatePart();
    Textures.Rotate();
    Textures.UploadFrame(0);
    Renderer.Part = 2;
    Effect.WipeDirection = Second;
    Renderer.AnimatePart();
    Textures.Rotate();
}
