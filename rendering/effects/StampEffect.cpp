/*
 * Uncovers the new picture in random patches of one shape, then hands the last few percent to a
 * dissolve. The shape becomes a mask and a list of its set pixels, while a pool keeps the screen
 * pixels that are still old. Each round takes a seed from the pool, presses the shape around it
 * and removes those pixels, so the pool decides both where to press and when to stop. In 2D the
 * pixels are copied at once; in 3D a textured square is queued, and Draw3DFrame draws and empties
 * the queue.
 */
#include "rendering/effects/StampEffect.h"

#include <algorithm>
#include <cstring>

#include "imaging/FitRules.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/effects/StampShapes.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/engines/EngineStates.h"
#include "rendering/engines/TextureManager.h"

namespace {
// The stamps leave this share of the screen to the dissolve.
constexpr double DissolveShare = 0.04;
// "Square": 19 x 19 around the mask's centre; "Circle": radius 10.
constexpr int32_t SquareFrom = 41, SquareTo = 59;
// Mask pixel 50 lands on the seed itself because SeedOffset is 50 too; changing only one of them
// would print the square and circle off centre.
constexpr int32_t MaskCentre = 50;
constexpr int32_t CircleRadius = 10;
// 3D: stamps per draw call at most, and points of the dissolve: a tenth of
// what is left, never fewer than a present needs room for.
constexpr int32_t MaxStampCount = 1000;
constexpr int32_t StampVertices = 6;
constexpr int32_t DissolvePointShare = 10;
constexpr int32_t MinDissolvePoints = 3;
constexpr uint32_t OpaqueBlack = 0xFF000000u;
// Slightly nearer than the plane z = 0 to a camera that looks from negative z, as the Direct3D 8
// engine's does.
constexpr float EffectDepth = -0.001f;
}  // namespace

// The pointer is nulled as well, so a second call does nothing.
void TStampEffect::FreeStampTexture()
{
    if (StampTexture && Engine)
        Engine->FreeTexture(StampTexture);
    StampTexture = nullptr;
}

// Starts from an empty mask, so the same object can run another sub-effect next time. An index
// outside the enum leaves both the mask and the list empty.
void TStampEffect::BuildStampMask()
{
    Mask.assign(static_cast<size_t>(MaskSize) * MaskSize, 0);
    const auto Set = [&](int32_t X, int32_t Y) { Mask[static_cast<size_t>(Y) * MaskSize + X] = 1; };
    if (SubEffect == SquareStamp) {
        for (int32_t Y = SquareFrom; Y <= SquareTo; ++Y)
            for (int32_t X = SquareFrom; X <= SquareTo; ++X)
                Set(X, Y);
    } else if (SubEffect == CircleStamp) {
        // The radius test is inclusive: row 50 gets x = 40 to 60, while row 40 gets only x = 50,
        // since 10 x 10 already uses up the whole 100.
        for (int32_t Y = MaskCentre - CircleRadius; Y <= MaskCentre + CircleRadius; ++Y)
            for (int32_t X = 0; X < MaskSize; ++X)
                if ((Y - MaskCentre) * (Y - MaskCentre) + (X - MaskCentre) * (X - MaskCentre) <=
                    CircleRadius * CircleRadius)
                    Set(X, Y);
    } else if (SubEffect >= Butterfly && SubEffect <= Blot) {
        // The table starts at Butterfly: sub-effect 2 reads entry 0 and Blot, 8, reads entry 6,
        // the last of the seven.
        const TStampShape& S = StampShapes[SubEffect - Butterfly];
        for (int32_t Y = 0; Y < S.Height; ++Y)
            for (int32_t X = 0; X < S.Width; ++X)
                if (S.Rows[Y][X] == '#')
                    Set(S.Left + X, S.Top + Y);
    }
    // A stamp visits only the set pixels, not the whole square.
    MaskSet.clear();
    for (int32_t I = 0; I < MaskSize * MaskSize; ++I)
        if (Mask[static_cast<size_t>(I)])
            MaskSet.push_back(I);
}

// Needs the engine's size. On 1000 x 800 the pool starts with 800000 pixels and the threshold is
// 32000.
void TStampEffect::StartPool()
{
    Pool.Start(Engine->Width * Engine->Height);
    Threshold = RoundHalfEven(Pool.Count * DissolveShare);
}

