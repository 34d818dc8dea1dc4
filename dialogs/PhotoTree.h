// The photo tree of the "Photos" page: one node per folder of the picture list
// with its first 10000 pictures as children, then one node per single picture.
// A background thread reads the list and prepares the nodes; the dialog's own
// thread inserts them in time slices between its other messages (a tree view
// fed from another thread costs a cross-thread message per node). Whatever
// changes the list or starts a show ends the fill first. Main thread only,
// except FixTreeIndex and OnPictureListChanges.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "dialogs/PhotoTreeRules.h"

class TListChanges;

extern TTreeSlots TreeSlots;
extern std::atomic<bool> FillRunning;
extern std::atomic<bool> FillAbort;

// Stops a running fill, clears the tree and fills it again: on a new thread
// (Async), or at once on this thread.
void StartPhotoTreeFill(bool Async);
// Lets a running fill complete now (the nodes still to come are inserted at
// once); afterwards the tree shows the whole list.
void FinishPhotoTreeFill();
// Stops a running fill where it is and waits for its thread.
void AbortPhotoTreeFill();

// The node key of a tree item, and the item's text.
uint32_t NodeKey(HWND Tree, HTREEITEM Item);

// Inserts the first pictures (at most 10000) of folder item F under Node with
// the keys (Slot, 1), (Slot, 2), ...
void InsertFolderChildren(HWND Tree, HTREEITEM Node, int32_t F, int32_t Slot);

// A picture the show dropped from the list: its node is removed and the nodes
// behind it renumbered. Runs on a render thread while the screens wait.
void FixTreeIndex(int32_t F, int32_t Position, const std::string& Name);
void OnPictureListChanges(TListChanges& Changes);
