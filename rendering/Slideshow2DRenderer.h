// The renderer of the 2D engines: it keeps the engine's back buffer locked
// (released only around a present) and offers row-pointer tables over the back
// buffer and over the coming picture, which the 2D effects write through.
#pragma once

#include <cstdint>
#include <vector>

#include "rendering/SlideshowAbstractRenderer.h"

class TAbstract2DEngine;

class TSlideshow2DRenderer : public TSlideshowAbstractRenderer {
public:
    // Takes the engine's surface and locks it; an engine that is no 2D engine
    // is the internal error "Wrong engine".
    TSlideshow2DRenderer(TAbstractEngine* Engine, TState* Owner);
    // Unlocks the surface; a failed unlock is only logged here.
    ~TSlideshow2DRenderer() override;

    // The 2D path draws no scenes.
    void DrawScene() override {}
    // Unlocks, presents and locks again.
    void Present() override;
    void ShowPicture() override;
    // Copies the pending picture, else a freshly loaded frame, to the back
    // buffer without presenting it.
    void ShowPendingPicture() override;

    void LockSurface();
    void UnlockSurface();
    void CopyPictureToSurface();
    // Bitmap must have the screen's size: else the internal error "wrong size".
    void CopyBitmapToSurface(const TBitmap& Bitmap);
    void BuildRowTables();
    void FreeRowTables();

    TAbstract2DEngine* Engine2D;
    uint8_t* SurfaceBits = nullptr;   // the locked back buffer's first byte
    int32_t SurfacePitch = 0;         // bytes from one row to the next
    std::vector<uint32_t*> PictureRows;  // into the owner's picture (the coming one)
    std::vector<uint32_t*> SurfaceRows;  // into the back buffer
    std::vector<uint32_t*> SpareRows;    // filled by the effects as they need
    int32_t RowCount = 0;             // entries the three tables have room for
};
