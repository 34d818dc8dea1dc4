/*
 * Blends the picture on screen into the new one, computing pixels in 2D and fading between two
 * textures in 3D. The 2D path first copies the surface, because the blend overwrites it, and lends
 * that copy to the renderer through SpareRows until the transition ends. The colour variant
 * refills the channel list at its start and draws one channel from it for each of three phases, in
 * 2D and 3D alike. In 3D each phase builds a texture that differs from the last one in a single
 * channel and animates towards it.
 */
#include "rendering/effects/FadeEffect.h"

#include <algorithm>
#include <cstring>

#include "imaging/Bitmap.h"
#include "imaging/FitRules.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/Abstract3DEngine.h"
#include "rendering/engines/TextureManager.h"
#include "services/Clock.h"
#include "services/Errors.h"
#include "services/LogWriter.h"

namespace {
// Must match the shift by 8 in FadeChannel: at step 256 the blend gives exactly the new value.
constexpr int32_t ChannelSteps = 256;
// Each of the three colour phases takes a third of the transition.
constexpr double ChannelStepScale = 768.0;
// Progress at the start of each phase. Steps add K / 768, so step 128 of the second phase reports
// 1/3 + 1/6 = 0.5.
constexpr float PhaseBase[3] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
constexpr int32_t ColorParts = 3;
constexpr int32_t FadeQuadItems = 6;
// Texture positions: the picture on screen, and the coming one.
constexpr int32_t OldPosition = 0;
constexpr int32_t NewPosition = 1;

inline uint8_t* ChannelByte(uint32_t* Pixel, int32_t Channel) { return reinterpret_cast<uint8_t*>(Pixel) + Channel; }
inline const uint8_t* ChannelByte(const uint32_t* Pixel, int32_t Channel)
{
    return reinterpret_cast<const uint8_t*>(Pixel) + Channel;
}
}  // namespace

void TFadeEffect::Run2D()
{
    if (SubEffect == FadeInOut)
        FadeInOut2D();
    else if (SubEffect == ColorFade)
        ColorFade2D();
}

void TFadeEffect::Run3D()
{
    if (SubEffect == FadeInOut)
        FadeInOut3D();
    else if (SubEffect == ColorFade)
        ColorFade3D();
}

void TFadeEffect::KeepOldPicture()
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    Work.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    for (int32_t Y = 0; Y < H; ++Y) {
        // The spare rows point into Work, so Work must not be resized while they are in use, and
        // callers clear them before freeing it.
        Renderer2D->SpareRows[Y] = Work.data() + static_cast<size_t>(Y) * static_cast<size_t>(W);
        std::memcpy(Renderer2D->SpareRows[Y], Renderer2D->SurfaceRows[Y], static_cast<size_t>(W) * 4);
    }
}

void TFadeEffect::FadeInOut2D()
{
    KeepOldPicture();
    Step(TSlideshowAbstractRenderer::RestartProgress);
    CrossFade2D(Renderer2D->PictureRows.data(), Renderer2D->SpareRows.data(), Renderer2D->SurfaceRows.data());
    std::fill(Renderer2D->SpareRows.begin(), Renderer2D->SpareRows.end(), nullptr);
    Work = {};
}

void TFadeEffect::ResetChannels()
{
    for (int32_t I = 0; I < ChannelCount; ++I)
        Channels[I] = static_cast<uint8_t>(I);
    ChannelsLeft = ChannelCount;
}

void TFadeEffect::ColorFade2D()
{
    ResetChannels();
    KeepOldPicture();
    Step(TSlideshowAbstractRenderer::RestartProgress);
    for (float Base : PhaseBase)
        FadeChannel(PickChannel(), Base);
    // FadeChannel copies the final values after its last step, so one more step has to follow
    // them.
    Step(1.0);
    std::fill(Renderer2D->SpareRows.begin(), Renderer2D->SpareRows.end(), nullptr);
    Work = {};
}

