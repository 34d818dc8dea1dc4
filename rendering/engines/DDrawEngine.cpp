/*
 * Draws a window's frames by locking the screen's own surface and handing the caller a pointer
 * into it. The constructor obtains the DirectDraw 2 object, PrepareSurface then notes where the
 * window lies, makes the primary surface and checks its format, and after that each frame is a
 * LockBackBuffer, the drawing, and an UnlockBackBuffer. The two halves of a frame share the lock
 * record in PrimarySurface, the Placement worked out at the lock, and OwnBuffer. Environment
 * failures go through Fail, misuse by the caller through myExcept.
 */
#include "rendering/engines/DDrawEngine.h"

#include <cstdio>

#include "services/Errors.h"
#include "services/LogWriter.h"

namespace {

// The one pixel format the engine draws in.
constexpr DWORD RedMask = 0x00FF0000;
constexpr DWORD GreenMask = 0x0000FF00;
constexpr DWORD BlueMask = 0x000000FF;
constexpr DWORD BitsPerPixel = 32;

// DirectDraw checks dwSize to know which structure it was given, so the size must be set before
// the call; all other fields start at zero.
template <typename T>
T SizedRecord()
{
    T Record = {};
    Record.dwSize = sizeof(T);
    return Record;
}

// The local date and time in the user's short format.
std::string NowText()
{
    char Date[64] = "";
    char Time[64] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, Date, sizeof(Date));
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, Time, sizeof(Time));
    return std::string(Date) + " " + Time;
}

}  // namespace

TRef<TAbstractEngine> TDDrawEngine::Create(HWND__* Wnd, TState* Owner)
{
    return TRef<TAbstractEngine>(new TDDrawEngine(Wnd, Owner, SystemDDrawCalls()));
}

TDDrawEngine::TDDrawEngine(HWND Wnd, TState* Owner, std::unique_ptr<TDDrawCalls> TheCalls)
    : TAbstract2DEngine(Wnd, Owner), Calls(std::move(TheCalls))
{
    // No failure handler is installed yet: Fail only marks the engine failed,
    // and the show replaces it as soon as it takes it.
    IDirectDraw* First = nullptr;
    if (Calls->DirectDrawCreate(First) != DD_OK || !First) {
        Fail();
        return;
    }
    IDirectDraw2* Object = nullptr;
    const HRESULT Queried = Calls->QueryDirectDraw2(First, Object);
    // The queried interface holds a reference of its own, so the first one is given back whether
    // or not the query succeeded.
    Calls->ReleaseDirectDraw(First);
    if (Queried != DD_OK || !Object) {
        Fail();
        return;
    }
    // Stored before the cooperative level is set, so that the destructor releases the object even
    // when that call fails.
    DirectDraw = std::make_unique<TDDrawObject>();
    DirectDraw->Object = Object;
    if (Calls->SetCooperativeLevel(Object, Wnd, DDSCL_NORMAL) != DD_OK)
        Fail();
}

TDDrawEngine::~TDDrawEngine()
{
    // Teardown runs from the inside out: an open lock is ended first, the surface is released
    // next, and the object that made it goes last. After an early failure in the constructor both
    // pointers are null and nothing is called.
    if (PrimarySurface && PrimarySurface->Locked)
        EndLock();
    if (DirectDraw)
        Calls->FlipToGDISurface(DirectDraw->Object);
    if (PrimarySurface)
        Calls->ReleaseSurface(PrimarySurface->Surface);
    if (DirectDraw)
        Calls->ReleaseDirectDraw(DirectDraw->Object);
}

std::string TDDrawEngine::GetName() const { return DirectToPrimary ? "DDraw" : "DDrawb"; }

bool TDDrawEngine::GetDirectToPrimary() { return DirectToPrimary; }

void TDDrawEngine::SetDirectToPrimary(bool Value)
{
    if (!Value)
        myExcept("Not implemented");
    DirectToPrimary = true;
}

void TDDrawEngine::PrepareSurface()
{
    if (Failed)
        return;
    // Taken once here; every later lock places the window by this stored origin.
    Origin = Calls->WindowOrigin(Wnd);
    CreatePrimarySurface();
    if (!Failed)
        CheckPixelFormat();
}

void TDDrawEngine::CreatePrimarySurface()
{
    if (PrimarySurface)
        myExcept("sobjexist");
    if (!DirectDraw) {
        Fail();
        return;
    }
    DDSURFACEDESC Desc = SizedRecord<DDSURFACEDESC>();
    Desc.dwFlags = DDSD_CAPS;
    Desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* Surface = nullptr;
    if (Calls->CreateSurface(DirectDraw->Object, Desc, Surface) != DD_OK || !Surface) {
        Fail();
        return;
    }
    PrimarySurface = std::make_unique<TDDrawSurface>();
    PrimarySurface->Surface = Surface;
}

void TDDrawEngine::CheckPixelFormat()
{
    // Both a wrong RGB layout and a non-RGB format are logged and reach the Fail at the end; a
    // wrong bit count fails earlier, without a log line. A display with red mask 000000FF and blue
    // mask 00FF0000, for instance, has 32 bits but is refused, because its red and blue bytes are
    // swapped.
    DDPIXELFORMAT Format = SizedRecord<DDPIXELFORMAT>();
    if (!PrimarySurface || Calls->GetPixelFormat(PrimarySurface->Surface, Format) != DD_OK) {
        Fail();
        return;
    }
    if (Format.dwRGBBitCount != BitsPerPixel) {
        Fail();
        return;
    }
    if (Format.dwFlags & DDPF_RGB) {
        if (Format.dwRBitMask == RedMask && Format.dwGBitMask == GreenMask && Format.dwBBitMask == BlueMask)
            return;
        char Text[96];
        std::snprintf(Text, sizeof(Text), "Unsupported RGB format, Mask = %08lX, %08lX, %08lX",
                      static_cast<unsigned long>(Format.dwRBitMask), static_cast<unsigned long>(Format.dwGBitMask),
                      static_cast<unsigned long>(Format.dwBBitMask));
        WriteLog(Text);
    } else {
        WriteLog("Non RGB format, Flags = " + std::to_string(Format.dwFlags));
    }
    Fail();
}

