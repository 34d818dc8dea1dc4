// The base of the transition effects: the screen's engine and renderer, the
// sub-effect bookkeeping, a buffer of screen-aligned textured quads, the three
// 3D drawing modes the 3D renderer calls every frame, and the 2D cross-fade.
// Execute runs one transition: Begin, the 2D or the 3D path, End.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rendering/engines/TexturedVertex.h"

class TAbstractEngine;
class TAbstractTexture;
class TAbstract2DEngine;
class TAbstract3DEngine;
class TSlideshowAbstractRenderer;
class TSlideshow2DRenderer;
class TSlideshow3DRenderer;
class TState;
class TTextureManager;

class TAbstractEffect {
public:
    static constexpr int32_t MaxSubEffects = 16;
    static constexpr int32_t NoSubEffect = -1;
    // A screen narrower or lower than this gets the new picture at once from
    // the effects whose geometry needs room (PlainCopy).
    static constexpr int32_t MinEffectSize = 20;

    // GetFlags bits.
    static constexpr int32_t TwoPhaseFlag = 1;     // the screen repeats its frame
    static constexpr int32_t NeedsPrepareFlag = 2;  // Prepare before the picture changes

    // What Draw3DFrame draws.
    enum : int32_t {
        DrawSelf = 0,       // the effect draws itself
        DrawBaseOnly = 1,   // the renderer's base picture only
        DrawItems = 2,      // the item list
        DrawWipe = 3,       // the wipe strips
        DrawFade = 4,       // the fade quad
    };

    // An effect's name and its sub-effect names in sub-effect order, up to the
    // first null: its row of the effect collection.
    struct TNames {
        const char* Name;
        const char* SubNames[MaxSubEffects + 1];
    };

    TAbstractEffect() = default;
    // Calls Release.
    virtual ~TAbstractEffect();
    TAbstractEffect(const TAbstractEffect&) = delete;
    TAbstractEffect& operator=(const TAbstractEffect&) = delete;

    virtual void Run2D() = 0;
    virtual void Run3D() = 0;
    // Name, SubCount and SubNames from the effect's row.
    virtual void InitSubEffects(const TNames& Names);
    virtual void Begin();
    virtual void End();
    // "wrong index" outside the sub-effects; no flags here.
    virtual int32_t GetFlags(int32_t Sub);
    virtual void Draw3DFrame();
    virtual void Prepare(int32_t /*Sub*/) {}
    virtual void SetEngine(TAbstractEngine* Engine, TSlideshowAbstractRenderer* Renderer);
    virtual void Release() {}

    // Sets up a new effect for the screen, its sub-effects all disabled. Engine
    // and Renderer may be null (the settings dialog).
    void Init(const TNames& Names, TAbstractEngine* Engine, TState* State, TSlideshowAbstractRenderer* Renderer);
    void Execute();
    void SetDrawMode(int32_t Mode);
    void AllocQuads(int32_t Count);
    bool NeedsPrepare(int32_t Sub) { return (GetFlags(Sub) & NeedsPrepareFlag) != 0; }
    bool IsTwoPhase(int32_t Sub) { return (GetFlags(Sub) & TwoPhaseFlag) != 0; }

    bool GetSubEnabled(int32_t Sub) const;
    void SetSubEnabled(int32_t Sub, bool Value);
    std::string GetSubEffectName(int32_t Sub) const;
    void SetSubEffect(int32_t Sub);
    bool GetEnabled() const { return Enabled; }
    void SetAllEnabled(bool Value);

    // The 2D cross-fade from OldRows to NewRows into TargetRows (row tables of
    // the screen's height): 255 paced steps, every other row per step once the
    // pacing has fallen behind, then the new picture itself. Ends at once on
    // the screen's stop request.
    void CrossFade2D(uint32_t* const* NewRows, uint32_t* const* OldRows, uint32_t* const* TargetRows);

    // The renderer's pacing call; tests of the effects put a stub in its place.
    bool Step(double Progress);
    // The same with a forced present (the stub ignores Force).
    bool StepForced(bool Force, double Progress);
    std::function<bool(double Progress)> StepHook;

    bool TooSmallForEffect() const;
    // The whole transition at once: in 2D the new picture onto the surface, in
    // 3D into texture position 1; then the closing step with 1.0.
    void PlainCopy();
    // Where screen pixel (0, 0)'s corner lies on the 3D plane: half a pixel
    // left of and above the picture quad's corner, so that a point at pixel
    // centre (px + 0.5) lands on the pixel and its texel.
    float ScreenLeft() const;
    float ScreenTop() const;
    // The vertex of the unit-square point (U, V) (0 left or top, 1 right or
    // bottom) in front of the picture quad, textured from the same point.
    TTexturedVertex UnitVertex(float U, float V) const;
    // The vertex at the centre of screen pixel (X, Y), textured from its texel.
    TTexturedVertex PixelVertex(double X, double Y) const;
    TTextureManager& Textures() const;
    // Locks Target for writing and Source read-only (level 0, whole texture)
    // and hands Fn each of the first Rows rows of both; unlocks Target, then
    // Source. A texture that does not lock leaves Target as it is (false).
    bool ForEachTextureRow(TAbstractTexture* Target, TAbstractTexture* Source, int32_t Rows,
                           const std::function<void(uint32_t* To, const uint32_t* From, int32_t Y)>& Fn);

    TAbstractEngine* Engine = nullptr;
    TAbstract3DEngine* Engine3D = nullptr;  // a 3D engine that is no 2D engine
    TAbstract2DEngine* Engine2D = nullptr;
    TState* State = nullptr;
    TSlideshowAbstractRenderer* Renderer = nullptr;
    TSlideshow3DRenderer* Renderer3D = nullptr;
    TSlideshow2DRenderer* Renderer2D = nullptr;
    std::string Name = "Unknown";
    bool Enabled = false;  // at least one sub-effect is enabled
    std::vector<bool> SubEnabled;
    int32_t SubCount = 0;
    std::string SubNames[MaxSubEffects];
    int32_t SubEffect = NoSubEffect;  // of the coming or running transition
    // ItemCapacity items of six vertices (two triangles) each.
    std::vector<TTexturedVertex> Vertices;
    int32_t ItemCapacity = 0;
    int32_t LastItem = -1;
    int32_t MaxPrimitives = 0;  // per draw call; 0 on the 2D engines
    int32_t DrawMode = DrawBaseOnly;
    bool PointMode = false;     // the item list as points
    int32_t WipeDirection = 1;  // 1 .. 8

private:
    void CheckSub(int32_t Sub) const;
    void DrawItemList();
    void DrawWipeStrips();
    void DrawFadeQuad();
    // P and the previous frame's progress within the current part.
    float ProgressInPart(float P) const;
};
