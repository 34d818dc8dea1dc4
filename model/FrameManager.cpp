/*
 * Delivers the pictures of a screen's frames by index and lets a screen step back through frames
 * it has shown. A loader calls BeginFrame, then NextPicture up to the returned count, with
 * ReplacePicture after a failed picture, and RecordPrev once the frame is done; Pos tracks this
 * progress, and calls that find it in the wrong place raise an error. New frames come from the
 * shared global manager. TMoveFrameManager also copies each into a ring and, while Browsing is
 * set, serves frames from there.
 */
#include "model/FrameManager.h"

#include "model/GlobalFrameManager.h"
#include "model/ListChanges.h"
#include "model/PicList.h"
#include "services/Errors.h"
#include "services/ValueFunctions.h"

namespace {
// A removed picture becomes a negative index here, which HoldsRemoved looks for later; entries
// already negative are left alone.
void Remap(TScreenFrame& F, const TListChanges& Changes)
{
    for (int32_t I = 0; I < F.Count; ++I)
        if (F.Pictures[I] >= 0)
            F.Pictures[I] = Changes.NewIndex(F.Pictures[I]);
}

bool HoldsRemoved(const TScreenFrame& F)
{
    for (int32_t I = 0; I < F.Count; ++I)
        if (F.Pictures[I] < 0)
            return true;
    return false;
}
}  // namespace

TAbstractFrameManager::TAbstractFrameManager(TAbstractGlobalFrameManager* Global, int32_t TheScreen)
    : GlobalManager(Global), Screen(TheScreen)
{
    if (!GlobalManager)
        myExcept("noframe");
    // One picture not yet known, counted as delivered: the first BeginFrame takes a new frame.
    Frame.Count = 1;
    // SetPrev ignores a negative index, so recording this placeholder does not disturb the
    // remembered picture.
    Frame.Pictures[0] = -1;
    GlobalManager->RegisterScreen(this);
}

void TAbstractFrameManager::ApplyListChanges(const TListChanges&) {}

bool TAbstractFrameManager::GoBack(int32_t, bool) { return false; }

bool TAbstractFrameManager::CanMove(int32_t) { return false; }

void TAbstractFrameManager::RecordPrev(const TPicList& PicList)
{
    if (PicList.Count() == 0 || Pos == -1)
        return;
    if (Pos != Frame.Count - 1)
        myExcept("something wrong");
    GlobalManager->SetPrev(Screen, Frame.Pictures[Frame.Count - 1], PicList);
}

void TAbstractFrameManager::SkipRest() { Pos = Frame.Count - 1; }

TFrameManager::TFrameManager(TAbstractGlobalFrameManager* Global, int32_t TheScreen)
    : TAbstractFrameManager(Global, TheScreen)
{
}

void TFrameManager::ApplyListChanges(const TListChanges& Changes)
{
    // The frame has been delivered in full; renumbered, its last picture still
    // names the right file when it is recorded as "Prev".
    Remap(Frame, Changes);
}

int32_t TFrameManager::BeginFrame()
{
    // Pos on the last picture means the frame is used up, and -1 means one was taken but not
    // begun. A value in between is a frame only partly delivered.
    if (Pos == Frame.Count - 1)
        NewFrame();
    else if (Pos != -1)
        myExcept("wronglastframe");
    return Frame.Count;
}

int32_t TFrameManager::NextPicture()
{
    if (Pos + 1 >= Frame.Count)
        myExcept("wronglastframe2");
    return Frame.Pictures[++Pos];
}

int32_t TFrameManager::ReplacePicture()
{
    if (Pos < 0 || Pos > Frame.Count - 1)
        myExcept("wronglastframe4");
    // Shifts the later pictures down over the failed one and appends a fresh one: with pictures 5,
    // 6, 7, 8, Pos 1 and 9 next in the order, the frame becomes 5, 7, 8, 9 and 7 is returned. Pos
    // does not move.
    for (int32_t I = Pos; I < Frame.Count - 1; ++I)
        Frame.Pictures[I] = Frame.Pictures[I + 1];
    Frame.Pictures[Frame.Count - 1] = GlobalManager->NextIndexLocked();
    return Frame.Pictures[Pos];
}

void TFrameManager::NewFrame()
{
    if (Pos != Frame.Count - 1)
        myExcept("wronglastframe3");
    Pos = -1;
    GlobalManager->GetFrame(Screen, Frame);
}

void TFrameManager::RepeatFrame() { GlobalManager->PutBack(Screen); }

TMoveFrameManager::TMoveFrameManager(TAbstractGlobalFrameManager* Global, int32_t TheScreen)
    : TFrameManager(Global, TheScreen)
{
}

void TMoveFrameManager::AdvanceNewest()
{
    if (Newest != Cur)
        myExcept("wrongcurframe");
    // After entry 100 the index returns to 0, and from then on each new frame overwrites the
    // oldest one.
    if (++Newest >= RingSize) {
        Newest = 0;
        Wrapped = true;
    }
    Cur = Newest;
}

