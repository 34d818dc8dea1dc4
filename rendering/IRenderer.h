// The renderer interface: what the engine and the shell call on the renderer
// that draws a screen.
#pragma once

#include <cstdint>

#include "rendering/engines/InterfacedObject.h"

class IRenderer {
public:
    virtual int32_t QueryInterface(const TInterfaceId& Iid, void** Object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

    // Draws the frame between the start and the end of the engine's scene.
    virtual void DrawScene() = 0;
    // The show loop.
    virtual void Run() = 0;
    // The engine failed and nobody took it over.
    virtual void Fail() = 0;
    // True when the request was accepted.
    virtual bool RequestNext() = 0;
    virtual bool RequestPrev() = 0;

protected:
    ~IRenderer() = default;
};
