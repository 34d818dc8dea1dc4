// Frames and picture uploads through the Direct3D 8 engine on a real device,
// each against the bare Direct3D 8 work it stands on, measured in the same run:
// - a frame of the base quad and a frame of one fade step, against a bare
//   clear and present of the same device, at 640 x 480 and 1920 x 1080;
// - the upload of a screen-sized picture into its texture, against a bare lock
//   and row copy of the same texture.
// Each ratio is taken against the baseline registered before it.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>
#include <memory>

#include "bench/BenchScreen.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/SlideshowHost.h"
#include "rendering/effects/AbstractEffect.h"
#include "rendering/effects/EffectCollection.h"
#include "rendering/engines/D3D8Engine.h"
#include "rendering/engines/TextureManager.h"

namespace {

// The Direct3D 8 engine on a window of W x H with the 3D renderer over it,
// showing the screen's picture.
struct TD3D8Bench {
    TD3D8Bench(int32_t W, int32_t H) : Screen(W, H)
    {
        EngineRef = TD3D8Engine::Create(Screen.Wnd, &Screen.State);
        Engine = static_cast<TD3D8Engine*>(EngineRef.Get());
        Renderer = std::make_unique<TSlideshow3DRenderer>(Engine, &Screen.State);
        Renderer->ShowPicture();
    }
    // Waits until the device has drawn everything asked of it, so that the
    // time of a frame is not hidden in the next one: reading one pixel of the
    // back buffer back waits for the frame.
    void Finish() const
    {
        IDirect3DDevice8* Device = Engine->Device.Get();
        TComRef<IDirect3DSurface8> Back;
        Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, Back.Receive());
        D3DSURFACE_DESC Desc = {};
        Back->GetDesc(&Desc);
        TComRef<IDirect3DSurface8> Copy;
        Device->CreateImageSurface(1, 1, Desc.Format, Copy.Receive());
        const RECT One = {0, 0, 1, 1};
        const POINT Origin = {0, 0};
        Device->CopyRects(Back.Get(), &One, 1, Copy.Get(), &Origin);
    }

    TBenchScreen Screen;
    TRef<TAbstractEngine> EngineRef;
    TD3D8Engine* Engine = nullptr;
    std::unique_ptr<TSlideshow3DRenderer> Renderer;
};

void ClearAndPresent(benchmark::State& S, int32_t W, int32_t H)
{
    TD3D8Bench B(W, H);
    IDirect3DDevice8* Device = B.Engine->Device.Get();
    for (auto _ : S) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        Device->BeginScene();
        Device->EndScene();
        Device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    B.Finish();
}

void BaseQuad(benchmark::State& S, int32_t W, int32_t H)
{
    TD3D8Bench B(W, H);
    for (auto _ : S)
        B.Engine->Present();
    B.Finish();
}

// The frame of a fade half way through: the base quad, then the old picture
// over it at half opacity, on a cleared frame.
void FadeStep(benchmark::State& S, int32_t W, int32_t H)
{
    TD3D8Bench B(W, H);
    struct THost : TSlideshowHost {
        void LoadFrame(TBitmap&) override {}
        void DrawEffectFrame3D() override { Effect->Draw3DFrame(); }
        TAbstractEffect* Effect = nullptr;
    } Host;
    const auto& Fade = TEffectCollection::DefaultTable()[4];
    std::unique_ptr<TAbstractEffect> Effect =
        TEffectCollection::CreateEffect(Fade, B.Engine, &B.Screen.State, B.Renderer.get());
    Effect->AllocQuads(6);
    Effect->SetDrawMode(TAbstractEffect::DrawFade);
    Host.Effect = Effect.get();
    B.Renderer->Slideshow = &Host;
    B.Renderer->EffectRunning = true;
    B.Renderer->PartProgress = 0.5f;
    B.Engine->ClearAlways = true;
    for (auto _ : S)
        B.Engine->Present();
    B.Finish();
    B.Renderer->EffectRunning = false;
}

void LockRectCopy(benchmark::State& S, int32_t W, int32_t H)
{
    TD3D8Bench B(W, H);
    IDirect3DTexture8* Texture =
        static_cast<TmyD3D8Texture*>(B.Renderer->TextureManager->GetTexture(0))->Texture.Get();
    const TBitmap& Picture = *B.Screen.Picture;
    for (auto _ : S) {
        D3DLOCKED_RECT Locked;
        Texture->LockRect(0, &Locked, nullptr, 0);
        for (int32_t Y = 0; Y < H; ++Y)
            std::memcpy(static_cast<uint8_t*>(Locked.pBits) + Y * Locked.Pitch, Picture.Row(Y),
                        static_cast<size_t>(W) * 4);
        Texture->UnlockRect(0);
        // The managed texture reaches the device when it is next drawn.
        B.Engine->SetTexture(0, B.Renderer->TextureManager->GetTexture(0));
        B.Engine->Present();
    }
    B.Finish();
}

void UploadFrame(benchmark::State& S, int32_t W, int32_t H)
{
    TD3D8Bench B(W, H);
    for (auto _ : S) {
        B.Renderer->TextureManager->UploadFrame(0);
        B.Engine->SetTexture(0, B.Renderer->TextureManager->GetTexture(0));
        B.Engine->Present();
    }
    B.Finish();
}

#define VANTOLUX_D3D8_BENCH(Name, Fn, W, H) \
    void Name(benchmark::State& S) { Fn(S, W, H); } \
    BENCHMARK(Name)->Unit(benchmark::kMicrosecond);

VANTOLUX_D3D8_BENCH(BM_Baseline_ClearPresent_640x480, ClearAndPresent, 640, 480)
VANTOLUX_D3D8_BENCH(BM_BaseQuad_640x480, BaseQuad, 640, 480)
VANTOLUX_D3D8_BENCH(BM_FadeStep_640x480, FadeStep, 640, 480)
VANTOLUX_D3D8_BENCH(BM_Baseline_ClearPresent_1920x1080, ClearAndPresent, 1920, 1080)
VANTOLUX_D3D8_BENCH(BM_BaseQuad_1920x1080, BaseQuad, 1920, 1080)
VANTOLUX_D3D8_BENCH(BM_FadeStep_1920x1080, FadeStep, 1920, 1080)
VANTOLUX_D3D8_BENCH(BM_Baseline_LockRectCopy_upload1920x1080, LockRectCopy, 1920, 1080)
VANTOLUX_D3D8_BENCH(BM_UploadFrame_upload1920x1080, UploadFrame, 1920, 1080)

}  // namespace

BENCHMARK_MAIN();
