// The settings dialog under Wine, built in this process: how long the photo
// tree takes to fill with 10,000 and 50,000 pictures against a tree fed node
// by node from another thread (each insert a cross-thread message), how long
// the dialog takes to answer a message while a fill runs against the same
// answer when idle, and the time from choosing "Effects" to the first frame
// of the effect preview in its panel against a plain change to "General".
#include <benchmark/benchmark.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "dialogs/DialogControls.h"
#include "dialogs/PhotoTree.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/toolkit/TabPages.h"
#include "imaging/plugins/PluginManager.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "services/Globals.h"
#include "services/ThreadNames.h"
#include "shell/MainShow.h"
#include "shell/Monitors.h"

namespace {

double Seconds()
{
    LARGE_INTEGER F, C;
    QueryPerformanceFrequency(&F);
    QueryPerformanceCounter(&C);
    return static_cast<double>(C.QuadPart) / static_cast<double>(F.QuadPart);
}

// Count pictures in folders of 1000.
void BuildList(int32_t Count)
{
    TPicList& List = *DialogSettings->GetPicList();
    List.Clear();
    TFolderItem Root;
    Root.Path = RootItemPath;
    List.AddItem(std::move(Root));
    for (int32_t F = 0; F * 1000 < Count; ++F) {
        TFolderItem Item;
        Item.Path = "C:\\pictures\\f" + std::to_string(F);
        for (int32_t K = 0; K < 1000 && F * 1000 + K < Count; ++K)
            Item.Files.push_back(Item.Path + "\\picture" + std::to_string(K) + ".jpg");
        List.AddItem(std::move(Item));
    }
}

void PumpWhile(bool (*Going)())
{
    MSG Msg;
    while (Going() && GetMessageA(&Msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
    }
}

// The way a tree was fed before: every node inserted from the fill thread.
HWND PlainTree = nullptr;
std::atomic<int32_t> PlainCount{0};
DWORD WINAPI CrossThreadFill(LPVOID) noexcept
{
    for (int32_t K = 0; K < PlainCount; ++K) {
        TVINSERTSTRUCTA Insert = {};
        Insert.hParent = TVI_ROOT;
        Insert.hInsertAfter = TVI_LAST;
        Insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        std::string Text = "picture" + std::to_string(K) + ".jpg";
        Insert.item.pszText = Text.data();
        Insert.item.lParam = K + 1;
        SendMessageA(PlainTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&Insert));
    }
    return 0;
}

void BM_CrossThreadFillBaseline(benchmark::State& State)
{
    if (!PlainTree)
        PlainTree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | TVS_HASLINES, 0, 0, 200, 200,
                                    DialogControls.PhotosGroup, nullptr, GetModuleHandleA(nullptr), nullptr);
    PlainCount = static_cast<int32_t>(State.range(0));
    for (auto _ : State) {
        TreeView_DeleteAllItems(PlainTree);
        HANDLE Thread = CreateThread(nullptr, 32 * 1024, CrossThreadFill, nullptr, 0, nullptr);
        while (MsgWaitForMultipleObjects(1, &Thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG Msg;
            while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&Msg);
        }
        CloseHandle(Thread);
    }
    TreeView_DeleteAllItems(PlainTree);
}
BENCHMARK(BM_CrossThreadFillBaseline)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhotoTreeFill(benchmark::State& State)
{
    BuildList(static_cast<int32_t>(State.range(0)));
    for (auto _ : State) {
        StartPhotoTreeFill(true);
        PumpWhile([] { return FillRunning.load(); });
    }
}
BENCHMARK(BM_PhotoTreeFill)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Round trips of a message from another thread to the dialog: the longest of
// them is the iteration's time, their mean a counter.
std::atomic<bool> Measuring{false};
double Longest = 0;
double Total = 0;
int32_t Trips = 0;
DWORD MainThreadId = 0;
DWORD WINAPI RoundTrips(LPVOID) noexcept
{
    while (Measuring) {
        const double T0 = Seconds();
        SendMessageA(DialogWindow, WM_NULL, 0, 0);
        const double Trip = Seconds() - T0;
        Longest = std::max(Longest, Trip);
        Total += Trip;
        ++Trips;
        Sleep(1);
    }
    PostThreadMessageA(MainThreadId, WM_NULL, 0, 0);
    return 0;
}

void MeasureRoundTrips(benchmark::State& State, bool WithFill)
{
    for (auto _ : State) {
        // The dialog fills its tree once, from empty: the tree of the last
        // round goes before the clock starts.
        TreeView_DeleteAllItems(DialogControls.PhotoTree);
        Longest = Total = 0;
        Trips = 0;
        Measuring = true;
        HANDLE Thread = CreateThread(nullptr, 0, RoundTrips, nullptr, 0, nullptr);
        if (WithFill) {
            StartPhotoTreeFill(true);
            PumpWhile([] { return FillRunning.load(); });
        } else {
            const DWORD End = GetTickCount() + 300;
            MSG Msg;
            while (GetTickCount() < End)
                if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0)
                    while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE))
                        DispatchMessageA(&Msg);
        }
        Measuring = false;
        while (WaitForSingleObject(Thread, 0) == WAIT_TIMEOUT) {
            MSG Msg;
            while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&Msg);
            Sleep(1);
        }
        CloseHandle(Thread);
        State.SetIterationTime(Longest);
        State.counters["mean_ms"] = Trips ? 1000.0 * Total / Trips : 0;
        State.counters["trips"] = Trips;
    }
}

