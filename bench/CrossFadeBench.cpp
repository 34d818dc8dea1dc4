// One full-screen cross-fade step at 1920x1080 against the memory floor of the
// same machine in the same run: reading two frames and writing one with
// streaming stores.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rendering/effects/CrossFade.h"

namespace {

// Times two loops over frames of the same size and contents: a plain SSE2 pass that ORs two frames
// into a third, and the cross-fade called row by row. Each benchmark allocates its own frames
// before its timed loop. Both count the same bytes per iteration, so their throughputs compare
// directly.
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;
constexpr size_t Pixels = static_cast<size_t>(Width) * Height;

struct TFrames {
    TFrames()
    {
        New = Frame();
        Old = Frame();
        Target = Frame();
        for (size_t I = 0; I < Pixels; ++I) {
            New[I] = static_cast<uint32_t>(I * 2654435761u);
            Old[I] = ~New[I];
            // Writing the target here touches its pages before timing starts.
            Target[I] = 0;
        }
    }
    // The aligned loads and streaming stores need 16-byte alignment, which 64 covers; the size,
    // 8294400 bytes, is a multiple of 64.
    static uint32_t* Frame() { return static_cast<uint32_t*>(std::aligned_alloc(64, Pixels * 4)); }
    ~TFrames()
    {
        std::free(New);
        std::free(Old);
        std::free(Target);
    }
    uint32_t* New;
    uint32_t* Old;
    uint32_t* Target;
};

void BM_Baseline_ReadTwoWriteOneStreaming(benchmark::State& State)
{
    TFrames F;
    for (auto _ : State) {
        const auto* A = reinterpret_cast<const __m128i*>(F.New);
        const auto* B = reinterpret_cast<const __m128i*>(F.Old);
        auto* T = reinterpret_cast<__m128i*>(F.Target);
        for (size_t I = 0; I < Pixels / 4; ++I)
            _mm_stream_si128(T + I, _mm_or_si128(_mm_load_si128(A + I), _mm_load_si128(B + I)));
        // Streaming stores are weakly ordered; the fence completes them within the iteration that
        // issued them.
        _mm_sfence();
        benchmark::ClobberMemory();
    }
    // 12 bytes per pixel: 4 read from each of two frames and 4 written.
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Pixels) * 12);
}
BENCHMARK(BM_Baseline_ReadTwoWriteOneStreaming)->Unit(benchmark::kMillisecond);

void BM_CrossFadeStep_1920x1080(benchmark::State& State)
{
    TFrames F;
    int32_t C = 1;
    for (auto _ : State) {
        for (int32_t Y = 0; Y < Height; ++Y) {
            const size_t Row = static_cast<size_t>(Y) * Width;
            CrossFadeRow(F.New + Row, F.Old + Row, F.Target + Row, Width, C);
        }
        CrossFadeFinish();
        // Steps C through 1 to 255 and never 0: 254 gives 255, and 255 gives 1.
        C = C % 255 + 1;
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Pixels) * 12);
}
BENCHMARK(BM_CrossFadeStep_1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
