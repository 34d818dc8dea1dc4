// The picture list's file and folder scans, each after the bare file system
// work underneath it (run under Wine; scripts/bench.sh prints each as a ratio to
// the baseline before it):
//   - "piclist.dat" of 100,000 names: SaveToFile against a write of the same
//     bytes with the same flush, LoadFromFile against a plain read of them;
//   - a folder of 20,000 pictures: AddFolder (search, sort, de-duplication)
//     against the bare search, and the sort keys alone, which the sort
//     needs and no faster search can take away.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <string>

#include "model/NameOrder.h"
#include "model/PicList.h"
#include "model/PicListFormat.h"
#include "services/FileUtils.h"
#include "services/ShellFolders.h"
#include "services/WinHandles.h"
#include "tests/support/FileTree.h"

namespace {

constexpr int ListNames = 100000;
constexpr int FolderFiles = 20000;

// The benchmarks' folder, removed when the program ends.
struct TBenchFolder {
    TBenchFolder() : Dir(TempDir() + "vantolux-bench-" + std::to_string(GetCurrentProcessId()))
    {
        CreateDirectoryA(Dir.c_str(), nullptr);
    }
    ~TBenchFolder() { RemoveFileTree(Dir); }
    std::string Dir;
};

std::string BenchDir()
{
    static const TBenchFolder Folder;
    return Folder.Dir;
}

class TStringSink : public TPicListSink {
public:
    bool Write(const void* Data, size_t Size) override
    {
        Bytes.append(static_cast<const char*>(Data), Size);
        return true;
    }
    std::string Bytes;
};

// 100 folders of 1,000 names each, a few of them filtered.
void FillList(TPicList& L)
{
    L.AddFolderItem("Root");
    for (int F = 0; F < 100; ++F) {
        TFolderItem It;
        It.Path = "C:\\Users\\someone\\Pictures\\Holidays " + std::to_string(2000 + F);
        for (int I = 0; I < ListNames / 100; ++I)
            It.Files.push_back(It.Path + "\\IMG_" + std::to_string(10000 + I) + ".JPG");
        It.Filtered.push_back(It.Path + "\\thumb.jpg");
        L.AddItem(std::move(It));
    }
}

// The list's bytes in one write to a plain file, flushed to the disk when Flush
// is set, as a save flushes them.
void WriteListBytes(benchmark::State& State, bool Flush)
{
    TPicList L;
    FillList(L);
    TStringSink S;
    WritePicListStream(L, S);
    const std::string Name = BenchDir() + "\\raw.dat";
    for (auto _ : State) {
        UniqueFile F(CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD W = 0;
        WriteFile(F.Get(), S.Bytes.data(), static_cast<DWORD>(S.Bytes.size()), &W, nullptr);
        if (Flush)
            FlushFileBuffers(F.Get());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(S.Bytes.size()));
}

// The same bytes in one write, flushed to the disk as a save flushes them.
void BM_Baseline_DurableWrite(benchmark::State& State) { WriteListBytes(State, true); }
BENCHMARK(BM_Baseline_DurableWrite)->Unit(benchmark::kMillisecond);

void BM_SaveList(benchmark::State& State)
{
    TPicList L;
    FillList(L);
    std::string Name = BenchDir() + "\\piclist.dat";
    for (auto _ : State)
        L.SaveToFile(Name);
}
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);

// The same bytes without the flush.
void BM_RawWrite(benchmark::State& State) { WriteListBytes(State, false); }
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

void BM_Baseline_PlainRead(benchmark::State& State)
{
    const std::string Name = BenchDir() + "\\piclist.dat";
    for (auto _ : State) {
        UniqueFile F(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER Size;
        GetFileSizeEx(F.Get(), &Size);
        std::string B(static_cast<size_t>(Size.QuadPart), '\0');
        DWORD R = 0;
        ReadFile(F.Get(), &B[0], static_cast<DWORD>(B.size()), &R, nullptr);
        benchmark::DoNotOptimize(B.data());
    }
}
BENCHMARK(BM_Baseline_PlainRead)->Unit(benchmark::kMillisecond);

void BM_LoadList(benchmark::State& State)
{
    TPicList Saved;
    FillList(Saved);
    std::string Name = BenchDir() + "\\piclist.dat";
    Saved.SaveToFile(Name);
    for (auto _ : State) {
        TPicList L;
        std::string N = Name;
        benchmark::DoNotOptimize(L.LoadFromFile(N));
    }
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

// The floor of a load that makes one string per name, as LoadList measures it:
// the 100,000 strings made and, with the list, freed again.
void BM_NameStringsOnly(benchmark::State& State)
{
    const std::string Name(50, 'n');
    for (auto _ : State) {
        TStrings V;
        V.reserve(ListNames);
        for (int I = 0; I < ListNames; ++I)
            V.emplace_back(Name);
        benchmark::DoNotOptimize(V.data());
    }
}
BENCHMARK(BM_NameStringsOnly)->Unit(benchmark::kMillisecond);

const TStrings& Extensions()
{
    static const TStrings E = {".jpg", ".jpeg", ".png", ".bmp", ".tif", ".gif"};
    return E;
}

// 20,000 files, every tenth base name twice (JPEG and PNG), in mixed case.
std::string PictureFolder()
{
    static const std::string Dir = [] {
        const std::string D = BenchDir() + "\\scan";
        CreateDirectoryA(D.c_str(), nullptr);
        for (int I = 0; I < FolderFiles; ++I) {
            const int Base = I - I / 10;
            const char* Ext = (I % 10 == 9) ? ".png" : ".jpg";
            const std::string N = D + "\\" + (I % 3 ? "Img " : "img ") + std::to_string(Base) + Ext;
            UniqueFile F(CreateFileA(N.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        }
        return D;
    }();
    return Dir;
}

void BM_Baseline_BareSearch(benchmark::State& State)
{
    const std::string D = PictureFolder();
    for (auto _ : State) {
        TStrings Found;
        benchmark::DoNotOptimize(FindFilesInDir(D, Found, false, Extensions()));
    }
}
BENCHMARK(BM_Baseline_BareSearch)->Unit(benchmark::kMillisecond);

void BM_AddFolder(benchmark::State& State)
{
    const std::string D = PictureFolder();
    for (auto _ : State) {
        TPicList L;
        L.SetOptions(false, Extensions());
        L.AddFolder(D);
        benchmark::DoNotOptimize(L.Count());
    }
}
BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond);

// One LCMapStringA key per name found.
void BM_SortKeysOnly(benchmark::State& State)
{
    TStrings Found;
    FindFilesInDir(PictureFolder(), Found, false, Extensions());
    for (auto _ : State) {
        std::string Keys;
        for (const std::string& N : Found)
            AppendNameSortKey(N, Keys);
        benchmark::DoNotOptimize(Keys.data());
    }
}
BENCHMARK(BM_SortKeysOnly)->Unit(benchmark::kMillisecond);

}  // namespace
