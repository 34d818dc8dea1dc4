/*
 * Passes presenting on to an engine it does not own, and holds at most one waiting picture:
 * setting another frees the one before it.
 */
#include "rendering/AbstractRenderer.h"

#include "imaging/Bitmap.h"
#include "rendering/engines/AbstractEngine.h"
#include "services/Errors.h"

TAbstractRenderer::TAbstractRenderer(TAbstractEngine* Engine, TState* Owner) : Engine(Engine), Owner(Owner) {}

TAbstractRenderer::~TAbstractRenderer() = default;

void TAbstractRenderer::Present() { Engine->Present(); }

void TAbstractRenderer::Fail() { myExcept("renderer.Fail"); }

void TAbstractRenderer::SetPendingPicture(std::unique_ptr<TBitmap> Bitmap) { PendingPicture = std::move(Bitmap); }
