/*
 * Runs plug-in decoders the way the host does and turns each result into a plain value that tests
 * can compare. Setup is run for every slot first; a decode then passes the wanted and minimum
 * sizes by address, and the decoder overwrites them. Run copies the pixels out of the slot's
 * buffer before freeing it, so a result stays valid after the slot is used again.
 */
#include "tests/imaging/plugins/StdPluginHarness.h"

#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"
#include "imaging/plugins/StdPlugin.h"

namespace {
// Remembered so that DecodeWithStd does not repeat Setup and lose the flags a test has chosen.
const TImagePluginInfo* Current = nullptr;
}

void SetUpPluginSlots(TSetupFunc Setup, uint32_t ExtraFlags)
{
    for (int32_t Slot = 0; Slot < LoaderSlotCount; ++Slot) {
        TPluginServices S = HostServices(SetupSevenArgDecoders | ExtraFlags, SlotLineCallbackVar(Slot));
        Setup(&S, Slot);
    }
}

const TImagePluginInfo* SetUpStdPlugin(uint32_t ExtraFlags)
{
    const TImagePluginInfo* Info = Current = StdGetPluginInfo();
    SetUpPluginSlots(Info->Setup, ExtraFlags);
    return Info;
}

namespace {
TDecodeResult Run(TDecodeFunc Decoder, void* Source, int32_t WantWidth, int32_t WantHeight, int32_t BoxWidth,
                  int32_t BoxHeight, bool WantPixels, int32_t Slot)
{
    TDecodeResult R;
    R.Width = WantWidth;
    R.Height = WantHeight;
    R.MinWidth = BoxWidth;
    R.MinHeight = BoxHeight;
    // Starts non-null, so a decoder that delivers no buffer has to clear it, or GotBuffer becomes
    // true.
    void* Pixels = reinterpret_cast<void*>(1);
    Decoder(Source, &R.Width, &R.Height, &R.MinWidth, &R.MinHeight, WantPixels ? &Pixels : nullptr, Slot);
    if (WantPixels && Pixels) {
        R.GotBuffer = true;
        // Zero or negative sizes, as after a failure or a refusal, leave nothing to copy.
        if (R.Width > 0 && R.Height > 0) {
            const uint32_t* P = static_cast<const uint32_t*>(Pixels);
            R.Pixels.assign(P, P + static_cast<size_t>(R.Width) * R.Height);
        }
    }
    FreeSlotBuffer(Slot);
    return R;
}
}  // namespace

TDecodeResult DecodeFileWith(TDecodeFunc Decoder, const std::string& Name, int32_t WantWidth, int32_t WantHeight,
                             int32_t BoxWidth, int32_t BoxHeight, bool WantPixels, int32_t Slot)
{
    return Run(Decoder, const_cast<char*>(Name.c_str()), WantWidth, WantHeight, BoxWidth, BoxHeight, WantPixels,
               Slot);
}

TDecodeResult DecodeWithStd(const TBytes& Data, int32_t Format, int32_t WantWidth, int32_t WantHeight,
                            int32_t BoxWidth, int32_t BoxHeight, bool WantPixels, int32_t Slot)
{
    const TImagePluginInfo* Info = Current ? Current : SetUpStdPlugin();
    // The stream borrows the caller's bytes, which must stay alive until the decode returns.
    TPluginStream Stream{nullptr, 0, static_cast<int32_t>(Data.size()), 1, Data.data()};
    return Run(Info->Decoders[Format], &Stream, WantWidth, WantHeight, BoxWidth, BoxHeight, WantPixels, Slot);
}
