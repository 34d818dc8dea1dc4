/*
 * Turns the picture list into tree nodes by way of a queue. ProduceNodes, on its own thread or
 * inline, pushes prepared nodes in tree order; DrainNodes takes them off in batches and inserts
 * them, driven by a timer or called directly, and CompleteFill resets the shared state at the end.
 * The list must not change while ProduceNodes reads it, so code that edits it has to end the fill
 * first. FixTreeIndex later takes out single nodes and renumbers those behind them, so that keys
 * keep matching list positions.
 */
#include "dialogs/PhotoTree.h"

#include <deque>
#include <vector>

#include "dialogs/DialogControls.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/toolkit/Subclassing.h"
#include "dialogs/toolkit/TreeItems.h"
#include "model/ListChanges.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "services/Boundary.h"
#include "services/Errors.h"
#include "services/Platform.h"
#include "services/UiUtils.h"
#include "services/Watchdog.h"
#include "services/WinHandles.h"

TTreeSlots TreeSlots;
std::atomic<bool> FillRunning{false};
std::atomic<bool> FillAbort{false};

namespace {
constexpr DWORD FillThreadStackSize = 32 * 1024;
constexpr size_t FillChunk = 256;
// The dialog's thread inserts for at most this long per turn, then lets its
// other messages through (the timer comes only when none is waiting).
constexpr DWORD InsertSliceMs = 8;
constexpr UINT_PTR FillTimerId = 0x5054;  // "PT"
constexpr DWORD ListChangesPingMs = 1000;

// One node the fill thread prepared: item Item's picture Position (0: the
// folder node itself), with its text.
struct TFillNode {
    int32_t Item;
    int32_t Position;
    std::string Text;
};

// Guards Queue, which the fill thread fills and the dialog's thread empties.
PlatformLock QueueLock;
std::deque<TFillNode> Queue;
std::atomic<bool> Produced{false};
UniqueHandle FillThread;
bool FillAsync = false;
int32_t FillItemCount = 0;
HTREEITEM CurrentFolderNode = nullptr;
// Set while DrainNodes inserts, so that a nested call returns at once instead of inserting later
// nodes in between.
bool Draining = false;

TPicList& List() { return *DialogSettings->GetPicList(); }

HWND Tree() { return DialogControls.PhotoTree; }

// Reads the list into nodes; stops after the node being prepared when the
// fill is aborted.
void ProduceNodes()
{
    const TPicList& Pics = List();
    std::vector<TFillNode> Chunk;
    // Nodes are collected in chunks of 256, so the lock is taken once per chunk and not once per
    // node. The result turns false when an abort is asked for, which ends the loops below.
    auto Push = [&](TFillNode Node) {
        Chunk.push_back(std::move(Node));
        if (Chunk.size() >= FillChunk) {
            PlatformLockGuard Hold(QueueLock);
            for (TFillNode& N : Chunk)
                Queue.push_back(std::move(N));
            Chunk.clear();
        }
        return !FillAbort;
    };
    bool Going = true;
    // Folders come first and the single pictures of item 0 last. FixTreeIndex counts on this order
    // when it looks for the singles behind the last folder node.
    for (int32_t I = 1; I < FillItemCount && Going; ++I) {
        const TFolderItem& Item = Pics.GetItem(I);
        Going = Push({I, 0, Item.Path});
        const int32_t Shown = std::min<int32_t>(static_cast<int32_t>(Item.Files.size()), PhotoTreeKey::MaxFolderChildren);
        for (int32_t K = 1; K <= Shown && Going; ++K)
            Going = Push({I, K, NameFilePart(Item.Files[static_cast<size_t>(K - 1)])});
    }
    if (Going && FillItemCount > 0) {
        const TFolderItem& Root = Pics.GetItem(0);
        for (size_t K = 1; K <= Root.Files.size() && Going; ++K)
            Going = Push({0, static_cast<int32_t>(K), NameFilePart(Root.Files[K - 1])});
    }
    PlatformLockGuard Hold(QueueLock);
    for (TFillNode& N : Chunk)
        Queue.push_back(std::move(N));
    Produced = true;
}

DWORD FillThreadBody(LPVOID)
{
    ProduceNodes();
    return 0;
}

void InsertNode(const TFillNode& Node)
{
    HWND T = Tree();
    if (Node.Item == 0) {
        TreeInsertItem(T, TVI_ROOT, Node.Text, 0, PhotoTreeKey::Make(0, Node.Position));
    } else if (Node.Position == 0) {
        // Remembered for the pictures that follow in the queue: a folder's node has to arrive
        // before its children.
        CurrentFolderNode = TreeInsertItem(T, TVI_ROOT, Node.Text, 0, PhotoTreeKey::Make(Node.Item, 0));
        TreeSlots.AssignFilled(Node.Item);
        List().GetItemPtr(Node.Item)->TreeItem = reinterpret_cast<uintptr_t>(CurrentFolderNode);
    } else if (CurrentFolderNode) {
        TreeInsertItem(T, CurrentFolderNode, Node.Text, 0, PhotoTreeKey::Make(Node.Item, Node.Position));
    }
}

// Ends a fill, whether it ran through or was aborted, and puts the flags back to idle. The handle
// is released here, which is also what stops the loop in WaitForFillThread.
void CompleteFill()
{
    KillTimer(DialogWindow, FillTimerId);
    FillThread.Reset();
    TreeBusyCursor = nullptr;
    FillRunning = false;
    FillAbort = false;
    if (FillAsync) {
        // The page callback, on the next paint, shows the first node of a
        // current "Photos" page.
        LastPageSeen = -1;
        InvalidateRect(DialogControls.Tab, nullptr, FALSE);
    }
}

// Inserts what the thread has prepared, for at most SliceMs (0: all of it);
// completes the fill when the thread is done and nothing is left.
void DrainNodes(DWORD SliceMs)
{
    if (Draining || !FillRunning)
        return;
    Draining = true;
    // One repaint after the slice instead of one per node.
    SendMessageA(Tree(), WM_SETREDRAW, FALSE, 0);
    const DWORD Start = GetTickCount();
    for (;;) {
        std::deque<TFillNode> Batch;
        {
            // Nodes are moved out under the lock and inserted after its release, so slow tree
            // calls do not hold up the fill thread.
            PlatformLockGuard Hold(QueueLock);
            const size_t Take = std::min(Queue.size(), FillChunk);
            for (size_t N = 0; N < Take; ++N) {
                Batch.push_back(std::move(Queue.front()));
                Queue.pop_front();
            }
        }
        if (Batch.empty())
            break;
        // After an abort the batches are still taken off the queue but thrown away, so it runs
        // empty without touching the tree.
        if (!FillAbort)
            for (const TFillNode& Node : Batch)
                InsertNode(Node);
        // Tested after a batch and not before it, so a turn gets up to 256 nodes in even if they
        // take longer than the slice. The unsigned difference stays right when the tick count
        // wraps.
        if (SliceMs && GetTickCount() - Start >= SliceMs)
            break;
    }
    SendMessageA(Tree(), WM_SETREDRAW, TRUE, 0);
    Draining = false;
    bool Empty;
    {
        PlatformLockGuard Hold(QueueLock);
        Empty = Queue.empty();
    }
    if (Produced && Empty)
        CompleteFill();
}

void CALLBACK FillTimer(HWND, UINT, UINT_PTR, DWORD) noexcept
{
    ReportingErrors([] { DrainNodes(InsertSliceMs); });
}

// Waits for the fill thread to end, handling the thread's messages meanwhile.
void WaitForFillThread()
{
    // FillThread is tested again in each round, because a timer message handled by ProcessMessages
    // can complete the fill and release the handle.
    while (FillThread) {
        HANDLE H = FillThread.Get();
        const DWORD Result = MsgWaitForMultipleObjects(1, &H, FALSE, INFINITE, QS_ALLINPUT);
        if (Result == WAIT_OBJECT_0 || Result == WAIT_FAILED)
            break;
        ProcessMessages();
    }
}

void ClearTree()
{
    HWND T = Tree();
    // With nothing selected, deleting the nodes cannot move the selection from one node to the
    // next.
    TreeView_SelectItem(T, nullptr);
    SendMessageA(T, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(T);
    SendMessageA(T, WM_SETREDRAW, TRUE, 0);
    TPicList& Pics = List();
    // The stored handles died with the nodes. Zero tells FixTreeIndex that a folder has no node;
    // item 0 is left out because it has no folder node.
    for (int32_t I = 1; I < Pics.ItemCount(); ++I)
        Pics.GetItemPtr(I)->TreeItem = 0;
    TreeSlots.Clear();
    CurrentFolderNode = nullptr;
}
}  // namespace

void FinishPhotoTreeFill()
{
    if (!FillRunning)
        return;
    // Once the thread has ended, its nodes are in the queue, and a slice of 0 inserts them without
    // a time limit.
    WaitForFillThread();
    DrainNodes(0);
}

void AbortPhotoTreeFill()
{
    if (!FillRunning)
        return;
    FillAbort = true;
    WaitForFillThread();
    {
        PlatformLockGuard Hold(QueueLock);
        Queue.clear();
    }
    // Covers a thread that ended before setting it: DrainNodes completes the fill, and so clears
    // FillRunning and FillAbort, only when this is set.
    Produced = true;
    DrainNodes(0);
}

void StartPhotoTreeFill(bool Async)
{
    AbortPhotoTreeFill();
    TreeBusyCursor = LoadCursorA(nullptr, IDC_WAIT);
    ClearTree();
    // The count and the flags are set before the thread starts, because ProduceNodes reads them.
    // FillRunning is needed for the inline fill too, as DrainNodes does nothing without it.
    FillItemCount = List().ItemCount();
    FillAsync = Async;
    Produced = false;
    FillAbort = false;
    FillRunning = true;
    if (!Async) {
        ProduceNodes();
        DrainNodes(0);
        return;
    }
    DWORD Id = 0;
    // The flag makes 32 KB the reserved stack size; without it the number would be the amount
    // committed at the start.
    FillThread.Reset(CreateThread(nullptr, FillThreadStackSize, &ReportingThreadEntry<FillThreadBody>, nullptr,
                                  STACK_SIZE_PARAM_IS_A_RESERVATION, &Id));
    if (!FillThread) {
        // No thread: the fill runs here.
        ProduceNodes();
        DrainNodes(0);
        return;
    }
    SetTimer(DialogWindow, FillTimerId, USER_TIMER_MINIMUM, FillTimer);
}

uint32_t NodeKey(HWND T, HTREEITEM Item) { return static_cast<uint32_t>(TreeGetParam(T, Item)); }

// Node must have no children yet, since the positions start at 1 again. Slot 3 and the second
// picture give the key 0x00030002.
void InsertFolderChildren(HWND T, HTREEITEM Node, int32_t F, int32_t Slot)
{
    const TFolderItem& Item = List().GetItem(F);
    const int32_t Shown = std::min<int32_t>(static_cast<int32_t>(Item.Files.size()), PhotoTreeKey::MaxFolderChildren);
    SendMessageA(T, WM_SETREDRAW, FALSE, 0);
    for (int32_t K = 1; K <= Shown; ++K)
        TreeInsertItem(T, Node, NameFilePart(Item.Files[static_cast<size_t>(K - 1)]), 0, PhotoTreeKey::Make(Slot, K));
    SendMessageA(T, WM_SETREDRAW, TRUE, 0);
}

// Position counts from 0, while a key holds it plus one. The picture must still be in the list,
// because Position is checked against the present file count.
void FixTreeIndex(int32_t F, int32_t Position, const std::string&)
{
    HWND T = Tree();
    TPicList& Pics = List();
    if (F < 0 || F >= Pics.ItemCount() || Position < 0 ||
        Position >= static_cast<int32_t>(Pics.GetItem(F).Files.size()) || !T || !IsWindow(T))
        throw Exception("invalid fixind param");
    HTREEITEM Node = nullptr;
    if (F == 0) {
        if (Pics.ItemCount() == 1) {
            Node = TreeView_GetRoot(T);
        } else {
            const auto Last = reinterpret_cast<HTREEITEM>(Pics.GetItem(Pics.ItemCount() - 1).TreeItem);
            Node = Last ? TreeView_GetNextSibling(T, Last) : nullptr;
        }
    } else {
        // A folder that has no node yet has nothing to remove.
        const auto Folder = reinterpret_cast<HTREEITEM>(Pics.GetItem(F).TreeItem);
        if (!Folder)
            return;
        Node = TreeView_GetChild(T, Folder);
    }
    for (int32_t I = 0; I < Position && Node; ++I)
        Node = TreeView_GetNextSibling(T, Node);
    // A folder's picture beyond the 10000 shown has no node: the walk ends on null and the tree
    // stays as it is.
    if (!Node)
        return;
    const uint32_t Key = NodeKey(T, Node);
    const int32_t Slot = PhotoTreeKey::Slot(Key);
    const int32_t Entry = TreeSlots.Folder(Slot);
    if (Entry != F)
        throw Exception("fixind, x<>ind,x=" + std::to_string(Entry) + ", ind=" + std::to_string(F) +
                        ", Index=" + std::to_string(Position));
    if (PhotoTreeKey::Position(Key) - 1 != Position)
        throw Exception("fixind, I<>ind");
    uint32_t Moved = Key;
    const int32_t Remaining = static_cast<int32_t>(Pics.GetItem(F).Files.size()) - Position - 1;
    HTREEITEM Next = TreeView_GetNextSibling(T, Node);
    // Each node behind takes the key of the one before it. With four pictures and Position 1,
    // Remaining is 2: the nodes numbered 3 and 4 become 2 and 3, and the old 2 is deleted. The
    // test of Next ends the loop early where the tree shows fewer nodes than the list has files.
    for (int32_t I = 0; I < Remaining && Next; ++I) {
        const uint32_t Own = NodeKey(T, Next);
        TreeSetParam(T, Next, static_cast<LPARAM>(Moved));
        Moved = Own;
        Next = TreeView_GetNextSibling(T, Next);
    }
    TreeView_DeleteItem(T, Node);
}

void OnPictureListChanges(TListChanges& Changes)
{
    TPicList& Pics = List();
    DWORD Beat = GetTickCount();
    // Going backwards matters when the entries ascend. Removing positions 2 and 5 of one folder, 5
    // goes first and leaves 2 in place; with 2 first, the node at 5 would be the one of picture 6.
    for (int32_t I = Changes.Removed.Count() - 1; I >= 0; --I) {
        const int32_t Index = Changes.Removed.Get(I);
        const std::string Name = Pics.FileName(Index);
        int32_t Position = 0;
        const int32_t F = Pics.LocatePicture(Index, Name, Position);
        FixTreeIndex(F, Position, Name);
        // A long run of removals reports to the watchdog about once a second.
        if (GetTickCount() - Beat > ListChangesPingMs) {
            WatchPingCurrent();
            Beat = GetTickCount();
        }
    }
}
