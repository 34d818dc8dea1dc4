// The event log's cost per line against a baseline: deflating the same text in
// one call at the same level. The ratio tells what the log's own bookkeeping
// (line formatting, the pending list, 16 KiB pieces) adds to zlib's work.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "services/LogWriter.h"

namespace {

const int LineCount = 20000;

std::vector<std::string> SampleLines()
{
    std::vector<std::string> Lines;
    uint32_t X = 12345;
    for (int I = 0; I < LineCount; ++I) {
        X = X * 1103515245 + 12345;
        Lines.push_back("Frame " + std::to_string(I) + " loaded C:\\Pictures\\holiday\\img_" + std::to_string(X % 9000) +
                        ".jpg 1920x1080 " + std::to_string(X % 977) + " ms");
    }
    return Lines;
}

void BM_Baseline_DeflateOnce(benchmark::State& State)
{
    std::string Text;
    for (const std::string& L : SampleLines())
        Text += "12[Show 0]: " + L + "\r";
    std::vector<unsigned char> Out(compressBound(static_cast<uLong>(Text.size())));
    for (auto _ : State) {
        uLongf Size = static_cast<uLongf>(Out.size());
        compress2(Out.data(), &Size, reinterpret_cast<const Bytef*>(Text.data()), static_cast<uLong>(Text.size()), 9);
        benchmark::DoNotOptimize(Size);
    }
    State.SetItemsProcessed(State.iterations() * LineCount);
}
BENCHMARK(BM_Baseline_DeflateOnce)->Unit(benchmark::kMillisecond);

void BM_LogWriter_AddAndExport(benchmark::State& State)
{
    const std::vector<std::string> Lines = SampleLines();
    for (auto _ : State) {
        TLogWriter W;
        for (const std::string& L : Lines)
            W.Add(L, "Show 0");
        std::string Out;
        W.SaveBase64(Out);
        benchmark::DoNotOptimize(Out);
    }
    State.SetItemsProcessed(State.iterations() * LineCount);
}
BENCHMARK(BM_LogWriter_AddAndExport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
