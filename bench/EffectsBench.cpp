// The pure work of every drawn effect pair's 2D transition at 1920 x 1080 (a
// pacing that never sleeps and is always on time) against the memory floor of
// the same machine in the same run: one frame copied once.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/EffectBenchScreen.h"

namespace {

void BM_Baseline_CopyFrame1080p(benchmark::State& S)
{
    std::vector<uint32_t> From(BenchPixels, 0x123456), To(BenchPixels);
    for (auto _ : S) {
        std::memcpy(To.data(), From.data(), BenchPixels * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_CopyFrame1080p)->Unit(benchmark::kMillisecond);

void RunPair(benchmark::State& S, TBenchPair P)
{
    TEffectBenchScreen Screen;
    for (auto _ : S) {
        S.PauseTiming();
        Screen.Reset();
        auto E = Screen.Effect(P);
        E->StepHook = [](double) { return true; };
        S.ResumeTiming();
        E->Execute();
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (const TBenchPair& P : TEffectBenchScreen::DrawnPairs())
        benchmark::RegisterBenchmark(("BM_Effect/" + P.Name).c_str(), RunPair, P)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