void BM_RoundTripIdleBaseline(benchmark::State& State) { MeasureRoundTrips(State, false); }
BENCHMARK(BM_RoundTripIdleBaseline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_RoundTripDuringFill(benchmark::State& State)
{
    BuildList(static_cast<int32_t>(State.range(0)));
    MeasureRoundTrips(State, true);
}
BENCHMARK(BM_RoundTripDuringFill)->Arg(50000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void ShowTab(int32_t Index)
{
    SendMessageA(DialogControls.Tab, TCM_SETCURSEL, static_cast<WPARAM>(Index), 0);
    NMHDR Notify = {DialogControls.Tab, 27, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(DialogWindow, WM_NOTIFY, 27, reinterpret_cast<LPARAM>(&Notify));
    UpdateWindow(DialogControls.Tab);
}

void BM_TabChangeBaseline(benchmark::State& State)
{
    for (auto _ : State) {
        ShowTab(3);
        ShowTab(0);
    }
}
BENCHMARK(BM_TabChangeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Watches the panel while the benchmark runs: every preview show that
// appears there is stopped once its first frame (any pixel that is not black:
// the screen fitted into the panel, the first thing a preview shows) is out,
// and the time of that frame is kept.
std::atomic<bool> Watching{false};
std::atomic<double> FirstFrame{0};
double ClickTime = 0;

bool PanelLit(HWND Show)
{
    HDC Dc = GetDC(Show);
    RECT R;
    GetClientRect(Show, &R);
    bool Lit = false;
    for (int Y = 1; Y < 8 && !Lit; ++Y)
        for (int X = 1; X < 8 && !Lit; ++X)
            Lit = (GetPixel(Dc, R.right * X / 8, R.bottom * Y / 8) & 0xFFFFFF) != 0;
    ReleaseDC(Show, Dc);
    return Lit;
}

DWORD WINAPI WatchPanel(LPVOID) noexcept
{
    while (Watching) {
        HWND Show = FindWindowExA(DialogControls.EffectPanel, nullptr, nullptr, nullptr);
        if (Show && PanelLit(Show)) {
            if (FirstFrame == 0)
                FirstFrame = Seconds();
            // The run may not be built yet: told again until its window goes.
            StopAllShows(true);
        }
        Sleep(1);
    }
    return 0;
}

bool PreviewWindowGone() { return FindWindowExA(DialogControls.EffectPanel, nullptr, nullptr, nullptr) == nullptr; }

// A 24-bit BMP of one colour.
void WriteBmp(const std::string& Name, uint8_t R, uint8_t G, uint8_t B)
{
    constexpr int32_t W = 320, H = 240, Row = W * 3;
    BITMAPFILEHEADER File = {};
    BITMAPINFOHEADER Info = {};
    File.bfType = 0x4D42;
    File.bfOffBits = sizeof(File) + sizeof(Info);
    File.bfSize = File.bfOffBits + Row * H;
    Info.biSize = sizeof(Info);
    Info.biWidth = W;
    Info.biHeight = H;
    Info.biPlanes = 1;
    Info.biBitCount = 24;
    std::string Pixels;
    for (int32_t I = 0; I < W * H; ++I)
        Pixels += {static_cast<char>(B), static_cast<char>(G), static_cast<char>(R)};
    HANDLE F = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD Done = 0;
    WriteFile(F, &File, sizeof(File), &Done, nullptr);
    WriteFile(F, &Info, sizeof(Info), &Done, nullptr);
    WriteFile(F, Pixels.data(), static_cast<DWORD>(Pixels.size()), &Done, nullptr);
    CloseHandle(F);
}

void BM_EffectsClickToFirstFrame(benchmark::State& State)
{
    char Temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, Temp);
    const std::string Folder = std::string(Temp) + "vantolux-bench";
    CreateDirectoryA(Folder.c_str(), nullptr);
    BuildList(0);
    TPicList& List = *DialogSettings->GetPicList();
    TFolderItem Pictures;
    Pictures.Path = Folder;
    const uint8_t Colours[][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
    for (int32_t I = 0; I < 3; ++I) {
        const std::string Name = Folder + "\\picture" + std::to_string(I) + ".bmp";
        WriteBmp(Name, Colours[I][0], Colours[I][1], Colours[I][2]);
        Pictures.Files.push_back(Name);
    }
    List.AddItem(std::move(Pictures));
    StartPhotoTreeFill(false);
    Watching = true;
    HANDLE Watch = CreateThread(nullptr, 0, WatchPanel, nullptr, 0, nullptr);
    for (auto _ : State) {
        ShowTab(0);
        FirstFrame = 0;
        ClickTime = Seconds();
        ShowTab(2);  // the page's paint runs the preview until the watcher stops it
        const double Give = Seconds() + 30;
        MSG Msg;
        while ((FirstFrame == 0 || !PreviewWindowGone()) && Seconds() < Give)
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT) == WAIT_OBJECT_0)
                while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&Msg);
        if (FirstFrame == 0) {
            State.SkipWithError("no preview frame in 30 s");
            break;
        }
        State.SetIterationTime(FirstFrame - ClickTime);
    }
    ShowTab(0);
    Watching = false;
    WaitForSingleObject(Watch, INFINITE);
    CloseHandle(Watch);
}
BENCHMARK(BM_EffectsClickToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    ShowMessageHook = [](const std::string&) { return IDOK; };
    RegisterImagePluginsHook = RegisterImagePlugins;
    CreateThreadTable("Main");
    MainThreadId = GetCurrentThreadId();
    Monitors.Enumerate();
    if (!OpenSettingsDialog())
        return 1;
    FinishPhotoTreeFill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The dialog's own end would end the process before the report is out.
    SetWindowLongA(DialogWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
    DestroyWindow(DialogWindow);
    return 0;
}
