// The rig every effect test runs on: a screen whose back buffer holds exactly
// W x H pixels (a write outside it is a heap overflow), the old picture
// hash(x, y) on it and its complement as the new picture, the real 2D renderer
// over it with a pacing stub (the fourth byte of every pixel is 0), and a 3D engine with lockable textures.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/effects/AbstractEffect.h"
#include "rendering/effects/EffectCollection.h"
#include "rendering/effects/EffectOwner.h"
#include "rendering/engines/TextureManager.h"
#include "tests/rendering/RenderingTestSupport.h"
#include "tests/rendering/effects/RasterEngine.h"

// Pixels are blue, green, red and a fourth byte of 0.
constexpr uint32_t ColorBytes = 0x00FFFFFF;

inline uint32_t OldPixel(int32_t X, int32_t Y)
{
    uint32_t H = static_cast<uint32_t>(X) * 0x9E3779B1u ^ static_cast<uint32_t>(Y) * 0x85EBCA77u;
    H ^= H >> 15;
    H *= 0xC2B2AE3Du;
    return (H ^ (H >> 13)) & ColorBytes;
}
inline uint32_t NewPixel(int32_t X, int32_t Y) { return ~OldPixel(X, Y) & ColorBytes; }

// The index of "Fade" in the collection.
constexpr int32_t FadeIndex = 4;

// The collection's effect of index Index for a screen, made as the collection makes it.
inline std::unique_ptr<TAbstractEffect> CollectionEffect(int32_t Index, TAbstractEngine* Engine, TState* State,
                                                         TSlideshowAbstractRenderer* Renderer)
{
    return TEffectCollection::CreateEffect(TEffectCollection::DefaultTable()[static_cast<size_t>(Index)], Engine,
                                           State, Renderer);
}

// What a pacing stub answers: always on time, always behind, or a script.
enum class TPacing { OnTime, Behind, Scripted };

inline const char* PacingName(TPacing P)
{
    return P == TPacing::OnTime ? "OnTime" : P == TPacing::Behind ? "Behind" : "Scripted";
}

// Stands in for the renderer's pacing: records every progress value and answers
// from its clock. OnStep runs before the answer (the surface is then what the
// step reported).
struct TPacingStub {
    explicit TPacingStub(TPacing Mode) : Mode(Mode) {}

    bool operator()(double Progress)
    {
        if (Calls++ == 0 && BeforeFirst)
            BeforeFirst(Progress);
        if (Progress == TSlideshowAbstractRenderer::RestartProgress) {
            ++Restarts;
            return true;
        }
        Progress_.push_back(Progress);
        if (OnStep)
            OnStep(Progress);
        switch (Mode) {
        case TPacing::OnTime:
            return true;
        case TPacing::Behind:
            return false;
        case TPacing::Scripted:
            // Falls behind for two steps out of five.
            return Progress_.size() % 5 < 3;
        }
        return true;
    }
    size_t Steps() const { return Progress_.size(); }

    TPacing Mode;
    std::vector<double> Progress_;
    int32_t Restarts = 0;
    std::function<void(double)> OnStep;
    // Runs at the first pacing call of any kind.
    std::function<void(double Progress)> BeforeFirst;
    int32_t Calls = 0;
};

// A screen on a 2D engine whose back buffer is exactly W x H pixels.
struct TRig2D : TEffectOwner {
    TRig2D(int32_t W, int32_t H) : Screen(W, H), Engine(Screen.State.get(), W * 4), W(W), H(H)
    {
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X) {
                SetSurface(X, Y, OldPixel(X, Y));
                Screen.Pixels[static_cast<size_t>(Y) * W + X] = NewPixel(X, Y);
            }
        Renderer = std::make_unique<TSlideshow2DRenderer>(&Engine, Screen.State.get());
        Renderer->SetPacingServices(Clock.Services());
    }

    uint32_t Surface(int32_t X, int32_t Y) const { return Engine.Pixel(X, Y); }
    void SetSurface(int32_t X, int32_t Y, uint32_t P)
    {
        std::memcpy(Engine.Buffer.data() + (static_cast<size_t>(Y) * W + X) * 4, &P, 4);
    }
    // The first pixel where the surface differs from Expected(x, y); "" when none.
    std::string Mismatch(const std::function<uint32_t(int32_t, int32_t)>& Expected) const
    {
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                if (Surface(X, Y) != Expected(X, Y))
                    return std::to_string(X) + "," + std::to_string(Y);
        return "";
    }
    std::string NotOld() const { return Mismatch(OldPixel); }
    std::string NotNew() const { return Mismatch(NewPixel); }

    TAbstractEngine* GetEngine() override { return &Engine; }
    TSlideshowAbstractRenderer* GetActiveRenderer() override { return Renderer.get(); }
    bool GetNoTransition() override { return false; }
    bool GetRequestActive() override { return false; }

    TScreen Screen;
    TFakeClock Clock;
    TFake2DEngine Engine;
    int32_t W, H;
    std::unique_ptr<TSlideshow2DRenderer> Renderer;
};

// A screen on a 3D engine that draws into memory: the real 3D renderer on a
// fake clock, and a driver that hands every frame to the running effect. The
// screen and texture position 1 show the old picture, the picture bitmap
// holds the new one; Progress records every paced progress.
struct TRig3D : TEffectOwner, TSlideshowHost {
    TRig3D(int32_t W, int32_t H, int32_t Convert = 300) : Screen(W, H), Engine(Screen.State.get(), &Clock)
    {
        Engine.FrameCost = 10;
        Screen.Settings->Convert = Convert;
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                Screen.Pixels[static_cast<size_t>(Y) * W + X] = NewPixel(X, Y);
        Renderer = std::make_unique<TSlideshow3DRenderer>(&Engine, Screen.State.get());
        TPacingServices Services = Clock.Services();
        Services.Paced = [this](double P) {
            Progress.push_back(P);
            if (OnPaced)
                OnPaced(P);
        };
        Renderer->SetPacingServices(Services);
        Renderer->Slideshow = this;
        TAbstractTexture* Current = Renderer->TextureManager->GetTexture(1);
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X) {
                Engine.SetTexel(Current, X, Y, OldPixel(X, Y));
                Engine.Screen[static_cast<size_t>(Y) * W + X] = OldPixel(X, Y);
            }
        // The screen already shows the old picture: no clearing first.
        Engine.ClearOnce = false;
    }

    void LoadFrame(TBitmap&) override {}
    void DrawEffectFrame3D() override
    {
        if (Effect)
            Effect->Draw3DFrame();
    }
    TAbstractEngine* GetEngine() override { return &Engine; }
    TSlideshowAbstractRenderer* GetActiveRenderer() override { return Renderer.get(); }
    bool GetNoTransition() override { return false; }
    bool GetRequestActive() override { return false; }
    // The texel of texture position Position at (X, Y).
    uint32_t Texel(int32_t Position, int32_t X, int32_t Y)
    {
        return Engine.Texel(Renderer->TextureManager->GetTexture(Position), X, Y);
    }

    TScreen Screen;
    TFakeClock Clock;
    TRaster3DEngine Engine;
    std::unique_ptr<TSlideshow3DRenderer> Renderer;
    TAbstractEffect* Effect = nullptr;
    std::vector<double> Progress;
    std::function<void(double)> OnPaced;
};
