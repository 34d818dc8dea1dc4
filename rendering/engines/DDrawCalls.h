// The DirectDraw calls of the DirectDraw engine, one call each, so that the
// engine's logic can run over a scripted stand-in. Every call returns the
// DirectDraw result code (DD_OK on success).
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <memory>

class TDDrawCalls {
public:
    virtual ~TDDrawCalls() = default;

    // DirectDrawCreate for the default device.
    virtual HRESULT DirectDrawCreate(IDirectDraw*& First) = 0;
    // QueryInterface of First for IDirectDraw2.
    virtual HRESULT QueryDirectDraw2(IDirectDraw* First, IDirectDraw2*& Object) = 0;
    virtual void ReleaseDirectDraw(IUnknown* Object) = 0;
    virtual HRESULT FlipToGDISurface(IDirectDraw2* Object) = 0;
    virtual HRESULT SetCooperativeLevel(IDirectDraw2* Object, HWND Wnd, DWORD Flags) = 0;
    virtual HRESULT CreateSurface(IDirectDraw2* Object, DDSURFACEDESC& Desc, IDirectDrawSurface*& Surface) = 0;
    virtual void ReleaseSurface(IDirectDrawSurface* Surface) = 0;
    virtual HRESULT LockSurface(IDirectDrawSurface* Surface, RECT* Rect, DDSURFACEDESC& Desc, DWORD Flags,
                                HANDLE Event) = 0;
    virtual HRESULT UnlockSurface(IDirectDrawSurface* Surface, void* Bits) = 0;
    virtual HRESULT GetPixelFormat(IDirectDrawSurface* Surface, DDPIXELFORMAT& Format) = 0;
    virtual HRESULT RestoreSurface(IDirectDrawSurface* Surface) = 0;
    // Where the window's client area starts on the screen (ClientToScreen).
    virtual POINT WindowOrigin(HWND Wnd) = 0;
};

// The calls into "DDraw.dll", which is loaded when they are first asked for;
// without the library DirectDrawCreate gives DDERR_NODIRECTDRAWSUPPORT.
std::unique_ptr<TDDrawCalls> SystemDDrawCalls();
