// The picture order of a whole show: which picture comes next, how many
// pictures a frame holds, where the show starts, the frame sets that let all
// screens change at once, and the picture remembered as "Prev".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ListChanges.h"
#include "model/ScreenFrame.h"
#include "model/StringSettingsStore.h"
#include "services/Platform.h"

class TAbstractFrameManager;
class TPicList;

// The pictures-per-screen settings the order keeps its own copy of (here with
// the settings' defaults, which the settings take from here).
struct TFrameLayout {
    static constexpr int32_t RandomScreensSize = 5;

    int32_t Screens = 0;  // 1, 4, 9, 16 or 25; 0 = from RandomScreens each frame
    uint8_t RandomScreens[RandomScreensSize] = {1, 4, 9, 16, 25};  // the layouts to choose from
    int32_t RandomScreensLast = RandomScreensSize - 1;  // index of the last valid RandomScreens byte
    bool Random1often = true;                           // the first layout comes more often
};

class TAbstractGlobalFrameManager {
public:
    // Display orders.
    static constexpr int32_t Sequential = 1;
    static constexpr int32_t Random = 2;
    static constexpr int32_t Reverse = 4;
    static constexpr int32_t MaxScreens = 11;

    virtual ~TAbstractGlobalFrameManager() = default;
    TAbstractGlobalFrameManager(const TAbstractGlobalFrameManager&) = delete;
    TAbstractGlobalFrameManager& operator=(const TAbstractGlobalFrameManager&) = delete;

    // Renumbers what the order holds after pictures have been removed
    // (ListChanges holds the map).
    virtual void ApplyListChanges() = 0;
    virtual void CheckRandomList() = 0;
    virtual void GetFrame(int32_t Screen, TScreenFrame& Frame) = 0;
    // The screen keeps its picture one more step: its frame of the current set
    // goes back to be shown later.
    virtual void PutBack(int32_t Screen) = 0;

    // Called by every per-screen manager when it is created, from its thread.
    void RegisterScreen(TAbstractFrameManager* Manager);
    void Start(const TPicList& PicList, bool StartFromRandom, bool StartFromPrevious);
    // The next picture of the order; at least one picture must exist.
    int32_t NextIndex();
    int32_t NextIndexLocked();
    // A screen has shown a frame whose last picture is Index.
    void SetPrev(int32_t Screen, int32_t Index, const TPicList& PicList);
    // Writes "Prev" when there is a picture to remember.
    void SavePrev();
    // Gives the order its recorder of removed pictures.
    void CreateListChanges(TPicList& PicList);
    // Applies the recorded removals to the order, every screen's manager and
    // the picture list. The show synchroniser runs it while every screen waits.
    void ApplyListChangesToManagers();
    // The manager's lock, entered only when the show has several screens.
    void Lock();
    void Unlock();

    int32_t NumScreens;
    int32_t PictureCount;
    int32_t DisplayOrder;
    int32_t Current = -1;   // the picture given out last
    int32_t Prev = -1;      // the picture to remember as "Prev"
    std::string PrevName;
    int32_t RandCount = 0;
    int32_t RandPos = -1;   // the last pick of the pass; -1 = a pass starts
    std::vector<int32_t> RandList;
    bool Synchronized = false;
    TStringSettingsStore* Saver;
    TAbstractFrameManager* ScreenManagers[MaxScreens] = {};
    int32_t LastScreenManager = -1;
    std::unique_ptr<TListChanges> ListChanges;
    // Set when the show runs from the settings dialog: told of every removal.
    std::function<void(TListChanges&)> RemapCallback;

protected:
    TAbstractGlobalFrameManager(TStringSettingsStore* Saver, int32_t NumScreens, int32_t PictureCount, int32_t Order);
    void InitRandomList();
    int32_t NextRandomIndex();
    void RemapRandomList();
    void ShrinkRandomList(int32_t Dropped);

    PlatformLock Section;
};

class TGlobalFrameManager : public TAbstractGlobalFrameManager {
public:
    // The put-back queue holds one frame per screen of the largest show.
    static constexpr int32_t PutBackCapacity = MaxScreens;

    TGlobalFrameManager(TStringSettingsStore* Saver, int32_t NumScreens, int32_t PictureCount, int32_t Order,
                        const TFrameLayout& Layout);

    void ApplyListChanges() override;
    void CheckRandomList() override;
    void GetFrame(int32_t Screen, TScreenFrame& Frame) override;
    void PutBack(int32_t Screen) override;

    // Pictures per screen for a new frame.
    int32_t ChooseLayout();
    // A new frame of the order; the caller holds the lock.
    void MakeFrame(TScreenFrame& Frame);

    struct TFrameSetEntry {
        TScreenFrame Frame;
        std::atomic<bool> Used{true};
    };

    TFrameLayout Layout;
    TFrameSetEntry FrameSet[MaxScreens];
    std::atomic<bool> SetValid{true};
    TScreenFrame PutBackQueue[PutBackCapacity];
    int32_t LastPutBack = -1;

private:
    bool AllFramesUsed() const;
    void BuildFrameSet();
    void TakeSyncFrame(int32_t Screen, TScreenFrame& Frame);
};

// 1 when A's first picture index is greater than B's, -1 when smaller, 0 when equal.
int CompareFrames(const TScreenFrame& A, const TScreenFrame& B);
