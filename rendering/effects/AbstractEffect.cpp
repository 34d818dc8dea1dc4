/*
 * Runs one picture transition and supplies the geometry, drawing and bookkeeping that the concrete
 * effects share. Execute checks the chosen sub-effect, hands control to the 2D or 3D run of the
 * derived effect, then resets the state for the next transition. During a 3D run the effect paces
 * itself through Step, while the renderer calls back into Draw3DFrame, which draws according to
 * DrawMode from the vertex buffer and the renderer's progress fields. A 2D run can blend straight
 * into surface rows with CrossFade2D. Init has to come first, and a sub-effect has to be selected
 * before each Execute.
 */
#include "rendering/effects/AbstractEffect.h"

#include <algorithm>
#include <cstring>

#include "imaging/FitRules.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/effects/CrossFade.h"
#include "rendering/engines/Abstract2DEngine.h"
#include "rendering/engines/EngineStates.h"
#include "rendering/engines/Math3D.h"
#include "rendering/engines/TextureManager.h"
#include "services/Errors.h"

namespace {
constexpr int32_t VerticesPerItem = 6;
static_assert(VerticesPerItem == TRenderer::QuadVertexCount, "an item is one screen quad");
constexpr int32_t TrianglesPerItem = 2;
constexpr uint32_t VertexStride = sizeof(TTexturedVertex);
// The texture the item list, the wipe strips and the fade quad are drawn from.
constexpr int32_t EffectTexturePosition = 0;
// Effect geometry lies just in front of the base quad.
constexpr float EffectDepth = -0.001f;
// The lock flag of a texture that is only read.
constexpr uint32_t LockReadOnly = 0x10;
// Step C reports C / 256, so the last blended step gives 255 / 256, about 0.996. Progress thus
// stays below 1.0 until the closing Step(1.0) after the final copy.
constexpr int32_t CrossFadeSteps = 255;
constexpr double CrossFadeScale = 256.0;

// A picture-space rectangle [UA, UB] x [VA, VB].
struct TStrip {
    float UA, UB, VA, VB;
};
}  // namespace

TAbstractEffect::~TAbstractEffect()
{
    try {
        Release();
    } catch (...) {
        // A destructor never throws; Release of an effect frees memory only.
    }
}

void TAbstractEffect::Init(const TNames& Names, TAbstractEngine* AEngine, TState* AState,
                           TSlideshowAbstractRenderer* ARenderer)
{
    Name = "Unknown";
    State = AState;
    SetEngine(AEngine, ARenderer);
    Vertices.clear();
    ItemCapacity = 0;
    LastItem = -1;
    SubEffect = NoSubEffect;
    InitSubEffects(Names);
    Enabled = false;
    // Sized after InitSubEffects, because that call sets SubCount; the flags and the names have to
    // cover the same indexes.
    SubEnabled.assign(static_cast<size_t>(SubCount), false);
}

void TAbstractEffect::InitSubEffects(const TNames& Names)
{
    Name = Names.Name;
    SubCount = 0;
    // The null entry ends the list. The row has one slot more than MaxSubEffects, so 16 names
    // still leave room for it, and a row without a null would be read past its end.
    while (Names.SubNames[SubCount]) {
        SubNames[SubCount] = Names.SubNames[SubCount];
        ++SubCount;
    }
}

void TAbstractEffect::SetEngine(TAbstractEngine* AEngine, TSlideshowAbstractRenderer* ARenderer)
{
    Renderer = ARenderer;
    // The 3D renderer is tried first and rules out the 2D one, so at most one of the two pointers
    // is set. With a null renderer both stay null.
    Renderer3D = dynamic_cast<TSlideshow3DRenderer*>(ARenderer);
    Renderer2D = Renderer3D ? nullptr : dynamic_cast<TSlideshow2DRenderer*>(ARenderer);
    Engine = AEngine;
    Engine2D = dynamic_cast<TAbstract2DEngine*>(AEngine);
    auto* Any3D = dynamic_cast<TAbstract3DEngine*>(AEngine);
    // A 2D engine has to pass the 3D cast as well, or the check below rejects it. Engine3D is
    // therefore cleared for 2D engines, which lets Execute tell the two paths apart. A null engine
    // is accepted and leaves all three pointers null.
    Engine3D = Engine2D ? nullptr : Any3D;
    if (AEngine && !Any3D)
        myExcept("Wrong engine");
    // The 2D engines report 0.
    MaxPrimitives = AEngine ? AEngine->GetMaxPrimitiveCount() : 0;
}

