/*
 * Decides which picture comes next and groups pictures into frames for the screens. Start sets the
 * position and NextIndex advances it in the display order; GetFrame then makes a frame on the spot
 * or, with synchronised screens, hands out the screen's share of a set built for all of them
 * together. Frames a screen passed over wait in a put-back queue that later sets use first.
 * SetPrev and SavePrev remember the last shown picture for a later run. After removals,
 * ApplyListChangesToManagers renumbers the order, the queue and the screens' own frames together.
 */
#include "model/GlobalFrameManager.h"

#include <algorithm>
#include <new>

#include "model/FrameManager.h"
#include "model/NameOrder.h"
#include "model/PicList.h"
#include "services/Clock.h"
#include "services/Errors.h"
#include "services/ValueFunctions.h"

namespace {
const char* const PrevValueName = "Prev";
const char PrevSeparator = '?';
// The random order keeps the last shown pictures out of the first picks of a
// pass: at most this many, else the last third of the list.
constexpr int32_t RandomWindow = 20;
// Share of removals after which the random order checks itself.
constexpr double CheckRandomShare = 0.98;
// Share of frames that take the first layout when Random1often is set, in tenths.
constexpr double FirstLayoutTenths = 8;

bool IsLayout(int32_t V) { return V == 1 || V == 4 || V == 9 || V == 16 || V == 25; }

// Holds the manager's lock for a scope (entered only with several screens).
class TManagerLock {
public:
    explicit TManagerLock(TAbstractGlobalFrameManager& M) : Manager(M) { Manager.Lock(); }
    ~TManagerLock() { Manager.Unlock(); }
    TManagerLock(const TManagerLock&) = delete;
    TManagerLock& operator=(const TManagerLock&) = delete;

private:
    TAbstractGlobalFrameManager& Manager;
};
}  // namespace

// Compares the first picture alone, so frames that share it count as equal whatever follows.
// PutBack keeps its queue in this order.
int CompareFrames(const TScreenFrame& A, const TScreenFrame& B)
{
    if (A.Pictures[0] > B.Pictures[0])
        return 1;
    return A.Pictures[0] < B.Pictures[0] ? -1 : 0;
}

TAbstractGlobalFrameManager::TAbstractGlobalFrameManager(TStringSettingsStore* TheSaver, int32_t Screens,
                                                         int32_t Pictures, int32_t Order)
    : NumScreens(Screens), PictureCount(Pictures), DisplayOrder(Order), Saver(TheSaver)
{
}

void TAbstractGlobalFrameManager::Lock()
{
    if (NumScreens > 1)
        Section.Enter();
}

void TAbstractGlobalFrameManager::Unlock()
{
    if (NumScreens > 1)
        Section.Leave();
}

void TAbstractGlobalFrameManager::RegisterScreen(TAbstractFrameManager* Manager)
{
    // Screens register from their own threads: always under the lock.
    PlatformLockGuard G(Section);
    if (LastScreenManager + 1 >= MaxScreens)
        myExcept("overflow");
    ScreenManagers[++LastScreenManager] = Manager;
}

void TAbstractGlobalFrameManager::Start(const TPicList& PicList, bool StartFromRandom, bool StartFromPrevious)
{
    int32_t StartPicture = -1;
    const int32_t Count = PicList.Count();
    if (StartFromRandom) {
        if (Count > 0)
            StartPicture = RandomInt(0, Count - 1);
    } else if (StartFromPrevious) {
        std::string Value;
        if (Saver)
            Saver->ReadString(Value, PrevValueName);
        const size_t Sep = Value.find(PrevSeparator);
        if (!Value.empty() && Sep != std::string::npos) {
            // The value has the form SavePrev writes, such as "12?a.jpg", split at the first
            // separator. The index is tried first; if the list has changed so that another name
            // stands there, the whole list is searched for an exact match, and the last one found
            // wins. Without a match the start stays at -1.
            const int32_t Index = StrToIntDef(Value.substr(0, Sep), -1);
            const std::string Name = Value.substr(Sep + 1);
            if (Index >= 0 && Index < Count && CompareNames(PicList.FileName(Index), Name) == 0) {
                StartPicture = Index;
            } else {
                for (int32_t I = 0; I < Count; ++I)
                    if (PicList.FileName(I) == Name)
                        StartPicture = I;
            }
        }
    }
    // NextIndex moves before it returns, so in list order the first frame begins with the picture
    // after this one. From -1 it begins at picture 0, or at the last picture in reverse order.
    Current = StartPicture;
    Prev = StartPicture;
    PrevName = StartPicture >= 0 ? PicList.FileName(StartPicture) : std::string();
}

