// The base of every drawing engine. One engine belongs to one render thread and
// is used only there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rendering/engines/IEngine.h"

struct HWND__;
class IRenderer;
class TAbstractEngine;
class TState;

// An engine's creation: the engine choice holds one of these per engine kind.
using TEngineClass = TRef<TAbstractEngine> (*)(HWND__* Wnd, TState* Owner);

class TAbstractEngine : public TInterfaced<IEngine> {
public:
    // Names the engine in the crash report's screen description.
    virtual std::string GetName() const;
    // The most primitives one draw call may hold; 0 for the 2D engines.
    virtual int32_t GetMaxPrimitiveCount();
    virtual bool CanCaptureFrame();
    // Copies the frame on screen into Bitmap; false when nothing was copied.
    virtual bool CaptureFrame(TBitmap& Bitmap);

    // Records the failure, then gives it to OnFail; when nobody handles it there,
    // to the linked renderer's Fail.
    void Fail() override;

    TState* Owner;                    // the screen's state; not owned
    HWND__* Wnd;                      // the show window
    IRenderer* Renderer = nullptr;    // the active renderer; not owned
    int32_t Width;                    // the screen size at creation
    int32_t Height;
    bool Failed = false;              // never returns to false
    // The slideshow's failure handler; true: the failure is taken care of.
    std::function<bool()> OnFail;

protected:
    // Width and Height come from Owner.
    TAbstractEngine(HWND__* Wnd, TState* Owner);
};