void TAbstractEffect::Execute()
{
    Begin();
    if (Engine2D)
        Run2D();
    else if (Engine3D)
        Run3D();
    else
        myExcept("wrong engine");
    End();
}

void TAbstractEffect::Begin()
{
    // End puts SubEffect back to NoSubEffect, so a second Execute without a new SetSubEffect is
    // stopped here.
    if (SubEffect < 0 || SubEffect >= SubCount)
        myExcept("wrong subeffect");
    Renderer->ResetTiming();
    SetDrawMode(DrawBaseOnly);
    if (Renderer3D)
        Renderer3D->EffectRunning = true;
}

void TAbstractEffect::End()
{
    Vertices.clear();
    Vertices.shrink_to_fit();
    ItemCapacity = 0;
    LastItem = -1;
    SubEffect = NoSubEffect;
    // The mode goes back to the base picture before the closing Present, so that frame holds no
    // effect geometry. After an interrupt that frame is left out.
    SetDrawMode(DrawBaseOnly);
    if (Renderer3D) {
        Renderer3D->EffectRunning = false;
        if (!State->Interrupt)
            Renderer3D->Present();
    }
}

// A set StepHook replaces the renderer's pacing entirely, and its result is what the effect sees
// as being on time or not.
bool TAbstractEffect::Step(double Progress) { return StepHook ? StepHook(Progress) : Renderer->Step(Progress); }

bool TAbstractEffect::StepForced(bool Force, double Progress)
{
    return StepHook ? StepHook(Progress) : Renderer->StepForced(Force, Progress);
}

bool TAbstractEffect::TooSmallForEffect() const
{
    return Engine->Width < MinEffectSize || Engine->Height < MinEffectSize;
}

void TAbstractEffect::PlainCopy()
{
    if (Renderer2D) {
        Renderer2D->CopyPictureToSurface();
        Step(1.0);
        return;
    }
    // The new picture is uploaded to position 0, and Rotate then moves it on to the position the
    // base quad is drawn from; the forced step afterwards makes it visible.
    Textures().UploadFrame(0);
    Textures().Rotate();
    StepForced(true, 1.0);
}

float TAbstractEffect::ScreenLeft() const
{
    // The plane is 2 * HalfWidth wide for Width pixels, so HalfWidth / Width is half a pixel. With
    // HalfWidth 1 and Width 100 the result is -1.01, and the centre of pixel 0 lands on -1.01 +
    // 0.01 = -1.
    return -Renderer->HalfWidth - Renderer->HalfWidth / static_cast<float>(Engine->Width);
}

float TAbstractEffect::ScreenTop() const
{
    return Renderer->HalfHeight + Renderer->HalfHeight / static_cast<float>(Engine->Height);
}

TTexturedVertex TAbstractEffect::UnitVertex(float U, float V) const
{
    return {ScreenLeft() + 2 * Renderer->HalfWidth * U, ScreenTop() - 2 * Renderer->HalfHeight * V, EffectDepth, 0, 0, -1,
            U, V};
}

TTexturedVertex TAbstractEffect::PixelVertex(double X, double Y) const
{
    const double W = Engine->Width, H = Engine->Height;
    return {ScreenLeft() + static_cast<float>((X + 0.5) * 2 * Renderer->HalfWidth / W),
            ScreenTop() - static_cast<float>((Y + 0.5) * 2 * Renderer->HalfHeight / H),
            EffectDepth,
            0,
            0,
            -1,
            static_cast<float>((X + 0.5) / W),
            static_cast<float>((Y + 0.5) / H)};
}

// Dereferences Renderer3D, so it may be called on the 3D path alone.
TTextureManager& TAbstractEffect::Textures() const { return *Renderer3D->TextureManager; }