// Fills the list with 0 to PictureCount - 1 in plain order; the mixing happens later, one pick at
// a time, in NextRandomIndex. The list must be empty on entry, since refilling an existing one is
// refused.
void TAbstractGlobalFrameManager::InitRandomList()
{
    if (PictureCount == 0)
        return;
    if (RandCount > PictureCount)
        myExcept("wrongrausize");
    if (RandCount != 0)
        myExcept("err");
    if (!RandList.empty())
        myExcept("not implemented");
    try {
        RandList.resize(static_cast<size_t>(PictureCount));
    } catch (const std::bad_alloc&) {
        myExcept("Failed to reallocmem " + Int2Str(PictureCount));
    }
    for (int32_t I = 0; I < PictureCount; ++I)
        RandList[static_cast<size_t>(I)] = I;
    RandCount = PictureCount;
    RandPos = -1;
}

int32_t TAbstractGlobalFrameManager::NextRandomIndex()
{
    if (RandCount == 0 || RandCount < PictureCount)
        InitRandomList();
    // A new pass keeps the list as the last pass left it, so its tail holds the pictures shown
    // most recently.
    if (RandPos >= PictureCount - 1)
        RandPos = -1;
    ++RandPos;
    const int32_t N = PictureCount;
    const int32_t Third = N / 3;
    int32_t End = N;
    // Early picks stay away from that tail, and the limit moves up by one with each pick. With 90
    // pictures the first pick comes from entries 0 to 69 and the one at position 20 from all that
    // remain; with 30 pictures a third is 10, so the first pick comes from entries 0 to 19.
    if (RandPos <= RandomWindow)
        End = Third > RandomWindow ? N - RandomWindow + RandPos : std::min(N, N - Third + RandPos);
    const int32_t K = RandomInt(RandPos, End - 1);
    // Entries up to RandPos are the picks of this pass. Swapping the chosen one into that part
    // keeps a picture from coming up twice in a pass.
    std::swap(RandList[static_cast<size_t>(K)], RandList[static_cast<size_t>(RandPos)]);
    return RandList[static_cast<size_t>(RandPos)];
}

int32_t TAbstractGlobalFrameManager::NextIndex()
{
    switch (DisplayOrder) {
    case Random:
        Current = NextRandomIndex();
        break;
    case Reverse:
        Current = Current <= 0 ? PictureCount - 1 : Current - 1;
        break;
    default:
        Current = Current >= PictureCount - 1 ? 0 : Current + 1;
        break;
    }
    return Current;
}

int32_t TAbstractGlobalFrameManager::NextIndexLocked()
{
    TManagerLock G(*this);
    return NextIndex();
}

void TAbstractGlobalFrameManager::SetPrev(int32_t Screen, int32_t Index, const TPicList& PicList)
{
    if (Index < 0 || Index >= PicList.Count())
        return;
    // BuildFrameSet fills the screens in ascending order, so with synchronised screens only the
    // last one reports the set's progress.
    if (Synchronized && Screen != NumScreens - 1)
        return;
    Prev = Index;
    PrevName = PicList.FileName(Index);
}

void TAbstractGlobalFrameManager::SavePrev()
{
    // Until a picture has been recorded nothing is written, so a value saved by an earlier run
    // stays.
    if (Prev >= 0 && !PrevName.empty() && Saver)
        Saver->WriteString(PrevValueName, Int2Str(Prev) + PrevSeparator + PrevName);
}

void TAbstractGlobalFrameManager::CreateListChanges(TPicList& PicList)
{
    ListChanges = std::make_unique<TListChanges>(PicList);
}

void TAbstractGlobalFrameManager::ApplyListChangesToManagers()
{
    if (!ListChanges || ListChanges->Removed.Count() == 0)
        return;
    TListChanges& C = *ListChanges;
    // The map has to exist before anything is renumbered, and the list itself shrinks last. Its
    // new count must then equal the PictureCount that ApplyListChanges has already reduced.
    C.BuildMap();
    if (RemapCallback)
        RemapCallback(C);
    ApplyListChanges();
    for (int32_t I = 0; I <= LastScreenManager; ++I)
        ScreenManagers[I]->ApplyListChanges(C);
    C.PicList.FilterOutList(C.Removed);
    if (C.PicList.Count() != PictureCount)
        myExcept("err count");
    C.Clear();
}

