// The DirectDraw engine: a 2D engine whose back buffer is the DirectDraw
// primary surface itself, so a frame is on screen as soon as the surface is
// unlocked. DirectDraw 2, the normal cooperative level and one primary surface;
// only a 32-bit display with the bytes blue, green, red is taken. Every
// DirectDraw failure is reported through Fail, after which the show goes on
// with the next engine of the chain.
#pragma once

#include <memory>
#include <vector>

#include "rendering/engines/Abstract2DEngine.h"
#include "rendering/engines/DDrawCalls.h"
#include "rendering/engines/SurfaceWindow.h"

// A DirectDraw surface the engine holds, and whether it is locked.
struct TDDrawSurface {
    IDirectDrawSurface* Surface = nullptr;
    bool Locked = false;
    void* LockedBits = nullptr;  // the surface's first pixel while locked
    int32_t LockedPitch = 0;     // and the bytes from one of its rows to the next
};

// The engine's DirectDraw 2 object.
struct TDDrawObject {
    IDirectDraw2* Object = nullptr;
};

class TDDrawEngine : public TAbstract2DEngine {
public:
    // The engine kind of the engine choice, over DDraw.dll.
    static TRef<TAbstractEngine> Create(HWND__* Wnd, TState* Owner);

    // Makes the DirectDraw 2 object and sets the normal cooperative level; a
    // failure is reported through Fail and leaves the engine failed, it does
    // not raise.
    TDDrawEngine(HWND Wnd, TState* Owner, std::unique_ptr<TDDrawCalls> Calls);
    ~TDDrawEngine() override;

    // "DDraw", with "b" when the engine does not draw straight to the screen.
    std::string GetName() const override;
    bool GetDirectToPrimary() override;
    // Only drawing straight to the screen exists: false is the internal error
    // "Not implemented".
    void SetDirectToPrimary(bool Value) override;
    // Makes the primary surface and checks its pixel format.
    void PrepareSurface() override;
    void CreatePrimarySurface();
    // Anything but 32-bit RGB with the masks 00FF0000, 0000FF00, 000000FF is
    // reported through Fail.
    void CheckPixelFormat();
    // Bits: the window's first pixel on the primary surface. A window that
    // reaches past the surface gets a buffer of its own instead, whose covered
    // part goes to the surface at the unlock.
    bool LockBackBuffer(void*& Bits, int32_t& Pitch) override;
    bool UnlockBackBuffer(void* Bits) override;
    // The pixels are on screen already.
    void Present() override;

    bool DirectToPrimary = true;
    std::unique_ptr<TDDrawSurface> PrimarySurface;
    std::unique_ptr<TDDrawObject> DirectDraw;
    POINT Origin = {0, 0};      // the window's client area on the screen
    TSurfaceWindow Placement;   // the window on the surface, as of the last lock
    std::vector<uint32_t> OwnBuffer;  // the window's pixels when it reaches past the surface

private:
    // Fails and gives the empty lock.
    bool RefuseLock(void*& Bits, int32_t& Pitch);
    // The window placed on a successful lock; false: the lock gave no usable
    // surface.
    bool PlaceOnLock(const DDSURFACEDESC& Desc, void*& Bits, int32_t& Pitch);
    // Unlocks the primary surface and forgets the lock; the unlock's result.
    HRESULT EndLock();

    std::unique_ptr<TDDrawCalls> Calls;
};
