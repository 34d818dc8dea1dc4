/*
 * Connects the host to the JPEG, BMP and PPM decoders. The host takes the record from
 * StdGetPluginInfo, calls StdPluginSetup for a slot and then the decoders, which all end in
 * DecodeStdImage. That function gathers the slot's settings, line callback and stop flag into a
 * TStdDecode and runs the JPEG or the reader path. SlotRecords is kept per slot, but the
 * allocator, the memory functions, the stop flags and the decoder array are shared, so a Setup for
 * one slot changes them for the others too.
 */
#include "imaging/plugins/StdPlugin.h"

#include "imaging/plugins/JpegMemory.h"
#include "imaging/plugins/StdDecode.h"

namespace {
const char* const Extensions[] = {".jpg", ".jpeg", ".bmp", ".ppm"};
const char* const FormatNames[] = {"JPEG", "JPEG", "Bitmap", "Portable pixel map"};
constexpr int32_t FormatCount = 4;

// What Setup gave each slot.
struct TSlotRecord {
    bool IgnoreExif = false;
    bool Crop = false;
    // The address of the host's variable, not the callback itself: each decode reads it anew, so
    // the host can change the callback between pictures.
    TImageLineCallback* LineCallbackVar = nullptr;
};

TSlotRecord SlotRecords[LoaderSlotCount];
TAllocSlotBufferFunc HostAllocSlotBuffer = nullptr;
TAbortFlag* const* HostAbortFlags = nullptr;
// Stands in when the host gives no flag for a slot, so that Aborted() can read through its pointer
// without a null check.
const TAbortFlag NeverAborted{0};

int32_t PLUGIN_CDECL DecodeJpegEntry(void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth,
                                     int32_t* MinHeight, void** Pixels, int32_t Slot)
{
    return DecodeStdImage(true, static_cast<TPluginStream*>(Source), Width, Height, MinWidth, MinHeight, Pixels, Slot);
}

int32_t PLUGIN_CDECL DecodeOtherEntry(void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth,
                                      int32_t* MinHeight, void** Pixels, int32_t Slot)
{
    return DecodeStdImage(false, static_cast<TPluginStream*>(Source), Width, Height, MinWidth, MinHeight, Pixels,
                          Slot);
}

// The older calls without the minimum box.
int32_t PLUGIN_CDECL DecodeJpegEntry5(void* Source, int32_t* Width, int32_t* Height, void** Pixels, int32_t Slot)
{
    // A box of 0 x 0 sets no minimum, and whatever the decoder writes back to these two locals is
    // dropped.
    int32_t MinWidth = 0, MinHeight = 0;
    return DecodeJpegEntry(Source, Width, Height, &MinWidth, &MinHeight, Pixels, Slot);
}

int32_t PLUGIN_CDECL DecodeOtherEntry5(void* Source, int32_t* Width, int32_t* Height, void** Pixels, int32_t Slot)
{
    int32_t MinWidth = 0, MinHeight = 0;
    return DecodeOtherEntry(Source, Width, Height, &MinWidth, &MinHeight, Pixels, Slot);
}

// In the order of Extensions: .jpg and .jpeg, then .bmp and .ppm. FiveArgDecoders must keep the
// same order.
const TDecodeFunc SevenArgDecoders[FormatCount] = {DecodeJpegEntry, DecodeJpegEntry, DecodeOtherEntry,
                                                   DecodeOtherEntry};
// The record's type is the seven-argument one; the host calls these only after
// Setup has switched the array (the cast goes through the generic function type).
TDecodeFunc AsDecoderEntry(TDecode5Func F)
{
    return reinterpret_cast<TDecodeFunc>(reinterpret_cast<void (*)()>(F));
}
const TDecodeFunc FiveArgDecoders[FormatCount] = {AsDecoderEntry(DecodeJpegEntry5), AsDecoderEntry(DecodeJpegEntry5),
                                                  AsDecoderEntry(DecodeOtherEntry5), AsDecoderEntry(DecodeOtherEntry5)};

TImagePluginInfo Info;
}  // namespace

uint32_t* TStdDecode::AllocBuffer(uint64_t Bytes) const
{
    // The host takes the size as a signed 32-bit number: 20000 x 20000 x 4 = 1,600,000,000 bytes
    // passes, 30000 x 20000 x 4 = 2,400,000,000 is refused. Before an accepted Setup there is no
    // allocator, which also gives null.
    if (!HostAllocSlotBuffer || Bytes == 0 || Bytes > static_cast<uint64_t>(INT32_MAX))
        return nullptr;
    return static_cast<uint32_t*>(HostAllocSlotBuffer(static_cast<int32_t>(Bytes), Slot));
}

