#include "rendering/EffectManagerEngineChain.h"

#include "rendering/engines/DDrawEngine.h"
#include "rendering/engines/GdiEngine.h"
#include "services/Errors.h"

namespace {

// The Direct3D 8 engine is not part of the program yet.
TRef<TAbstractEngine> CannotStart(HWND__*, TState*) { myExcept("cannot start"); }

}  // namespace

const TEngineChain& ProgramEngineChain()
{
    static const TEngineChain Chain{CannotStart, TDDrawEngine::Create, TGdiEngine::Create};
    return Chain;
}
