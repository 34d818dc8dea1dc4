#include "rendering/engines/GdiEngine.h"

#include "imaging/Bitmap.h"
#include "model/State.h"
#include "services/Errors.h"

TRef<TAbstractEngine> TGdiEngine::Create(HWND__* Wnd, TState* Owner)
{
    return TRef<TAbstractEngine>(new TGdiEngine(Wnd, Owner));
}

TGdiEngine::TGdiEngine(HWND Wnd, TState* Owner)
    : TAbstract2DEngine(Wnd, Owner), BackBuffer(TBitmap::Create(Width, Height)), WindowDC(Wnd)
{
    BackBuffer->Slot = Owner->Screen;
}

TGdiEngine::~TGdiEngine() = default;

std::string TGdiEngine::GetName() const { return std::string(); }

void TGdiEngine::Present()
{
    BitBlt(WindowDC.Get(), 0, 0, Width, Height, BackBuffer->DC, 0, 0, SRCCOPY);
}

void TGdiEngine::Fail() { myExcept("gdi.Fail"); }

bool TGdiEngine::CanCaptureFrame() { return true; }

bool TGdiEngine::CaptureFrame(TBitmap& Bitmap)
{
    Bitmap.CopyFrom(*BackBuffer);
    return true;
}

bool TGdiEngine::LockBackBuffer(void*& Bits, int32_t& Pitch)
{
    Bits = BackBuffer->Bits;
    Pitch = BackBuffer->Width * 4;
    return true;
}

bool TGdiEngine::UnlockBackBuffer(void*) { return true; }
