/*
 * Copies 32-bit frames row by row into a 2D engine's back buffer and presents them. The
 * constructor prepares and locks the surface and builds the row tables; from then on copies write
 * through the tables, and Present gives up the lock just for the engine's own present. The tables
 * hold raw addresses, so a relock must return the first lock's pointer and pitch. An engine that
 * has reported a failure passes quietly through lock and unlock until the driver replaces it.
 */
#include "rendering/Slideshow2DRenderer.h"

#include <cstring>

#include "imaging/Bitmap.h"
#include "model/State.h"
#include "rendering/SlideshowHost.h"
#include "rendering/engines/Abstract2DEngine.h"
#include "services/Errors.h"
#include "services/LogWriter.h"

namespace {
TAbstract2DEngine* As2DEngine(TAbstractEngine* Engine)
{
    auto* Engine2D = dynamic_cast<TAbstract2DEngine*>(Engine);
    if (!Engine2D)
        myExcept("Wrong engine");
    return Engine2D;
}

// Table[i] := the row i x Stride bytes after Base.
void FillRows(std::vector<uint32_t*>& Table, void* Base, int32_t Count, int32_t Stride)
{
    // Stride counts bytes, so the step is taken on a byte pointer: with a stride of 7680, row 2
    // starts 15360 bytes after Base.
    auto* Bytes = static_cast<uint8_t*>(Base);
    for (int32_t I = 0; I < Count; ++I)
        Table[I] = reinterpret_cast<uint32_t*>(Bytes + static_cast<ptrdiff_t>(I) * Stride);
}
}  // namespace

TSlideshow2DRenderer::TSlideshow2DRenderer(TAbstractEngine* Engine, TState* Owner)
    : TSlideshowAbstractRenderer(Engine, Owner), Engine2D(As2DEngine(Engine))
{
    Engine2D->PrepareSurface();
    LockSurface();
    try {
        // A failed engine may have left SurfaceBits null, and BuildRowTables would then raise
        // "ptrnil" before the driver could replace the engine.
        if (!Engine->Failed)
            BuildRowTables();
    } catch (...) {
        // No destructor runs for a renderer that was never made.
        Engine2D->UnlockBackBuffer(SurfaceBits);
        throw;
    }
}

TSlideshow2DRenderer::~TSlideshow2DRenderer()
{
    // An exception that escaped the destructor would end the program.
    try {
        UnlockSurface();
    } catch (const std::exception& E) {
        WriteLog(std::string("2D renderer closing: ") + E.what());
    }
    FreeRowTables();
}

void TSlideshow2DRenderer::LockSurface()
{
    void* Bits = nullptr;
    int32_t Pitch = 0;
    if (!Engine2D->LockBackBuffer(Bits, Pitch)) {
        // An engine that has reported its failure is replaced by the driver.
        if (!Engine->Failed)
            myExcept("failed to lock");
        return;
    }
    if (!Bits || Pitch <= 0)
        myExcept("errlock");
    // The first lock sets the reference that later locks are compared with; SurfaceRows is
    // computed from it.
    if (!SurfaceBits) {
        SurfaceBits = static_cast<uint8_t*>(Bits);
        SurfacePitch = Pitch;
    } else if (SurfaceBits != Bits || SurfacePitch != Pitch) {
        myExcept("ptr changed, need to reinit something...");
    }
}

void TSlideshow2DRenderer::UnlockSurface()
{
    // As with the lock: an engine that has reported its failure is replaced.
    if (!Engine2D->UnlockBackBuffer(SurfaceBits) && !Engine->Failed)
        myExcept("failed to unlock");
}

void TSlideshow2DRenderer::Present()
{
    UnlockSurface();
    Engine2D->Present();
    LockSurface();
}

void TSlideshow2DRenderer::ShowPicture()
{
    CopyPictureToSurface();
    Present();
}

void TSlideshow2DRenderer::CopyPictureToSurface()
{
    // Four bytes a pixel: a width of 1920 copies 7680 bytes a row. The pitch may be larger, so the
    // rows are not copied as one block.
    const size_t RowBytes = static_cast<size_t>(Engine->Width) * 4;
    for (int32_t Y = 0; Y < Engine->Height; ++Y)
        std::memcpy(SurfaceRows[Y], PictureRows[Y], RowBytes);
}

void TSlideshow2DRenderer::CopyBitmapToSurface(const TBitmap& Bitmap)
{
    if (Bitmap.Width != Engine->Width || Bitmap.Height != Engine->Height)
        myExcept("wrong size");
    Bitmap.SyncBits();
    const size_t RowBytes = static_cast<size_t>(Bitmap.Width) * 4;
    for (int32_t Y = 0; Y < Bitmap.Height; ++Y)
        std::memcpy(SurfaceRows[Y], Bitmap.Row(Y), RowBytes);
}

void TSlideshow2DRenderer::ShowPendingPicture()
{
    if (PendingPicture) {
        CopyBitmapToSurface(*PendingPicture);
        PendingPicture.reset();
    } else {
        // Slideshow is null until the driver sets it after construction, so this branch must not
        // run before that.
        Slideshow->LoadFrame(*Owner->Picture);
        CopyBitmapToSurface(*Owner->Picture);
    }
}

void TSlideshow2DRenderer::BuildRowTables()
{
    const int32_t Height = Engine->Height;
    // The tables are reallocated here just to grow; a smaller height refills the first entries and
    // leaves the rest as they were.
    if (Height > RowCount) {
        FreeRowTables();
        PictureRows.assign(static_cast<size_t>(Height), nullptr);
        SurfaceRows.assign(static_cast<size_t>(Height), nullptr);
        SpareRows.assign(static_cast<size_t>(Height), nullptr);
        RowCount = Height;
    }
    if (!SurfaceBits)
        myExcept("ptrnil");
    if (!Owner->Picture || !Owner->Picture->Bits)
        myExcept("bptrnil");
    FillRows(PictureRows, Owner->Picture->Bits, Height, Engine->Width * 4);
    FillRows(SurfaceRows, SurfaceBits, Height, SurfacePitch);
}

void TSlideshow2DRenderer::FreeRowTables()
{
    PictureRows.clear();
    SurfaceRows.clear();
    SpareRows.clear();
    RowCount = 0;
}