template <class TUncover>
void TStampEffect::PressStamp(int32_t SX, int32_t SY, TUncover Uncover)
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const int32_t X0 = SX - SeedOffset;
    const int32_t Y0 = SY - SeedOffset;
    // An entry packs y x 100 + x: 5050 unpacks to (50, 50), which is the seed's own pixel.
    for (int32_t M : MaskSet) {
        const int32_t X = X0 + M % MaskSize;
        const int32_t Y = Y0 + M / MaskSize;
        // X needs its own test before the index is formed: X = -1 would otherwise turn into the
        // last pixel of the row above.
        if (X < 0 || Y < 0 || X >= W || Y >= H)
            continue;
        const int32_t P = Y * W + X;
        // Stamps overlap, so a pixel that an earlier one uncovered is no longer in the pool and
        // must not be removed twice.
        if (!Pool.Has(P))
            continue;
        Uncover(X, Y);
        Pool.Remove(P);
    }
}

void TStampEffect::Run2D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        return;
    if (TooSmallForEffect()) {
        PlainCopy();
        return;
    }
    const int32_t W = Engine->Width;
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    const auto Copy = [&](int32_t X, int32_t Y) { Surface[Y][X] = New[Y][X]; };
    BuildStampMask();
    StartPool();
    while (Pool.Last >= Threshold && !State->Interrupt) {
        const int32_t Seed = Pool.Seed();
        PressStamp(Seed % W, Seed / W, Copy);
        Step(Pool.Progress());
    }
    DissolvePool2D(*this, Pool, [&](int32_t P) { Copy(P % W, P / W); });
}

// Only the alpha matters, because Draw3DFrame takes the colour from the picture. If the lock
// fails, the texture is left unfilled. Rows are found through Pitch, which may be larger than 400
// bytes.
void TStampEffect::UploadStampMask(TAbstractTexture* Texture)
{
    void* Bits = nullptr;
    int32_t Pitch = 0;
    if (!Engine->LockTexture(Texture, 0, Bits, Pitch, nullptr, 0))
        return;
    for (int32_t Y = 0; Y < MaskSize; ++Y) {
        auto* Row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Bits) + static_cast<ptrdiff_t>(Y) * Pitch);
        for (int32_t X = 0; X < MaskSize; ++X)
            Row[X] = MaskAt(X, Y) ? OpaqueBlack : 0;
    }
    Engine->UnlockTexture(Texture, 0);
}

void TStampEffect::AddStamp(int32_t X0, int32_t Y0)
{
    const float W = static_cast<float>(Engine->Width);
    const float H = static_cast<float>(Engine->Height);
    const float Left = ScreenLeft(), Top = ScreenTop();
    const float PixelWidth = 2 * Renderer->HalfWidth / W;
    const float PixelHeight = 2 * Renderer->HalfHeight / H;
    // The picture's coordinates follow the screen position, so each stamp shows the part of the
    // picture that belongs there. With W = 1000 and X0 = -50 they run from -0.05 to 0.05, while
    // the stamp's own run from 0 to 1. Y is subtracted because pixel rows grow downwards and the
    // scene's y grows upwards.
    const auto Corner = [&](int32_t DX, int32_t DY) {
        const auto X = static_cast<float>(X0 + DX * MaskSize);
        const auto Y = static_cast<float>(Y0 + DY * MaskSize);
        return TStampVertex{Left + X * PixelWidth, Top - Y * PixelHeight, EffectDepth, 0, 0, -1, X / W, Y / H,
                            static_cast<float>(DX), static_cast<float>(DY)};
    };
    ++StampLast;
    TStampVertex* V = &StampItems[static_cast<size_t>(StampLast) * StampVertices];
    // Two triangles share the diagonal from top right to bottom left, and both wind clockwise, the
    // order that Direct3D's default culling keeps.
    V[0] = Corner(0, 0);
    V[1] = Corner(1, 0);
    V[2] = Corner(0, 1);
    V[3] = V[2];
    V[4] = V[1];
    V[5] = Corner(1, 1);
}

