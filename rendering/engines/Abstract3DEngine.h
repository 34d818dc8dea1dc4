// The base of the engines that draw textured triangles. The 2D engines derive
// from it too: code that needs a real 3D engine tests for a TAbstract3DEngine
// that is not a TAbstract2DEngine.
#pragma once

#include "rendering/engines/AbstractEngine.h"

class TAbstract3DEngine : public TAbstractEngine {
public:
    // Clear the colour buffer at the next present (then cleared).
    bool ClearOnce = true;
    // Clear the colour buffer at every present.
    bool ClearAlways = true;

protected:
    TAbstract3DEngine(HWND__* Wnd, TState* Owner) : TAbstractEngine(Wnd, Owner) {}
};
