// Each resampling kernel on the whole-picture path, and the progressive path
// fed row by row: a 2400 x 1600 picture halved, and an 800 x 600 one doubled.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/ResampleFilters.h"
#include "imaging/Stretch.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"

namespace {
// Measures resampling throughput on synthetic pictures, so no image file or decoder takes part in
// the timing. Source and target are both filled from the same fixed seed, which gives each run
// identical pixels with a zero top byte. One path passes whole bitmaps to Stretch; the other arms
// slot 0 with the target, sends packed 24-bit rows through ResizeLineCallback and disarms it
// again. Pixels has to stay declared ahead of Bitmap, whose initializer uses its data pointer.
struct TPicture {
    TPicture(int32_t W, int32_t H) : Pixels(static_cast<size_t>(W) * H), Bitmap(TBitmap::CreateForBits(W, H, Pixels.data()))
    {
        uint32_t S = 12345;
        for (uint32_t& P : Pixels) {
            S = S * 1103515245 + 12345;
            P = (S >> 8) & 0x00FFFFFF;
        }
    }
    std::vector<uint32_t> Pixels;
    std::unique_ptr<TBitmap> Bitmap;
};

void WholePicture(benchmark::State& State, int32_t SW, int32_t SH, int32_t DW, int32_t DH)
{
    const int32_t Filter = static_cast<int32_t>(State.range(0));
    TPicture Src(SW, SH), Dst(DW, DH);
    for (auto _ : State)
        Stretch(0, 0, DW, DH, Filter, 0, *Src.Bitmap, *Dst.Bitmap, 0, 0, SW, SH);
    // Indexed by the benchmark argument, so the order must follow the filter numbers, and a higher
    // ResampleFilterCount needs another name here.
    static const char* const Names[] = {"Box", "Triangle", "Hermite", "Bell", "B-Spline", "Lanczos3", "Mitchell"};
    State.SetLabel(Names[Filter]);
    // Items are source pixels: 3,840,000 per pass when halving, 480,000 when doubling.
    State.SetItemsProcessed(State.iterations() * SW * SH);
}

void BM_Halve(benchmark::State& State) { WholePicture(State, 2400, 1600, 1200, 800); }
void BM_Double(benchmark::State& State) { WholePicture(State, 800, 600, 1600, 1200); }

void BM_ProgressiveHalve(benchmark::State& State)
{
    // A global setting that outlives this run, so it is set anew for each argument before the slot
    // is armed.
    LoaderSettings.ResizeQuality = static_cast<int32_t>(State.range(0));
    TPicture Src(2400, 1600), Dst(1200, 800);
    std::vector<uint8_t> Rgb(2400 * 3 * 1600);
    // Unpacked outside the timed loop; 0x00123456 becomes the bytes 12, 34, 56.
    for (size_t I = 0; I < Src.Pixels.size(); ++I) {
        Rgb[I * 3] = static_cast<uint8_t>(Src.Pixels[I] >> 16);
        Rgb[I * 3 + 1] = static_cast<uint8_t>(Src.Pixels[I] >> 8);
        Rgb[I * 3 + 2] = static_cast<uint8_t>(Src.Pixels[I]);
    }
    for (auto _ : State) {
        ArmResize(0, Dst.Bitmap.get());
        // Row -1 goes ahead of the picture rows and passes 1 where they pass an address.
        ResizeLineCallback(1, -1, 2400, 1600, 0);
        // Rows have no padding: row 1 starts at byte 7200.
        for (int32_t Y = 0; Y < 1600; ++Y)
            ResizeLineCallback(reinterpret_cast<uintptr_t>(&Rgb[static_cast<size_t>(Y) * 2400 * 3]), Y, 2400, 1600, 0);
        DisarmResize(0);
    }
    State.SetItemsProcessed(State.iterations() * 2400 * 1600);
}
}  // namespace

// DenseRange includes its upper bound, hence the - 1.
BENCHMARK(BM_Halve)->DenseRange(0, ResampleFilterCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double)->DenseRange(0, ResampleFilterCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressiveHalve)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
