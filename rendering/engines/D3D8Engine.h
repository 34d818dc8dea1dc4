// The engine that draws a screen through Direct3D 8: a windowed device on the
// show window, pictures held as managed textures, every frame drawn as
// textured triangles by the 3D renderer. Direct3D 8 is linked at run time, so
// a machine without it still starts, and the engine choice falls back to GDI.
#pragma once

#include <windows.h>

#include <d3d8.h>

#include <cstdint>
#include <functional>
#include <string>

#include "rendering/engines/Abstract3DEngine.h"
#include "rendering/engines/AbstractTexture.h"
#include "rendering/engines/ComRef.h"

class TmyD3D8Texture : public TAbstractTexture {
public:
    TComRef<IDirect3DTexture8> Texture;
};

// What the wait for a lost device does with the device and the screen.
struct TLostDeviceWait {
    std::function<HRESULT()> TestCooperativeLevel;
    // Fills the presentation parameters again and resets the device.
    std::function<HRESULT()> Reset;
    // The render states and transforms after a reset.
    std::function<void()> Restore;
    // One round of waiting (a second, with a heartbeat).
    std::function<void()> Sleep;
    // The screen is told to stop.
    std::function<bool()> Interrupted;
};

// Waits for a lost device: a round of waiting, then the device's state. A
// device that can be reset is reset and restored; one that is back by itself
// (D3D_OK) ends the wait as well; a still lost one, or a failed reset, means
// another round. A stop request ends the wait at once.
void WaitForLostDevice(const TLostDeviceWait& Wait);

// What the device can do with textures.
struct TTextureLimits {
    uint32_t MaxWidth = 0;
    uint32_t MaxHeight = 0;
    bool PowerOfTwo = false;   // every side a power of two
    bool SquareOnly = false;
};
TTextureLimits TextureLimitsOf(const D3DCAPS8& Caps);
// Empty when the device can hold a texture of Width x Height (the 3D renderer
// keeps the pictures in screen-sized ones); else why not.
std::string ScreenTextureProblem(const TTextureLimits& Limits, int32_t Width, int32_t Height);

// Whether d3d8.dll and its Direct3DCreate8 were found at start-up.
bool Direct3D8Loaded();

class TD3D8Engine : public TAbstract3DEngine {
public:
    // The engine kind of the engine choice.
    static TRef<TAbstractEngine> Create(HWND__* Wnd, TState* Owner);

    // Every failure here is an internal error: "D3D not installed", "Failed to
    // create D3D", "D3Dwin not exists", "Failed to create D3DDevice ", a device
    // whose textures cannot hold the screen, "Failed to SetTransform".
    TD3D8Engine(HWND Wnd, TState* Owner);
    ~TD3D8Engine() override;

    std::string GetName() const override;
    void SetTexture(uint32_t Stage, TAbstractTexture* Texture) override;
    TAbstractTexture* CreateTexture(int32_t Width, int32_t Height, int32_t Levels) override;
    TAbstractTexture* CreateAlphaTexture(int32_t Width, int32_t Height, int32_t Levels) override;
    TAbstractTexture* CreateTextureEx(int32_t Width, int32_t Height, bool Alpha, int32_t Levels);
    void FreeTexture(TAbstractTexture*& Texture) override;
    int32_t GetMaxPrimitiveCount() override;
    // Clears, draws the renderer's scene and presents; waits out a lost device.
    void Present() override;
    void UploadBitmap(const TBitmap& Bitmap, TAbstractTexture* Texture) override;
    void SetTextureStageState(uint32_t Stage, uint32_t StateType, uint32_t Value) override;
    // Mapped to the texture-stage state of the same meaning; another type is
    // the internal error "Wrong sampler state".
    void SetSamplerState(uint32_t Stage, uint32_t SamplerType, uint32_t Value) override;
    void SetVertexShader(uint32_t VertexFormat) override;
    void DrawPrimitiveUP(uint32_t PrimitiveType, uint32_t PrimitiveCount, const void* Vertices,
                         uint32_t Stride) override;
    void SetRenderState(uint32_t State, uint32_t Value) override;
    bool LockTexture(TAbstractTexture* Texture, uint32_t Level, void*& Bits, int32_t& Pitch,
                     const TTextureRect* Rect, uint32_t Flags) override;
    bool UnlockTexture(TAbstractTexture* Texture, uint32_t Level) override;

    void FillPresentParameters();
    void SetDefaultRenderStates();
    void SetDefaultTransforms();

    // Direct3D before Device: the device is released first.
    TComRef<IDirect3D8> Direct3D;
    TComRef<IDirect3DDevice8> Device;
    D3DPRESENT_PARAMETERS PresentParameters = {};
};
