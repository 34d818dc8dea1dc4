// The settings dialog built inside the test process from stored settings: its
// window, the settings going into the controls and back, and the controls
// that act at once. The dialog's end (which ends the process) is left to the
// end-to-end tests.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "dialogs/DialogControls.h"
#include "dialogs/EffectPreview.h"
#include "dialogs/EffectsTree.h"
#include "dialogs/FilterDialog.h"
#include "dialogs/ImagesPerScreenDialog.h"
#include "dialogs/PhotoTree.h"
#include "dialogs/toolkit/FocusTable.h"
#include "dialogs/toolkit/TreeItems.h"
#include "model/PicList.h"
#include "rendering/effects/EffectCollection.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/toolkit/TabPages.h"
#include "imaging/Bitmap.h"
#include "model/State.h"
#include "imaging/plugins/PluginManager.h"
#include "model/GlobalSettings.h"
#include "model/Settings.h"
#include "services/Globals.h"
#include "services/ProgramKey.h"
#include "services/ThreadNames.h"
#include "services/UiUtils.h"
#include "shell/MainShow.h"
#include "shell/Monitors.h"

namespace {

void SetValue(const char* Name, const char* Text)
{
    // The size includes the terminating zero, as REG_SZ data requires.
    RegSetKeyValueA(HKEY_CURRENT_USER, ProgramKeyPath, Name, REG_SZ, Text, static_cast<DWORD>(strlen(Text) + 1));
}

bool Checked(HWND Box) { return SendMessageA(Box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The dialog is opened once and shared by the tests of the suite, so what one test changes is what
// the next one finds. Tests that check the stored values below depend on running before those that
// overwrite them; keep this in mind when adding or moving one.
class SettingsDialogRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The hooks answer at once, so no message box or error page can hold up the run waiting
        // for a user.
        ShowMessageHook = [](const std::string&) { return IDOK; };
        OpenErrorPageHook = [](int32_t) { return true; };
        RegisterImagePluginsHook = RegisterImagePlugins;
        CreateThreadTable("Main");
        // Start from an empty key, so that values left by an earlier run cannot leak into the
        // dialog.
        RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
        // Times are stored in milliseconds; 7500 and the 700 below are deliberately not whole
        // seconds.
        SetValue("Delay", "7500");
        SetValue("Convert", "700");
        SetValue("mon", "5");  // no such monitor
        SetValue("Screens", "16");
        SetValue("Order", "17");  // sequential, start from previous
        // Two monitors, so the "Effects" page has its monitor choice.
        Monitors.Assign({{0, 0, 800, 600}, {800, 0, 1440, 480}});
        // Must come after the stored values and the monitors, because the dialog takes both over
        // while it is being built.
        Opened = OpenSettingsDialog();
    }
    static void TearDownTestSuite()
    {
        // The dialog's own end would end the test process.
        SetWindowLongA(DialogWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
        DestroyWindow(DialogWindow);
        RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
    }
    // A fatal failure here keeps the test body from running, so the tests do not work on windows
    // that were never made.
    void SetUp() override { ASSERT_TRUE(Opened); }

    static bool Opened;
};
bool SettingsDialogRun::Opened = false;

TEST_F(SettingsDialogRun, TheWindowIsTheDialogOfItsSizeAndLendsItsSettings)
{
    char Class[64] = {};
    GetClassNameA(DialogWindow, Class, sizeof(Class));
    EXPECT_STREQ(Class, "Orvik_Vantolux");
    EXPECT_EQ(GetWindowTextStr(DialogWindow), "Vantolux");
    RECT R;
    GetWindowRect(DialogWindow, &R);
    EXPECT_EQ(R.right - R.left, 609);
    EXPECT_EQ(GetDialogWindow(), DialogWindow);
    // The pointers are compared, not the contents: other code must get the very object the dialog
    // edits, not a copy.
    EXPECT_EQ(GetDialogSettings(), DialogSettings.get());
    EXPECT_EQ(GetDialogState()->Settings, DialogSettings.get());
    ASSERT_TRUE(GetDialogSettingsHook);
    EXPECT_EQ(GetDialogSettingsHook(), DialogSettings.get());
    EXPECT_EQ(SendMessageA(DialogControls.Tab, TCM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(MainTab->CurrentPage, 0);
}

TEST_F(SettingsDialogRun, StoredTimesShowAsWholeSecondsAndComeBackRounded)
{
    EXPECT_EQ(GetWindowTextStr(DialogControls.DelayEdit), "7");
    EXPECT_EQ(GetWindowTextStr(DialogControls.DurationEdit), "0");
    EXPECT_EQ(SendMessageA(DialogControls.DelayTrackbar, TBM_GETPOS, 0, 0), 7);
    ControlsToSettings();
    // The fraction is cut off on the way in, so 7500 shows as 7 and comes back as 7000; 700 shows
    // as 0 and comes back as 0.
    EXPECT_EQ(DialogSettings->Delay, 7000);
    EXPECT_EQ(DialogSettings->Convert, 0);
}

TEST_F(SettingsDialogRun, AnEditLeftEmptyIsCorrectedBeforeItIsRead)
{
    SetWindowTextA(DialogControls.DelayEdit, "");
    ControlsToSettings();
    // The empty text is replaced by the default of 5 seconds, which also appears in the edit
    // itself.
    EXPECT_EQ(DialogSettings->Delay, 5000);
    EXPECT_EQ(GetWindowTextStr(DialogControls.DelayEdit), "5");
}

TEST_F(SettingsDialogRun, AStoredMonitorThatIsNotThereIsKept)
{
    HWND Combo = DialogControls.MonitorCombo;
    ASSERT_TRUE(Combo);
    // Two monitors give three entries, and the stored number 5 matches none of them, so nothing is
    // selected.
    EXPECT_EQ(SendMessageA(Combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(Combo, CB_GETCURSEL, 0, 0), CB_ERR);
    ControlsToSettings();
    // With no selection the stored number must survive, or opening the dialog while a monitor is
    // unplugged would lose the choice.
    EXPECT_EQ(DialogGlobalSettings->mon, 5);
    SendMessageA(Combo, CB_SETCURSEL, 2, 0);
    ControlsToSettings();
    EXPECT_EQ(DialogGlobalSettings->mon, 2);
}

TEST_F(SettingsDialogRun, TheLayoutComboStandsForTheSquareNumbers)
{
    HWND Combo = DialogControls.ImagesPerScreenCombo;
    // Entry N stands for N * N pictures, so 16 selects entry 4; entry 0 is stored as 0.
    EXPECT_EQ(SendMessageA(Combo, CB_GETCURSEL, 0, 0), 4);  // 16 pictures
    for (int Index : {0, 1, 2, 3, 5}) {
        SendMessageA(Combo, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
        ControlsToSettings();
        EXPECT_EQ(DialogSettings->Screens, Index * Index);
    }
}

TEST_F(SettingsDialogRun, TheOrderAndItsStartComeFromTheirButtons)
{
    const TDialogControls& C = DialogControls;
    EXPECT_TRUE(Checked(C.Sequential));
    EXPECT_TRUE(Checked(C.StartFromPrevious));
    EXPECT_FALSE(Checked(C.StartFromRandom));
    // Checking one start option unchecks the other; unchecking leaves it alone.
    SendMessageA(C.StartFromRandom, BM_CLICK, 0, 0);
    // BM_CLICK acts like a real click and notifies the parent, so the dialog's own handler does
    // the unchecking seen here.
    EXPECT_TRUE(Checked(C.StartFromRandom));
    EXPECT_FALSE(Checked(C.StartFromPrevious));
    SendMessageA(C.StartFromRandom, BM_CLICK, 0, 0);
    EXPECT_FALSE(Checked(C.StartFromRandom));
    EXPECT_FALSE(Checked(C.StartFromPrevious));
    SendMessageA(C.Reverse, BM_CLICK, 0, 0);
    ControlsToSettings();
    // Both start options are unchecked by now, so the stored order is that of the Reverse button
    // with nothing added.
    EXPECT_EQ(DialogSettings->DisplayOrder, 4);
    EXPECT_EQ(DialogSettings->OrderBits(), 4);
}

TEST_F(SettingsDialogRun, TheFileNameBoxEnablesTheCaptionControlsAndKeepsTheirValues)
{
    const TDialogControls& C = DialogControls;
    EXPECT_FALSE(Checked(C.ShowFileName));
    EXPECT_FALSE(IsWindowEnabled(C.FontButton));
    SendMessageA(C.ShowFileName, BM_CLICK, 0, 0);
    for (HWND Control : {C.IncludePath, C.IncludeFolder, C.IncludeExtension, C.FontButton, C.Top, C.Center, C.Bottom,
                         C.Transparent})
        EXPECT_TRUE(IsWindowEnabled(Control));
    // Checked while it is enabled, so that the end of the test can show that the disabled box is
    // still read.
    SendMessageA(C.IncludePath, BM_CLICK, 0, 0);
    SendMessageA(C.ShowFileName, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(C.IncludePath));
    ControlsToSettings();
    EXPECT_FALSE(DialogGlobalSettings->ShowFileName);
    // Switching the file name off disables the box but does not clear it, so the choice is there
    // again when the name is switched back on.
    EXPECT_TRUE(DialogGlobalSettings->ShowPath);
}

TEST_F(SettingsDialogRun, CropAndResizeActAtOnce)
{
    SendMessageA(DialogControls.Crop, BM_CLICK, 0, 0);
    // ControlsToSettings is not called in this test: the click alone has to reach both the
    // settings and the preview.
    EXPECT_TRUE(DialogGlobalSettings->crop);
    EXPECT_TRUE(PreviewBitmap->CropToFill);
    SendMessageA(DialogControls.ResizeCombo, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause is sent
    // by hand, with 70 as the control's number.
    SendMessageA(DialogWindow, WM_COMMAND, MAKEWPARAM(70, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(DialogControls.ResizeCombo));
    EXPECT_EQ(DialogGlobalSettings->Resize, 2);
}

TEST_F(SettingsDialogRun, ATabChangeShowsItsPage)
{
    SendMessageA(DialogControls.Tab, TCM_SETCURSEL, 2, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE either, so the test delivers the notification itself.
    NMHDR Notify = {DialogControls.Tab, 27, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(DialogWindow, WM_NOTIFY, 27, reinterpret_cast<LPARAM>(&Notify));
    EXPECT_EQ(MainTab->CurrentPage, 2);
    EXPECT_TRUE(IsWindowVisible(DialogControls.DurationEdit));
    EXPECT_FALSE(IsWindowVisible(DialogControls.DelayEdit));
    // Back to the first page, because the following tests share this dialog.
    SendMessageA(DialogControls.Tab, TCM_SETCURSEL, 0, 0);
    SendMessageA(DialogWindow, WM_NOTIFY, 27, reinterpret_cast<LPARAM>(&Notify));
    EXPECT_EQ(MainTab->CurrentPage, 0);
}

// The picture list the tree is filled from: item 0 with Singles pictures,
// then Folders folders of two pictures each, then one folder of Large.
void BuildList(int32_t Singles, int32_t Folders, int32_t Large)
{
    // This is the list the dialog itself uses, so each call replaces what an earlier test left
    // there.
    TPicList& List = *DialogSettings->GetPicList();
    List.Clear();
    TFolderItem Root;
    Root.Path = RootItemPath;
    for (int32_t K = 0; K < Singles; ++K)
        Root.Files.push_back("C:\\single\\s" + std::to_string(K) + ".jpg");
    // Has to be added first, since item 0 holds the single pictures. Folder F then becomes item F
    // + 1, and the large one comes last: after 250 folders it is item 251.
    List.AddItem(std::move(Root));
    auto AddFolder = [&](const std::string& Path, int32_t Count) {
        TFolderItem Item;
        Item.Path = Path;
        for (int32_t K = 0; K < Count; ++K)
            Item.Files.push_back(Path + "\\p" + std::to_string(K) + ".jpg");
        List.AddItem(std::move(Item));
    };
    for (int32_t F = 0; F < Folders; ++F)
        AddFolder("C:\\f" + std::to_string(F), 2);
    if (Large)
        AddFolder("C:\\large", Large);
}

// Counts the nodes at every level, including those below collapsed folders.
int32_t TreeCount(HWND Tree) { return static_cast<int32_t>(SendMessageA(Tree, TVM_GETCOUNT, 0, 0)); }

// Walks the siblings one by one and needs a tree that is not empty. In a filled tree the single
// pictures stand behind the folders, so the last root node is the last single picture.
HTREEITEM LastRootNode(HWND Tree)
{
    HTREEITEM Item = TreeView_GetRoot(Tree);
    while (HTREEITEM Next = TreeView_GetNextSibling(Tree, Item))
        Item = Next;
    return Item;
}

// A fill of 250 folders and 70,000 single pictures: every folder gets a slot
// beyond the old 200, every single picture a key beyond 16 bits, and a folder
// shows its first 10000 pictures.
TEST_F(SettingsDialogRun, ThePhotoTreeHoldsManyFoldersAndSinglePicturesPastSixteenBits)
{
    BuildList(70000, 250, 12000);
    // With true the fill goes on after the call returns, and FinishPhotoTreeFill brings it to its
    // end; with false the tree can be used right away.
    StartPhotoTreeFill(true);
    EXPECT_TRUE(FillRunning);
    FinishPhotoTreeFill();
    EXPECT_FALSE(FillRunning);
    HWND Tree = DialogControls.PhotoTree;
    // Each small folder has one node and two pictures, 750 in all; the large folder adds 1 and the
    // 10000 of its 12000 pictures that are shown, and the single pictures 70000, which makes
    // 80751.
    EXPECT_EQ(TreeCount(Tree), 250 * 3 + 1 + 10000 + 70000);
    const uint32_t Last = NodeKey(Tree, LastRootNode(Tree));
    EXPECT_EQ(PhotoTreeKey::Slot(Last), 0);
    // Positions count from 1, so the last of 70,000 pictures has position 70000.
    EXPECT_EQ(PhotoTreeKey::Position(Last), 70000);
    EXPECT_EQ(TreeSlots.Folder(250), 250);
    EXPECT_EQ(TreeSlots.Folder(251), 251);
    const TFolderItem& Large = DialogSettings->GetPicList()->GetItem(251);
    HTREEITEM LargeNode = reinterpret_cast<HTREEITEM>(Large.TreeItem);
    ASSERT_TRUE(LargeNode);
    EXPECT_EQ(PhotoTreeKey::Slot(NodeKey(Tree, LargeNode)), 251);
}

// A show that drops pictures removes their nodes and renumbers the rest; a
// picture past the 10000 shown and a folder without a node change nothing.
TEST_F(SettingsDialogRun, DroppedPicturesLeaveTheTreeAndTheNodesBehindMoveUp)
{
    BuildList(3, 2, 12000);
    StartPhotoTreeFill(false);
    HWND Tree = DialogControls.PhotoTree;
    const int32_t Count = TreeCount(Tree);
    // Picture indexes count from 0. Index 11000 exists in the list of 12000 but has no node, so
    // the count must not change.
    FixTreeIndex(3, 11000, "");
    EXPECT_EQ(TreeCount(Tree), Count);
    HTREEITEM Folder = reinterpret_cast<HTREEITEM>(DialogSettings->GetPicList()->GetItem(3).TreeItem);
    FixTreeIndex(3, 5, "");
    EXPECT_EQ(TreeCount(Tree), Count - 1);
    HTREEITEM Child = TreeView_GetChild(Tree, Folder);
    // Five steps from the first child lead to the sixth. The old sixth is gone, so the node now
    // found there had position 7 and must have been renumbered to 6.
    for (int32_t I = 0; I < 5; ++I)
        Child = TreeView_GetNextSibling(Tree, Child);
    EXPECT_EQ(PhotoTreeKey::Position(NodeKey(Tree, Child)), 6);
    FixTreeIndex(0, 0, "");
    EXPECT_EQ(TreeCount(Tree), Count - 2);
    // Item 0 had three single pictures; after the first is dropped, the last one moves from
    // position 3 to 2.
    EXPECT_EQ(PhotoTreeKey::Position(NodeKey(Tree, LastRootNode(Tree))), 2);
    // Imitates a folder that has no node; the call must return quietly and leave the count alone.
    DialogSettings->GetPicList()->GetItemPtr(1)->TreeItem = 0;
    EXPECT_NO_THROW(FixTreeIndex(1, 0, ""));
    EXPECT_EQ(TreeCount(Tree), Count - 2);
    // The list has only items 0 to 3, and an item that does not exist is an error, unlike one
    // without a node.
    EXPECT_THROW(FixTreeIndex(9, 0, ""), std::exception);
}

TEST_F(SettingsDialogRun, AnAbortedFillEndsItsThreadAndCanStartAgain)
{
    BuildList(20000, 10, 0);
    StartPhotoTreeFill(true);
    AbortPhotoTreeFill();
    EXPECT_FALSE(FillRunning);
    // How far the fill got before the abort depends on timing, so only the upper limit of 20000
    // pictures and 10 * 3 folder nodes can be checked.
    EXPECT_LE(TreeCount(DialogControls.PhotoTree), 20000 + 30);
    StartPhotoTreeFill(true);
    FinishPhotoTreeFill();
    // The exact count shows that nodes from the aborted fill are not left in the tree beside the
    // new ones.
    EXPECT_EQ(TreeCount(DialogControls.PhotoTree), 20000 + 30);
}

// The effects tree while a preview runs (so that no show starts here).
class EffectsTreeRun : public SettingsDialogRun {
protected:
    // The page is shown and the flags are set before the tree is filled, because the items take
    // their check marks from the flags. With only variant 0 enabled, the effect's own item starts
    // out mixed.
    void SetUp() override
    {
        SettingsDialogRun::SetUp();
        MainTab->ShowPage(EffectsPageIndex);
        EffectPreviewRunning = true;
        Radar = DialogEffects->GetEffect(0);
        Radar->SetAllEnabled(false);
        Radar->SetSubEnabled(0, true);
        FillEffectsTree();
        Tree = DialogControls.EffectsTree;
        Item = TreeView_GetRoot(Tree);
    }
    // The flag is global, so it is reset for the tests that follow.
    void TearDown() override { EffectPreviewRunning = false; }

    // Goes through the tree's own message, so the dialog gets the same selection notification as
    // from a user.
    void Select(HTREEITEM Which) { SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Which)); }
    // Toggles the selected item, so a Select has to come first.
    void Space() { SendMessageA(Tree, WM_CHAR, VK_SPACE, 0); }

    TAbstractEffect* Radar = nullptr;
    HWND Tree = nullptr;
    HTREEITEM Item = nullptr;
};

TEST_F(EffectsTreeRun, SelectingAMixedEffectChangesNoFlagAndOnlyAToggleDoes)
{
    EXPECT_EQ(TreeGetStateImage(Tree, Item), CheckMixed);
    // Cleared first, so that the check below shows that the selection itself sets it.
    DialogSettings->EffectsChanged = false;
    Select(Item);
    EXPECT_TRUE(Radar->GetSubEnabled(0));
    EXPECT_FALSE(Radar->GetSubEnabled(1));
    EXPECT_EQ(TreeGetStateImage(Tree, Item), CheckMixed);
    EXPECT_EQ(DialogSettings->FixedEffect, 0);
    // -1 means that the whole effect is chosen and no single variant.
    EXPECT_EQ(DialogSettings->FixedSub, -1);
    EXPECT_TRUE(DialogSettings->EffectsChanged);
    Space();
    // Toggling a mixed item switches all its variants off; the next toggle switches them all on,
    // including variant 1, which was off at the start.
    EXPECT_FALSE(Radar->GetEnabled());
    HTREEITEM Single = TreeView_GetChild(Tree, Item);
    EXPECT_EQ(TreeGetStateImage(Tree, Single), CheckUnchecked);
    Space();
    EXPECT_TRUE(Radar->GetSubEnabled(0));
    EXPECT_TRUE(Radar->GetSubEnabled(1));
    EXPECT_EQ(TreeGetStateImage(Tree, TreeView_GetNextSibling(Tree, Single)), CheckChecked);
    // A variant: selected it is the one played; toggled, the effect turns mixed.
    Select(Single);
    EXPECT_EQ(DialogSettings->FixedSub, 0);
    EXPECT_TRUE(Radar->GetSubEnabled(0));
    Space();
    EXPECT_FALSE(Radar->GetSubEnabled(0));
    EXPECT_EQ(TreeGetStateImage(Tree, Item), CheckMixed);
    Space();
    // With its last missing variant back on, the effect is complete and its mark goes from mixed
    // to checked.
    EXPECT_EQ(TreeGetStateImage(Tree, Item), CheckChecked);
}

TEST_F(EffectsTreeRun, SelectNoneUnchecksEveryItemAndDisablesEveryEffect)
{
    // Command 52 stands for "select none" and 51, further down, for "select all"; both must change
    // the flags and the marks together.
    SendMessageA(DialogWindow, WM_COMMAND, 52, 0);
    for (int32_t E = 0; E < DialogEffects->EffectCount; ++E)
        EXPECT_FALSE(DialogEffects->GetEffect(E)->GetEnabled()) << E;
    EXPECT_EQ(TreeGetStateImage(Tree, Item), CheckUnchecked);
    EXPECT_EQ(TreeGetStateImage(Tree, TreeView_GetChild(Tree, Item)), CheckUnchecked);
    SendMessageA(DialogWindow, WM_COMMAND, 51, 0);
    EXPECT_TRUE(Radar->GetSubEnabled(1));
    EXPECT_EQ(TreeGetStateImage(Tree, Item), CheckChecked);
}

// A sub-dialog runs its own loop: what the user does there comes from a timer
// that fires inside it.
void (*SubDialogAction)() = nullptr;
void CALLBACK RunSubDialogAction(HWND, UINT, UINT_PTR Id, DWORD)
{
    // A timer repeats until it is killed. Killing it first keeps the action from running again
    // while it handles messages itself.
    KillTimer(nullptr, Id);
    SubDialogAction();
}
// The timer belongs to no window, so its callback runs when the sub-dialog's loop dispatches the
// message. Call this before opening the dialog. The action is a plain function pointer, so its
// lambda cannot capture anything, and only one action can wait at a time.
void WithSubDialogAction(void (*Action)()) { SubDialogAction = Action; SetTimer(nullptr, 0, 50, RunSubDialogAction); }

// BM_SETCHECK sets the mark without notifying the parent, so a test that needs the reaction has to
// send the command itself.
void SetBox(int32_t Id, bool On) { SendMessageA(FocusControl(Id), BM_SETCHECK, On ? BST_CHECKED : BST_UNCHECKED, 0); }

TEST_F(SettingsDialogRun, ImagesPerScreenStoresTheCheckedLayoutsInTheirOrder)
{
    WithSubDialogAction([] {
        for (int32_t Layout : {1, 4, 9, 16, 25})
            SetBox(LayoutCheckBoxId(Layout), Layout == 25 || Layout == 9);
        SetBox(101, false);
        // The owner must be disabled while the sub-dialog is open, and enabled again once the call
        // below has returned.
        EXPECT_FALSE(IsWindowEnabled(DialogWindow));
        SendMessageA(ImagesPerScreenWindow(), WM_COMMAND, 102, 0);
    });
    ShowImagesPerScreenDialog(DialogWindow, DialogSettings.get());
    // Holds the index of the last entry, not the count: two checked layouts give 1.
    EXPECT_EQ(DialogSettings->RandomScreensLast, 1);
    EXPECT_EQ(DialogSettings->RandomScreens[0], 9);
    EXPECT_EQ(DialogSettings->RandomScreens[1], 25);
    EXPECT_FALSE(DialogSettings->Random1often);
    EXPECT_TRUE(IsWindowEnabled(DialogWindow));
    EXPECT_EQ(FocusDepth, 0);
}

TEST_F(SettingsDialogRun, ImagesPerScreenWithNoLayoutStaysOpenAndEscapeChangesNothing)
{
    // Taken before the dialog opens, to show that leaving it with Escape stores nothing.
    const int32_t Last = DialogSettings->RandomScreensLast;
    WithSubDialogAction([] {
        for (int32_t Layout : {1, 4, 9, 16, 25})
            SetBox(LayoutCheckBoxId(Layout), false);
        // Confirming without a checked layout is refused, so the window must still exist on the
        // next line.
        SendMessageA(ImagesPerScreenWindow(), WM_COMMAND, 102, 0);
        EXPECT_TRUE(ImagesPerScreenWindow());
        // Escape on the focused button: IsDialogMessage makes it IDCANCEL.
        PostMessageA(FocusControl(102), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // Returns only when the posted Escape has ended the sub-dialog's loop.
    ShowImagesPerScreenDialog(DialogWindow, DialogSettings.get());
    EXPECT_FALSE(ImagesPerScreenWindow());
    EXPECT_EQ(DialogSettings->RandomScreensLast, Last);
    EXPECT_TRUE(IsWindowEnabled(DialogWindow));
}

TEST_F(SettingsDialogRun, TheFilterTakesNewSizesRestoresHiddenNamesAndRefillsTheTree)
{
    BuildList(0, 1, 0);
    // A name hidden by the filter, kept apart from the two visible files of folder 1.
    DialogSettings->GetPicList()->AddFiltered(1, "C:\\f0\\small.jpg");
    StartPhotoTreeFill(false);
    DialogSettings->filterres = false;
    DialogSettings->filterx = 100;
    DialogSettings->filtery = 100;
    WithSubDialogAction([] {
        EXPECT_FALSE(IsWindowEnabled(FilterEditX()));
        SendMessageA(FilterDialogWindow(), WM_COMMAND, 115, 0);  // the box's click, after checking it
        SetBox(115, true);
        SendMessageA(FilterDialogWindow(), WM_COMMAND, 115, 0);
        EXPECT_TRUE(IsWindowEnabled(FilterEditX()));
        SetWindowTextA(FilterEditX(), "640");
        SetWindowTextA(FilterEditY(), "480");
        SendMessageA(FilterDialogWindow(), WM_COMMAND, 112, 0);
    });
    RunFilterDialog(DialogWindow);
    EXPECT_TRUE(DialogSettings->filterres);
    EXPECT_EQ(DialogSettings->filterx, 640);
    EXPECT_EQ(DialogSettings->filtery, 480);
    // The new sizes bring the hidden name back, so the two files become three. With the folder's
    // own node the refilled tree has 4.
    EXPECT_EQ(DialogSettings->GetPicList()->GetItem(1).Files.size(), 3u);
    EXPECT_EQ(TreeCount(DialogControls.PhotoTree), 4);
    // Not a number in X: both stay; 0 in Y: Y stays; nothing changed, no refill.
    DialogSettings->GetPicList()->AddFiltered(1, "C:\\f0\\tiny.jpg");
    WithSubDialogAction([] {
        SetWindowTextA(FilterEditX(), "abc");
        SetWindowTextA(FilterEditY(), "300");
        SendMessageA(FilterDialogWindow(), WM_COMMAND, 112, 0);
    });
    RunFilterDialog(DialogWindow);
    EXPECT_EQ(DialogSettings->filterx, 640);
    EXPECT_EQ(DialogSettings->filtery, 480);
    // The name still being hidden shows that unchanged sizes cause neither a restore nor a refill.
    EXPECT_EQ(DialogSettings->GetPicList()->GetItem(1).Filtered.size(), 1u);
    WithSubDialogAction([] {
        // The 0 in X is turned down by itself while the 300 in Y is taken, and this one change is
        // enough to restore the hidden name.
        SetWindowTextA(FilterEditX(), "0");
        SetWindowTextA(FilterEditY(), "300");
        SendMessageA(FilterDialogWindow(), WM_COMMAND, 112, 0);
    });
    RunFilterDialog(DialogWindow);
    EXPECT_EQ(DialogSettings->filterx, 640);
    EXPECT_EQ(DialogSettings->filtery, 300);
    EXPECT_TRUE(DialogSettings->GetPicList()->GetItem(1).Filtered.empty());
    // The close box changes nothing.
    WithSubDialogAction([] {
        SetWindowTextA(FilterEditY(), "999");
        SendMessageA(FilterDialogWindow(), WM_CLOSE, 0, 0);
    });
    RunFilterDialog(DialogWindow);
    // The 999 typed before closing is dropped.
    EXPECT_EQ(DialogSettings->filtery, 300);
    EXPECT_TRUE(IsWindowEnabled(DialogWindow));
}

// Needs no window, so it does without the fixture. Page 3 has no topic, and numbers outside the
// pages give an empty text instead of an error.
TEST(SettingsDialogHelp, EachPageHasItsTopic)
{
    EXPECT_EQ(HelpTopic(0), "General.html");
    EXPECT_EQ(HelpTopic(1), "Images.html");
    EXPECT_EQ(HelpTopic(2), "Effects.html");
    EXPECT_EQ(HelpTopic(3), "");
    EXPECT_EQ(HelpTopic(-1), "");
    EXPECT_EQ(HelpTopic(9), "");
}

}  // namespace