const TImagePluginInfo* StdGetPluginInfo()
{
    // Until the next accepted Setup, AllocBuffer returns null.
    HostAllocSlotBuffer = nullptr;
    Info.InterfaceVersion = PluginInterfaceVersion;
    Info.PluginVersion = StdPluginVersion;
    Info.Name = "Standard image formats";
    Info.Capabilities = StdPluginCapabilities;
#if defined(_WIN32)
    Info.About = StdPluginAbout;
#else
    Info.About = nullptr;
#endif
    Info.VersionText = "Standard image formats plugin ver 1.0.7.9";
    Info.FormatCount = FormatCount;
    Info.Extensions = Extensions;
    Info.FormatNames = FormatNames;
    // A new request goes back to the five-argument array even if an earlier Setup had switched it.
    Info.Decoders = FiveArgDecoders;
    Info.Setup = StdPluginSetup;
    return &Info;
}

int32_t PLUGIN_CDECL StdPluginSetup(TPluginServices* Services, int32_t Slot)
{
    // Size tells how far the host's record reaches, so each later field is read only once Size is
    // known to cover it. A record too short for AllocSlotBuffer is refused.
    if (!Services || Services->Size < ServicesCoverAllocSlotBuffer)
        return 0;
    const int32_t Size = Services->Size;
    // Checked before the slot number, so an unload request succeeds with any Slot and changes
    // nothing here.
    if (Size >= ServicesCoverFlags && (Services->Flags & SetupUnload))
        return 1;
    if (Slot < 0 || Slot >= LoaderSlotCount)
        return 0;
    HostAllocSlotBuffer = Services->AllocSlotBuffer;
    TSlotRecord& R = SlotRecords[Slot];
    if (Size >= ServicesCoverFlags) {
        // The host holds a pointer to Info and so sees the new array at once. Clearing the flag in
        // its record tells it that the switch was made.
        if (Services->Flags & SetupSevenArgDecoders) {
            Info.Decoders = SevenArgDecoders;
            Services->Flags &= ~SetupSevenArgDecoders;
        }
        R.IgnoreExif = (Services->Flags & SetupIgnoreExif) != 0;
        R.Crop = (Services->Flags & SetupCrop) != 0;
    }
    if (Size >= ServicesCoverLineCallbackVar)
        R.LineCallbackVar = Services->LineCallbackVar;
    // A shorter record clears the functions, so none from an earlier Setup stay in use.
    if (Size >= ServicesCoverMemory)
        StdMemory = {Services->Alloc, Services->Free, Services->Realloc};
    else
        StdMemory = {};
    // A null pointer in a record that has the field keeps the earlier flags; a record too short
    // for the field drops them.
    if (Size >= ServicesCoverAbortFlags) {
        if (Services->AbortFlags)
            HostAbortFlags = Services->AbortFlags;
    } else {
        HostAbortFlags = nullptr;
    }
    return 1;
}

int32_t DecodeStdImage(bool IsJpeg, TPluginStream* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth,
                       int32_t* MinHeight, void** Pixels, int32_t Slot)
{
    if (!StartDecode(Source, Width, Height, MinWidth, MinHeight, Pixels, Slot))
        return 0;
    const TSlotRecord& R = SlotRecords[Slot];
    // Read once, so the whole decode uses the same callback even if the host changes its variable
    // meanwhile.
    const TImageLineCallback Callback = R.LineCallbackVar ? *R.LineCallbackVar : nullptr;
    const TAbortFlag* Abort = HostAbortFlags && HostAbortFlags[Slot] ? HostAbortFlags[Slot] : &NeverAborted;
    TStdDecode D{{*Width, *Height, *MinWidth, *MinHeight, Pixels, Slot, *MinWidth, *MinHeight},
                 *Source,
                 R.IgnoreExif,
                 R.Crop,
                 Callback,
                 Abort};
    // A TDecodeError from a reader, like any other exception, stops here and becomes D.Fail(). The
    // return value is 0 either way and does not tell success from failure.
    try {
        if (IsJpeg)
            DecodeJpeg(D);
        else
            DecodeWithReader(D);
    } catch (...) {
        D.Fail();
    }
    return 0;
}

int32_t ScaleDenom(int32_t ImageSize, int32_t WantedSize)
{
    // A wanted size of 0 or less, or one not below the picture's, means no reduction.
    if (WantedSize >= ImageSize || WantedSize <= 0)
        return 1;
    // Rounding down to a power of two keeps the side from falling below the wanted size: 4000 for
    // 900 gives 4 and a side of 1000, 4000 for 1100 gives 3, hence 2. Quotients above 8 stay at 8.
    const int32_t Q = ImageSize / WantedSize;
    return Q >= 8 ? 8 : Q >= 4 ? 4 : Q >= 2 ? 2 : 1;
}

bool IsSmallerThan(int32_t Width, int32_t Height, int32_t MinWidth, int32_t MinHeight)
{
    // With a box of 200 x 100, a 90 x 150 picture fails the first test but passes the turned one,
    // 90 < 100 and 150 < 200. A side equal to the box's does not count as smaller.
    return MinWidth > 0 && MinHeight > 0 &&
           ((Width < MinWidth && Height < MinHeight) || (Width < MinHeight && Height < MinWidth));
}
