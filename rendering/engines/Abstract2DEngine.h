// The base of the engines with a lockable 32-bit back buffer (GDI, DirectDraw),
// into which the 2D renderer and the 2D effects write pixels. 3D code is never
// given a 2D engine: its 3D operations are internal errors.
#pragma once

#include "rendering/engines/Abstract3DEngine.h"

class TAbstract2DEngine : public TAbstract3DEngine {
public:
    // Whether the back buffer is the screen's surface itself.
    virtual bool GetDirectToPrimary();
    virtual void SetDirectToPrimary(bool Value);
    // Bits: the top row of the back buffer (blue, green, red and a fourth byte
    // per pixel); Pitch: bytes from one row to the next.
    virtual bool LockBackBuffer(void*& Bits, int32_t& Pitch) = 0;
    virtual bool UnlockBackBuffer(void* Bits) = 0;
    // Called by the 2D renderer when it takes the engine, before the first lock:
    // an engine that makes its surface only then does so here. Nothing by default.
    virtual void PrepareSurface();

    void SetTexture(uint32_t Stage, TAbstractTexture* Texture) override;
    TAbstractTexture* CreateTexture(int32_t Width, int32_t Height, int32_t Levels) override;
    TAbstractTexture* CreateAlphaTexture(int32_t Width, int32_t Height, int32_t Levels) override;
    void FreeTexture(TAbstractTexture*& Texture) override;
    void UploadBitmap(const TBitmap& Bitmap, TAbstractTexture* Texture) override;
    void SetTextureStageState(uint32_t Stage, uint32_t StateType, uint32_t Value) override;
    void SetSamplerState(uint32_t Stage, uint32_t SamplerType, uint32_t Value) override;
    void SetVertexShader(uint32_t VertexFormat) override;
    void DrawPrimitiveUP(uint32_t PrimitiveType, uint32_t PrimitiveCount, const void* Vertices,
                         uint32_t Stride) override;
    void SetRenderState(uint32_t State, uint32_t Value) override;
    bool LockTexture(TAbstractTexture* Texture, uint32_t Level, void*& Bits, int32_t& Pitch, const TTextureRect* Rect,
                     uint32_t Flags) override;
    bool UnlockTexture(TAbstractTexture* Texture, uint32_t Level) override;

protected:
    TAbstract2DEngine(HWND__* Wnd, TState* Owner) : TAbstract3DEngine(Wnd, Owner) {}
};