void TAbstractGlobalFrameManager::RemapRandomList()
{
    const TListChanges& C = *ListChanges;
    int32_t W = 0;
    int32_t Dropped = 0;
    int32_t NewPos = RandPos;
    // Compacts the list in place, keeping the order of the remaining pictures. With 3, 0, 4, 1, 2,
    // RandPos 2 and pictures 0 and 4 removed, it becomes 2, 0, 1 with RandPos 0, so the next pick
    // still comes from the two pictures not yet shown.
    for (int32_t R = 0; R < RandCount; ++R) {
        const int32_t Old = RandList[static_cast<size_t>(R)];
        if (Old < 0)
            myExcept("num<0");
        if (Old >= C.MapLength)
            myExcept(Int2Str(Old) + " > " + Int2Str(C.MapLength));
        const int32_t New = C.Map[static_cast<size_t>(Old)];
        if (New < 0) {
            // The last pick itself left: the pass position stays on the last
            // picture shown, so the next kept one is still to come.
            if (R == RandPos)
                NewPos = W - 1;
            ++Dropped;
            continue;
        }
        if (R == RandPos)
            NewPos = W;
        RandList[static_cast<size_t>(W++)] = New;
    }
    RandPos = NewPos;
    // Each picture stands in the list exactly once, so the entries dropped must match the pictures
    // removed.
    if (Dropped != C.Removed.Count())
        myExcept("wrongshc");
    ShrinkRandomList(Dropped);
}

void TAbstractGlobalFrameManager::ShrinkRandomList(int32_t Dropped)
{
    RandCount -= Dropped;
    if (RandCount < 0)
        myExcept("err");
    // The check sorts a copy of the whole list, so it runs only when the draw exceeds the
    // threshold.
    if (RandomReal() > CheckRandomShare)
        CheckRandomList();
}

TGlobalFrameManager::TGlobalFrameManager(TStringSettingsStore* TheSaver, int32_t Screens, int32_t Pictures,
                                         int32_t Order, const TFrameLayout& TheLayout)
    : TAbstractGlobalFrameManager(TheSaver, Screens, Pictures, Order), Layout(TheLayout)
{
    // A Screens value of 0 is allowed: ChooseLayout then picks a layout for each frame from
    // RandomScreens.
    if (Layout.Screens != 0 && !IsLayout(Layout.Screens))
        myExcept("errframe " + Int2Str(Layout.Screens));
    if (Layout.RandomScreensLast < 0 || Layout.RandomScreensLast >= TFrameLayout::RandomScreensSize)
        myExcept("errframe2 " + Int2Str(Layout.RandomScreensLast));
    // A layout of 0 pictures would make empty frames: no layout at all.
    for (int32_t I = 0; I <= Layout.RandomScreensLast; ++I)
        if (!IsLayout(Layout.RandomScreens[I]))
            myExcept("errframe3");
}

int32_t TGlobalFrameManager::ChooseLayout()
{
    if (Layout.Screens != 0)
        return Layout.Screens;
    const int32_t Last = Layout.RandomScreensLast;
    if (Layout.Random1often) {
        // With a single entry, RandomInt(1, Last) would have an empty range, so that case takes
        // the first layout too.
        if (RandomReal() * 10 < FirstLayoutTenths || Last == 0)
            return Layout.RandomScreens[0];
        return Layout.RandomScreens[RandomInt(1, Last)];
    }
    return Layout.RandomScreens[RandomInt(0, Last)];
}

void TGlobalFrameManager::MakeFrame(TScreenFrame& Frame)
{
    // Both callers, BuildFrameSet and GetFrame, hold the manager's lock here, because NextIndex
    // does not take it.
    Frame.Count = ChooseLayout();
    for (int32_t I = 0; I < Frame.Count; ++I)
        Frame.Pictures[I] = NextIndex();
}

bool TGlobalFrameManager::AllFramesUsed() const
{
    for (int32_t S = 0; S < NumScreens; ++S)
        if (!FrameSet[S].Used)
            return false;
    return true;
}

void TGlobalFrameManager::BuildFrameSet()
{
    TManagerLock G(*this);
    // Tested again under the lock: the callers looked before entering it, and another screen may
    // have built the set meanwhile. Building once more would throw away frames not yet taken.
    if (!AllFramesUsed())
        return;
    SetValid = false;
    for (int32_t S = 0; S < NumScreens; ++S) {
        TFrameSetEntry& E = FrameSet[S];
        E.Used = false;
        // Frames put back come before new ones, lowest first picture first, and the rest of the
        // queue moves down one place.
        if (LastPutBack >= 0) {
            E.Frame = PutBackQueue[0];
            std::copy(PutBackQueue + 1, PutBackQueue + (LastPutBack + 1), PutBackQueue);
            --LastPutBack;
        } else {
            MakeFrame(E.Frame);
        }
    }
    SetValid = true;
}

