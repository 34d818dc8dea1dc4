// What a render thread creates, runs and frees: the screen's engine and the
// renderer that drives the screen's show.
#pragma once

#include "rendering/SlideshowRenderer.h"

class TGlobalSettings;
class TGlobalState;

class TAbstractEffectManager {
public:
    // Adopts the renderer's engine, then frees the renderer and the engine.
    virtual ~TAbstractEffectManager();
    TAbstractEffectManager(const TAbstractEffectManager&) = delete;
    TAbstractEffectManager& operator=(const TAbstractEffectManager&) = delete;

    virtual bool CreateEngine(HWND__* Wnd, TState* TheState) = 0;
    // The screen's show; returns when it ends.
    virtual void Run();
    // Called by the shell when all shows start and when they have ended.
    static void ShowsStarting(TGlobalState*, TGlobalSettings*) {}
    static void ShowsFinished(TGlobalState*, TGlobalSettings*) {}

    // The renderer's engine once it replaced a failed one, else the first one.
    TAbstractEngine* GetEngine();

    TRef<TAbstractEngine> Engine;          // the first engine until the renderer takes it
    TEngineKind EngineKind = TEngineKind::None;
    TRef<TSlideshowRenderer> Renderer;
    TState* State = nullptr;               // not owned

protected:
    TAbstractEffectManager() = default;
    // Creates the engine and the renderer with the desktop snapshot as its
    // first picture; the screen is then started.
    void Init(HWND__* Wnd, TState* TheState, TSlideshowServices Services);
};
