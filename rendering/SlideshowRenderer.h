// The driver of one screen's show: it decides when the next picture is due,
// serves the arrow keys' next and previous requests, loads frames, runs the
// transitions through the 2D or 3D renderer of the current engine, keeps step
// with the other screens, waits while the show is paused, falls back to the
// next engine when one fails, and captures the last frame for the wallpaper.
#pragma once

#include <cstdint>
#include <memory>

#include "rendering/AbstractRenderer.h"
#include "rendering/EffectManagerEngineChain.h"
#include "rendering/ScreenGrab.h"
#include "rendering/ShowFrameLoader.h"
#include "rendering/SlideshowAbstractRenderer.h"
#include "rendering/SlideshowHost.h"
#include "rendering/effects/EffectOwner.h"

class TEffectCollection;
class TAbstractEffect;
class TShowSyncronizer;

// What a screen's show runs on; tests give their own.
struct TSlideshowServices {
    TEngineChain Engines;
    TFrameLoaderFactory FrameLoaders;
    TPacingServices Time = DefaultPacingServices();
    TScreenGrab Screen = DefaultScreenGrab();
};

class TSlideshowRenderer : public TAbstractRenderer, public TSlideshowHost, public TEffectOwner {
public:
    static constexpr int32_t MaxRenderers = 10;
    static constexpr uint32_t RoundMs = 100;  // the show loop looks at the clock this often
    static constexpr uint32_t PauseMs = 20;
    static constexpr int32_t BackSteps = 3;   // the frame on screen and the preloaded one are stepped over

    // Engine: the screen's engine, made as Kind of the chain. The renderer
    // holds it while it runs and replaces it when it fails.
    TSlideshowRenderer(TRef<TAbstractEngine> Engine, TEngineKind Kind, TState* Owner, TSlideshowServices Services);
    ~TSlideshowRenderer() override;

    void DrawScene() override;
    void Run() override;
    bool RequestNext() override;
    bool RequestPrev() override;
    void SetPendingPicture(std::unique_ptr<TBitmap> Bitmap) override;
    void ShowPendingPicture() override;

    // The frame loader's frame into the screen's picture; it is then loaded.
    void LoadFrame();
    void LoadPicture(bool Next, bool Force);
    void LoadNext(bool Next) { LoadPicture(Next, false); }
    void PrepareEffect();
    void ShowWithTransition();
    void CreateActiveRenderer(bool Initial);
    void RecreateEngine(bool Initial);
    void CreateEngine(TEngineKind FailedKind, HWND__* Wnd);
    void CaptureDesktop(bool FromPicture);
    void WaitWhilePaused();

    bool NextRequested() const;
    void SetNextRequested(bool Value);
    bool PrevRequested() const;
    void SetPrevRequested(bool Value);

    // TSlideshowHost: the active renderers' frame loads leave FrameNeeded as it
    // is, so the first change after a frame shown at the start loads its own.
    void LoadFrame(TBitmap& Picture) override;
    void DrawEffectFrame3D() override;

    // TEffectOwner
    TAbstractEngine* GetEngine() override { return Engine; }
    TSlideshowAbstractRenderer* GetActiveRenderer() override { return ActiveRenderer.Get(); }
    bool GetNoTransition() override { return NoTransition; }
    bool GetRequestActive() override { return RequestActive; }

    TRef<TAbstractEngine> EngineRef;  // keeps Engine alive; the effect manager adopts it at the end
    TEngineKind EngineKind;
    uint32_t LastChange = 0;  // millisecond time of the last picture change
    TRef<TSlideshowAbstractRenderer> ActiveRenderer;
    std::unique_ptr<TEffectCollection> EffectCollection;
    bool FrameNeeded = false;
    std::atomic<bool> LoadingFrame{false};
    std::atomic<bool> Changing{false};
    TAbstractEffect* ExecutingEffect = nullptr;
    bool FirstChange = true;
    int32_t RendererCount = 0;
    std::atomic<bool> OwnNextRequested{false};
    std::atomic<bool> OwnPrevRequested{false};
    bool RequestActive = false;
    bool NoTransition = false;
    std::atomic<bool> TurnHeld{false};
    std::unique_ptr<TShowFrameLoader> FrameLoader;

private:
    bool AllMon() const;
    bool Stopping() const;
    TShowSyncronizer& Sync() const;
    int32_t Delay() const;
    // A request's interrupt ends; a stop request is never taken back.
    bool ClearInterrupt();

    TSlideshowServices Services;
    std::unique_ptr<TBitmap> OwnPicture;  // the screen's picture, Owner->Picture
};
