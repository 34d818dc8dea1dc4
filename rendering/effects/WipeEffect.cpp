/*
 * Uncovers the new picture behind a straight edge. In 2D it copies one row or column at a time and
 * reports progress after each, stopping early on an interrupt. In 3D it only chooses a direction
 * and prepares quads and texture; the renderer's animation then moves the edge.
 */
#include "rendering/effects/WipeEffect.h"

#include <cstring>

#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/engines/TextureManager.h"
#include "services/Errors.h"

namespace {
constexpr int32_t WipeItems = 12;
// The wipe strips' direction for each sub-effect.
constexpr int32_t Directions[] = {3, 4, 1, 2};
}  // namespace

void TWipeEffect::Run2D()
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    const auto CopyRow = [&](int32_t Y) { std::memcpy(Surface[Y], New[Y], static_cast<size_t>(W) * 4); };
    // A column is not contiguous in memory, so it is copied pixel by pixel, unlike a row.
    const auto CopyColumn = [&](int32_t X) {
        for (int32_t Y = 0; Y < H; ++Y)
            Surface[Y][X] = New[Y][X];
    };
    // Every row or column is drawn, however far behind the pacing is.
    switch (SubEffect) {
    case TopBottom:
        for (int32_t Y = 0; Y < H && !State->Interrupt; ++Y) {
            CopyRow(Y);
            Step(static_cast<float>((Y + 1) / static_cast<long double>(H)));
        }
        break;
    case BottomTop:
        // Progress mirrors the downward case: with H = 1080 the first row, 1079, gives 1/1080 and
        // row 0 gives exactly 1.
        for (int32_t Y = H - 1; Y >= 0 && !State->Interrupt; --Y) {
            CopyRow(Y);
            Step(static_cast<float>(1 - Y / static_cast<long double>(H)));
        }
        break;
    case LeftRight:
        for (int32_t X = 0; X < W && !State->Interrupt; ++X) {
            CopyColumn(X);
            Step(static_cast<float>((X + 1) / static_cast<long double>(W)));
        }
        break;
    case RightLeft:
        for (int32_t X = W - 1; X >= 0 && !State->Interrupt; --X) {
            CopyColumn(X);
            Step(static_cast<float>(1 - X / static_cast<long double>(W)));
        }
        break;
    default:
        break;
    }
}

void TWipeEffect::Run3D()
{
    // Checked first because SubEffect indexes the four-entry direction table below. Run2D ignores
    // an unknown sub-effect instead.
    if (SubEffect < 0 || SubEffect >= SubCount)
        myExcept("Wrong seffnum");
    WipeDirection = Directions[SubEffect];
    AllocQuads(WipeItems);
    // The new picture goes to position 0; the base quad keeps the old one.
    Textures().UploadFrame(0);
    SetDrawMode(DrawWipe);
    Renderer3D->AnimatePart();
    // Comes after the animation, which still needs the old picture beside the new one.
    Textures().Rotate();
}