// Draws without repeats: the last unused entry fills the gap of the drawn one. With 0, 1, 2 left
// and R = 0 the list becomes 2, 1 and ChannelsLeft 2. ResetChannels must run before each set of
// three, as a fourth draw fails the check.
int32_t TFadeEffect::PickChannel()
{
    const int32_t M = ChannelsLeft;
    // For three entries and a random value from 0 to 1 the argument runs from -0.499 to 2.499,
    // which rounds to 0, 1 or 2.
    const int32_t R = RoundHalfEven((M - 0.002) * RandomReal() - 0.499);
    if (M < 1 || R < 0 || R >= M)
        myExcept("wrong channel");
    const int32_t Channel = Channels[R];
    Channels[R] = Channels[M - 1];
    ChannelsLeft = M - 1;
    return Channel;
}

void TFadeEffect::FadeChannel(int32_t Channel, float BaseProgress)
{
    if (State->Interrupt)
        return;
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const std::vector<uint32_t*>& Old = Renderer2D->SpareRows;
    const std::vector<uint32_t*>& New = Renderer2D->PictureRows;
    const std::vector<uint32_t*>& Surface = Renderer2D->SurfaceRows;
    bool OnTime = true;
    for (int32_t K = 1; K <= ChannelSteps; ++K) {
        // When Step returns false the next blend is skipped while progress goes on. Each blend
        // starts from the old picture, not from the previous step, so a skipped one leaves no
        // error behind.
        if (OnTime) {
            for (int32_t Y = 0; Y < H; ++Y) {
                const uint8_t* O = ChannelByte(Old[Y], Channel);
                const uint8_t* N = ChannelByte(New[Y], Channel);
                uint8_t* S = ChannelByte(Surface[Y], Channel);
                for (int32_t X = 0; X < W * 4; X += 4) {
                    // An arithmetic shift: a falling channel moves down without wrapping.
                    S[X] = static_cast<uint8_t>(O[X] + (((N[X] - O[X]) * K) >> 8));
                }
            }
        }
        if (State->Interrupt)
            return;
        OnTime = Step(static_cast<double>(BaseProgress) + K / ChannelStepScale);
    }
    // A dropped last step still ends on the new channel.
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint8_t* N = ChannelByte(New[Y], Channel);
        uint8_t* S = ChannelByte(Surface[Y], Channel);
        for (int32_t X = 0; X < W * 4; X += 4)
            S[X] = N[X];
    }
}

void TFadeEffect::PrepareFadeQuad()
{
    AllocQuads(FadeQuadItems);
    SetDrawMode(DrawFade);
    Engine3D->ClearAlways = true;
}

void TFadeEffect::FadeInOut3D()
{
    WriteLog("D3DFadeInOut");
    PrepareFadeQuad();
    TTextureManager& Textures = *Renderer3D->TextureManager;
    Textures.Rotate();
    Textures.UploadFrame(NewPosition);
    Renderer3D->AnimatePart();
}

void TFadeEffect::ColorFade3D()
{
    ResetChannels();
    PrepareFadeQuad();
    TTextureManager& Textures = *Renderer3D->TextureManager;
    Renderer3D->PartCount = ColorParts;
    for (int32_t Part = 1; Part <= ColorParts; ++Part) {
        // Position 0 becomes the result of the previous part, so the replaced channels add up
        // until all three come from the new picture.
        Textures.Rotate();
        CopyChannelToTexture(Textures.GetTexture(OldPosition), Textures.GetTexture(NewPosition), PickChannel(),
                             *State->Picture);
        Renderer3D->Part = Part;
        Renderer3D->AnimatePart();
    }
}

void TFadeEffect::CopyChannelToTexture(TAbstractTexture* Source, TAbstractTexture* Target, int32_t Channel,
                                       const TBitmap& Picture)
{
    Picture.SyncBits();
    ForEachTextureRow(Target, Source, Picture.Height, [&](uint32_t* To, const uint32_t* From, int32_t Y) {
        const uint32_t* Row = Picture.Row(Y);
        for (int32_t X = 0; X < Picture.Width; ++X) {
            // Starts from the source pixel, so the other two channels and the fourth byte stay as
            // they were.
            uint32_t Pixel = From[X];
            *ChannelByte(&Pixel, Channel) = *ChannelByte(&Row[X], Channel);
            To[X] = Pixel;
        }
    });
}