bool TAbstractEffect::ForEachTextureRow(TAbstractTexture* Target, TAbstractTexture* Source, int32_t Rows,
                                        const std::function<void(uint32_t* To, const uint32_t* From, int32_t Y)>& Fn)
{
    void* TargetBits = nullptr;
    void* SourceBits = nullptr;
    int32_t TargetPitch = 0;
    int32_t SourcePitch = 0;
    if (!Engine->LockTexture(Target, 0, TargetBits, TargetPitch, nullptr, 0))
        return false;
    // If the source does not lock, the target's lock is given back before leaving, so no path
    // returns with a texture still locked.
    if (!Engine->LockTexture(Source, 0, SourceBits, SourcePitch, nullptr, LockReadOnly)) {
        Engine->UnlockTexture(Target, 0);
        return false;
    }
    // Pitches count bytes and may exceed the visible row, so rows are located on byte pointers and
    // cast to pixels afterwards.
    for (int32_t Y = 0; Y < Rows; ++Y)
        Fn(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(TargetBits) + static_cast<ptrdiff_t>(Y) * TargetPitch),
           reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(SourceBits) +
                                             static_cast<ptrdiff_t>(Y) * SourcePitch),
           Y);
    Engine->UnlockTexture(Target, 0);
    Engine->UnlockTexture(Source, 0);
    return true;
}

void TAbstractEffect::SetDrawMode(int32_t Mode)
{
    DrawMode = Mode;
    // The fade quad is blended over the base picture and needs it drawn beneath. Items, wipe
    // strips and self-drawn effects switch the base off.
    if (Renderer3D)
        Renderer3D->DrawBase = Mode == DrawBaseOnly || Mode == DrawFade;
}

void TAbstractEffect::CheckSub(int32_t Sub) const
{
    if (Sub < 0 || Sub >= SubCount)
        myExcept("wrong index");
}

int32_t TAbstractEffect::GetFlags(int32_t Sub)
{
    CheckSub(Sub);
    return 0;
}

bool TAbstractEffect::GetSubEnabled(int32_t Sub) const
{
    CheckSub(Sub);
    return SubEnabled[static_cast<size_t>(Sub)];
}

void TAbstractEffect::SetSubEnabled(int32_t Sub, bool Value)
{
    CheckSub(Sub);
    SubEnabled[static_cast<size_t>(Sub)] = Value;
    // Enabled mirrors whether some flag is set: switching one on settles it, switching one off
    // needs a search through the rest.
    if (Value)
        Enabled = true;
    else
        Enabled = std::find(SubEnabled.begin(), SubEnabled.end(), true) != SubEnabled.end();
}

std::string TAbstractEffect::GetSubEffectName(int32_t Sub) const
{
    CheckSub(Sub);
    return SubNames[Sub];
}

void TAbstractEffect::SetSubEffect(int32_t Sub)
{
    CheckSub(Sub);
    SubEffect = Sub;
}

void TAbstractEffect::SetAllEnabled(bool Value)
{
    Enabled = Value;
    std::fill(SubEnabled.begin(), SubEnabled.end(), Value);
}

void TAbstractEffect::AllocQuads(int32_t Count)
{
    // The buffer grows but never shrinks here; a smaller request keeps the larger one and its
    // contents. Capacity is capped so that one draw call can take it all: with MaxPrimitives 1000,
    // a request for 800 items gets 500, or 3000 vertices. Callers must therefore go by
    // ItemCapacity, not by the count they asked for.
    if (ItemCapacity < Count) {
        Vertices.clear();
        ItemCapacity = std::min(Count, MaxPrimitives / TrianglesPerItem);
        Vertices.assign(static_cast<size_t>(ItemCapacity) * VerticesPerItem, TTexturedVertex{});
    }
    LastItem = ItemCapacity - 1;
    // Item 0: the renderer's screen-filling quad.
    if (ItemCapacity >= 6)
        std::copy(Renderer->Quad, Renderer->Quad + VerticesPerItem, Vertices.begin());
}

void TAbstractEffect::Draw3DFrame()
{
    switch (DrawMode) {
    case DrawItems:
        DrawItemList();
        break;
    case DrawWipe:
        DrawWipeStrips();
        break;
    case DrawFade:
        DrawFadeQuad();
        break;
    default:
        break;
    }
}