void TMoveFrameManager::ReplayNext()
{
    if (Cur == Newest)
        myExcept("wrongcurframe2");
    Cur = Cur + 1 >= RingSize ? 0 : Cur + 1;
    Pos = -1;
    Frame = Ring[Cur];
    if (Cur == Newest)
        Browsing = false;
    // With synchronised screens the others go on taking frame sets: this
    // screen's frame of the set waits in the queue until it is live again.
    GlobalManager->PutBack(Screen);
}

void TMoveFrameManager::NewFrame()
{
    if (Pos != Frame.Count - 1)
        myExcept("wronglastframe5");
    if (Browsing) {
        // Cur can be -1 after a step back to the very beginning; Next is then entry 0.
        const int32_t Next = Cur + 1 >= RingSize ? 0 : Cur + 1;
        if (Cur != Newest && HoldsRemoved(Ring[Next])) {
            // A picture of the frame to replay has left the list: live again.
            Cur = Newest;
            Browsing = false;
        } else {
            ReplayNext();
            return;
        }
    }
    TFrameManager::NewFrame();
    AdvanceNewest();
    Ring[Newest] = Frame;
}

int32_t TMoveFrameManager::ReplacePicture()
{
    if (Pos < 0 || Pos > Frame.Count - 1)
        myExcept("wronglastframe4");
    if (Browsing)
        return Frame.Pictures[Pos];
    if (Newest != Cur)
        myExcept("wrongcurframe3");
    const int32_t Index = TFrameManager::ReplacePicture();
    // The ring copy has to follow the replacement, or stepping back would offer the failed picture
    // again.
    Ring[Cur] = Frame;
    return Index;
}

void TMoveFrameManager::RepeatFrame()
{
    if (Browsing) {
        // The next entry is consumed without being loaded.
        if (Pos != Frame.Count - 1)
            myExcept("wronglastframe5");
        ReplayNext();
        SkipRest();
        return;
    }
    if (Cur < 0)
        myExcept("emptyhistory");
    // The repeat gets a ring entry of its own, so every step shown takes one place in the history.
    const TScreenFrame Shown = Ring[Cur];
    AdvanceNewest();
    Ring[Newest] = Shown;
    SkipRest();
    TFrameManager::RepeatFrame();
}

bool TMoveFrameManager::CanRepeatFrame() const { return Browsing || Cur >= 0; }

bool TMoveFrameManager::StepTarget(int32_t From, int32_t Steps, int32_t& Target) const
{
    if (!Wrapped) {
        Target = From - Steps;
        return Target >= -1;
    }
    Target = From;
    StepIndex(Target, Steps, RingSize);
    // In a full ring the entries after From up to Newest are newer, so a target among them has
    // gone past the oldest frame. With Newest 10 and From 5, targets 0 to 5 and 11 to 100 are
    // accepted; with From 50, only 11 to 50.
    if (From > Newest)
        return Target > Newest && Target <= From;
    if (From < Newest)
        return Target > Newest || Target <= From;
    return true;
}

bool TMoveFrameManager::StepBack(int32_t Steps)
{
    int32_t Target = 0;
    if (!StepTarget(Cur, Steps, Target))
        return false;
    // Cur becomes the entry before the one to replay, because ReplayNext advances first: from 5,
    // two steps give 3 and entry 4 is delivered next.
    Cur = Target;
    Browsing = true;
    return true;
}

bool TMoveFrameManager::CanStepBack(int32_t Steps) const
{
    int32_t Target = 0;
    return StepTarget(LastRecorded, Steps, Target);
}

bool TMoveFrameManager::CanMove(int32_t Delta)
{
    if (Delta > 0)
        return true;
    if (Delta == 0)
        return false;
    return CanStepBack(-Delta);
}

bool TMoveFrameManager::GoBack(int32_t Steps, bool Preloaded)
{
    int32_t Expected = 0;
    // A preloaded frame has already moved Cur one past LastRecorded, hence one step less: Cur 8
    // less 3 and LastRecorded 7 less 2 both give 5. If the step is refused, Cur must stay where it
    // was.
    if (!StepTarget(LastRecorded, Preloaded ? Steps - 1 : Steps, Expected))
        Expected = Cur;
    const bool Moved = StepBack(Steps);
    if (Cur != Expected)
        myExcept("wrongfldf");
    return Moved;
}

void TMoveFrameManager::RecordPrev(const TPicList& PicList)
{
    TFrameManager::RecordPrev(PicList);
    LastRecorded = Cur;
}

void TMoveFrameManager::ApplyListChanges(const TListChanges& Changes)
{
    TFrameManager::ApplyListChanges(Changes);
    // Before the ring has wrapped, only entries 0 to Newest hold frames; with Newest at -1 the
    // loop does nothing.
    const int32_t Last = Wrapped ? RingSize - 1 : Newest;
    for (int32_t E = 0; E <= Last; ++E)
        Remap(Ring[E], Changes);
}
