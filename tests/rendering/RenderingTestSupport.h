// Fakes for the rendering tests: a screen with its settings and picture, a
// clock that moves only when someone sleeps or works, and 2D and 3D engines
// that record what is asked of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imaging/Bitmap.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/IRenderer.h"
#include "rendering/SlideshowAbstractRenderer.h"
#include "rendering/SlideshowHost.h"
#include "rendering/engines/Abstract2DEngine.h"
#include "rendering/engines/AbstractTexture.h"
#include "rendering/engines/EngineStates.h"
#include "rendering/engines/TexturedVertex.h"
#include "services/Errors.h"
#include "tests/support/ErrorOf.h"

// One screen of a show: run state, settings, the screen's state and its
// picture bitmap (a wrapper over memory the fixture owns).
struct TScreen {
    TScreen(int32_t Width, int32_t Height)
        : GlobalSettings(CreateSettings<TGlobalSettings>()),
          Settings(CreateSettings<TSettings>(GlobalSettings.get())),
          State(std::make_unique<TState>(&Global, Settings.get())),
          Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height)),
          Picture(TBitmap::CreateForBits(Width, Height, Pixels.data()))
    {
        State->Width = Width;
        State->Height = Height;
        State->Picture = Picture.get();
    }

    std::unique_ptr<TGlobalSettings> GlobalSettings;
    std::unique_ptr<TSettings> Settings;
    TGlobalState Global;
    std::unique_ptr<TState> State;
    std::vector<uint32_t> Pixels;
    std::unique_ptr<TBitmap> Picture;
};

// Moves only when the code under test sleeps, or when the test says that work
// took time.
struct TFakeClock {
    explicit TFakeClock(uint32_t Start = 1000) : Now(Start) {}

    TPacingServices Services()
    {
        TPacingServices S;
        S.Now = [this] { return Now; };
        S.Sleep = [this](uint32_t Ms, int32_t Slot) {
            Sleeps.emplace_back(Ms, Slot);
            Now += Ms;
            if (OnSleep)
                OnSleep();
        };
        S.Ping = [this](int32_t) { ++Pings; };
        S.PreviewRunning = [this] { return PreviewRunning; };
        S.NewTransitionTime = [this] { return NewTransitionTime; };
        return S;
    }

    uint32_t Now;
    std::vector<std::pair<uint32_t, int32_t>> Sleeps;
    int32_t Pings = 0;  // heartbeats other than those that end a sleep
    std::function<void()> OnSleep;
    bool PreviewRunning = false;
    int32_t NewTransitionTime = 0;
};

struct TFakeTexture : TAbstractTexture {
    TFakeTexture(int32_t Id, int32_t W, int32_t H, int32_t L) : Id(Id), Width(W), Height(H), Levels(L) {}
    int32_t Id, Width, Height, Levels;
};

inline std::string TextureName(const TAbstractTexture* T)
{
    return T ? "T" + std::to_string(static_cast<const TFakeTexture*>(T)->Id) : "none";
}

// How many vertices one primitive of a list of Type takes.
inline uint32_t VerticesPerPrimitive(uint32_t Type)
{
    return Type == EngineState::PointList ? 1 : Type == EngineState::LineList ? 2 : 3;
}

// A 3D engine that records every call; Present draws the renderer's scene as
// the Direct3D engine does. FrameCost: clock milliseconds one present takes.
class TFake3DEngine : public TAbstract3DEngine {
public:
    TFake3DEngine(TState* Owner, TFakeClock* Clock = nullptr) : TAbstract3DEngine(nullptr, Owner), Clock(Clock) {}

