// The "Photos" page: the photo tree with its buttons, the picture preview and
// the properties of the selected picture or folder.
#include "dialogs/PhotosPage.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <strings.h>

#include "dialogs/DialogControls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/FileChoosers.h"
#include "dialogs/PhotoTree.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/Scaling.h"
#include "dialogs/toolkit/Subclassing.h"
#include "dialogs/toolkit/TreeItems.h"
#include "imaging/Bitmap.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "services/Boundary.h"

namespace {
// Tells which face the properties box has: true for a folder, false for a picture. ShowPicture and
// ShowFolder switch the controls only when this differs from what they need, so storing the
// opposite value forces a switch, as PhotosPageShown does.
bool PropertiesFolderMode = false;

TPicList& List() { return *DialogSettings->GetPicList(); }

HWND Tree() { return DialogControls.PhotoTree; }

HTREEITEM Selection() { return TreeView_GetSelection(Tree()); }

bool Checked(HWND Box) { return SendMessageA(Box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND Box, bool Value) { SendMessageA(Box, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0); }

// UpdateWindow paints at once instead of when the message queue runs empty, so the panel is up to
// date even if longer work follows.
void PaintPanel()
{
    InvalidateRect(DialogControls.PicturePanel, nullptr, FALSE);
    UpdateWindow(DialogControls.PicturePanel);
}

void ClearPreview()
{
    PreviewBitmap->Clear();
    PaintPanel();
}

void ResetLabels()
{
    const TDialogControls& C = DialogControls;
    SetWindowTextA(C.WidthLabel, "Width : ");
    SetWindowTextA(C.HeightLabel, "Height : ");
    SetWindowTextA(C.FormatLabel, "Format : ");
    SetWindowTextA(C.SizeLabel, "Size : ");
}

void InvalidateLeftGroup() { InvalidateRect(DialogControls.PhotosGroup, nullptr, TRUE); }

// The selected node: its slot, its position key and its folder; false for
// none and for a stale node (a slot freed by a removal).
bool SelectedNode(HTREEITEM& Item, int32_t& Slot, int32_t& K, int32_t& F)
{
    Item = Selection();
    if (!Item)
        return false;
    const uint32_t Key = NodeKey(Tree(), Item);
    Slot = PhotoTreeKey::Slot(Key);
    K = PhotoTreeKey::Position(Key);
    F = TreeSlots.Folder(Slot);
    // Position 0 is right for slot 0 but means a freed slot elsewhere. Key 0x80000003 gives slot
    // 0, K 3, F 0 and passes; a freed slot 4 also gives F 0 and fails.
    return !(F == 0 && Slot != 0);
}

bool SelectedFolder(int32_t& F, int32_t& Slot, HTREEITEM& Item)
{
    int32_t K = 0;
    // K is 0 only for a folder node. Item 0 is kept out because it holds the single pictures and
    // is no folder to scan or set options on.
    return SelectedNode(Item, Slot, K, F) && K == 0 && F >= 1 && F < List().ItemCount();
}

// The wait cursors of a folder scan; the tree's is left alone when it was set
// already (a fill shows it).
class TScanCursors {
public:
    TScanCursors() : TreeWasBusy(TreeBusyCursor != nullptr)
    {
        WindowBusyCursor = LoadCursorA(nullptr, IDC_WAIT);
        // Shows the cursor at once, without waiting for the next WM_SETCURSOR; WindowBusyCursor
        // then keeps it while the mouse is over the picture panel.
        SetCursor(WindowBusyCursor);
        if (!TreeWasBusy)
            TreeBusyCursor = WindowBusyCursor;
    }
    ~TScanCursors()
    {
        WindowBusyCursor = nullptr;
        if (!TreeWasBusy)
            TreeBusyCursor = nullptr;
    }
    TScanCursors(const TScanCursors&) = delete;
    TScanCursors& operator=(const TScanCursors&) = delete;

private:
    bool TreeWasBusy;
};

// K counts from 1 and must not be 0, because only its upper end is checked;
// ShowSelectionProperties sends 0 to ShowFolder instead. With two files, K 3 gives 2 >= 2 and
// nothing is shown.
void ShowPicture(int32_t F, int32_t K)
{
    TPicList& Pics = List();
    if (F < 0 || F >= Pics.ItemCount() || K - 1 >= static_cast<int32_t>(Pics.GetItem(F).Files.size()))
        return;
    TImageProperty Info;
    PreviewBitmap->LoadPicture(std::string(Pics.GetItem(F).Files[static_cast<size_t>(K - 1)]), Info);
    if (PropertiesFolderMode) {
        SwitchPropertiesBox(false);
        PropertiesFolderMode = false;
    }
    const TDialogControls& C = DialogControls;
    SetWindowTextA(C.WidthLabel, ("Width : " + std::to_string(Info.Width)).c_str());
    SetWindowTextA(C.HeightLabel, ("Height : " + std::to_string(Info.Height)).c_str());
    SetWindowTextA(C.FormatLabel, (std::string("Format : ") + (Info.FormatName ? Info.FormatName : "")).c_str());
    SetWindowTextA(C.SizeLabel, SizeText(Info.FileSize).c_str());
    PaintPanel();
}

void ShowFolder(int32_t F)
{
    if (!PropertiesFolderMode) {
        SwitchPropertiesBox(true);
        PropertiesFolderMode = true;
    }
    const TFolderItem& Item = List().GetItem(F);
    const TDialogControls& C = DialogControls;
    // In folder mode the width label carries the picture count; ShowPicture writes the width into
    // it again.
    SetWindowTextA(C.WidthLabel, (std::to_string(Item.Files.size()) + " pictures").c_str());
    SetChecked(C.IncludeSubdirs, Item.IncludeSubdirectories);
    SetChecked(C.AutoRefresh, Item.AutoRefresh);
    ClearPreview();
}

bool OnlyEmptyRoot() { return List().ItemCount() == 1 && List().GetItem(0).Files.empty(); }

// Takes the node out first, while slots and list still agree, so that anything reacting to the
// changed selection finds matching data. The slot is then read again, and 0 means it was freed in
// the meantime.
void RemoveFolder(HTREEITEM Item, int32_t Slot, int32_t F)
{
    ClearPreview();
    ResetLabels();
    TreeView_DeleteItem(Tree(), Item);
    F = TreeSlots.Folder(Slot);
    if (F == 0)
        return;
    // Must go together with the list's Delete: it lowers the positions of the folders behind, as
    // their items move down by one. Both use the position read before either change.
    TreeSlots.RemoveFolder(Slot);
    List().Delete(F);
    // No folder and no single picture is left, so the box goes back to its picture face.
    if (OnlyEmptyRoot())
        ShowSelectionProperties();
}

void RemovePicture(HTREEITEM Item, int32_t F, int32_t K)
{
    HWND T = Tree();
    uint32_t Moved = NodeKey(T, Item);
    // The siblings behind are the folder's later pictures, or the later single pictures, since
    // these come after the folders. Each takes its predecessor's key: removing 2 of 1, 2, 3, 4
    // turns 3 and 4 into 2 and 3.
    for (HTREEITEM Next = TreeView_GetNextSibling(T, Item); Next; Next = TreeView_GetNextSibling(T, Next)) {
        const uint32_t Own = NodeKey(T, Next);
        TreeSetParam(T, Next, static_cast<LPARAM>(Moved));
        Moved = Own;
    }
    ResetLabels();
    TreeView_DeleteItem(T, Item);
    TFolderItem* Folder = List().GetItemPtr(F);
    Folder->Files.erase(static_cast<size_t>(K - 1));
    List().Modified = true;
    if (OnlyEmptyRoot())
        ClearPreview();
    // Deleting the node can select a neighbour while the list still holds the removed file. This
    // call shows the selection from the shortened list.
    ShowSelectionProperties();
}

LRESULT PicturePanelMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_PAINT: {
        PAINTSTRUCT Paint;
        HDC Dc = BeginPaint(Wnd, &Paint);
        PaintPreviewBitmap(Dc);
        EndPaint(Wnd, &Paint);
        return 0;
    }
    case WM_SETCURSOR:
        // DefWindowProcA would put the window's normal cursor back, so it is passed over while a
        // scan runs.
        if (WindowBusyCursor) {
            SetCursor(WindowBusyCursor);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}
}  // namespace

void BuildPhotosPage(HWND Page)
{
    TDialogControls& C = DialogControls;
    C.PhotosGroup = CreateGroupBox(Page, DialogId::None, "", 6, 4, 210, 359);
    C.PhotoTree = CreateTree(C.PhotosGroup, DialogId::PhotoTree, "Tree Images", 10, 16, 190, 240);
    C.AddFolder = CreateButton(C.PhotosGroup, DialogId::AddFolder, "Add folder", 10, 276, 90, 20);
    C.Remove = CreateButton(C.PhotosGroup, DialogId::Remove, "Remove", 110, 276, 90, 20);
    C.AddPhoto = CreateButton(C.PhotosGroup, DialogId::AddPhoto, "Add photo", 10, 306, 90, 20);
    CreateButton(C.PhotosGroup, DialogId::Filter, "Filter...", 110, 306, 90, 20);
    C.PicturePanel = CreatePicturePanel(Page, DialogId::PicturePanel, 236, 20, PreviewWidth(), PreviewHeight(),
                                        ReportingWindowProc<PicturePanelMessage>);
    // Picture labels and folder controls overlap in this box: the size label and the refresh
    // button both start at 170, 20. SwitchPropertiesBox therefore shows one set and hides the
    // other.
    C.PropertiesGroup = CreateGroupBox(Page, DialogId::None, "Image properties", 226, 275, 340, 88);
    C.WidthLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Width : ", 20, 20, 120, 20);
    C.HeightLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Height : ", 20, 43, 120, 20);
    C.FormatLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Format : ", 20, 66, 120, 20);
    C.RefreshFolder = CreateButton(C.PropertiesGroup, DialogId::RefreshFolder, "Refresh folder", 170, 20, 103, 25);
    C.IncludeSubdirs =
        CreateCheckBox(C.PropertiesGroup, DialogId::IncludeSubdirs, "Include subdirectories", 20, 40, 150, 20);
    C.AutoRotate = CreateCheckBox(C.PhotosGroup, DialogId::AutoRotate, "Auto rotate photos (EXIF)", 20, 332, 150, 20);
    C.AutoRefresh = CreateCheckBox(C.PropertiesGroup, DialogId::AutoRefresh, "Auto Refresh", 180, 50, 150, 20);
    C.SizeLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Size : ", 170, 20, 120, 20);
}

void PaintPreviewBitmap(HDC Dc)
{
    // A paint message can arrive while there is no bitmap or it has no DC; nothing is drawn then.
    if (PreviewBitmap && PreviewBitmap->DC)
        BitBlt(Dc, 0, 0, PreviewWidth() - 1, PreviewHeight() - 1, PreviewBitmap->DC, 0, 0, SRCCOPY);
}

// Changes only what is visible and the title, not PropertiesFolderMode, which the callers keep in
// step. The width label is in neither group because both modes use it.
void SwitchPropertiesBox(bool FolderMode)
{
    const TDialogControls& C = DialogControls;
    const int Folder = FolderMode ? SW_SHOW : SW_HIDE;
    const int Picture = FolderMode ? SW_HIDE : SW_SHOW;
    for (HWND W : {C.HeightLabel, C.SizeLabel, C.FormatLabel})
        ShowWindow(W, Picture);
    for (HWND W : {C.IncludeSubdirs, C.RefreshFolder, C.AutoRefresh})
        ShowWindow(W, Folder);
    SetWindowTextA(C.PropertiesGroup, FolderMode ? "Folder properties" : "Image properties");
    RECT R = {DpiScale(230), DpiScale(PageTop + 265), DpiScale(230) + DpiScale(340),
              DpiScale(PageTop + 265) + DpiScale(88)};
    // Hidden controls leave their pixels behind, so the area around the box on the tab and the box
    // itself are erased and painted again.
    InvalidateRect(C.Tab, &R, TRUE);
    InvalidateRect(C.PropertiesGroup, nullptr, TRUE);
}

void ShowSelectionProperties()
{
    HTREEITEM Item = nullptr;
    int32_t Slot = 0, K = 0, F = 0;
    // Without a selection the box still needs a face: the folder one if the list has a folder, the
    // picture one if it has only item 0.
    if (!Selection()) {
        PropertiesFolderMode = List().ItemCount() > 1;
        SwitchPropertiesBox(PropertiesFolderMode);
        return;
    }
    if (!SelectedNode(Item, Slot, K, F))
        return;
    // A position of 0 is a folder node; other values are picture numbers that count from 1.
    if (K == 0) {
        if (F >= 1 && F < List().ItemCount())
            ShowFolder(F);
    } else {
        ShowPicture(F, K);
    }
}

void PhotosPageShown()
{
    if (!Selection()) {
        // The opposite of what the first node needs: with folders in the list the first node is a
        // folder and the mode is set to picture. ShowFolder or ShowPicture then sees a difference
        // and really switches the controls.
        PropertiesFolderMode = List().ItemCount() <= 1;
        if (HTREEITEM First = TreeView_GetRoot(Tree())) {
            TreeView_SelectItem(Tree(), First);
            return;
        }
    } else {
        // Turned round for the same reason: the selected node stays the same, but its controls
        // have to be shown again.
        PropertiesFolderMode = !PropertiesFolderMode;
    }
    ShowSelectionProperties();
}

void AddFolderClick()
{
    const std::string Path = BrowseForFolder("Select folder with pictures", BIF_RETURNONLYFSDIRS);
    if (Path.empty())
        return;
    // The fill thread must be done before the list grows, and the slots of the existing folders
    // must be assigned before AssignAdded picks one. A cancelled choice returns earlier and leaves
    // the fill running.
    FinishPhotoTreeFill();
    TPicList& Pics = List();
    const int32_t Before = Pics.ItemCount();
    {
        TScanCursors Busy;
        Pics.AddFolder(Path);
        // The scan is over, so the window's wait cursor ends here; the tree keeps its own until
        // Busy goes out of scope. The destructor clears this one again, which changes nothing.
        WindowBusyCursor = nullptr;
        ClearPreview();
        const int32_t N = Pics.ItemCount() - 1;
        // Tells whether an item was added. From 3 items to 4, N is 3 and not below Before; if the
        // count stays 3, N is 2 and the tree is left alone.
        if (N < Before || N < 1)
            return;
        const int32_t Slot = TreeSlots.AssignAdded(N);
        if (!Slot)
            return;
        HWND T = Tree();
        // Folder nodes stand before the single pictures, so the new one goes behind the previous
        // folder and not at the end. The first folder goes to the very top.
        HTREEITEM After = TVI_FIRST;
        if (N > 1)
            if (auto Prev = reinterpret_cast<HTREEITEM>(Pics.GetItem(N - 1).TreeItem))
                After = Prev;
        HTREEITEM Node = TreeInsertItemAfter(T, TVI_ROOT, After, Pics.GetItem(N).Path, 0, PhotoTreeKey::Make(Slot, 0));
        // Stored so that later folders can be placed behind this node and FixTreeIndex can find
        // its children.
        Pics.GetItemPtr(N)->TreeItem = reinterpret_cast<uintptr_t>(Node);
        InsertFolderChildren(T, Node, N, Slot);
        TreeView_SelectItem(T, Node);
    }
    InvalidateLeftGroup();
}

void AddPhotoClick()
{
    const std::vector<std::string> Names = OpenPhotoDialog();
    if (Names.empty())
        return;
    FinishPhotoTreeFill();
    TPicList& Pics = List();
    HWND T = Tree();
    HTREEITEM Last = nullptr;
    for (const std::string& Name : Names) {
        if (Name.empty())
            continue;
        // A name the list holds already among its single pictures is not
        // added twice.
        bool Known = false;
        // Read again for each name, so a name that occurs twice in the selection is also caught
        // the second time. The comparison ignores case.
        const TNameList Have = Pics.GetItem(0).Files;
        for (size_t I = 0; I < Have.size(); ++I)
            if (strcasecmp(Have.c_str(I), Name.c_str()) == 0)
                Known = true;
        if (Known)
            continue;
        Pics.AddPhoto(Name);
        Pics.Modified = true;
        // The count after adding is the one-based position of a picture put last; the first single
        // picture gets the key 0x80000001.
        const int32_t Count = static_cast<int32_t>(Pics.GetItem(0).Files.size());
        Last = TreeInsertItem(T, TVI_ROOT, NameFilePart(Name), 0, PhotoTreeKey::Make(0, Count));
    }
    // Only the last added picture is selected, so the preview does not load each one in turn. If
    // no name was new, the selection stays.
    if (Last) {
        TreeView_SelectItem(T, Last);
        InvalidateLeftGroup();
    }
}

void RemoveClick()
{
    HTREEITEM Item = nullptr;
    int32_t Slot = 0, K = 0, F = 0;
    if (!SelectedNode(Item, Slot, K, F))
        return;
    // The list may change only after the fill thread has stopped reading it.
    FinishPhotoTreeFill();
    TPicList& Pics = List();
    if (F < 0 || F >= Pics.ItemCount())
        return;
    if (K == 0) {
        // A folder takes its node, slot and list item with it; a picture only its node and its
        // entry in the item's files.
        if (F >= 1)
            RemoveFolder(Item, Slot, F);
    } else if (K - 1 < static_cast<int32_t>(Pics.GetItem(F).Files.size())) {
        RemovePicture(Item, F, K);
    }
}

void RefreshFolderClick()
{
    int32_t F = 0, Slot = 0;
    HTREEITEM Item = nullptr;
    // A folder without a node has no place for its children, so it is not scanned.
    if (!SelectedFolder(F, Slot, Item) || !List().GetItem(F).TreeItem)
        return;
    FinishPhotoTreeFill();
    TScanCursors Busy;
    List().RescanItem(F);
    WindowBusyCursor = nullptr;
    HWND T = Tree();
    TreeView_Expand(T, Item, TVE_COLLAPSE);
    // Asks for the first child until there is none, because a deleted node cannot be used to find
    // its sibling.
    while (HTREEITEM Child = TreeView_GetChild(T, Item))
        TreeView_DeleteItem(T, Child);
    // The folder keeps its slot, so its own key and those of the other folders stay valid; only
    // its children get new keys.
    InsertFolderChildren(T, Item, F, Slot);
    TreeView_Expand(T, Item, TVE_COLLAPSE);
    TreeView_SelectItem(T, Item);
    // Selecting the node that is already selected brings no change notice, so the new picture
    // count is shown by this direct call.
    ShowSelectionProperties();
}

void IncludeSubdirsClick()
{
    int32_t F = 0, Slot = 0;
    HTREEITEM Item = nullptr;
    if (!SelectedFolder(F, Slot, Item))
        return;
    List().GetItemPtr(F)->IncludeSubdirectories = Checked(DialogControls.IncludeSubdirs);
    List().Modified = true;
    // Scans again for both states of the box, since switching it either way changes which files
    // belong to the folder.
    RefreshFolderClick();
}

void AutoRefreshClick()
{
    int32_t F = 0, Slot = 0;
    HTREEITEM Item = nullptr;
    if (!SelectedFolder(F, Slot, Item))
        return;
    const bool On = Checked(DialogControls.AutoRefresh);
    List().GetItemPtr(F)->AutoRefresh = On;
    List().Modified = true;
    // Only switching on calls for a scan; switching off leaves the files found so far as they are.
    if (On)
        RefreshFolderClick();
}
