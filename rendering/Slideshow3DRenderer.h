// The renderer of the 3D engine: the current picture lives in a texture and is
// drawn as the base quad of every frame; time-driven effects run part by part
// over one shared clock.
#pragma once

#include <cstdint>

#include "rendering/SlideshowAbstractRenderer.h"

class TAbstract3DEngine;

class TSlideshow3DRenderer : public TSlideshowAbstractRenderer {
public:
    // A pool of two screen-sized textures (the current picture at position 1,
    // the coming one at position 0); the engine stops clearing every frame.
    // An engine that is no 3D engine is the internal error "Wrong engine".
    TSlideshow3DRenderer(TAbstractEngine* Engine, TState* Owner);
    ~TSlideshow3DRenderer() override;

    void DrawScene() override;
    void ShowPicture() override;
    void ShowPendingPicture() override;
    // Also logs "D3D init effect", starts a one-part transition over the base
    // quad and stops the engine's clearing of every frame.
    void ResetTiming() override;
    // Runs the current part (Part of PartCount) frame by frame until its share
    // of the clock has passed or the screen is told to stop.
    void AnimatePart();
    // The states effects draw their own geometry with on stage Stage.
    void SetupStates(uint32_t Stage);
    // Stage Stage selects its texture's colour and AlphaArg's alpha, clamped
    // and sampled with Filter; when Stage is 0, stage 1 is switched off.
    void SetupStageStates(uint32_t Stage, uint32_t AlphaArg, uint32_t Filter);
    void SetupEffectStates() { SetupStates(0); }

    TAbstract3DEngine* Engine3D;
    int32_t PartCount = 1;
    int32_t Part = 1;              // 1-based
    bool DrawBase = true;          // draw the current picture under every frame
    bool EffectRunning = false;    // set and cleared by the effect's transition
    float PartProgress = 0;        // reached by AnimatePart
    float DrawnProgress = 0;       // the progress the effect drew last frame
};
