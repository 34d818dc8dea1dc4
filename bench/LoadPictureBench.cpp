// Loads one picture file into a 1920 x 1080 bitmap as a show does, repeatedly,
// and prints the fastest and the median load and the peak working set. Run
// under Wine by bench/image-load.sh.
//
//   bench_load_picture.exe FILE [REPEAT] [--whole | --decode]
//
// --whole switches the progressive resampler off (the picture is decoded into a
// buffer and fitted afterwards); --decode only decodes into the slot's buffer at
// the size the plug-in picks for the screen, without any fit.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginManager.h"

namespace {
double WorkingSetMB(bool Peak)
{
    PROCESS_MEMORY_COUNTERS C{};
    C.cb = sizeof(C);
    GetProcessMemoryInfo(GetCurrentProcess(), &C, sizeof(C));
    return static_cast<double>(Peak ? C.PeakWorkingSetSize : C.WorkingSetSize) / 1048576.0;
}

double NowMs()
{
    LARGE_INTEGER F, C;
    QueryPerformanceFrequency(&F);
    QueryPerformanceCounter(&C);
    return static_cast<double>(C.QuadPart) * 1000.0 / static_cast<double>(F.QuadPart);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_load_picture FILE [REPEAT] [--whole]\n");
        return 2;
    }
    const std::string File = argv[1];
    const int Repeat = argc > 2 && argv[2][0] != '-' ? std::max(1, std::atoi(argv[2])) : 5;
    bool DecodeOnly = false;
    for (int I = 2; I < argc; ++I) {
        if (std::strcmp(argv[I], "--whole") == 0)
            LoaderSettings.ProgressiveResize = false;
        if (std::strcmp(argv[I], "--decode") == 0)
            DecodeOnly = true;
    }
    RegisterImagePlugins();
    std::unique_ptr<TBitmap> Screen = TBitmap::Create(1920, 1080);
    const double Baseline = WorkingSetMB(false);
    std::vector<double> Times;
    TImageProperty Info;
    for (int I = 0; I <= Repeat; ++I) {
        const double T0 = NowMs();
        if (DecodeOnly) {
            const char* Format = nullptr;
            TLoadStatus Status;
            Info.Width = Info.Height = 0;
            LoadImageByPlugins(File, Format, Info.FileSize, Screen->Width, Screen->Height, Info.Width, Info.Height, 0,
                               Status);
            FreeSlotBuffer(0);
        } else {
            Screen->LoadPicture(File, Info);
        }
        const double T1 = NowMs();
        if (Info.Width <= 0) {
            std::fprintf(stderr, "cannot load %s\n", File.c_str());
            return 1;
        }
        if (I > 0)  // the first load warms the caches up
            Times.push_back(T1 - T0);
    }
    std::sort(Times.begin(), Times.end());
    std::printf("picture=%dx%d load_ms_min=%.1f load_ms_median=%.1f peak_working_set_mb=%.1f "
                "working_set_before_mb=%.1f\n",
                Info.Width, Info.Height, Times.front(), Times[Times.size() / 2], WorkingSetMB(true), Baseline);
    return 0;
}
