// The effect manager the shell uses: its engine comes from the engine chain,
// its renderer is the slideshow renderer.
#pragma once

#include "rendering/EffectManager.h"

class TSlideshowEffectManager : public TAbstractEffectManager {
public:
    TSlideshowEffectManager(HWND__* Wnd, TState* TheState, TSlideshowServices Services);

    bool CreateEngine(HWND__* Wnd, TState* TheState) override;

private:
    TEngineChain Chain;
};
