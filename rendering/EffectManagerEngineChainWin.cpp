#include "rendering/EffectManagerEngineChain.h"

#include "rendering/engines/D3D8Engine.h"
#include "rendering/engines/GdiEngine.h"
#include "services/Errors.h"

namespace {

// The DirectDraw engine is not part of the program yet.
TRef<TAbstractEngine> CannotStart(HWND__*, TState*) { myExcept("cannot start"); }

}  // namespace

const TEngineChain& ProgramEngineChain()
{
    static const TEngineChain Chain{TD3D8Engine::Create, CannotStart, TGdiEngine::Create};
    return Chain;
}
