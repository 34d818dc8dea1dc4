// The mix of two pictures that the veil and the interlace effects wipe in
// first: texture position 0 takes the new picture where TakeNew(x, y) holds
// and the old picture (position 1) everywhere else.
#pragma once

#include <cstdint>

#include "imaging/Bitmap.h"
#include "model/State.h"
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
