/*
 * Gives the pixel-based engines harmless defaults for their surface options and turns the triangle
 * and texture operations into errors. A derived engine supplies the back buffer lock and may
 * override the defaults. Each refused operation goes through NotIn2D, so the message names the
 * call that strayed here.
 */
#include "rendering/engines/Abstract2DEngine.h"

#include <string>

#include "services/Errors.h"

namespace {
// A 3D operation reached a 2D engine.
[[noreturn]] void NotIn2D(const char* Operation) { myExcept(std::string("abstract ") + Operation); }
}  // namespace

// Paired with the setter below, which ignores its value: unless an engine overrides both, asking
// for direct drawing leaves this false.
bool TAbstract2DEngine::GetDirectToPrimary() { return false; }

void TAbstract2DEngine::SetDirectToPrimary(bool) {}

void TAbstract2DEngine::PrepareSurface() {}

void TAbstract2DEngine::SetTexture(uint32_t, TAbstractTexture*) { NotIn2D("SetTexture"); }

// No return statement is needed because NotIn2D is [[noreturn]]; that promise holds only while
// myExcept does not return.
TAbstractTexture* TAbstract2DEngine::CreateTexture(int32_t, int32_t, int32_t) { NotIn2D("CreateTexture"); }

TAbstractTexture* TAbstract2DEngine::CreateAlphaTexture(int32_t, int32_t, int32_t)
{
    NotIn2D("CreateAlphaTexture");
}

void TAbstract2DEngine::FreeTexture(TAbstractTexture*&) { NotIn2D("FreeTexture"); }

void TAbstract2DEngine::UploadBitmap(const TBitmap&, TAbstractTexture*) { NotIn2D("UploadBitmap"); }

void TAbstract2DEngine::SetTextureStageState(uint32_t, uint32_t, uint32_t) { NotIn2D("SetTextureStageState"); }

void TAbstract2DEngine::SetSamplerState(uint32_t, uint32_t, uint32_t) { NotIn2D("SetSamplerState"); }

void TAbstract2DEngine::SetVertexShader(uint32_t) { NotIn2D("SetVertexShader"); }

void TAbstract2DEngine::DrawPrimitiveUP(uint32_t, uint32_t, const void*, uint32_t) { NotIn2D("DrawPrimitiveUP"); }

void TAbstract2DEngine::SetRenderState(uint32_t, uint32_t) { NotIn2D("SetRenderState"); }

bool TAbstract2DEngine::LockTexture(TAbstractTexture*, uint32_t, void*&, int32_t&, const TTextureRect*, uint32_t)
{
    NotIn2D("LockTexture");
}

bool TAbstract2DEngine::UnlockTexture(TAbstractTexture*, uint32_t) { NotIn2D("UnlockTexture"); }
