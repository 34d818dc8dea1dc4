// The transition clock shared by the 2D and the 3D renderer. Effects call the
// pacing after each piece of work or each frame with their progress (0 to 1):
// frames are presented at most MaxFrameRate times a second, the transition is
// stretched by sleeping to last Convert milliseconds, a work-driven effect is
// told when it falls behind, the watchdog is kept informed, and the clock stands
// still while the show is paused.
#pragma once

#include <cstdint>
#include <functional>

#include "rendering/Renderer.h"

// The clock, the sleep and the heartbeat the pacing runs on, and the effect
// preview's two values; tests give their own.
struct TPacingServices {
    std::function<uint32_t()> Now;
    // Sleeps Ms milliseconds, then sends the heartbeat of Slot.
    std::function<void(uint32_t Ms, int32_t Slot)> Sleep;
    std::function<void(int32_t Slot)> Ping;
    std::function<bool()> PreviewRunning;
    std::function<int32_t()> NewTransitionTime;
    // Told every progress the pacing is called with (the restart aside); may
    // be empty.
    std::function<void(double Progress)> Paced;
};

// The millisecond clock, SleepBeat, WatchPing and the effect preview's hooks.
TPacingServices DefaultPacingServices();

class TSlideshowAbstractRenderer : public TRenderer {
public:
    // Effects pass this progress to restart the clock after their own set-up.
    static constexpr double RestartProgress = -17304.0;

    // Pace(Progress, false, false): a work-driven 2D step; false when behind.
    bool Step(double Progress) { return Pace(Progress, false, false); }
    bool StepForced(bool Force, double Progress) { return Pace(Progress, false, Force); }
    // Pace(Progress, true, false): a time-driven frame; always true.
    bool StepFrame(double Progress) { return Pace(Progress, true, false); }
    bool Pace(double Progress, bool FrameMode, bool Force);

    // The start of a transition.
    virtual void ResetTiming();
    void ResetTimers();
    // Holds the clock while the run is paused (Interrupt ends the wait); in the
    // dialog's effect preview a pause instead hands over a new duration.
    void WaitWhilePaused(double Progress);
    // Keeps the progress reached and runs the rest at the new duration
    // NewTransitionTime, keeping up to a second it was ahead.
    void RescaleEffectTime(uint32_t Now, uint32_t& TheStart, double Progress);

    virtual void ShowPicture() = 0;

    // Only the slideshow driver has a show loop.
    void Run() override {}
    // Requests go to the slideshow driver, never to the active renderer.
    bool RequestNext() override;
    bool RequestPrev() override;

    void SetPacingServices(TPacingServices Services) { Time = std::move(Services); }

    uint32_t Start = 0;        // millisecond time at which the transition began
    uint32_t LastPresent = 0;  // millisecond time of the last presented frame
    bool PresentDue = false;   // a frame may be presented at the next pacing call
    bool OnTime = false;       // the last pacing call was on or ahead of schedule

protected:
    // Becomes the engine's renderer.
    TSlideshowAbstractRenderer(TAbstractEngine* Engine, TState* Owner);
    // Unlinks itself from the engine.
    ~TSlideshowAbstractRenderer() override;

    // Ms in pieces of at most 200 ms, each with the screen's heartbeat, ending
    // early once the screen is told to stop.
    void SleepInPieces(int32_t Ms);
    int32_t Convert() const;

    TPacingServices Time;
};
