/*
 * Supplies the defaults shared by the engines and routes a failure to whoever can handle it.
 */
#include "rendering/engines/AbstractEngine.h"

#include "model/State.h"
#include "rendering/IRenderer.h"

TAbstractEngine::TAbstractEngine(HWND__* Wnd, TState* Owner)
    : Owner(Owner), Wnd(Wnd), Width(Owner->Width), Height(Owner->Height)
{
}

std::string TAbstractEngine::GetName() const { return "Abstract"; }

int32_t TAbstractEngine::GetMaxPrimitiveCount() { return 0; }

bool TAbstractEngine::CanCaptureFrame() { return false; }

bool TAbstractEngine::CaptureFrame(TBitmap&) { return false; }

void TAbstractEngine::Fail()
{
    // Set before the handlers run, so they already see the engine as failed, even when OnFail
    // takes care of it.
    Failed = true;
    if (OnFail && OnFail())
        return;
    if (Renderer)
        Renderer->Fail();
}
