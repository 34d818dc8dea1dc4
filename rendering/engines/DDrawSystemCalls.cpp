/*
 * Carries out the DirectDraw calls on the real library, passing arguments and result codes through
 * unchanged. The creation function is looked up at run time, so the program does not need
 * DDraw.dll in order to start; everything after that goes through the interfaces it hands out.
 */
#include "rendering/engines/DDrawCalls.h"

namespace {

using TDirectDrawCreate = HRESULT(WINAPI*)(GUID* Device, IDirectDraw** Object, IUnknown* Outer);

// Looked up once per process; the library stays loaded until the process ends.
TDirectDrawCreate DirectDrawCreateEntry()
{
    // The static is initialised by the first call alone, so a failed load is remembered as null
    // too and is not tried again.
    static const TDirectDrawCreate Entry = [] {
        const HMODULE Library = LoadLibraryA("DDraw.dll");
        return Library ? reinterpret_cast<TDirectDrawCreate>(
                             reinterpret_cast<void*>(GetProcAddress(Library, "DirectDrawCreate")))
                       : nullptr;
    }();
    return Entry;
}

class TSystemDDrawCalls : public TDDrawCalls {
public:
    HRESULT DirectDrawCreate(IDirectDraw*& First) override
    {
        const TDirectDrawCreate Create = DirectDrawCreateEntry();
        // When the entry is missing, First is left as the caller set it.
        return Create ? Create(nullptr, &First, nullptr) : DDERR_NODIRECTDRAWSUPPORT;
    }
    HRESULT QueryDirectDraw2(IDirectDraw* First, IDirectDraw2*& Object) override
    {
        // Success adds a reference, so First and Object must each be released.
        return First->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&Object));
    }
    // Taking IUnknown lets one method release both the first interface and the DirectDraw 2 one.
    void ReleaseDirectDraw(IUnknown* Object) override { Object->Release(); }
    HRESULT FlipToGDISurface(IDirectDraw2* Object) override { return Object->FlipToGDISurface(); }
    HRESULT SetCooperativeLevel(IDirectDraw2* Object, HWND Wnd, DWORD Flags) override
    {
        return Object->SetCooperativeLevel(Wnd, Flags);
    }
    HRESULT CreateSurface(IDirectDraw2* Object, DDSURFACEDESC& Desc, IDirectDrawSurface*& Surface) override
    {
        return Object->CreateSurface(&Desc, &Surface, nullptr);
    }
    void ReleaseSurface(IDirectDrawSurface* Surface) override { Surface->Release(); }
    HRESULT LockSurface(IDirectDrawSurface* Surface, RECT* Rect, DDSURFACEDESC& Desc, DWORD Flags,
                        HANDLE Event) override
    {
        return Surface->Lock(Rect, &Desc, Flags, Event);
    }
    HRESULT UnlockSurface(IDirectDrawSurface* Surface, void* Bits) override { return Surface->Unlock(Bits); }
    HRESULT GetPixelFormat(IDirectDrawSurface* Surface, DDPIXELFORMAT& Format) override
    {
        return Surface->GetPixelFormat(&Format);
    }
    // Restore brings back the surface's memory, not its former pixels.
    HRESULT RestoreSurface(IDirectDrawSurface* Surface) override { return Surface->Restore(); }
    POINT WindowOrigin(HWND Wnd) override
    {
        // The client area's corner (0, 0) is turned into screen coordinates, which are negative
        // for a window reaching past the left or top edge.
        POINT Origin = {0, 0};
        ClientToScreen(Wnd, &Origin);
        return Origin;
    }
};

}  // namespace

std::unique_ptr<TDDrawCalls> SystemDDrawCalls() { return std::make_unique<TSystemDDrawCalls>(); }
