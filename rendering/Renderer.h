// A renderer with the screen-filling textured quad of the 3D path. The quad
// lies in the plane z = 0 that the 3D engine's camera shows edge to edge.
#pragma once

#include <cstdint>
#include <memory>

#include "rendering/AbstractRenderer.h"
#include "rendering/engines/TexturedVertex.h"

class TSlideshowHost;
class TTextureManager;

class TRenderer : public TAbstractRenderer {
public:
    static constexpr int32_t QuadVertexCount = 6;

    // The quad moved half a pixel left and up, so that texels fall on pixels,
    // at depth Z. It is computed from Quad each time; Quad itself never moves.
    void ShiftedQuad(TTexturedVertex (&Out)[QuadVertexCount], float Z) const;

    std::unique_ptr<TTextureManager> TextureManager;  // only the 3D renderer has one
    int32_t MaxPrimitives;
    // Two triangles covering the screen, wound clockwise as seen on screen.
    TTexturedVertex Quad[QuadVertexCount];
    // Half the size of the visible plane z = 0 in world units.
    float HalfWidth;
    float HalfHeight;
    TSlideshowHost* Slideshow = nullptr;  // the driver that owns this renderer

protected:
    TRenderer(TAbstractEngine* Engine, TState* Owner);
    ~TRenderer() override;
};