void TStampEffect::Run3D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        return;
    // Bounds both the buffer and the triangles of one call. Below six there is no room for
    // batches, and the picture is copied plainly.
    const int32_t MaxStamps = std::min(MaxStampCount, MaxPrimitives);
    if (TooSmallForEffect() || MaxStamps < StampVertices) {
        PlainCopy();
        return;
    }
    const int32_t W = Engine->Width;
    SetDrawMode(DrawSelf);
    Textures().UploadFrame(0);
    StampTexture = Engine->CreateAlphaTexture(MaskSize, MaskSize, 1);
    // The texture goes with the run, however it ends.
    struct TTextureGuard {
        TStampEffect& Effect;
        ~TTextureGuard()
        {
            // An exception that left a destructor would end the program.
            try {
                Effect.FreeStampTexture();
            } catch (...) {
                // Freeing a texture reports nothing worth a second error.
            }
        }
    } Guard{*this};
    StartPool();
    BuildStampMask();
    UploadStampMask(StampTexture);
    StampItems.assign(static_cast<size_t>(MaxStamps) * StampVertices, TStampVertex{});
    StampLast = -1;
    bool Force = false;
    while (Pool.Last >= Threshold && !State->Interrupt) {
        const int32_t Seed = Pool.Seed();
        // A present is forced before a draw call would hold more than a sixth
        // of the buffer.
        Force = StampLast * StampVertices >= MaxStamps - 2;
        // With MaxStamps = 1000 the test first holds at StampLast = 167, as 167 x 6 = 1002 reaches
        // 998. Then 168 stamps, or 336 triangles, are waiting, and this round only presents.
        if (!Force) {
            AddStamp(Seed % W - SeedOffset, Seed / W - SeedOffset);
            // Nothing is copied here, but the pool must still lose the pixels, or progress would
            // stand still and the loop would not end.
            PressStamp(Seed % W, Seed / W, [](int32_t, int32_t) {});
        }
        StepForced(Force, Pool.Progress());
    }
    // Forced so that stamps queued since the last present are not left behind when the dissolve
    // takes over.
    StepForced(true, Pool.Progress());
    if (Pool.Last >= 0 && !State->Interrupt) {
        // For Last = 31999 this gives 3200 points, for Last = 5 the minimum of 3.
        const int32_t Wanted = std::max(MinDissolvePoints, Pool.Last / DissolvePointShare + 1);
        AllocQuads(Wanted);
        // The item list holds six vertices per item, one per point.
        DissolvePool3D(*this, Pool, std::min({Wanted, MaxPrimitives, ItemCapacity * StampVertices}));
    }
    // Emptied before the guard frees the texture: a later DrawSelf frame finds no items and
    // returns before it could use it.
    StampItems = {};
    StampLast = -1;
    Textures().Rotate();
}

void TStampEffect::Draw3DFrame()
{
    using namespace EngineState;
    if (DrawMode != DrawSelf) {
        TAbstractEffect::Draw3DFrame();
        return;
    }
    if (StampItems.empty() || StampLast == -1)
        return;
    Engine->SetTexture(0, Textures().GetTexture(0));
    Engine->SetTexture(1, StampTexture);
    Renderer3D->SetupEffectStates();
    Renderer3D->SetupStates(1);
    // The picture's colour through the stamp's alpha.
    Engine->SetTextureStageState(0, AlphaOp, OpSelectArg1);
    Engine->SetTextureStageState(0, AlphaArg1, ArgDiffuse);
    Engine->SetTextureStageState(0, TexCoordIndex, 0);
    Engine->SetTextureStageState(1, TexCoordIndex, 1);
    // Stage 1 passes the picture's colour on and replaces the alpha with the stamp's. Under
    // source-alpha blending, the inside shows the new picture and the outside leaves the screen as
    // it was.
    Engine->SetTextureStageState(1, ColorOp, OpSelectArg1);
    Engine->SetTextureStageState(1, ColorArg1, ArgCurrent);
    Engine->SetTextureStageState(1, ColorArg2, ArgCurrent);
    Engine->SetTextureStageState(1, AlphaOp, OpSelectArg1);
    Engine->SetTextureStageState(1, AlphaArg1, ArgTexture);
    Engine->SetVertexShader(TwoTexturedVertexFormat);
    Engine->DrawPrimitiveUP(TriangleList, static_cast<uint32_t>((StampLast + 1) * 2), StampItems.data(),
                            sizeof(TStampVertex));
    // Each batch is drawn once; the next AddStamp begins again at item 0.
    StampLast = -1;
    // Stage 1 is the stamp's only: the frames after it draw with one stage.
    Engine->SetTexture(1, nullptr);
    Engine->SetTextureStageState(1, ColorOp, OpDisable);
    Engine->SetTextureStageState(1, AlphaOp, OpDisable);
}
