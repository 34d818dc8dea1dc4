/*
 * Creates the engine from the start of the chain given in the services. Init runs in this
 * constructor's body because it needs this class's CreateEngine and a filled Chain.
 */
#include "rendering/EffectManagerSlideshow.h"

TSlideshowEffectManager::TSlideshowEffectManager(HWND__* Wnd, TState* TheState, TSlideshowServices Services)
    : Chain(Services.Engines)
{
    Init(Wnd, TheState, std::move(Services));
}

bool TSlideshowEffectManager::CreateEngine(HWND__* Wnd, TState* TheState)
{
    TChosenEngine Chosen = CreateEngineWithFallback(TEngineKind::None, Wnd, TheState, Chain);
    Engine = std::move(Chosen.Engine);
    EngineKind = Chosen.Kind;
    return true;
}
