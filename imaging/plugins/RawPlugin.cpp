/*
 * Decodes camera raw files through LibRaw, with one library handle per loader slot.
 * RawGetPluginInfo drops the earlier state, loads the library and makes the handle of slot 0;
 * other slots get theirs at their first RawDecode. Decode then opens the file, sets the sizes,
 * processes the picture and passes its rows to the host's line callback or into a buffer from the
 * host. RawDecode returns 0 on every path, so failures are reported through D.Fail().
 */
#include "imaging/plugins/RawPlugin.h"

#include <utility>

#include "imaging/plugins/DecodeArgs.h"
#include "imaging/plugins/FileNamePlugin.h"
#include "imaging/plugins/OrientedCopy.h"
#include "imaging/plugins/RawLibrary.h"
#include "services/LogWriter.h"

namespace {
const char* const Extensions[] = {".crw", ".cr2", ".nef", ".raf", ".dng", ".mos", ".kdc",
                                  ".dcr", ".arw", ".nrw", ".srw", ".rw2", ".orf"};
// One position in Extensions, FormatNames and Decoders describes one format, so a new format needs
// an entry in all three and a higher count.
constexpr int32_t FormatCount = 13;
const char* const FormatNames[FormatCount] = {"RAW", "RAW", "RAW", "RAW", "RAW", "RAW", "RAW",
                                              "RAW", "RAW", "RAW", "RAW", "RAW", "RAW"};
const TDecodeFunc Decoders[FormatCount] = {RawDecode, RawDecode, RawDecode, RawDecode, RawDecode,
                                           RawDecode, RawDecode, RawDecode, RawDecode, RawDecode,
                                           RawDecode, RawDecode, RawDecode};
// Orientation 1 (LibRaw turns the picture itself), rows red, green, blue.
constexpr uint32_t RowAnnouncement = 1;
constexpr int32_t RgbBytes = 3;
constexpr int32_t EightBits = 8;

#if defined(_WIN32)
constexpr TAboutFunc AboutBox = RawPluginAbout;
#else
constexpr TAboutFunc AboutBox = nullptr;
#endif

// A handle is kept from picture to picture. After a failed creation Created stays false, so the
// slot's next decode tries again.
struct TRawSlot {
    libraw_data_t* Handle = nullptr;
    bool Created = false;
};

TRawSlot RawSlots[LoaderSlotCount];
TFileNamePluginHost Host;
TImagePluginInfo Info;

bool CreateSlotHandle(int32_t Slot)
{
    TRawSlot& S = RawSlots[Slot];
    S.Handle = LibRaw.Init(0);
    S.Created = S.Handle != nullptr;
    return S.Created;
}

// Succeeds only if slot 0 also has a handle, which proves that the library can make one. Otherwise
// the library is closed again, so LibRawLibraryOpen answers false.
bool LoadLibRaw()
{
    if (!OpenLibRawLibrary())
        return false;
    if (RawSlots[0].Created || CreateSlotHandle(0))
        return true;
    CloseLibRawLibrary();
    return false;
}

// The processed picture, released however the decode ends; and the
// handle's picture data, freed for the slot's next picture.
class TProcessed {
public:
    explicit TProcessed(libraw_data_t* Handle) : H(Handle) {}
    // Needs the library still loaded. Image stays null when the decode ends before a picture was
    // made; the handle itself survives for reuse.
    ~TProcessed()
    {
        if (Image)
            LibRaw.DcrawClearMem(Image);
        LibRaw.FreeImage(H);
        LibRaw.Recycle(H);
    }
    TProcessed(const TProcessed&) = delete;
    TProcessed& operator=(const TProcessed&) = delete;
    libraw_processed_image_t* Image = nullptr;

private:
    libraw_data_t* H;
};

// An 8-bit RGB picture whose data holds every one of its pixels.
bool UsableImage(const libraw_processed_image_t* I)
{
    // Decode reads the rows straight from data by stride, so a short block has to be refused here.
    // A 6000 x 4000 picture needs 72,000,000 bytes.
    return I && I->type == LIBRAW_IMAGE_BITMAP && I->colors == RgbBytes && I->bits == EightBits && I->width > 0 &&
           I->height > 0 &&
           static_cast<uint64_t>(I->data_size) >=
               static_cast<uint64_t>(I->width) * static_cast<uint64_t>(I->height) * RgbBytes;
}

void Decode(const char* FileName, libraw_data_t* H, TDecodeArgs& D)
{
    const TImageLineCallback Callback = Host.LineCallback(D.Slot);
    const TAbortFlag& Abort = Host.Abort(D.Slot);
    // Made before the file is opened, so that each early return below also frees what the handle
    // holds.
    TProcessed Processed(H);
    // Automatic white balance.
    H->params.use_auto_wb = 1;
    if (LibRaw.OpenFile(H, FileName) != 0)
        return D.Fail();
    // The sizes as shown, after LibRaw has turned the picture.
    const libraw_image_sizes_t& S = H->sizes;
    // Code 6 has bit 4 set and swaps the sides, so 6000 x 4000 is given as 4000 x 6000; code 3
    // leaves them as they are.
    const bool Turn = FlipTransposes(S.flip);
    D.Width = Turn ? S.iheight : S.iwidth;
    D.Height = Turn ? S.iwidth : S.iheight;
    // The sizes are already stored here, so a call without Pixels costs the opening of the file
    // but not the unpacking.
    if (D.SetFullSize(Turn ? S.height : S.width, Turn ? S.width : S.height) || !D.Pixels)
        return;
    if (LibRaw.Unpack(H) != 0 || LibRaw.DcrawProcess(H) != 0)
        return D.Fail();
    int Error = 0;
    Processed.Image = LibRaw.DcrawMakeMemImage(H, &Error);
    if (!UsableImage(Processed.Image))
        return D.Fail();
    const libraw_processed_image_t& I = *Processed.Image;
    const int32_t W = I.width, IH = I.height;
    // The finished picture's own sizes replace the ones taken from the header, because the stride
    // and the row count below follow from them.
    D.Width = W;
    D.Height = IH;
    const size_t Stride = static_cast<size_t>(W) * RgbBytes;
    // A nonzero answer to the announcement selects row delivery; zero, or no callback, leads to
    // the buffer below.
    if (Callback && Callback(RowAnnouncement, AnnounceRow, W, IH, D.Slot) != 0) {
        for (int32_t Y = 0; Y < IH; ++Y) {
            // The row address points into the processed picture, which is released when Decode
            // returns.
            Callback(reinterpret_cast<uintptr_t>(I.data + Stride * static_cast<size_t>(Y)), Y, W, IH, D.Slot);
            if (Abort.load(std::memory_order_relaxed) != 0)
                break;
        }
        return;
    }
    // Four bytes per pixel, multiplied in 64 bits: 6000 x 4000 asks for 96,000,000 bytes.
    auto* Buffer = static_cast<uint32_t*>(Host.AllocBuffer(static_cast<uint64_t>(W) * static_cast<uint64_t>(IH) * 4,
                                                           D.Slot));
    if (!Buffer)
        return D.Fail();
    // The buffer is handed out through Pixels only after its last row has been written.
    for (int32_t Y = 0; Y < IH; ++Y)
        PutUprightRow(Buffer, W, IH, 1, Y, I.data + Stride * static_cast<size_t>(Y), RgbBytes);
    *D.Pixels = Buffer;
}
}  // namespace

