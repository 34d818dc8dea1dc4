// The stamp effect's stamp phase at 1920 x 1080: stamps pressed at random
// seeds until 4 % of the screen is left, each taking its pixels out of the
// pool. The effect visits the mask's set pixels only; the baseline walks the
// whole 100 x 100 mask for every stamp, as a literal reading would. Both see
// the same seeds.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "imaging/FitRules.h"
#include "rendering/effects/PixelPool.h"
#include "rendering/effects/StampEffect.h"
#include "services/Clock.h"

namespace {

constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;
constexpr int32_t Size = TStampEffect::MaskSize;

// Presses stamps until the threshold; Visit(pool, mask, x0, y0) uncovers one.
template <class TVisit>
void StampPhase(benchmark::State& S, int32_t Sub, TVisit Visit)
{
    TStampEffect Effect;
    Effect.SubEffect = Sub;
    Effect.BuildStampMask();
    TPixelPool Pool;
    const int32_t Threshold = RoundHalfEven(Width * Height * 0.04);
    int64_t Stamps = 0;
    for (auto _ : S) {
        RandomSeed(7);
        Pool.Start(Width * Height);
        while (Pool.Last >= Threshold) {
            const int32_t Seed = Pool.Seed();
            Visit(Pool, Effect, Seed % Width - TStampEffect::SeedOffset, Seed / Width - TStampEffect::SeedOffset);
            ++Stamps;
        }
        benchmark::DoNotOptimize(Pool.Last);
    }
    S.counters["stamps"] = benchmark::Counter(static_cast<double>(Stamps), benchmark::Counter::kAvgIterations);
}

void Uncover(TPixelPool& Pool, int32_t X, int32_t Y)
{
    if (X < 0 || Y < 0 || X >= Width || Y >= Height)
        return;
    const int32_t P = Y * Width + X;
    if (Pool.Has(P))
        Pool.Remove(P);
}

void FullScan(TPixelPool& Pool, const TStampEffect& E, int32_t X0, int32_t Y0)
{
    for (int32_t Y = 0; Y < Size; ++Y)
        for (int32_t X = 0; X < Size; ++X)
            if (E.MaskAt(X, Y))
                Uncover(Pool, X0 + X, Y0 + Y);
}

void SetPixels(TPixelPool& Pool, const TStampEffect& E, int32_t X0, int32_t Y0)
{
    for (int32_t M : E.MaskSet)
        Uncover(Pool, X0 + M % Size, Y0 + M / Size);
}

void BM_Baseline_FullMaskScan_Blot(benchmark::State& S) { StampPhase(S, TStampEffect::Blot, FullScan); }
void BM_FullMaskScan_Square(benchmark::State& S) { StampPhase(S, TStampEffect::SquareStamp, FullScan); }
void BM_SetPixelList_Square(benchmark::State& S) { StampPhase(S, TStampEffect::SquareStamp, SetPixels); }
void BM_SetPixelList_Blot(benchmark::State& S) { StampPhase(S, TStampEffect::Blot, SetPixels); }
BENCHMARK(BM_Baseline_FullMaskScan_Blot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPixelList_Blot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullMaskScan_Square)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPixelList_Square)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
