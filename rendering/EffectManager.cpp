/*
 * Builds a screen's engine, hands it to a new renderer and lets that renderer run the show. Init
 * has to come before Run, which uses Renderer without a test.
 */
#include "rendering/EffectManager.h"

#include "imaging/Bitmap.h"
#include "model/State.h"
#include "rendering/EffectManagerSnapshot.h"

TAbstractEffectManager::~TAbstractEffectManager()
{
    // Takes a reference to the renderer's current engine, so that the engine outlives the renderer
    // released next.
    GetEngine();
    Renderer.Reset();
    Engine.Reset();
}

void TAbstractEffectManager::Init(HWND__* Wnd, TState* TheState, TSlideshowServices Services)
{
    State = TheState;
    CreateEngine(Wnd, TheState);
    // Copied first, because Services is moved into the renderer before the snapshot is taken.
    const TScreenGrab Grab = Services.Screen;
    // The renderer holds the engine from here on.
    Renderer = MakeRef<TSlideshowRenderer>(std::move(Engine), EngineKind, TheState, std::move(Services));
    Renderer->SetPendingPicture(DesktopSnapshot(*TheState, Grab));
    State->Started = true;
}

void TAbstractEffectManager::Run() { Renderer->Run(); }

TAbstractEngine* TAbstractEffectManager::GetEngine()
{
    if (Renderer && Renderer->EngineRef.Get() != Engine.Get())
        Engine = Renderer->EngineRef;
    return Engine.Get();
}
