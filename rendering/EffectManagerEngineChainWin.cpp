/*
 * Builds the chain on the first call; later calls return a reference to the same object.
 */
#include "rendering/EffectManagerEngineChain.h"

#include "rendering/engines/D3D8Engine.h"
#include "rendering/engines/DDrawEngine.h"
#include "rendering/engines/GdiEngine.h"

const TEngineChain& ProgramEngineChain()
{
    static const TEngineChain Chain{TD3D8Engine::Create, TDDrawEngine::Create, TGdiEngine::Create};
    return Chain;
}