    void SetTexture(uint32_t Stage, TAbstractTexture* T) override
    {
        Calls.push_back("SetTexture " + std::to_string(Stage) + " " + TextureName(T));
    }
    TAbstractTexture* CreateTexture(int32_t W, int32_t H, int32_t L) override
    {
        if (FailCreateAfter >= 0 && Created >= FailCreateAfter)
            myExcept("no texture");
        ++Created;
        return new TFakeTexture(Created, W, H, L);
    }
    TAbstractTexture* CreateAlphaTexture(int32_t W, int32_t H, int32_t L) override { return CreateTexture(W, H, L); }
    void FreeTexture(TAbstractTexture*& T) override
    {
        Freed.push_back(static_cast<TFakeTexture*>(T)->Id);
        delete T;
        T = nullptr;
    }
    void Present() override
    {
        PresentTimes.push_back(Clock ? Clock->Now : 0);
        if (Renderer)
            Renderer->DrawScene();
        if (Clock)
            Clock->Now += FrameCost;
    }
    void UploadBitmap(const TBitmap& B, TAbstractTexture* T) override
    {
        Calls.push_back("Upload " + std::to_string(B.Width) + "x" + std::to_string(B.Height) + " " + TextureName(T));
        Uploaded.push_back(&B);
    }
    void SetTextureStageState(uint32_t Stage, uint32_t Type, uint32_t Value) override
    {
        Calls.push_back("TSS " + std::to_string(Stage) + " " + std::to_string(Type) + " " + std::to_string(Value));
    }
    void SetSamplerState(uint32_t Stage, uint32_t Type, uint32_t Value) override
    {
        Calls.push_back("Sampler " + std::to_string(Stage) + " " + std::to_string(Type) + " " + std::to_string(Value));
    }
    void SetVertexShader(uint32_t Format) override { Calls.push_back("VS " + std::to_string(Format)); }
    void DrawPrimitiveUP(uint32_t Type, uint32_t Count, const void* V, uint32_t Stride) override
    {
        Calls.push_back("Draw " + std::to_string(Type) + " " + std::to_string(Count) + " " + std::to_string(Stride));
        const auto* First = static_cast<const TTexturedVertex*>(V);
        Drawn.emplace_back(First, First + VerticesPerPrimitive(Type) * Count);
    }
    void SetRenderState(uint32_t State, uint32_t Value) override
    {
        Calls.push_back("RS " + std::to_string(State) + " " + std::to_string(Value));
    }
    bool LockTexture(TAbstractTexture*, uint32_t, void*&, int32_t&, const TTextureRect*, uint32_t) override
    {
        return false;
    }
    bool UnlockTexture(TAbstractTexture*, uint32_t) override { return false; }

    TFakeClock* Clock;
    uint32_t FrameCost = 0;
    int32_t FailCreateAfter = -1;  // textures made before CreateTexture raises
    int32_t Created = 0;
    std::vector<int32_t> Freed;
    std::vector<std::string> Calls;
    std::vector<std::vector<TTexturedVertex>> Drawn;
    std::vector<const TBitmap*> Uploaded;
    std::vector<uint32_t> PresentTimes;
};

// A 2D engine whose back buffer is plain memory with a pitch of its choice.
class TFake2DEngine : public TAbstract2DEngine {
public:
    TFake2DEngine(TState* Owner, int32_t Pitch)
        : TAbstract2DEngine(nullptr, Owner), Pitch(Pitch), Buffer(static_cast<size_t>(Pitch) * Height)
    {
    }

    bool LockBackBuffer(void*& Bits, int32_t& ThePitch) override
    {
        Calls.push_back("lock");
        if (!LockWorks)
            return false;
        Bits = NullBits ? nullptr : Buffer.data() + Offset;
        ThePitch = Pitch;
        return true;
    }
    bool UnlockBackBuffer(void*) override
    {
        Calls.push_back("unlock");
        return UnlockWorks;
    }
    void Present() override { Calls.push_back("present"); }
    void PrepareSurface() override { Calls.push_back("prepare"); }

    uint32_t Pixel(int32_t X, int32_t Y) const
    {
        uint32_t P;
        std::memcpy(&P, Buffer.data() + static_cast<size_t>(Y) * Pitch + static_cast<size_t>(X) * 4, 4);
        return P;
    }

    int32_t Pitch;
    std::vector<uint8_t> Buffer;
    size_t Offset = 0;  // moves the surface address
    bool LockWorks = true;
    bool UnlockWorks = true;
    bool NullBits = false;
    std::vector<std::string> Calls;
};

// The slideshow driver as the active renderers see it.
struct TFakeHost : TSlideshowHost {
    void LoadFrame(TBitmap& Picture) override
    {
        ++Loads;
        for (int32_t Y = 0; Y < Picture.Height; ++Y)
            for (int32_t X = 0; X < Picture.Width; ++X)
                Picture.Row(Y)[X] = FrameColor;
    }
    void DrawEffectFrame3D() override
    {
        ++EffectFrames;
        if (Calls)
            Calls->push_back("effect frame");
    }

    uint32_t FrameColor = 0x00123456;
    int32_t Loads = 0;
    int32_t EffectFrames = 0;
    std::vector<std::string>* Calls = nullptr;
};
