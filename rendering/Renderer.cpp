/*
 * Computes the quad that fills the camera's view from the engine's size, once, in the constructor.
 * ShiftedQuad then derives moved copies from it, so that repeated calls never add up their shifts.
 */
#include "rendering/Renderer.h"

#include "rendering/engines/AbstractEngine.h"
#include "rendering/engines/TextureManager.h"

namespace {
// 10 x tan(pi / 8): the camera stands 10 units in front of the plane with a
// vertical field of view of pi / 4.
constexpr float QuadHalfHeight = 4.1421356f;
constexpr long double QuadHalfWidthFactor = 4.14213562373L;
}  // namespace

TRenderer::TRenderer(TAbstractEngine* Engine, TState* Owner)
    : TAbstractRenderer(Engine, Owner), MaxPrimitives(Engine->GetMaxPrimitiveCount())
{
    HalfHeight = QuadHalfHeight;
    // The height is fixed and the width follows the aspect ratio: 800 x 600 gives 800 * 4.1421 /
    // 600, about 5.523. The engine must have its final size by now.
    HalfWidth = static_cast<float>(static_cast<long double>(Engine->Width) * QuadHalfWidthFactor /
                                   static_cast<long double>(Engine->Height));
    const float W = HalfWidth;
    const float H = HalfHeight;
    const TTexturedVertex Corners[QuadVertexCount] = {
        {-W, H, 0, 0, 0, -1, 0, 0},  {W, H, 0, 0, 0, -1, 1, 0},  {-W, -H, 0, 0, 0, -1, 0, 1},
        {-W, -H, 0, 0, 0, -1, 0, 1}, {W, H, 0, 0, 0, -1, 1, 0},  {W, -H, 0, 0, 0, -1, 1, 1},
    };
    for (int32_t I = 0; I < QuadVertexCount; ++I)
        Quad[I] = Corners[I];
}

TRenderer::~TRenderer() = default;

void TRenderer::ShiftedQuad(TTexturedVertex (&Out)[QuadVertexCount], float Z) const
{
    // The plane is twice HalfWidth wide, so HalfWidth / Width is half a pixel: about 0.0069 at 800
    // pixels. World y points up, hence the plus for Dy below.
    const float Dx = HalfWidth / static_cast<float>(Engine->Width);
    const float Dy = HalfHeight / static_cast<float>(Engine->Height);
    for (int32_t I = 0; I < QuadVertexCount; ++I) {
        Out[I] = Quad[I];
        Out[I].x -= Dx;
        Out[I].y += Dy;
        Out[I].z = Z;
    }
}
