/*
 * Picks an engine by walking a fixed order of kinds. ChooseEngineClass names the next kind from
 * the settings, and CreateEngineWithFallback keeps asking until one can be made. The kind is the
 * only state carried between tries, so a show can resume after a failed engine.
 */
#include "rendering/EffectManagerEngineChain.h"

#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"
#include "services/Errors.h"

TEngineClass TEngineChain::Get(TEngineKind Kind) const
{
    switch (Kind) {
    case TEngineKind::D3D8:
        return D3D8;
    case TEngineKind::DDraw:
        return DDraw;
    case TEngineKind::Gdi:
        return Gdi;
    case TEngineKind::None:
        break;
    }
    return nullptr;
}

namespace {

bool DDrawWanted(const TState& State) { return State.Settings->DDraw && State.GlobalState->DDrawAllowed; }

}  // namespace

// With D3D off and DirectDraw allowed, None gives DDraw and DDraw gives Gdi. Each step moves
// further down the order, which bounds the loop in CreateEngineWithFallback to three passes.
TEngineKind ChooseEngineClass(TEngineKind Previous, const TState& State)
{
    switch (Previous) {
    case TEngineKind::None:
        if (State.Settings->D3D)
            return TEngineKind::D3D8;
        return DDrawWanted(State) ? TEngineKind::DDraw : TEngineKind::Gdi;
    case TEngineKind::D3D8:
        return DDrawWanted(State) ? TEngineKind::DDraw : TEngineKind::Gdi;
    case TEngineKind::DDraw:
        return TEngineKind::Gdi;
    case TEngineKind::Gdi:
        break;
    }
    myExcept("wrongeng");
}

TChosenEngine CreateEngineWithFallback(TEngineKind Previous, HWND__* Wnd, TState* State, const TEngineChain& Chain)
{
    TEngineKind Kind = Previous;
    for (;;) {
        Kind = ChooseEngineClass(Kind, *State);
        const TEngineClass Make = Chain.Get(Kind);
        // Handled outside the try, so that an exception reaches the caller. Without a Gdi maker
        // the result is an empty engine of kind Gdi.
        if (Kind == TEngineKind::Gdi)
            return {Make ? Make(Wnd, State) : TRef<TAbstractEngine>(), Kind};
        if (!Make)
            continue;
        try {
            TRef<TAbstractEngine> Engine = Make(Wnd, State);
            // An empty reference counts as a failure too, and the loop goes on to the next kind.
            if (Engine)
                return {std::move(Engine), Kind};
        } catch (...) {
            // An engine that cannot start is dropped quietly: its own error
            // was logged where it was raised.
        }
    }
}