const TImagePluginInfo* RawGetPluginInfo()
{
    // Every slot starts without a handle (those of an earlier request closed).
    UnloadLibRaw();
    Host.ForgetHost();
    // LoadLibRaw runs here, and its result shows only in the version field; the other fields are
    // filled either way.
    Info = {LoadLibRaw() ? PluginInterfaceVersion : PluginLibraryMissing,
            RawPluginVersion,
            "RAW image formats",
            RawPluginCapabilities,
            AboutBox,
            "Raw formats plugin ver 1.0.0.0",
            FormatCount,
            Extensions,
            FormatNames,
            Decoders,
            RawPluginSetup};
    return &Info;
}

int32_t PLUGIN_CDECL RawPluginSetup(TPluginServices* Services, int32_t Slot)
{
    return Host.Setup(Services, Slot, UnloadLibRaw);
}

void UnloadLibRaw()
{
    // With the library closed the Close entry is null, and no slot has a handle.
    if (!LibRawLibraryOpen())
        return;
    // Handles go before the library, since the code that closes them is in it. Resetting the slot
    // makes a later decode create a new handle.
    for (TRawSlot& S : RawSlots) {
        if (S.Handle)
            LibRaw.Close(S.Handle);
        S = TRawSlot();
    }
    CloseLibRawLibrary();
}

int32_t PLUGIN_CDECL RawDecode(void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth, int32_t* MinHeight,
                               void** Pixels, int32_t Slot)
{
    if (!StartDecode(Source, Width, Height, MinWidth, MinHeight, Pixels, Slot))
        return 0;
    TDecodeArgs D{*Width, *Height, *MinWidth, *MinHeight, Pixels, Slot, *MinWidth, *MinHeight};
    if (!LibRawLibraryOpen()) {
        D.Fail();
        return 0;
    }
    if (!RawSlots[Slot].Created && !CreateSlotHandle(Slot)) {
        // Without a handle this picture cannot be read; the show goes on.
        WriteLog("libRaw not created");
        D.Fail();
        return 0;
    }
    // No exception may leave through the plug-in interface; each one becomes a failed decode.
    try {
        Decode(static_cast<const char*>(Source), RawSlots[Slot].Handle, D);
    } catch (...) {
        D.Fail();
    }
    return 0;
}
