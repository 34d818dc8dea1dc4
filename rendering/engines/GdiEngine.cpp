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
    GdiFlush();
    // Wine hands a window's drawing to the display in batches, at the latest
    // when a thread of the process waits for messages. The render thread never
    // does, and the main thread may sleep for seconds: without this wait (for
    // nothing, returning at once) the last frame of a transition would show
    // only when the main thread next wakes up.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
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