bool TDDrawEngine::LockBackBuffer(void*& Bits, int32_t& Pitch)
{
    TDDrawSurface* const Surface = PrimarySurface.get();
    if (!Surface)
        return RefuseLock(Bits, Pitch);
    if (Surface->Locked)
        myExcept("Surface already locked");
    DDSURFACEDESC Desc = SizedRecord<DDSURFACEDESC>();
    // A null rectangle locks the whole surface, so lpSurface is the first pixel of the screen and
    // not of the window. DDLOCK_WAIT keeps trying while the surface is busy.
    HRESULT Result = Calls->LockSurface(Surface->Surface, nullptr, Desc, DDLOCK_WAIT, nullptr);
    if (Result == DDERR_SURFACELOST) {
        if (Calls->RestoreSurface(Surface->Surface) == DD_OK) {
            // The description is rebuilt because the failed attempt may have written to it.
            Desc = SizedRecord<DDSURFACEDESC>();
            Result = Calls->LockSurface(Surface->Surface, nullptr, Desc, DDLOCK_WAIT, nullptr);
        }
        // Holds when the restore failed, since Result is then still the first lock's, and also
        // when the surface was lost again before the second lock.
        if (Result == DDERR_SURFACELOST)
            WriteLog(NowText() + ": DDERR_SURFACELOST , can't Restore Surface");
    }
    // Among the failures, a surface that cannot be locked at all
    // (DDERR_CANTLOCKSURFACE) leaves the show to the next engine as well.
    if (Result != DD_OK)
        return RefuseLock(Bits, Pitch);
    // The lock is recorded before the placement, because EndLock needs LockedBits if the placement
    // is refused.
    Surface->Locked = true;
    Surface->LockedBits = Desc.lpSurface;
    Surface->LockedPitch = Desc.lPitch;
    if (!PlaceOnLock(Desc, Bits, Pitch)) {
        // Nothing was drawn into this lock: only give it back.
        EndLock();
        return RefuseLock(Bits, Pitch);
    }
    return true;
}

bool TDDrawEngine::PlaceOnLock(const DDSURFACEDESC& Desc, void*& Bits, int32_t& Pitch)
{
    // The flags say which fields were filled in. A row must hold four bytes a pixel, so a width of
    // 1920 needs a pitch of at least 7680; the product is taken in 64 bits so that a huge width
    // cannot wrap round.
    const DWORD Sized = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH;
    if ((Desc.dwFlags & Sized) != Sized || !Desc.lpSurface || Desc.lPitch <= 0 ||
        static_cast<uint64_t>(Desc.lPitch) < static_cast<uint64_t>(Desc.dwWidth) * 4)
        return false;
    Placement = PlaceWindow(Origin.x, Origin.y, Width, Height, static_cast<int32_t>(Desc.dwWidth),
                            static_cast<int32_t>(Desc.dwHeight));
    if (Placement.Whole()) {
        Bits = WindowOrigin(Placement, static_cast<uint8_t*>(Desc.lpSurface), Desc.lPitch);
        Pitch = Desc.lPitch;
        return true;
    }
    // Allocated zeroed at the first lock that needs it and reused afterwards, so it keeps the
    // previous frame's pixels. Its rows are packed: a width of 800 gives a pitch of 3200, whatever
    // the surface's own pitch.
    if (OwnBuffer.empty())
        OwnBuffer.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0);
    Bits = OwnBuffer.data();
    Pitch = Width * 4;
    return true;
}

bool TDDrawEngine::RefuseLock(void*& Bits, int32_t& Pitch)
{
    Fail();
    Bits = nullptr;
    Pitch = 0;
    return false;
}

bool TDDrawEngine::UnlockBackBuffer(void*)
{
    TDDrawSurface* const Surface = PrimarySurface.get();
    // Without an open lock, as after a refused one, there is nothing to do and that counts as
    // success.
    if (!Surface || !Surface->Locked)
        return true;
    // The copy must come before EndLock, which gives up the surface memory and clears LockedBits.
    if (!Placement.Whole() && !OwnBuffer.empty())
        CopyCoveredPart(Placement, OwnBuffer.data(), static_cast<uint8_t*>(Surface->LockedBits),
                        Surface->LockedPitch);
    // A failed unlock is handed on, and the engine is replaced.
    if (EndLock() != DD_OK) {
        Fail();
        return false;
    }
    return true;
}

// Requires PrimarySurface to exist; callers check that first.
HRESULT TDDrawEngine::EndLock()
{
    TDDrawSurface& Surface = *PrimarySurface;
    const HRESULT Result = Calls->UnlockSurface(Surface.Surface, Surface.LockedBits);
    // Whatever the result, the lock is over for this engine.
    Surface.Locked = false;
    Surface.LockedBits = nullptr;
    Surface.LockedPitch = 0;
    return Result;
}

void TDDrawEngine::Present()
{
    if (!DirectToPrimary)
        myExcept("Not Implemented");
}
