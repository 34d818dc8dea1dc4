// Loading and fitting a JPEG into a 1920 x 1080 bitmap as a show does
// (TBitmap::LoadPicture, progressive and whole-picture fits), each after its
// baseline: the bare decode of the same file at the same DCT scale with the same
// libjpeg-turbo, rows read and dropped. Pictures of 24 and 12 megapixels in
// 4:2:0 and 4:4:4, made by the program itself. Each load also reports its
// time over a bare decode run just before it ("paired"). Run under Wine
// (scripts/bench.sh --wine).
#include <benchmark/benchmark.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "imaging/Bitmap.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/PluginManager.h"
#include "imaging/plugins/StdPlugin.h"

namespace {
constexpr int32_t ScreenW = 1920, ScreenH = 1080;

struct TPicture {
    const char* Name;
    int32_t Width, Height;
    bool Subsampled;  // 4:2:0, else 4:4:4
    std::string File;
};

// Smooth shapes with fine grain, like a photograph, at quality 90.
void WritePicture(const TPicture& P)
{
    FILE* F = std::fopen(P.File.c_str(), "wb");
    if (!F)
        return;
    jpeg_compress_struct C{};
    jpeg_error_mgr E{};
    C.err = jpeg_std_error(&E);
    jpeg_create_compress(&C);
    jpeg_stdio_dest(&C, F);
    C.image_width = static_cast<JDIMENSION>(P.Width);
    C.image_height = static_cast<JDIMENSION>(P.Height);
    C.input_components = 3;
    C.in_color_space = JCS_RGB;
    jpeg_set_defaults(&C);
    jpeg_set_quality(&C, 90, TRUE);
    const int Sampling = P.Subsampled ? 2 : 1;
    C.comp_info[0].h_samp_factor = C.comp_info[0].v_samp_factor = Sampling;
    jpeg_start_compress(&C, TRUE);
    std::vector<JSAMPLE> Row(static_cast<size_t>(P.Width) * 3);
    uint32_t Seed = 7;
    for (int32_t Y = 0; Y < P.Height; ++Y) {
        for (int32_t X = 0; X < P.Width; ++X) {
            Seed = Seed * 1103515245 + 12345;
            const int Grain = static_cast<int>((Seed >> 16) & 15) - 8;
            const double U = X / 300.0, V = Y / 200.0;
            const int Base[3] = {static_cast<int>(128 + 90 * std::sin(U) * std::cos(V)),
                                 static_cast<int>(128 + 90 * std::sin(U * 0.7 + V)),
                                 static_cast<int>(128 + 90 * std::cos(U * 1.3 - V * 0.5))};
            for (int K = 0; K < 3; ++K)
                Row[static_cast<size_t>(X) * 3 + K] = static_cast<JSAMPLE>(std::clamp(Base[K] + Grain, 0, 255));
        }
        JSAMPROW R = Row.data();
        jpeg_write_scanlines(&C, &R, 1);
    }
    jpeg_finish_compress(&C);
    jpeg_destroy_compress(&C);
    std::fclose(F);
}

// The decode alone, at the scale the show's fit asks the plug-in for.
void DecodeOnce(const TPicture& P)
{
    FILE* F = std::fopen(P.File.c_str(), "rb");
    jpeg_decompress_struct C{};
    jpeg_error_mgr E{};
    C.err = jpeg_std_error(&E);
    jpeg_create_decompress(&C);
    jpeg_stdio_src(&C, F);
    jpeg_read_header(&C, TRUE);
    C.dct_method = JDCT_ISLOW;
    C.scale_num = 1;
    C.scale_denom = static_cast<unsigned>(std::max(ScaleDenom(P.Width, ScreenW), ScaleDenom(P.Height, ScreenH)));
    jpeg_start_decompress(&C);
    std::vector<JSAMPLE> Rows(static_cast<size_t>(C.output_width) * 3 * 16);
    JSAMPROW R[16];
    for (int I = 0; I < 16; ++I)
        R[I] = Rows.data() + static_cast<size_t>(I) * C.output_width * 3;
    while (C.output_scanline < C.output_height)
        jpeg_read_scanlines(&C, R, 16);
    jpeg_finish_decompress(&C);
    jpeg_destroy_decompress(&C);
    std::fclose(F);
    benchmark::DoNotOptimize(Rows.data());
}

void BareDecode(benchmark::State& State, const TPicture& P)
{
    for (auto _ : State)
        DecodeOnce(P);
}

double Seconds()
{
    LARGE_INTEGER F, C;
    QueryPerformanceFrequency(&F);
    QueryPerformanceCounter(&C);
    return static_cast<double>(C.QuadPart) / static_cast<double>(F.QuadPart);
}

// Each load is timed after a bare decode of the same file, and "paired" is
// the loads' time over those decodes' time: a ratio taken under the same load
// of a shared machine.
void LoadAndFit(benchmark::State& State, const TPicture& P, bool Progressive)
{
    LoaderSettings.ProgressiveResize = Progressive;
    std::unique_ptr<TBitmap> Screen = TBitmap::Create(ScreenW, ScreenH);
    TImageProperty Info;
    double Bare = 0, Load = 0;
    for (auto _ : State) {
        const double T0 = Seconds();
        DecodeOnce(P);
        const double T1 = Seconds();
        Screen->LoadPicture(P.File, Info);
        const double T2 = Seconds();
        if (Info.Width <= 0)
            State.SkipWithError("the picture did not load");
        State.SetIterationTime(T2 - T1);
        Bare += T1 - T0;
        Load += T2 - T1;
    }
    State.counters["paired"] = Bare > 0 ? Load / Bare : 0;
    LoaderSettings.ProgressiveResize = true;
}

std::string TempFolder()
{
    char Path[MAX_PATH];
    GetTempPathA(MAX_PATH, Path);
    return Path;
}
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RegisterImagePlugins();
    const std::string Dir = TempFolder() + "vantolux-jpeg-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(Dir.c_str(), nullptr);
    std::vector<TPicture> Pictures = {{"24MP_420", 6000, 4000, true, ""},
                                      {"24MP_444", 6000, 4000, false, ""},
                                      {"12MP_420", 4000, 3000, true, ""},
                                      {"12MP_444", 4000, 3000, false, ""}};
    const bool Listing = argc > 1 && std::string(argv[1]).rfind("--benchmark_list_tests", 0) == 0;
    for (TPicture& P : Pictures) {
        P.File = Dir + "\\" + P.Name + ".jpg";
        if (!Listing)
            WritePicture(P);
        const TPicture* Q = &P;
        benchmark::RegisterBenchmark((std::string("BM_Baseline_BareDecode/") + P.Name).c_str(),
                                     [Q](benchmark::State& S) { BareDecode(S, *Q); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_LoadAndFit/") + P.Name).c_str(),
                                     [Q](benchmark::State& S) { LoadAndFit(S, *Q, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_DecodeThenFit/") + P.Name).c_str(),
                                     [Q](benchmark::State& S) { LoadAndFit(S, *Q, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const TPicture& P : Pictures)
        DeleteFileA(P.File.c_str());
    RemoveDirectoryA(Dir.c_str());
    return 0;
}
