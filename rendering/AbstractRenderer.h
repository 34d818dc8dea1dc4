// The base of the renderers: the engine it draws with, the screen it draws for
// and a picture waiting to be shown in place of the next loaded frame.
#pragma once

#include <memory>

#include "rendering/IRenderer.h"

class TAbstractEngine;
class TBitmap;
class TState;

class TAbstractRenderer : public TInterfaced<IRenderer> {
public:
    // Shows the finished frame: the engine's present.
    virtual void Present();
    // The internal error "renderer.Fail".
    void Fail() override;
    // Keeps Bitmap until ShowPendingPicture shows it.
    virtual void SetPendingPicture(std::unique_ptr<TBitmap> Bitmap);
    virtual void ShowPendingPicture() = 0;

    TAbstractEngine* Engine;                  // not owned
    std::unique_ptr<TBitmap> PendingPicture;  // shown next instead of a loaded frame
    TState* Owner;                            // not owned

protected:
    TAbstractRenderer(TAbstractEngine* Engine, TState* Owner);
    ~TAbstractRenderer() override;
};
