// A 1920 x 1080 screen for the effect benchmarks: the real 2D renderer over a
// back buffer in memory, the old picture on it, the new one in the picture
// bitmap, and every drawn pair of the effect collection.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/effects/EffectCollection.h"
#include "rendering/engines/Abstract2DEngine.h"

constexpr int32_t BenchWidth = 1920;
constexpr int32_t BenchHeight = 1080;
constexpr size_t BenchPixels = static_cast<size_t>(BenchWidth) * BenchHeight;

// A 2D engine whose back buffer is memory; it counts its presents.
class TMemory2DEngine : public TAbstract2DEngine {
public:
    explicit TMemory2DEngine(TState* Owner) : TAbstract2DEngine(nullptr, Owner), Buffer(BenchPixels) {}
    bool LockBackBuffer(void*& Bits, int32_t& Pitch) override
    {
        Bits = Buffer.data();
        Pitch = BenchWidth * 4;
        return true;
    }
    bool UnlockBackBuffer(void*) override { return true; }
    void Present() override { ++Presents; }
    void PrepareSurface() override {}

    std::vector<uint32_t> Buffer;
    int64_t Presents = 0;
};

struct TBenchPair {
    int32_t Effect;
    int32_t Sub;
    std::string Name;
};

struct TEffectBenchScreen {
    TEffectBenchScreen()
        : GlobalSettings(CreateSettings<TGlobalSettings>()),
          Settings(CreateSettings<TSettings>(GlobalSettings.get())),
          State(&Global, Settings.get()),
          Pixels(BenchPixels),
          Old(BenchPixels),
          New(BenchPixels)
    {
        for (size_t I = 0; I < BenchPixels; ++I) {
            New[I] = static_cast<uint32_t>(I * 2654435761u) & 0x00FFFFFF;
            Old[I] = ~New[I] & 0x00FFFFFF;
        }
        Picture = TBitmap::CreateForBits(BenchWidth, BenchHeight, Pixels.data());
        State.Width = BenchWidth;
        State.Height = BenchHeight;
        State.Picture = Picture.get();
        Engine = std::make_unique<TMemory2DEngine>(&State);
        Renderer = std::make_unique<TSlideshow2DRenderer>(Engine.get(), &State);
    }

    // The old picture on screen and the new one in the picture bitmap.
    void Reset()
    {
        std::memcpy(Engine->Buffer.data(), Old.data(), BenchPixels * 4);
        std::memcpy(Pixels.data(), New.data(), BenchPixels * 4);
    }
    // The pair's effect, prepared as the show loop prepares it.
    std::unique_ptr<TAbstractEffect> Effect(const TBenchPair& P)
    {
        auto E = TEffectCollection::CreateEffect(TEffectCollection::DefaultTable()[static_cast<size_t>(P.Effect)],
                                                 Engine.get(), &State, Renderer.get());
        if (E->NeedsPrepare(P.Sub))
            E->Prepare(P.Sub);
        E->SetSubEffect(P.Sub);
        return E;
    }
    static std::vector<TBenchPair> DrawnPairs()
    {
        std::vector<TBenchPair> Pairs;
        for (int32_t I = 0; I < TEffectCollection::EffectSlots; ++I) {
            const auto& Row = TEffectCollection::DefaultTable()[static_cast<size_t>(I)];
            if (!Row.Factory)
                continue;
            for (int32_t J = 0; Row.Names.SubNames[J]; ++J)
                Pairs.push_back({I, J, std::string(Row.Names.Name) + "/" + Row.Names.SubNames[J]});
        }
        return Pairs;
    }

    std::unique_ptr<TGlobalSettings> GlobalSettings;
    std::unique_ptr<TSettings> Settings;
    TGlobalState Global;
    TState State;
    std::vector<uint32_t> Pixels, Old, New;
    std::unique_ptr<TBitmap> Picture;
    std::unique_ptr<TMemory2DEngine> Engine;
    std::unique_ptr<TSlideshow2DRenderer> Renderer;
};
