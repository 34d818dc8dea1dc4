// The engine of last resort: it needs nothing but GDI, so it always starts. The
// frame is composed in a screen-sized DIB section, the back buffer, and a
// present copies it to the show window with one block transfer.
#pragma once

#include <memory>

#include "rendering/engines/Abstract2DEngine.h"
#include "services/WinHandles.h"

class TGdiEngine : public TAbstract2DEngine {
public:
    // The engine kind of the engine choice.
    static TRef<TAbstractEngine> Create(HWND__* Wnd, TState* Owner);

    TGdiEngine(HWND Wnd, TState* Owner);
    ~TGdiEngine() override;

    std::string GetName() const override;
    void Present() override;
    // GDI has no engine to fall back to: the internal error "gdi.Fail".
    void Fail() override;
    bool CanCaptureFrame() override;
    // The back buffer as the last frame; Bitmap must have its size ("wrong size").
    bool CaptureFrame(TBitmap& Bitmap) override;
    // The buffer is always accessible: the same address and a pitch of Width x 4.
    bool LockBackBuffer(void*& Bits, int32_t& Pitch) override;
    bool UnlockBackBuffer(void* Bits) override;

    std::unique_ptr<TBitmap> BackBuffer;
    UniqueWindowDC WindowDC;
};