void TAbstractEffect::DrawItemList()
{
    using namespace EngineState;
    if (Vertices.empty())
        return;
    Engine->SetTexture(0, Renderer3D->TextureManager->GetTexture(EffectTexturePosition));
    Renderer3D->SetupEffectStates();
    Engine->SetVertexShader(TexturedVertexFormat);
    const auto Items = static_cast<uint32_t>(LastItem + 1);
    // In point mode an item is a single vertex, so the points must be packed from index 0 and not
    // spaced six apart as the triangles are.
    if (PointMode)
        Engine->DrawPrimitiveUP(PointList, Items, Vertices.data(), VertexStride);
    else
        Engine->DrawPrimitiveUP(TriangleList, Items * TrianglesPerItem, Vertices.data(), VertexStride);
    // The list counts as empty after drawing, so the effect has to set LastItem again for each
    // frame it wants items in.
    LastItem = -1;
}

float TAbstractEffect::ProgressInPart(float P) const
{
    const int32_t Parts = Renderer3D->PartCount;
    // Part counts from 1. With 4 parts, part 2 and P = 0.375, the result is (0.375 - 0.25) * 4 =
    // 0.5. The clamp catches a previous progress that still belongs to an earlier part and turns
    // it into 0.
    if (Parts > 1)
        P = (P - static_cast<float>(Renderer3D->Part - 1) / static_cast<float>(Parts)) * static_cast<float>(Parts);
    return std::clamp(P, 0.0f, 1.0f);
}

void TAbstractEffect::DrawWipeStrips()
{
    using namespace EngineState;
    Engine->SetTexture(0, Renderer3D->TextureManager->GetTexture(EffectTexturePosition));
    Renderer3D->SetupEffectStates();
    float P = std::min(Renderer3D->PartProgress, 1.0f);
    float Q = Renderer3D->DrawnProgress;
    // The overall progress is stored before both values are mapped into the part, since the next
    // frame maps it again. Each frame draws just the slice between Q and P, so the slices drawn
    // earlier must still be in the target.
    Renderer3D->DrawnProgress = P;
    P = ProgressInPart(P);
    Q = ProgressInPart(Q);

    TStrip Strips[2];
    int32_t Count = 1;
    Strips[0] = {0, 1, 0, 1};
    Strips[1] = {0, 1, 0, 1};
    // Each case narrows one axis of the full-screen strips. For Q = 0.25 and P = 0.5, direction 1
    // covers U 0.25 to 0.5 from the left and 2 covers 0.5 to 0.75 from the right. Direction 5
    // closes in from both sides with 0.125 to 0.25 and 0.75 to 0.875; 6 opens from the middle with
    // 0.25 to 0.375 and 0.625 to 0.75. Directions 3, 4, 7 and 8 do the same along V.
    switch (WipeDirection) {
    case 1:
        Strips[0].UA = Q, Strips[0].UB = P;
        break;
    case 2:
        Strips[0].UA = 1 - P, Strips[0].UB = 1 - Q;
        break;
    case 3:
        Strips[0].VA = Q, Strips[0].VB = P;
        break;
    case 4:
        Strips[0].VA = 1 - P, Strips[0].VB = 1 - Q;
        break;
    case 5:
        Count = 2;
        Strips[0].UA = Q / 2, Strips[0].UB = P / 2;
        Strips[1].UA = 1 - P / 2, Strips[1].UB = 1 - Q / 2;
        break;
    case 6:
        Count = 2;
        Strips[0].UA = (1 - P) / 2, Strips[0].UB = (1 - Q) / 2;
        Strips[1].UA = (Q + 1) / 2, Strips[1].UB = (P + 1) / 2;
        break;
    case 7:
        Count = 2;
        Strips[0].VA = Q / 2, Strips[0].VB = P / 2;
        Strips[1].VA = 1 - P / 2, Strips[1].VB = 1 - Q / 2;
        break;
    case 8:
        Count = 2;
        Strips[0].VA = (1 - P) / 2, Strips[0].VB = (1 - Q) / 2;
        Strips[1].VA = (Q + 1) / 2, Strips[1].VB = (P + 1) / 2;
        break;
    default:
        myExcept("Wrong wipe1");
    }

    const float HW = Renderer3D->HalfWidth;
    const float HH = Renderer3D->HalfHeight;
    const float X0 = ScreenLeft();
    const float Y0 = ScreenTop();
    TTexturedVertex Out[2 * VerticesPerItem];
    for (int32_t I = 0; I < Count; ++I) {
        const TStrip& S = Strips[I];
        const float Corners[VerticesPerItem][2] = {{S.UA, S.VA}, {S.UB, S.VA}, {S.UA, S.VB},
                                                   {S.UA, S.VB}, {S.UB, S.VA}, {S.UB, S.VB}};
        for (int32_t K = 0; K < VerticesPerItem; ++K) {
            const float U = Corners[K][0];
            const float V = Corners[K][1];
            // Position and texture coordinates come from the same U and V, so a strip uncovers its
            // own piece of the picture instead of sliding or stretching it.
            Out[I * VerticesPerItem + K] = {X0 + U * 2 * HW, Y0 - V * 2 * HH, EffectDepth, 0, 0, -1, U, V};
        }
    }
    Engine->SetVertexShader(TexturedVertexFormat);
    Engine->DrawPrimitiveUP(TriangleList, static_cast<uint32_t>(Count * TrianglesPerItem), Out, VertexStride);
}

