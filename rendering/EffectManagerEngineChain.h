// The engine choice: Direct3D 8 when the screen allows it, then DirectDraw when
// both the screen and the run allow it, then GDI, which always starts. A show
// asks for the engine after a failed one to fall back.
#pragma once

#include "rendering/engines/AbstractEngine.h"

enum class TEngineKind { None, D3D8, DDraw, Gdi };

// How each engine of the chain is made.
struct TEngineChain {
    TEngineClass D3D8 = nullptr;
    TEngineClass DDraw = nullptr;
    TEngineClass Gdi = nullptr;

    TEngineClass Get(TEngineKind Kind) const;
};

// The program's three engines. Windows only.
const TEngineChain& ProgramEngineChain();

// The engine kind after Previous; after GDI the internal error "wrongeng".
TEngineKind ChooseEngineClass(TEngineKind Previous, const TState& State);

struct TChosenEngine {
    TRef<TAbstractEngine> Engine;
    TEngineKind Kind = TEngineKind::None;
};

// A new engine of the first kind after Previous that can be created. Engines
// before GDI that raise while being made are dropped and the next one tried;
// an exception from GDI reaches the caller.
TChosenEngine CreateEngineWithFallback(TEngineKind Previous, HWND__* Wnd, TState* State, const TEngineChain& Chain);
