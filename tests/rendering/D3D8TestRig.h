// A screen drawn through a real Direct3D 8 device: a visible window of the
// screen's size (top-level, or a child at an offset inside Parent), the Direct3D 8 engine on it, the real 3D renderer on a fake
// clock, and a driver that hands every frame to the running effect. Frames are
// read back from the device's back buffer (the copy swap effect keeps it after
// a present).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rendering/Slideshow3DRenderer.h"
#include "rendering/effects/AbstractEffect.h"
#include "rendering/effects/EffectOwner.h"
#include "rendering/engines/D3D8Engine.h"
#include "rendering/engines/TextureManager.h"
#include "tests/rendering/RenderingTestSupport.h"
#include "tests/rendering/TestWindow.h"

// The W x H pixels of Device's back buffer, blue, green, red with the fourth
// byte cleared; empty when it cannot be read.
inline std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice8* Device, int32_t W, int32_t H)
{
    std::vector<uint32_t> Pixels;
    TComRef<IDirect3DSurface8> Back;
    if (FAILED(Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, Back.Receive())))
        return Pixels;
    D3DSURFACE_DESC Desc = {};
    Back->GetDesc(&Desc);
    TComRef<IDirect3DSurface8> Copy;
    if (FAILED(Device->CreateImageSurface(Desc.Width, Desc.Height, Desc.Format, Copy.Receive())) ||
        FAILED(Device->CopyRects(Back.Get(), nullptr, 0, Copy.Get(), nullptr)))
        return Pixels;
    D3DLOCKED_RECT Locked = {};
    if (FAILED(Copy->LockRect(&Locked, nullptr, D3DLOCK_READONLY)))
        return Pixels;
    Pixels.resize(static_cast<size_t>(W) * H);
    for (int32_t Y = 0; Y < H; ++Y)
        std::memcpy(&Pixels[static_cast<size_t>(Y) * W], static_cast<const uint8_t*>(Locked.pBits) + Y * Locked.Pitch,
                    static_cast<size_t>(W) * 4);
    Copy->UnlockRect();
    for (uint32_t& P : Pixels)
        P &= 0x00FFFFFF;
    return Pixels;
}

struct TD3D8Rig : TEffectOwner, TSlideshowHost {
    TD3D8Rig(int32_t W, int32_t H, int32_t Convert = 300, HWND Parent = nullptr, int32_t X = 0, int32_t Y = 0)
        : Window(W, H, Parent, X, Y), Screen(W, H), W(W), H(H)
    {
        Screen.Settings->Convert = Convert;
        Screen.State->SetScreen(2);
        EngineRef = TD3D8Engine::Create(Window.Wnd, Screen.State.get());
        Engine = static_cast<TD3D8Engine*>(EngineRef.Get());
        Renderer = std::make_unique<TSlideshow3DRenderer>(Engine, Screen.State.get());
        Renderer->SetPacingServices(Clock.Services());
        Renderer->Slideshow = this;
    }

    // Fills the screen's picture with Pixel(x, y).
    template <class F>
    void SetPicture(F Pixel)
    {
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                Screen.Pixels[static_cast<size_t>(Y) * W + X] = Pixel(X, Y);
    }
    // The last presented frame.
    std::vector<uint32_t> Frame() const { return ReadBackBuffer(Engine->Device.Get(), W, H); }
    // The first pixel of the last frame that differs from Pixel(x, y); "" when none.
    template <class F>
    std::string Mismatch(F Pixel) const
    {
        const std::vector<uint32_t> Got = Frame();
        if (Got.empty())
            return "no frame";
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                if (Got[static_cast<size_t>(Y) * W + X] != (Pixel(X, Y) & 0x00FFFFFF))
                    return std::to_string(X) + "," + std::to_string(Y);
        return "";
    }

    void LoadFrame(TBitmap&) override {}
    void DrawEffectFrame3D() override
    {
        if (Effect)
            Effect->Draw3DFrame();
    }
    TAbstractEngine* GetEngine() override { return Engine; }
    TSlideshowAbstractRenderer* GetActiveRenderer() override { return Renderer.get(); }
    bool GetNoTransition() override { return false; }
    bool GetRequestActive() override { return false; }

    TTestWindow Window;
    TScreen Screen;
    int32_t W, H;
    TFakeClock Clock;
    TRef<TAbstractEngine> EngineRef;
    TD3D8Engine* Engine = nullptr;
    // Last, so that it goes first: it frees its textures through the engine.
    std::unique_ptr<TSlideshow3DRenderer> Renderer;
    TAbstractEffect* Effect = nullptr;
};
