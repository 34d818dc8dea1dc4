/*
 * Keeps the table of image plug-ins and drives a picture file through it. LoadPlugins resets the
 * slots, copies each accepted plug-in's record into Plugins and runs its Setup for every slot;
 * BuildExtensionList then collects the extensions from that table. LoadImageByPlugins walks the
 * same table in order and shares the slot's stream, buffer and resize request with the decoder it
 * calls. Changed loader settings are handed on by ReinitPlugins, and UnloadPlugins clears the
 * state so that LoadPlugins can run again.
 */
#include "imaging/plugins/PluginManager.h"

#include <windows.h>

#include <climits>

#include "imaging/Bitmap.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/plugins/GdipPlugin.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"
#include "imaging/plugins/RawPlugin.h"
#include "imaging/plugins/StdPlugin.h"
#include "services/FileUtils.h"
#include "services/Globals.h"
#include "services/Heartbeat.h"
#include "services/UiUtils.h"
#include "services/WinHandles.h"

std::vector<TPluginEntry> Plugins;
std::vector<std::string> SupportedExtensions;
void (*SafeInitModuleInfoHook)() = nullptr;

namespace {
struct TBuiltinPlugin {
    const char* Name;
    const TImagePluginInfo* (*GetInfo)();
};

// The built-in plug-ins in registration order.
const TBuiltinPlugin BuiltinPlugins[] = {
    {"In_std.dll", StdGetPluginInfo},
    {"In_gdiplus.dll", GdipGetPluginInfo},
    {"In_raw.dll", RawGetPluginInfo},
};

constexpr size_t MaxModuleName = 100;
constexpr bool SlowWait = true;
constexpr bool BlockedWait = false;

bool Registered = false;

TPluginServices ServicesFor(int32_t Slot)
{
    uint32_t Flags = SetupSevenArgDecoders;
    if (LoaderSettings.IgnoreExif)
        Flags |= SetupIgnoreExif;
    if (LoaderSettings.Crop)
        Flags |= SetupCrop;
    return HostServices(Flags, LoaderSettings.ProgressiveResize ? SlotLineCallbackVar(Slot) : nullptr);
}

bool HasSetup(const TImagePluginInfo& Info) { return (Info.Capabilities & CapHasSetup) && Info.Setup; }

void SetUpSlots(const TPluginEntry& Entry, bool AtRegistration)
{
    if (!HasSetup(Entry.Info))
        return;
    for (int32_t Slot = 0; Slot < LoaderSlotCount; ++Slot) {
        TPluginServices S = ServicesFor(Slot);
        Entry.Info.Setup(&S, Slot);
        // The flag goes in set, and Setup must clear it in the record to show that it knows the
        // seven-argument decoder call; a flag still set ends the program. Later setups skip this
        // test.
        if (AtRegistration && (S.Flags & SetupSevenArgDecoders)) {
            if (MarkCleanExitHook)
                MarkCleanExitHook();
            ShowMessage(std::string(Entry.Info.Name ? Entry.Info.Name : Entry.Name.c_str()) +
                        " plugin is too old. Please download new version");
            ExitProcess(0);
        }
    }
}

int32_t SizeOf(HANDLE File)
{
    LARGE_INTEGER Size;
    if (!GetFileSizeEx(File, &Size))
        return -1;
    // Sizes are clamped: a file of 3,000,000,000 bytes is reported as 2147483647, while -1 means
    // the size could not be read.
    return Size.QuadPart > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Size.QuadPart);
}

