// One frame of each drawing path at 1920 x 1080 against a plain BitBlt of the
// same size into the same window, measured in the same run: the 2D present
// through the GDI engine (unlock, block transfer, lock) and one paced frame of
// the 3D renderer on an engine that does no drawing, which shows what the
// renderer itself adds to a frame.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <memory>

#include "bench/BenchScreen.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/Abstract3DEngine.h"
#include "rendering/engines/AbstractTexture.h"
#include "rendering/engines/GdiEngine.h"
#include "services/WinHandles.h"

namespace {

constexpr int32_t W = 1920;
constexpr int32_t H = 1080;

void BM_Baseline_BitBlt1080p(benchmark::State& S)
{
    TBenchScreen Screen(W, H);
    UniqueWindowDC DC(Screen.Wnd);
    for (auto _ : S)
        BitBlt(DC.Get(), 0, 0, W, H, Screen.Picture->DC, 0, 0, SRCCOPY);
    GdiFlush();
}
BENCHMARK(BM_Baseline_BitBlt1080p)->Unit(benchmark::kMicrosecond);

void BM_GdiPresent2D1080p(benchmark::State& S)
{
    TBenchScreen Screen(W, H);
    TRef<TAbstractEngine> Engine = TGdiEngine::Create(Screen.Wnd, &Screen.State);
    TSlideshow2DRenderer Renderer(Engine.Get(), &Screen.State);
    Renderer.CopyPictureToSurface();
    for (auto _ : S)
        Renderer.Present();
    GdiFlush();
}
BENCHMARK(BM_GdiPresent2D1080p)->Unit(benchmark::kMicrosecond);

// A 3D engine that draws nothing: its present only runs the renderer's scene.
class TNullTexture : public TAbstractTexture {};
class TNull3DEngine : public TAbstract3DEngine {
public:
    explicit TNull3DEngine(TState* Owner) : TAbstract3DEngine(nullptr, Owner) {}
    void SetTexture(uint32_t, TAbstractTexture* T) override { benchmark::DoNotOptimize(T); }
    TAbstractTexture* CreateTexture(int32_t, int32_t, int32_t) override { return new TNullTexture; }
    TAbstractTexture* CreateAlphaTexture(int32_t, int32_t, int32_t) override { return new TNullTexture; }
    void FreeTexture(TAbstractTexture*& T) override
    {
        delete T;
        T = nullptr;
    }
    void Present() override
    {
        if (Renderer)
            Renderer->DrawScene();
    }
    void UploadBitmap(const TBitmap&, TAbstractTexture*) override {}
    void SetTextureStageState(uint32_t, uint32_t, uint32_t V) override { benchmark::DoNotOptimize(V); }
    void SetSamplerState(uint32_t, uint32_t, uint32_t V) override { benchmark::DoNotOptimize(V); }
    void SetVertexShader(uint32_t V) override { benchmark::DoNotOptimize(V); }
    void DrawPrimitiveUP(uint32_t, uint32_t, const void* V, uint32_t) override
    {
        benchmark::DoNotOptimize(V);
        benchmark::ClobberMemory();
    }
    void SetRenderState(uint32_t, uint32_t V) override { benchmark::DoNotOptimize(V); }
    bool LockTexture(TAbstractTexture*, uint32_t, void*&, int32_t&, const TTextureRect*, uint32_t) override
    {
        return false;
    }
    bool UnlockTexture(TAbstractTexture*, uint32_t) override { return false; }
};

void BM_Renderer3DFrame1080p(benchmark::State& S)
{
    TBenchScreen Screen(W, H);
    TNull3DEngine Engine(&Screen.State);
    TSlideshow3DRenderer Renderer(&Engine, &Screen.State);
    // The frame's pacing runs on a clock that a sleep only moves forward.
    uint32_t Now = 0;
    TPacingServices Time = DefaultPacingServices();
    Time.Now = [&Now] { return Now; };
    Time.Sleep = [&Now](uint32_t Ms, int32_t) { Now += Ms; };
    Time.Ping = [](int32_t) {};
    Renderer.SetPacingServices(Time);
    Renderer.ResetTiming();
    for (auto _ : S)
        benchmark::DoNotOptimize(Renderer.StepFrame(0.5));
}
BENCHMARK(BM_Renderer3DFrame1080p)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
