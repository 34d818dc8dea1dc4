/*
 * Fades between a picture and its gray version, by blending pixels in 2D and by a textured fade in
 * 3D. "Color to Gray" needs no preparation, as it derives the gray from what is on screen. "Gray
 * to Color" depends on an earlier Prepare, which saves the colours in a bitmap over ColorPixels
 * and grays the loaded picture in place. A run takes that bitmap out of the member, and without
 * one it falls back to "Color to Gray".
 */
#include "rendering/effects/GrayScaleEffect.h"

#include <cstring>

#include "imaging/Bitmap.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/engines/Abstract3DEngine.h"
#include "rendering/engines/TextureManager.h"
#include "services/Errors.h"

namespace {
// The BT.601 weights out of 256.
constexpr uint32_t RedWeight = 77;
constexpr uint32_t GreenWeight = 150;
constexpr uint32_t BlueWeight = 29;
constexpr int32_t ColorToGrayFlags = TAbstractEffect::TwoPhaseFlag;
constexpr int32_t GrayToColorFlags = TAbstractEffect::TwoPhaseFlag | TAbstractEffect::NeedsPrepareFlag;
constexpr int32_t FadeQuadItems = 6;
// Texture positions: the picture on screen, and the one it fades to.
constexpr int32_t OldPosition = 0;
constexpr int32_t NewPosition = 1;
}  // namespace

// The weights add up to 256, so white stays 255 after the shift. Pure red gives 77 * 255 = 19635,
// which shifted right by 8 is 76 in each colour byte.
uint32_t GrayPixel(uint32_t Pixel)
{
    const uint32_t Gray =
        (RedWeight * ((Pixel >> 16) & 0xFF) + GreenWeight * ((Pixel >> 8) & 0xFF) + BlueWeight * (Pixel & 0xFF)) >> 8;
    return Gray | (Gray << 8) | (Gray << 16);
}

TGrayScaleEffect::~TGrayScaleEffect() = default;

void TGrayScaleEffect::InitSubEffects(const TNames& Names)
{
    // A copy still held from before would make the next Prepare fail.
    GrayBitmap.reset();
    TAbstractEffect::InitSubEffects(Names);
}

int32_t TGrayScaleEffect::GetFlags(int32_t Sub)
{
    TAbstractEffect::GetFlags(Sub);
    return Sub == ColorToGray ? ColorToGrayFlags : GrayToColorFlags;
}

void TGrayScaleEffect::Prepare(int32_t Sub)
{
    if (Sub != GrayToColor)
        return;
    // Checked before ColorPixels is refilled, because a bitmap still held lies over that buffer.
    if (GrayBitmap)
        myExcept("graybmp already exists");
    TBitmap& Picture = *State->Picture;
    Picture.SyncBits();
    // The picture has the screen's size: the colour copy is a plain copy.
    const size_t Count = static_cast<size_t>(Engine->Width) * static_cast<size_t>(Engine->Height);
    ColorPixels.assign(Picture.Bits, Picture.Bits + Count);
    GrayBitmap = TBitmap::CreateForBits(Engine->Width, Engine->Height, ColorPixels.data());
    // Comes last, since graying in place destroys the colours that were just saved.
    MakeGray(Picture);
}

void TGrayScaleEffect::Release()
{
    // The bitmap goes before the pixels it lies over.
    GrayBitmap.reset();
    ColorPixels = {};
}

std::unique_ptr<TBitmap> TGrayScaleEffect::TakeGrayBitmap() { return std::move(GrayBitmap); }

void TGrayScaleEffect::MakeGray(TBitmap& Bitmap)
{
    const size_t Count = static_cast<size_t>(Bitmap.Width) * static_cast<size_t>(Bitmap.Height);
    for (size_t I = 0; I < Count; ++I)
        Bitmap.Bits[I] = GrayPixel(Bitmap.Bits[I]);
}

void TGrayScaleEffect::MakeGray(TAbstractTexture* Source, TAbstractTexture* Target, int32_t Width, int32_t Height)
{
    ForEachTextureRow(Target, Source, Height, [&](uint32_t* To, const uint32_t* From, int32_t) {
        for (int32_t X = 0; X < Width; ++X)
            To[X] = GrayPixel(From[X]);
    });
}

void TGrayScaleEffect::Run2D()
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    std::vector<uint32_t*>& Spare = Renderer2D->SpareRows;
    std::unique_ptr<TBitmap> Colors = SubEffect == GrayToColor ? TakeGrayBitmap() : nullptr;
    // Nothing was prepared: SubEffect itself changes, so the branches below follow the fallback.
    if (SubEffect == GrayToColor && !Colors)
        SubEffect = ColorToGray;
    if (SubEffect == ColorToGray) {
        // One pass: the picture on screen into the work buffer, its gray into the picture.
        Work.resize(static_cast<size_t>(W) * static_cast<size_t>(H));
        for (int32_t Y = 0; Y < H; ++Y) {
            Spare[Y] = Work.data() + static_cast<size_t>(Y) * static_cast<size_t>(W);
            const uint32_t* Screen = Renderer2D->SurfaceRows[Y];
            // The picture rows are overwritten, so the change ends on the gray of the old picture.
            uint32_t* Gray = Renderer2D->PictureRows[Y];
            for (int32_t X = 0; X < W; ++X) {
                Spare[Y][X] = Screen[X];
                // GrayPixel clears the fourth byte, so the screen's own is put back.
                Gray[X] = GrayPixel(Screen[X]) | (Screen[X] & 0xFF000000);
            }
        }
        CrossFade2D(Renderer2D->PictureRows.data(), Spare.data(), Renderer2D->SurfaceRows.data());
        Work = {};
    } else if (SubEffect == GrayToColor) {
        for (int32_t Y = 0; Y < H; ++Y)
            Spare[Y] = Colors->Row(Y);
        // The roles are swapped here: the saved colours are the target and the picture rows the
        // start, so those rows must hold the gray picture already on screen.
        CrossFade2D(Spare.data(), Renderer2D->PictureRows.data(), Renderer2D->SurfaceRows.data());
        ColorPixels = {};
    }
    // The rows point into Work or Colors, and neither buffer outlives this call.
    std::fill(Spare.begin(), Spare.end(), nullptr);
}

void TGrayScaleEffect::StartFadeQuad()
{
    SetDrawMode(DrawFade);
    AllocQuads(FadeQuadItems);
    Engine3D->ClearAlways = true;
}

void TGrayScaleEffect::Run3D()
{
    std::unique_ptr<TBitmap> Colors = SubEffect == GrayToColor ? TakeGrayBitmap() : nullptr;
    if (SubEffect == GrayToColor && !Colors)
        SubEffect = ColorToGray;
    StartFadeQuad();
    TTextureManager& T = Textures();
    // Position 0: the picture on screen, faded out over position 1.
    T.Rotate();
    if (SubEffect == ColorToGray) {
        // The gray is computed from position 0, so Rotate must have put the picture on screen
        // there first.
        MakeGray(T.GetTexture(OldPosition), T.GetTexture(NewPosition), Engine->Width, Engine->Height);
    } else {
        Engine->UploadBitmap(*Colors, T.GetTexture(NewPosition));
        Colors.reset();
        ColorPixels = {};
    }
    Renderer3D->AnimatePart();
}