void TGlobalFrameManager::TakeSyncFrame(int32_t Screen, TScreenFrame& Frame)
{
    if (AllFramesUsed() || !SetValid)
        BuildFrameSet();
    TFrameSetEntry& E = FrameSet[Screen];
    // Each screen gets one frame per set, so asking again before the other screens have taken
    // theirs is an error.
    if (E.Used)
        myExcept("Frame already used");
    Frame = E.Frame;
    E.Used = true;
}

void TGlobalFrameManager::GetFrame(int32_t Screen, TScreenFrame& Frame)
{
    if (Synchronized) {
        TakeSyncFrame(Screen, Frame);
        return;
    }
    TManagerLock G(*this);
    MakeFrame(Frame);
}

void TGlobalFrameManager::PutBack(int32_t Screen)
{
    if (!Synchronized)
        return;
    if (AllFramesUsed() || !SetValid)
        BuildFrameSet();
    TFrameSetEntry& E = FrameSet[Screen];
    if (E.Used)
        myExcept("alreadyused");
    TManagerLock G(*this);
    if (LastPutBack + 1 >= PutBackCapacity)
        myExcept("overflow");
    // Finds the first queued frame that is not lower: with frames starting at 4 and 9 in the
    // queue, one starting at 6 goes between them.
    int32_t At = 0;
    while (At <= LastPutBack && CompareFrames(PutBackQueue[At], E.Frame) < 0)
        ++At;
    // The ranges overlap, so the tail is moved up from its far end to keep entries from being
    // overwritten before they are copied.
    std::copy_backward(PutBackQueue + At, PutBackQueue + (LastPutBack + 1), PutBackQueue + (LastPutBack + 2));
    PutBackQueue[At] = E.Frame;
    ++LastPutBack;
    // The frame counts as taken although it was not shown; otherwise the set would never be used
    // up and no new one could be built.
    E.Used = true;
}

void TGlobalFrameManager::ApplyListChanges()
{
    // The set's own frames are not renumbered here, so removals may be applied only once every
    // screen has taken its frame.
    for (int32_t S = 0; S < NumScreens; ++S)
        if (!FrameSet[S].Used)
            myExcept("errnu");
    const TListChanges& C = *ListChanges;
    // Reduced first, because the random list's check and the fresh picks below work with the new
    // count.
    PictureCount -= C.Removed.Count();
    if (DisplayOrder == Random) {
        RemapRandomList();
    } else {
        if (Current >= 0)
            Current = C.NewIndex(Current);
        if (Prev >= 0)
            Prev = C.NewIndex(Prev);
    }
    // Frames waiting to be shown are renumbered too; a removed picture's place
    // goes to the pictures after it and the last place to a fresh one.
    for (int32_t Q = 0; Q <= LastPutBack; ++Q) {
        TScreenFrame& F = PutBackQueue[Q];
        int32_t Kept = 0;
        // With pictures 5, 6, 7, 8 and 6 removed, the frame closes up to 5, 6, 7 in the new
        // numbering and the fourth place is filled by NextIndex. This has to follow the
        // renumbering above, so that the fresh pick comes from the new order.
        for (int32_t I = 0; I < F.Count; ++I) {
            const int32_t New = C.NewIndex(F.Pictures[I]);
            if (New >= 0)
                F.Pictures[Kept++] = New;
        }
        for (; Kept < F.Count; ++Kept)
            F.Pictures[Kept] = PictureCount > 0 ? NextIndex() : -1;
    }
}

void TGlobalFrameManager::CheckRandomList()
{
    if (RandCount > static_cast<int32_t>(RandList.size()) || RandCount != PictureCount)
        myExcept("wrong size");
    // Sorted, a proper order reads 0, 1, 2 and so on, so a duplicate or a gap shows up as a
    // mismatch. Working on a copy leaves the real order as it is.
    std::vector<int32_t> Sorted(RandList.begin(), RandList.begin() + RandCount);
    std::sort(Sorted.begin(), Sorted.end());
    for (int32_t I = 0; I < RandCount; ++I)
        if (Sorted[static_cast<size_t>(I)] != I)
            myExcept("wrong randlist");
}