void TAbstractEffect::DrawFadeQuad()
{
    using namespace EngineState;
    // The fade quad is item 0: without a buffer there is nothing to draw.
    if (Vertices.empty())
        return;
    const float P = ProgressInPart(Renderer3D->PartProgress);
    // The quad fades out as the part advances: 255 at P = 0, 204 at P = 0.2 and 0 at P = 1.
    const auto Opacity = static_cast<uint32_t>(RoundHalfEven((1.0 - static_cast<double>(P)) * 255.0));
    Engine->SetRenderState(RenderTextureFactor, MakeARGB(Opacity, 0, 0, 0));
    Engine->SetTexture(0, Renderer3D->TextureManager->GetTexture(EffectTexturePosition));
    // The texture factor's alpha is the opacity.
    Renderer3D->SetupStageStates(0, ArgTextureFactor, FilterPoint);
    TTexturedVertex Shifted[TRenderer::QuadVertexCount];
    Renderer3D->ShiftedQuad(Shifted, EffectDepth);
    // Just the positions are refreshed; the normals and texture coordinates remain those stored in
    // item 0.
    for (int32_t K = 0; K < VerticesPerItem; ++K) {
        Vertices[K].x = Shifted[K].x;
        Vertices[K].y = Shifted[K].y;
        Vertices[K].z = Shifted[K].z;
    }
    Engine->SetVertexShader(TexturedVertexFormat);
    Engine->DrawPrimitiveUP(TriangleList, TrianglesPerItem, Vertices.data(), VertexStride);
}

void TAbstractEffect::CrossFade2D(uint32_t* const* NewRows, uint32_t* const* OldRows, uint32_t* const* TargetRows)
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const size_t Stride = static_cast<size_t>(W);
    bool OnTime = true;
    bool Behind = false;
    bool Phase = false;
    for (int32_t C = 1; C <= CrossFadeSteps; ++C) {
        // A late step skips its blending and goes straight to pacing, which lets the fade catch
        // up. Behind is never cleared, so later drawn steps stay at half the rows. Phase flips on
        // drawn steps alone, so even and odd rows keep alternating across skipped ones.
        if (OnTime) {
            for (int32_t Y = 0; Y < H; ++Y) {
                // Behind schedule, every other row, the other half at the next step.
                if (Behind && ((Y % 2 == 0) != Phase))
                    continue;
                // Until the fade falls behind, both sources are read as one block from row 0, so
                // their rows must follow each other without gaps. The target always goes through
                // its row table.
                const uint32_t* New = Behind ? NewRows[Y] : NewRows[0] + static_cast<size_t>(Y) * Stride;
                const uint32_t* Old = Behind ? OldRows[Y] : OldRows[0] + static_cast<size_t>(Y) * Stride;
                CrossFadeRow(New, Old, TargetRows[Y], W, C);
            }
            CrossFadeFinish();
            Phase = !Phase;
        }
        // Checked on both sides of the pacing call, as a stop may arrive while blending or while
        // waiting. The target then keeps its partly blended rows.
        if (State->Interrupt)
            return;
        OnTime = Step(C / CrossFadeScale);
        if (State->Interrupt)
            return;
        if (!OnTime)
            Behind = true;
    }
    // Skipped steps and alternating rows can leave lines at an older blend, so the new picture is
    // copied over everything, at four bytes a pixel.
    for (int32_t Y = 0; Y < H; ++Y)
        std::memcpy(TargetRows[Y], NewRows[Y], Stride * 4);
    Step(1.0);
}
