/*
 * Draws the picture as a textured quad and runs time-driven effects over it. AnimatePart turns the
 * time since Start into a progress and hands it to StepFrame, which paces and presents; DrawScene
 * puts down the base quad and calls back through the driver for the running effect's geometry.
 * Effects steer this through Part, PartCount, DrawBase and EffectRunning, of which ResetTiming
 * restores all but EffectRunning.
 */
#include "rendering/Slideshow3DRenderer.h"

#include <algorithm>

#include "imaging/Bitmap.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/SlideshowHost.h"
#include "rendering/engines/Abstract2DEngine.h"
#include "rendering/engines/EngineStates.h"
#include "rendering/engines/TextureManager.h"
#include "services/Errors.h"
#include "services/LogWriter.h"

namespace {
// The pool: one texture for the picture on screen, one for the coming one.
constexpr int32_t PoolTextures = 2;
constexpr int32_t PoolLevels = 1;
constexpr int32_t CurrentPosition = 1;
constexpr uint32_t QuadTriangles = 2;

TAbstract3DEngine* As3DEngine(TAbstractEngine* Engine)
{
    auto* Engine3D = dynamic_cast<TAbstract3DEngine*>(Engine);
    // An engine that passes both casts counts as 2D, in line with the driver, which tests for the
    // 2D engine first.
    if (!Engine3D || dynamic_cast<TAbstract2DEngine*>(Engine))
        myExcept("Wrong engine");
    return Engine3D;
}
}  // namespace

TSlideshow3DRenderer::TSlideshow3DRenderer(TAbstractEngine* Engine, TState* Owner)
    : TSlideshowAbstractRenderer(Engine, Owner), Engine3D(As3DEngine(Engine))
{
    TextureManager = std::make_unique<TTextureManager>(Engine, Engine->Width, Engine->Height, PoolLevels,
                                                       PoolTextures, false);
    Engine3D->ClearAlways = false;
}

TSlideshow3DRenderer::~TSlideshow3DRenderer() = default;

void TSlideshow3DRenderer::ResetTiming()
{
    ResetTimers();
    WriteLog("D3D init effect");
    // An effect with several parts has to set PartCount and Part after this call, which puts both
    // back to 1.
    PartCount = 1;
    Part = 1;
    DrawBase = true;
    DrawnProgress = 0;
    Engine3D->ClearAlways = false;
}

void TSlideshow3DRenderer::DrawScene()
{
    using namespace EngineState;
    if (DrawBase) {
        Engine->SetTexture(0, TextureManager->GetTexture(CurrentPosition));
        SetupStageStates(0, ArgDiffuse, FilterLinear);
        TTexturedVertex Shifted[QuadVertexCount];
        ShiftedQuad(Shifted, 0);
        Engine->SetVertexShader(TexturedVertexFormat);
        Engine->DrawPrimitiveUP(TriangleList, QuadTriangles, Shifted, sizeof(TTexturedVertex));
    }
    // The driver link is null until construction is over, and EffectRunning keeps effect geometry
    // out of frames drawn outside a transition.
    if (EffectRunning && Slideshow)
        Slideshow->DrawEffectFrame3D();
    Engine->SetTexture(0, nullptr);
}

void TSlideshow3DRenderer::SetupStates(uint32_t Stage)
{
    SetupStageStates(Stage, EngineState::ArgDiffuse, EngineState::FilterPoint);
}

void TSlideshow3DRenderer::SetupStageStates(uint32_t Stage, uint32_t AlphaArg, uint32_t Filter)
{
    using namespace EngineState;
    Engine->SetTextureStageState(Stage, ColorOp, OpSelectArg1);
    Engine->SetTextureStageState(Stage, ColorArg1, ArgTexture);
    Engine->SetTextureStageState(Stage, AlphaOp, OpSelectArg1);
    Engine->SetTextureStageState(Stage, AlphaArg1, AlphaArg);
    Engine->SetSamplerState(Stage, SamplerAddressU, AddressClamp);
    Engine->SetSamplerState(Stage, SamplerAddressV, AddressClamp);
    Engine->SetSamplerState(Stage, SamplerMagFilter, Filter);
    Engine->SetSamplerState(Stage, SamplerMinFilter, Filter);
    Engine->SetSamplerState(Stage, SamplerMipFilter, Filter);
    // Disabling stage 1 ends the texture cascade after stage 0. For a higher Stage this is left
    // out, since it would switch off stage 1 beneath or at the stage just set up.
    if (Stage == 0) {
        Engine->SetTextureStageState(1, ColorOp, OpDisable);
        Engine->SetTextureStageState(1, AlphaOp, OpDisable);
    }
}

void TSlideshow3DRenderer::AnimatePart()
{
    float From = 0;
    float To = 1;
    // Each part covers an equal share of the one clock: part 2 of 3 runs from 1/3 to 2/3, which at
    // a duration of 3000 ms is the time from 1000 to 2000 ms after Start.
    if (PartCount > 1) {
        From = static_cast<float>(Part - 1) / static_cast<float>(PartCount);
        To = static_cast<float>(Part) / static_cast<float>(PartCount);
    }
    PartProgress = From;
    // A part that starts after the screen was told to stop draws nothing, so
    // that the later parts of an interrupted transition end at once.
    if (Owner->Interrupt)
        return;
    do {
        // The duration may change during the part (the dialog's effect preview).
        const int32_t Duration = Convert();
        // A transition without a positive duration is over at once.
        if (Duration <= 0) {
            PartProgress = To;
        } else {
            // Unsigned subtraction keeps the distance right when the millisecond count wraps.
            // Start is read anew each round because the pacing moves it after a pause.
            const int32_t Elapsed = static_cast<int32_t>(Time.Now() - Start);
            PartProgress = std::min(To, static_cast<float>(static_cast<double>(Elapsed) / Duration));
        }
        // The loop body runs at least once and the progress is capped at To, so an uninterrupted
        // part ends with a frame at exactly To.
        StepFrame(PartProgress);
    } while (PartProgress < To && !Owner->Interrupt);
}

void TSlideshow3DRenderer::ShowPicture()
{
    TextureManager->UploadFrame(CurrentPosition);
    Engine->Present();
}

void TSlideshow3DRenderer::ShowPendingPicture()
{
    if (PendingPicture) {
        Owner->Picture->DrawPicture(*PendingPicture);
        PendingPicture.reset();
    } else {
        Slideshow->LoadFrame(*Owner->Picture);
    }
    // Both branches leave the new image in the owner's picture, so one upload serves them. Unlike
    // the 2D renderer, this one presents at once.
    TextureManager->UploadFrame(CurrentPosition);
    Engine->Present();
}
