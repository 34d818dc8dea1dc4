// The camera sample (a 3522 x 2348 CR2) loaded by the RAW plug-in and fitted to
// a 1920 x 1080 screen, against LibRaw's own dcraw_emu converting the same file
// to an 8-bit picture with automatic white balance (a child process, its output
// discarded), in the same run. Native: the system's LibRaw for both.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"
#include "imaging/plugins/RawPlugin.h"

namespace {
const std::string Sample = VANTOLUX_RAW_SAMPLE;
constexpr int32_t ScreenW = 1920, ScreenH = 1080;

bool SetUpRawPlugin()
{
    if (RawGetPluginInfo()->InterfaceVersion != PluginInterfaceVersion)
        return false;
    for (int32_t Slot = 0; Slot < LoaderSlotCount; ++Slot) {
        TPluginServices S = HostServices(SetupSevenArgDecoders, SlotLineCallbackVar(Slot));
        RawPluginSetup(&S, Slot);
    }
    return true;
}

void BM_Baseline_DcrawEmu(benchmark::State& State)
{
    const std::string Command = "dcraw_emu -a -Z - '" + Sample + "' > /dev/null 2>&1";
    for (auto _ : State)
        if (std::system(Command.c_str()) != 0)
            State.SkipWithError("dcraw_emu failed (Debian libraw-bin)");
}

// Decoded into the slot's buffer, then fitted to the screen in memory.
void BM_RawLoadAndFit(benchmark::State& State)
{
    if (!SetUpRawPlugin())
        return State.SkipWithError("no LibRaw");
    std::unique_ptr<TBitmap> Screen = TBitmap::Create(ScreenW, ScreenH);
    for (auto _ : State) {
        int32_t W = ScreenW, H = ScreenH, MinW = 0, MinH = 0;
        void* Pixels = nullptr;
        RawDecode(const_cast<char*>(Sample.c_str()), &W, &H, &MinW, &MinH, &Pixels, 0);
        if (!Pixels)
            return State.SkipWithError("the sample did not decode");
        std::unique_ptr<TBitmap> Picture = TBitmap::CreateForBits(W, H, static_cast<uint32_t*>(Pixels));
        Screen->DrawPictureInMemory(*Picture);
        Picture.reset();
        FreeSlotBuffer(0);
    }
}

// The rows resampled while they are handed over (progressive resampling).
void BM_RawLoadProgressive(benchmark::State& State)
{
    if (!SetUpRawPlugin())
        return State.SkipWithError("no LibRaw");
    std::unique_ptr<TBitmap> Screen = TBitmap::Create(ScreenW, ScreenH);
    for (auto _ : State) {
        ArmResize(0, Screen.get());
        *SlotLineCallbackVar(0) = ResizeLineCallback;
        int32_t W = ScreenW, H = ScreenH, MinW = 0, MinH = 0;
        void* Pixels = nullptr;
        RawDecode(const_cast<char*>(Sample.c_str()), &W, &H, &MinW, &MinH, &Pixels, 0);
        *SlotLineCallbackVar(0) = nullptr;
        const bool Taken = ResizeRequest(0).TakenOver;
        DisarmResize(0);
        if (!Taken)
            return State.SkipWithError("the resampler did not take the rows");
    }
}
}  // namespace

BENCHMARK(BM_Baseline_DcrawEmu)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawLoadAndFit)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawLoadProgressive)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
