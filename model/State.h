// The state of one screen of a show: its show slot and monitor, its rectangle,
// its stop request, the settings it runs with, its bitmaps and its frame
// managers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "model/FrameManager.h"
#include "model/GlobalFrameManager.h"

// Where a screen's stop request is mirrored: the abort flag of a loader slot.
// Tests replace it to replay a race between two threads.
using TSlotAbortSetter = void (*)(int32_t Slot, int32_t Value);
extern TSlotAbortSetter StateSlotAbortSetter;

class TBitmap;
class TGlobalState;
class TPicList;
class TSettings;

class TState {
public:
    static constexpr int32_t DefaultMaxFrameRate = 100;

    // Neither may be null: "null_gstate", "null_settings".
    TState(TGlobalState* GlobalState, TSettings* Settings);
    // Frees the frame managers and clears the abort flag of the screen's loader
    // slot. A state that still holds the run's lock is a programming error: it
    // is logged, and the lock is left when this thread holds it.
    ~TState();
    TState(const TState&) = delete;
    TState& operator=(const TState&) = delete;

    // Enters the run's lock; "section lock" when this state holds it already.
    void Lock();
    // Leaves it; "notinsection" when this state does not hold it.
    void Unlock();

    // The screen's show slot, which is also its loader slot; the slot's abort
    // flag takes the state's stop request at once.
    void SetScreen(int32_t Index);
    // The stop request, mirrored into the abort flag of the screen's loader slot
    // so that a decoder or the resampler working for the screen stops early.
    void SetInterrupt(bool Value);
    void SetMonitor(int32_t Value) { Monitor = Value; }
    void SetLeft(int32_t Value) { Left = Value; }
    void SetTop(int32_t Value) { Top = Value; }
    void SetWidth(int32_t Value) { Width = Value; }
    void SetHeight(int32_t Value) { Height = Value; }

    // The settings' picture list; null without settings.
    TPicList* GetPicList() const;
    // Copies the screen's picture fitting options into a bitmap before pictures
    // are loaded into it.
    void ApplyLoaderOptions(TBitmap& Bitmap) const;

    // GlobalFrameManager := a picture order of the state's own, freed with it.
    void SetOwnGlobalFrameManager(std::unique_ptr<TGlobalFrameManager> Manager);

    int32_t Screen = 0;                  // 0 to 10
    int32_t Monitor = 0;
    std::atomic<bool> Interrupt{false};  // the screen's stop request
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::atomic<bool> InSection{false};  // this state holds the run's lock
    TGlobalState* GlobalState;           // not owned
    TSettings* Settings;                 // not owned
    std::atomic<bool> Started{false};    // the screen's engine and renderer exist
    int32_t MaxFrameRate = DefaultMaxFrameRate;
    std::atomic<bool> CaptureRequested{false};  // copy the frame on screen into LastFrame
    TBitmap* LastFrame = nullptr;        // not owned
    TBitmap* Picture = nullptr;          // the next frame; not owned
    std::unique_ptr<TMoveFrameManager> FrameManager;
    // The picture order FrameManager draws from: the run's shared one (not
    // owned) or one of the state's own.
    TGlobalFrameManager* GlobalFrameManager = nullptr;

private:
    std::unique_ptr<TGlobalFrameManager> OwnGlobalFrameManager;
    // The thread that holds the run's lock through this state.
    std::atomic<uint32_t> LockThread{0};
};
