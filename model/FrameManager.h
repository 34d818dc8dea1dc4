// The per-screen frame managers: they hand the frame loader the pictures of a
// screen's next frame one index at a time, take new frames from the show's
// picture order, and keep the history of the last 101 frames for stepping back.
#pragma once

#include <cstdint>

#include "model/ScreenFrame.h"

class TAbstractGlobalFrameManager;
class TListChanges;
class TPicList;

class TAbstractFrameManager {
public:
    // Registers itself with GlobalManager, which must exist ("noframe").
    TAbstractFrameManager(TAbstractGlobalFrameManager* GlobalManager, int32_t Screen);
    virtual ~TAbstractFrameManager() = default;
    TAbstractFrameManager(const TAbstractFrameManager&) = delete;
    TAbstractFrameManager& operator=(const TAbstractFrameManager&) = delete;

    // Renumbers what the manager holds after pictures were removed; runs while
    // the screen's thread waits.
    virtual void ApplyListChanges(const TListChanges& Changes);
    // The picture count of the frame to load, taking a new frame when the last
    // one is fully delivered.
    virtual int32_t BeginFrame() = 0;
    virtual int32_t NextPicture() = 0;
    // The picture just delivered failed to load: its replacement.
    virtual int32_t ReplacePicture() = 0;
    bool GoBackBy(int32_t Steps) { return GoBack(Steps, false); }
    virtual bool GoBack(int32_t Steps, bool Preloaded);
    bool GoBackOne() { return GoBackBy(1); }
    virtual bool CanMove(int32_t Delta);
    // The frame has been shown: it becomes the run's previous picture.
    virtual void RecordPrev(const TPicList& PicList);
    // The frame counts as fully delivered.
    void SkipRest();
    // The screen shows its current frame one more step instead of a new one.
    virtual void RepeatFrame() = 0;
    // Whether RepeatFrame has a frame to repeat.
    virtual bool CanRepeatFrame() const { return true; }
    // Whether the frame comes from the history, whose pictures ReplacePicture
    // gives back unchanged.
    virtual bool ReplaysHistory() const { return false; }

    TAbstractGlobalFrameManager* GlobalManager;
    int32_t Screen;
    TScreenFrame Frame;
    int32_t Pos = 0;  // the picture of Frame delivered last; -1 = none yet
};

// The manager without history.
class TFrameManager : public TAbstractFrameManager {
public:
    TFrameManager(TAbstractGlobalFrameManager* GlobalManager, int32_t Screen);

    void ApplyListChanges(const TListChanges& Changes) override;
    int32_t BeginFrame() override;
    int32_t NextPicture() override;
    int32_t ReplacePicture() override;
    void RepeatFrame() override;

protected:
    virtual void NewFrame();
};

// The manager every screen uses: with the ring of the frames shown.
class TMoveFrameManager : public TFrameManager {
public:
    static constexpr int32_t RingSize = 101;

    TMoveFrameManager(TAbstractGlobalFrameManager* GlobalManager, int32_t Screen);

    void ApplyListChanges(const TListChanges& Changes) override;
    int32_t ReplacePicture() override;
    bool GoBack(int32_t Steps, bool Preloaded) override;
    bool CanMove(int32_t Delta) override;
    void RecordPrev(const TPicList& PicList) override;
    void RepeatFrame() override;
    bool CanRepeatFrame() const override;
    bool ReplaysHistory() const override { return Browsing; }

    TScreenFrame Ring[RingSize];
    int32_t Cur = -1;          // the entry being shown or delivered; -1 = none
    int32_t Newest = -1;       // the entry recorded last; -1 = none
    int32_t LastRecorded = 0;  // Cur when the last frame was shown completely
    bool Wrapped = false;      // every entry holds a frame
    bool Browsing = false;     // the screen replays the history

protected:
    void NewFrame() override;

private:
    // The entry Steps before From, and whether it holds an older frame.
    bool StepTarget(int32_t From, int32_t Steps, int32_t& Target) const;
    bool StepBack(int32_t Steps);
    bool CanStepBack(int32_t Steps) const;
    void AdvanceNewest();
    void ReplayNext();
};
