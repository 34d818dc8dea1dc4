// The drawing engine interface: how one screen's frames reach the monitor.
// After the three counting operations it has, in this order, the 3D texture and
// state operations, the present, the bitmap upload, drawing from memory, the
// texture locks and the failure report.
#pragma once

#include <cstdint>

#include "rendering/engines/InterfacedObject.h"

class TAbstractTexture;
class TBitmap;

// An inclusive-exclusive rectangle of texels (left, top, right, bottom).
struct TTextureRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

class IEngine {
public:
    virtual int32_t QueryInterface(const TInterfaceId& Iid, void** Object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

    // Texture: null removes the stage's texture.
    virtual void SetTexture(uint32_t Stage, TAbstractTexture* Texture) = 0;
    // A 32-bit texture without alpha; the caller owns it and frees it with
    // FreeTexture.
    virtual TAbstractTexture* CreateTexture(int32_t Width, int32_t Height, int32_t Levels) = 0;
    // The same with alpha.
    virtual TAbstractTexture* CreateAlphaTexture(int32_t Width, int32_t Height, int32_t Levels) = 0;
    // Frees the texture and sets the reference to null.
    virtual void FreeTexture(TAbstractTexture*& Texture) = 0;
    // Shows the finished frame.
    virtual void Present() = 0;
    // Copies Bitmap into level 0 of Texture.
    virtual void UploadBitmap(const TBitmap& Bitmap, TAbstractTexture* Texture) = 0;
    virtual void SetTextureStageState(uint32_t Stage, uint32_t StateType, uint32_t Value) = 0;
    // Sampler types as in EngineStates.h.
    virtual void SetSamplerState(uint32_t Stage, uint32_t SamplerType, uint32_t Value) = 0;
    virtual void SetVertexShader(uint32_t VertexFormat) = 0;
    virtual void DrawPrimitiveUP(uint32_t PrimitiveType, uint32_t PrimitiveCount, const void* Vertices,
                                 uint32_t Stride) = 0;
    virtual void SetRenderState(uint32_t State, uint32_t Value) = 0;
    // Rect null: the whole level.
    virtual bool LockTexture(TAbstractTexture* Texture, uint32_t Level, void*& Bits, int32_t& Pitch,
                             const TTextureRect* Rect, uint32_t Flags) = 0;
    virtual bool UnlockTexture(TAbstractTexture* Texture, uint32_t Level) = 0;
    // The engine reports that it failed.
    virtual void Fail() = 0;

protected:
    ~IEngine() = default;
};