UniqueFile OpenForReading(const std::string& Name)
{
    return UniqueFile(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The slot's stream handle is closed after every try, whatever happened.
struct TStreamCloser {
    int32_t Slot;
    ~TStreamCloser()
    {
        TPluginStream& S = SlotStream(Slot);
        if (S.Handle)
            CloseHandle(S.Handle);
        S.Handle = nullptr;
    }
};

// A buffer the decoder says it delivered must be the slot's and hold the size.
bool BufferHolds(void* Pixels, int32_t W, int32_t H, int32_t Slot)
{
    // The product is taken in 64 bits, as it can pass the int32_t range: 30000 x 30000 pixels need
    // 3,600,000,000 bytes.
    return W > 0 && H > 0 && Pixels == SlotBuffer(Slot) &&
           static_cast<uint64_t>(W) * static_cast<uint64_t>(H) * 4 <= static_cast<uint64_t>(SlotBufferSize(Slot));
}
}  // namespace

bool RegisterPlugin(const TImagePluginInfo* Info, const std::string& Name)
{
    if (!Info || Info->InterfaceVersion != PluginInterfaceVersion)
        return false;
    TPluginEntry Entry;
    Entry.Info = *Info;
    Entry.Enabled = true;
    Entry.Name = Name.substr(0, MaxModuleName);
    Plugins.push_back(Entry);
    SetUpSlots(Plugins.back(), true);
    // Setup may have switched the plug-in's decoder array.
    Plugins.back().Info = *Info;
    return true;
}

void LoadPlugins()
{
    if (Registered)
        return;
    ResetLoaderSlots();
    // The order of this table is the order in which a load tries the plug-ins; one that
    // RegisterPlugin turns down is simply left out.
    for (const TBuiltinPlugin& B : BuiltinPlugins)
        RegisterPlugin(B.GetInfo(), B.Name);
    if (SafeInitModuleInfoHook) {
        // An exception from the hook is dropped, so that registration still completes.
        try {
            SafeInitModuleInfoHook();
        } catch (...) {
        }
    }
    Registered = true;
}

void ReinitPlugins()
{
    for (TPluginEntry& E : Plugins)
        SetUpSlots(E, false);
}

void UnloadPlugins()
{
    for (int32_t Slot = 0; Slot < LoaderSlotCount; ++Slot)
        FreeSlotBuffer(Slot);
    for (const TPluginEntry& E : Plugins) {
        if ((E.Info.Capabilities & CapWantsUnload) && HasSetup(E.Info)) {
            // The unload request carries no services and goes out once, on slot 0, not once per
            // slot. It must precede Plugins.clear(), which drops the Setup pointers.
            TPluginServices S{PluginServicesSize, nullptr, SetupUnload, nullptr, nullptr, nullptr, nullptr, nullptr};
            E.Info.Setup(&S, 0);
        }
    }
    Plugins.clear();
    SupportedExtensions.clear();
    Registered = false;
}

bool ExtensionListLacks(const std::string& Ext)
{
    for (const std::string& E : SupportedExtensions)
        if (E == Ext)
            return false;
    return true;
}

void BuildExtensionList()
{
    for (const TPluginEntry& P : Plugins) {
        if (!P.Enabled)
            continue;
        for (int32_t I = 0; I < P.Info.FormatCount; ++I) {
            std::string Ext = P.Info.Extensions[I];
            CharLowerBuffA(&Ext[0], static_cast<DWORD>(Ext.size()));
            // Comparing after lowering keeps .JPG and .jpg from both being listed. The list is
            // added to, not rebuilt, so a second call adds only new entries.
            if (ExtensionListLacks(Ext))
                SupportedExtensions.push_back(Ext);
        }
    }
}

void RegisterImagePlugins()
{
    LoadPlugins();
    BuildExtensionList();
}

std::unique_ptr<TBitmap> LoadImageByPlugins(const std::string& FileName, const char*& FormatName, int32_t& FileSize,
                                            int32_t Width, int32_t Height, int32_t& MinWidth, int32_t& MinHeight,
                                            int32_t Slot, TLoadStatus& Status)
{
    Status = TLoadStatus();
    std::unique_ptr<TBitmap> Picture;
    FileSize = -1;
    if (!ValidSlot(Slot))
        return Picture;
    const bool Wanted = !(Width == -1 && Height == -1);
    int32_t WantW = 0, WantH = 0;
    if (Wanted) {
        // The best quality asks the decoder for twice the size, so 800 x 600 becomes 1600 x 1200
        // in W and H.
        const int32_t Factor = LoaderSettings.ResizeQuality == ResizeBest ? 2 : 1;
        WantW = Width * Factor;
        WantH = Height * Factor;
    }
    // MinWidth and MinHeight are both input and output, so the box is saved here and restored
    // before each try.
    const int32_t BoxW = MinWidth, BoxH = MinHeight;
    const std::string Ext = LowerExtension(FileName);

    for (const TPluginEntry& P : Plugins) {
        if (!P.Enabled)
            continue;
        for (int32_t I = 0; I < P.Info.FormatCount && !Status.Decoded; ++I) {
            if (Ext != P.Info.Extensions[I] || !P.Info.Decoders[I])
                continue;
            MinWidth = BoxW;
            MinHeight = BoxH;
            // Whatever an earlier decoder of this load left behind is undone.
            PrepareResizeTry(Slot);
            bool Exists;
            {
                TWatchWait Wait(SlowWait, Slot);
                Exists = FileExists(FileName);
            }
            if (!Exists) {
                Status.FileMissing = true;
                return Picture;
            }
            int32_t W = WantW, H = WantH;
            void* Pixels = nullptr;
            void** PixelsArg = Wanted ? &Pixels : nullptr;
            TStreamCloser Closer{Slot};
            TPluginStream& Stream = SlotStream(Slot);
            // A plug-in with this capability gets the path in place of the stream. The handle
            // opened afterwards serves to read FileSize, which is not set if the opening fails;
            // that does not stop the load.
            if (P.Info.Capabilities & CapFileNameSource) {
                {
                    TWatchWait Wait(BlockedWait, Slot);
                    P.Info.Decoders[I](const_cast<char*>(FileName.c_str()), &W, &H, &MinWidth, &MinHeight, PixelsArg,
                                       Slot);
                }
                UniqueFile F = OpenForReading(FileName);
                if (F) {
                    FileSize = SizeOf(F.Get());
                    Stream.Handle = F.Release();
                }
            } else {
                // The stream is reset for each try, so the decoder starts at offset 0 with the
                // default limit.
                Stream = {nullptr, 0, StreamDefaultLimit, 0, nullptr};
                UniqueFile F = OpenForReading(FileName);
                if (!F) {
                    Status.CannotOpen = true;
                    return Picture;
                }
                FileSize = SizeOf(F.Get());
                Stream.Handle = F.Release();
                TWatchWait Wait(SlowWait, Slot);
                P.Info.Decoders[I](&Stream, &W, &H, &MinWidth, &MinHeight, PixelsArg, Slot);
            }
            // The signs carry the outcome: 80 and 60 give the full size of a decoded picture, -80
            // and -60 say that the minimum box rejected it, and 0 and 0 are a failure that lets
            // the next matching format try.
            const bool Full = MinWidth > 0 && MinHeight > 0;
            const bool Rejected = MinWidth < 0 && MinHeight < 0;
            const bool Delivered = Pixels && BufferHolds(Pixels, W, H, Slot);
            // A rejected picture counts as decoded, which ends the search with no bitmap. When
            // pixels were wanted, a full size is not enough: either the slot's buffer holds them
            // or the resampler took them over.
            if ((Full && (Delivered || ResizeRequest(Slot).TakenOver || !Wanted)) || Rejected) {
                if (Wanted && Full && Delivered) {
                    Picture = TBitmap::CreateForBits(W, H, static_cast<uint32_t*>(Pixels));
                    Picture->Slot = Slot;
                }
                FormatName = P.Info.FormatNames[I];
                Status.Decoded = true;
            }
        }
        if (Status.Decoded)
            break;
    }
    return Picture;
}
