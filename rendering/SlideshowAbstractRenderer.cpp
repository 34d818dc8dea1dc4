#include "rendering/SlideshowAbstractRenderer.h"

#include <algorithm>

#include "imaging/FitRules.h"
#include "model/GlobalState.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/EffectPreviewHooks.h"
#include "rendering/engines/AbstractEngine.h"
#include "services/Clock.h"
#include "services/Errors.h"
#include "services/Heartbeat.h"

namespace {
// Progress values within this open interval around RestartProgress restart
// the clock.
constexpr double RestartLow = -17305.0;
constexpr double RestartHigh = -17303.0;
// A fresh clock counts its last present a second back, so the first frame is due.
constexpr uint32_t FreshLastPresentAgeMs = 1000;
// A pacing call that has not presented for longer than this still sends the heartbeat.
constexpr int32_t HeartbeatMs = 500;
// Longest single sleep, so that a stop request ends a transition quickly.
constexpr int32_t SleepPieceMs = 200;
// The pause is polled this often.
constexpr uint32_t PausePollMs = 20;
// At most this much time in hand survives a change of the duration.
constexpr int32_t MaxSlackMs = 1000;

// A - B of two wrapping millisecond times, as a signed distance.
int32_t Since(uint32_t A, uint32_t B) { return static_cast<int32_t>(A - B); }
}  // namespace

TPacingServices DefaultPacingServices()
{
    TPacingServices S;
    S.Now = TimeMs;
    S.Sleep = SleepBeat;
    S.Ping = WatchPing;
    S.PreviewRunning = [] { return EffectPreviewHooks.Running && EffectPreviewHooks.Running(); };
    S.NewTransitionTime = [] {
        return EffectPreviewHooks.NewTransitionTime ? EffectPreviewHooks.NewTransitionTime() : 0;
    };
    return S;
}

TSlideshowAbstractRenderer::TSlideshowAbstractRenderer(TAbstractEngine* Engine, TState* Owner)
    : TRenderer(Engine, Owner), Time(DefaultPacingServices())
{
    Engine->Renderer = this;
    Slideshow = nullptr;
}

TSlideshowAbstractRenderer::~TSlideshowAbstractRenderer()
{
    if (Engine->Renderer == this)
        Engine->Renderer = nullptr;
}

bool TSlideshowAbstractRenderer::RequestNext() { myExcept("abstract RequestNext"); }

bool TSlideshowAbstractRenderer::RequestPrev() { myExcept("abstract RequestPrev"); }

int32_t TSlideshowAbstractRenderer::Convert() const { return Owner->Settings->Convert; }

void TSlideshowAbstractRenderer::ResetTimers()
{
    Start = Time.Now();
    LastPresent = Start - FreshLastPresentAgeMs;
    OnTime = false;
    PresentDue = false;
}

void TSlideshowAbstractRenderer::ResetTiming() { ResetTimers(); }

bool TSlideshowAbstractRenderer::Pace(double Progress, bool FrameMode, bool Force)
{
    if (Progress > RestartLow && Progress < RestartHigh) {
        Start = Time.Now();
        return true;
    }
    if (Time.Paced)
        Time.Paced(Progress);
    WaitWhilePaused(Progress);

    const int32_t Screen = Owner->Screen;
    const int32_t FrameMs = 1000 / Owner->MaxFrameRate;
    const uint32_t Now = Time.Now();
    int32_t Elapsed = Since(Now, Start);
    if (Progress == 1.0 || FrameMode || Force || (PresentDue && Since(Now, LastPresent) >= FrameMs)) {
        LastPresent = Time.Now();
        Present();
        Elapsed = Since(LastPresent, Start);
        PresentDue = false;
        Time.Ping(Screen);
    } else if (Since(Now, LastPresent) > HeartbeatMs) {
        Time.Ping(Screen);
    }

    int32_t Wait;
    if (FrameMode)
        Wait = FrameMs + Since(LastPresent, Time.Now());
    else
        Wait = RoundHalfEven(static_cast<double>(Convert()) * Progress - static_cast<double>(Elapsed));

    if (Wait > 0) {
        // The first call that finds time in hand after falling behind does not sleep.
        if (OnTime || FrameMode)
            SleepInPieces(Wait);
        OnTime = true;
        PresentDue = true;
        return true;
    }
    if (FrameMode)
        return true;
    OnTime = false;
    return false;
}

void TSlideshowAbstractRenderer::SleepInPieces(int32_t Ms)
{
    const int32_t Screen = Owner->Screen;
    if (Ms < SleepPieceMs) {
        Time.Sleep(static_cast<uint32_t>(Ms), Screen);
        return;
    }
    for (int32_t I = 0; I < Ms / SleepPieceMs; ++I) {
        if (Owner->Interrupt)
            break;
        Time.Sleep(SleepPieceMs, Screen);
    }
    Time.Sleep(static_cast<uint32_t>(Ms % SleepPieceMs), Screen);
}

void TSlideshowAbstractRenderer::WaitWhilePaused(double Progress)
{
    TGlobalState& Global = *Owner->GlobalState;
    if (!Global.Paused)
        return;
    if (Time.PreviewRunning()) {
        Global.SetPaused(false);
        RescaleEffectTime(Time.Now(), Start, Progress);
        return;
    }
    const uint32_t Now = Time.Now();
    const uint32_t SinceStart = Now - Start;
    const uint32_t SinceLastPresent = Now - LastPresent;
    do {
        Time.Sleep(PausePollMs, Owner->Screen);
    } while (!Owner->Interrupt && Global.Paused);
    const uint32_t Resumed = Time.Now();
    Start = Resumed - SinceStart;
    LastPresent = Resumed - SinceLastPresent;
}

void TSlideshowAbstractRenderer::RescaleEffectTime(uint32_t Now, uint32_t& TheStart, double Progress)
{
    const int32_t Ahead =
        RoundHalfEven(static_cast<double>(Convert()) * Progress - static_cast<double>(Since(Now, TheStart)));
    const int32_t Slack = std::clamp(Ahead, 0, MaxSlackMs);
    Owner->Settings->Convert = Time.NewTransitionTime();
    TheStart = Now - static_cast<uint32_t>(RoundHalfEven(static_cast<double>(Convert()) * Progress)) +
               static_cast<uint32_t>(Slack);
}
