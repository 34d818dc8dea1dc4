// The control toolkit on real windows: the focus table and its stack, the tab
// registry and pages, the creators' styles, the subclasses that hand keys and
// notifications on, and the check trees.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "dialogs/toolkit/CheckImages.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/FocusTable.h"
#include "dialogs/toolkit/Scaling.h"
#include "dialogs/toolkit/TabPages.h"
#include "dialogs/toolkit/TreeItems.h"
#include "tests/support/ErrorOf.h"

namespace {

// What the host window was sent.
struct TReceived {
    std::vector<int> Commands;        // control ids of WM_COMMAND
    std::vector<UINT> NotifyCodes;    // codes of WM_NOTIFY
    // Holds an entry for TVN_SELCHANGEDA alone, so it can be shorter than NotifyCodes and the two
    // do not run in step.
    std::vector<HTREEITEM> NotifiedItems;
    int Escapes = 0;                  // WM_CHAR 27
    int HScrolls = 0;
} Received;

// Records what arrives and answers 0 without calling DefWindowProcA. The 0 matters for WM_NOTIFY:
// a tree asks before it changes its selection, and a nonzero answer would forbid the change.
LRESULT CALLBACK HostProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_COMMAND:
        Received.Commands.push_back(LOWORD(WParam));
        return 0;
    case WM_NOTIFY: {
        const NMHDR* H = reinterpret_cast<const NMHDR*>(LParam);
        Received.NotifyCodes.push_back(H->code);
        if (H->code == TVN_SELCHANGEDA)
            Received.NotifiedItems.push_back(reinterpret_cast<const NMTREEVIEWA*>(LParam)->itemNew.hItem);
        return 0;
    }
    case WM_CHAR:
        if (WParam == 27)
            ++Received.Escapes;
        return 0;
    case WM_HSCROLL:
        ++Received.HScrolls;
        return 0;
    default:
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    }
}

// Gives each test its own host window and sets the process-wide toolkit state back: font, focus
// table and Dpi. The tab registry is not among them, so tab controls made by one test still count
// in the next.
class Toolkit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A class name can be registered only once per process, while SetUp runs for each test.
        // Without the flag the second test would fail at RegisterClassA.
        static bool Registered = false;
        if (!Registered) {
            WNDCLASSA Class = {};
            Class.lpfnWndProc = HostProc;
            Class.hInstance = GetModuleHandleA(nullptr);
            Class.lpszClassName = "ToolkitTestHost";
            ASSERT_TRUE(RegisterClassA(&Class));
            Registered = true;
        }
        Host = CreateWindowExA(0, "ToolkitTestHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(Host);
        // Cleared after the window exists, so nothing sent while it was being created is counted.
        Received = TReceived{};
        InitDefaultFont();
        ResetFocusTable();
        // At the design density scaling changes nothing, so tests can give and expect the same
        // coordinates unless they set Dpi themselves.
        Dpi = DesignDpi;
    }
    void TearDown() override { DestroyWindow(Host); }

    HWND Host = nullptr;
};

// The window's style without WS_VISIBLE, so that a comparison does not depend on whether the
// creator shows its control.
DWORD StyleOf(HWND Wnd) { return static_cast<DWORD>(GetWindowLongA(Wnd, GWL_STYLE)) & ~WS_VISIBLE; }

TEST_F(Toolkit, TheFocusTableTakesIds0To199AndAtMost199Controls)
{
    RegisterFocusControl(199, Host);
    EXPECT_EQ(FocusControl(199), Host);
    // The message carries the counter as raised by the failing call: one control is registered, so
    // the rejected id 200 reports 2 and the rejected -1 reports 3. A refused registration
    // therefore still uses up a count.
    EXPECT_EQ(ErrorOf([&] { RegisterFocusControl(200, Host); }), "focus=2, id=200");
    EXPECT_EQ(ErrorOf([&] { RegisterFocusControl(-1, Host); }), "focus=3, id=-1");
    // Needed because the two refused calls above have raised the counter too; the loop has to
    // start from an empty table to reach exactly 199.
    ResetFocusTable();
    // I % 50 repeats the ids 0 to 49, which shows that the limit counts registrations and not
    // distinct ids. After 199 of them the next call fails as number 200, although id 5 itself is
    // in range.
    for (int32_t I = 1; I < FocusSlots; ++I)
        RegisterFocusControl(I % 50, Host);
    EXPECT_EQ(ErrorOf([&] { RegisterFocusControl(5, Host); }), "focus=200, id=5");
}

TEST_F(Toolkit, ASubDialogRegistersAfterTheDialogAndGivesItsSlotsBack)
{
    HWND A = CreateButton(Host, 1, "a", 0, 0, 10, 10);
    HWND B = CreateButton(Host, 2, "b", 0, 20, 10, 10);
    SetFocusById(1);
    EXPECT_EQ(LastFocus, A);
    // Saves the counter (2) and LastFocus (A) for the matching PopFocus, and clears LastFocus so
    // that the sub-dialog starts with no remembered control.
    PushFocus();
    EXPECT_EQ(LastFocus, nullptr);
    HWND Sub = CreateButton(Host, 2, "sub", 0, 40, 10, 10);
    // The counter goes on from the dialog's 2 instead of starting again, so the sub-dialog shares
    // the limit with the dialog beneath it.
    EXPECT_EQ(FocusCounter, 3);
    EXPECT_EQ(FocusControl(2), Sub);
    PopFocus();
    EXPECT_EQ(FocusCounter, 2);
    EXPECT_EQ(LastFocus, A);
    EXPECT_EQ(FocusDepth, 0);
    // The shared id points at the sub-dialog's control until it is registered again.
    EXPECT_EQ(FocusControl(2), Sub);
    RegisterFocusControl(2, B);
    // Registering an id that is already in the table takes a further count: 2 becomes 3.
    EXPECT_EQ(FocusCounter, 3);
    EXPECT_EQ(FocusControl(2), B);
    PopFocus();  // the empty stack: nothing happens
    EXPECT_EQ(FocusCounter, 3);
    EXPECT_EQ(LastFocus, A);
}

int CallbackRuns = 0;
HWND CallbackTab = nullptr;
void CountingCallback(HWND Tab)
{
    ++CallbackRuns;
    CallbackTab = Tab;
}

// The registry lives as long as the process: its cases run in one test, the
// limit last.
TEST_F(Toolkit, TabControlsRunTheirPageCallbackAndShowOnePageAtATime)
{
    HWND Tab = CreateTabControl(Host, 27, "tab", 10, 10, 583, 395, CountingCallback);
    ASSERT_TRUE(Tab);
    EXPECT_TRUE(IsTabControl(Tab));
    EXPECT_FALSE(IsTabControl(Host));
    NotifyTabCallback(Tab);
    EXPECT_EQ(CallbackRuns, 1);
    NotifyTabCallback(Host);  // the tab control's parent
    EXPECT_EQ(CallbackRuns, 2);
    EXPECT_EQ(CallbackTab, Tab);
    HWND Other = CreateButton(Host, 3, "other", 0, 0, 10, 10);
    // Only the start of the message is compared, since the handle printed after it differs from
    // run to run. The button is neither a tab control nor the parent of one, so both ways of
    // looking it up fail.
    EXPECT_EQ(ErrorOf([&] { NotifyTabCallback(Other); }).rfind("can't find TheTab, H=", 0), 0u);

    TmyTabControl Pages(Tab);
    int32_t Index[3];
    HWND Page[3];
    for (int K = 0; K < 3; ++K)
        Page[K] = Pages.AddPage("page " + std::to_string(K), Index[K]);
    for (int K = 0; K < 3; ++K) {
        EXPECT_EQ(Index[K], K);
        // Pages are siblings of the tab control, not its children. Hiding or showing the tab
        // control would therefore not carry its pages along; each page has to be shown and hidden
        // itself.
        EXPECT_EQ(GetParent(Page[K]), Host);
        char Class[64] = {};
        GetClassNameA(Page[K], Class, sizeof(Class));
        EXPECT_STREQ(Class, "Dellbrook TPage");
        // Reads the style bit because the host is still hidden here: IsWindowVisible would answer
        // false for any page, even one created visible.
        EXPECT_FALSE(GetWindowLongA(Page[K], GWL_STYLE) & WS_VISIBLE);
    }
    EXPECT_EQ(SendMessageA(Tab, TCM_GETITEMCOUNT, 0, 0), 3);
    // IsWindowVisible is true only when all ancestors are visible too, so the host must be shown
    // before the page checks below.
    ShowWindow(Host, SW_SHOW);
    Pages.ShowPage(1);
    EXPECT_TRUE(IsWindowVisible(Page[1]));
    EXPECT_FALSE(IsWindowVisible(Page[0]));
    // Selecting a tab by message sends the parent no TCN_SELCHANGE, so TabChanged is called by
    // hand, as a handler of that notification would. It reads the new selection from the control.
    SendMessageA(Tab, TCM_SETCURSEL, 2, 0);
    Pages.TabChanged();
    EXPECT_EQ(Pages.CurrentPage, 2);
    EXPECT_TRUE(IsWindowVisible(Page[2]));
    EXPECT_FALSE(IsWindowVisible(Page[1]));
    Pages.ShowPage(2);  // the current page again: still shown
    EXPECT_TRUE(IsWindowVisible(Page[2]));
    // A page paints, then the callback runs for the tab control.
    const int Before = CallbackRuns;
    // RDW_UPDATENOW has the page paint before the call returns, so the count can be checked
    // without a message loop.
    RedrawWindow(Page[2], nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(CallbackRuns, Before);

    // TheTab_Last is the index of the newest entry. Looping up to the last index, not a fixed
    // number of times, fills the registry whatever number of tab controls exists already.
    while (TheTab_Last < MaxTabControls - 1)
        ASSERT_TRUE(CreateTabControl(Host, 27, "tab", 10, 10, 100, 100, CountingCallback));
    EXPECT_EQ(ErrorOf([&] { CreateTabControl(Host, 27, "tab", 10, 10, 100, 100, CountingCallback); }),
              "TheTab_Last= 5");
}

TEST_F(Toolkit, CreatorsMakeTheirKindOfControl)
{
    const struct {
        HWND Wnd;
        const char* Class;
        DWORD Style;
        DWORD ExStyle;
    } Cases[] = {
        {CreateEdit(Host, 1, "0", 0, 0, 50, 20), "Edit", 0x44010080, WS_EX_CLIENTEDGE},
        {CreateButton(Host, 2, "b", 0, 0, 50, 20), "Button", 0x44010000, 0},
        {CreateCheckBox(Host, 3, "c", 0, 0, 50, 20), "Button", 0x44010003, 0},
        {CreateRadioButton(Host, 4, "r", 0, 0, 50, 20), "Button", 0x44010009, 0},
        {CreateGroupBox(Host, 0, "g", 0, 0, 50, 20), "Button", 0x44000007, WS_EX_CONTROLPARENT},
        {CreateGroupBoxNoClip(Host, 0, "g", 0, 0, 50, 20), "Button", 0x40000007, WS_EX_CONTROLPARENT},
        {CreateLabel(Host, 0, "l", 0, 0, 50, 20), "Static", 0x40000080, 0},
        // The combo box hands WS_VSCROLL on to its list.
        {CreateComboBox(Host, 5, "x", 0, 0, 50, 100), "ComboBox", 0x44010203, 0},
        {CreateTree(Host, 6, "t", 0, 0, 50, 100), "SysTreeView32", 0x44010027, WS_EX_CLIENTEDGE},
        {CreatePage(Host, 0, 0, 0, 50, 50), "Dellbrook TPage", 0x40000000, WS_EX_CONTROLPARENT},
    };
    // All ten controls exist before the first check, since the table's initializer creates them.
    // Six of them register for the focus: the edit, three buttons, the combo box and the tree.
    for (const auto& C : Cases) {
        ASSERT_TRUE(C.Wnd) << C.Class;
        char Class[64] = {};
        GetClassNameA(C.Wnd, Class, sizeof(Class));
        EXPECT_STREQ(Class, C.Class);
        EXPECT_EQ(StyleOf(C.Wnd), C.Style & ~WS_VISIBLE) << C.Class;
        // Only these two extended bits are compared; others that the system or a control class may
        // set are ignored.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(C.Wnd, GWL_EXSTYLE)) & (WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT),
                  C.ExStyle)
            << C.Class;
    }
    // Registered: edits, buttons, combo boxes and trees; not labels, groups or pages.
    EXPECT_EQ(FocusCounter, 6);
}

TEST_F(Toolkit, GeometryIsScaledFromDesignUnits)
{
    const int32_t Saved = Dpi;
    // 120 against the design density of 96 is a factor of 1.25. It has to be in force only while
    // the controls are created, and is put back before the checks.
    Dpi = 120;
    HWND Button = CreateButton(Host, 1, "b", 10, 20, 75, 23);
    HWND Panel = CreatePicturePanel(Host, 9, 10, 20, 400, 300, DefWindowProcA);
    Dpi = Saved;
    RECT R;
    GetWindowRect(Button, &R);
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points makes them
    // relative to the host's client area, which is what the creators were given.
    MapWindowPoints(nullptr, Host, reinterpret_cast<POINT*>(&R), 2);
    // 10 * 1.25 is 12.5 and becomes 12, while 93.75 and 28.75 below go up to 94 and 29: the
    // scaling rounds to the nearest whole pixel, and this half goes down.
    EXPECT_EQ(R.left, 12);
    EXPECT_EQ(R.top, 25);
    EXPECT_EQ(R.right - R.left, 94);   // 93.75
    EXPECT_EQ(R.bottom - R.top, 29);   // 28.75
    // The picture panel takes its size in pixels, one smaller.
    GetWindowRect(Panel, &R);
    EXPECT_EQ(R.right - R.left, 399);
    EXPECT_EQ(R.bottom - R.top, 299);
}

TEST_F(Toolkit, TrackbarsTickByTheirRange)
{
    HWND Long = CreateTrackbar(Host, 28, "track 1", 0, 0, 240, 30, 0, 60);
    HWND Short = CreateTrackbar(Host, 29, "track 2", 0, 40, 240, 30, 1, 30);
    EXPECT_EQ(SendMessageA(Long, TBM_GETRANGEMAX, 0, 0), 60);
    EXPECT_EQ(SendMessageA(Long, TBM_GETPAGESIZE, 0, 0), 10);
    EXPECT_EQ(SendMessageA(Long, TBM_GETNUMTICS, 0, 0), 13);  // every 5, with both ends
    EXPECT_EQ(SendMessageA(Short, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageA(Short, TBM_GETPAGESIZE, 0, 0), 2);
    // The short range has a tick at each position: 1 to 30 gives 30. Its page step is 2, where the
    // long one has 10.
    EXPECT_EQ(SendMessageA(Short, TBM_GETNUMTICS, 0, 0), 30);
    EXPECT_EQ(SendMessageA(Long, TBM_GETTHUMBLENGTH, 0, 0), 17);
}

TEST_F(Toolkit, EscapeInAnEditOrOnAButtonReachesTheParent)
{
    HWND Edit = CreateEdit(Host, 1, "", 0, 0, 50, 20);
    HWND Button = CreateButton(Host, 2, "b", 0, 30, 50, 20);
    SendMessageA(Edit, WM_CHAR, 27, 0);
    EXPECT_EQ(Received.Escapes, 1);
    // The button gets a key press, yet the host counts only WM_CHAR 27: the button's subclass has
    // to turn the key into that character for the parent, whereas the edit's passes on the
    // character it received.
    SendMessageA(Button, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Received.Escapes, 2);
    SendMessageA(Edit, WM_CHAR, 'a', 0);
    EXPECT_EQ(Received.Escapes, 2);
}

TEST_F(Toolkit, PagesAndGroupBoxesHandTheirChildrensMessagesOn)
{
    HWND Page = CreatePage(Host, 0, 0, 0, 400, 300);
    HWND Group = CreateGroupBox(Page, 0, "group", 10, 10, 200, 100);
    HWND Button = CreateButton(Group, 42, "b", 10, 20, 75, 23);
    // The button notifies its direct parent, the group box. The command reaches the host only if
    // the group box hands it to the page and the page hands it on, and exactly one must arrive,
    // with the button's id intact.
    SendMessageA(Button, BM_CLICK, 0, 0);
    ASSERT_EQ(Received.Commands.size(), 1u);
    EXPECT_EQ(Received.Commands[0], 42);
    HWND Bar = CreateTrackbar(Page, 28, "track", 10, 150, 200, 30, 0, 60);
    // Sent to the page as the trackbar itself would send it to its parent, with the bar's handle
    // in LParam.
    SendMessageA(Page, WM_HSCROLL, TB_LINEDOWN, reinterpret_cast<LPARAM>(Bar));
    EXPECT_EQ(Received.HScrolls, 1);
    EXPECT_EQ(SendMessageA(Page, WM_VSCROLL, 0, 0), 0);
}

TEST_F(Toolkit, SpaceTogglesTheSelectedCheckAndTellsTheParentOnce)
{
    HWND Tree = CreateCheckTree(Host, 50, "Tree Effects", 0, 0, 200, 200);
    ASSERT_TRUE(Tree);
    HTREEITEM Off = TreeInsertItem(Tree, TVI_ROOT, "off", CheckUnchecked, 7);
    HTREEITEM Mixed = TreeInsertItem(Tree, TVI_ROOT, "mixed", CheckMixed, 0);
    EXPECT_EQ(TreeGetParam(Tree, Off), 7);
    SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Off));
    // Selecting the item has already notified the host; clearing here leaves only what the toggle
    // causes.
    Received = TReceived{};
    SendMessageA(Tree, WM_CHAR, VK_SPACE, 0);
    EXPECT_EQ(TreeGetStateImage(Tree, Off), CheckChecked);
    ASSERT_EQ(Received.NotifiedItems.size(), 1u);
    EXPECT_EQ(Received.NotifiedItems[0], Off);
    SendMessageA(Tree, WM_CHAR, VK_SPACE, 0);
    EXPECT_EQ(TreeGetStateImage(Tree, Off), CheckUnchecked);
    // Works on the item it is given, not on the selection, which is still on the other item. A
    // mixed check goes to unchecked, not to checked.
    ToggleTreeCheck(Tree, Mixed);
    EXPECT_EQ(TreeGetStateImage(Tree, Mixed), CheckUnchecked);
}

// Wine's tree does not select the item under a click on its state image: the
// click is hit-tested, that item selected and toggled once; a click on the
// text toggles nothing. The checks also survive the tree's first paint.
TEST_F(Toolkit, AClickOnACheckImageTogglesThatItemOnceAndSelectsIt)
{
    ShowWindow(Host, SW_SHOW);
    HWND Tree = CreateCheckTree(Host, 50, "Tree Effects", 0, 0, 200, 200);
    ASSERT_TRUE(Tree);
    EXPECT_TRUE(GetWindowLongA(Tree, GWL_STYLE) & TVS_CHECKBOXES);
    HTREEITEM First = TreeInsertItem(Tree, TVI_ROOT, "first", CheckChecked, 1);
    HTREEITEM Second = TreeInsertItem(Tree, TVI_ROOT, "second", CheckChecked, 2);
    HTREEITEM Third = TreeInsertItem(Tree, TVI_ROOT, "third", CheckMixed, 3);
    UpdateWindow(Tree);
    EXPECT_EQ(TreeGetStateImage(Tree, Second), CheckChecked);
    EXPECT_EQ(TreeGetStateImage(Tree, Third), CheckMixed);
    // The selection starts on another item, so the click on the second one has to move it.
    SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(First));
    // Sends a full click, down and up, in the tree's client coordinates. A failed ASSERT_TRUE
    // inside leaves only the lambda, not the test.
    auto ClickAt = [&](HTREEITEM Item, bool OnImage) {
        RECT R;
        ASSERT_TRUE(TreeGetItemRect(Tree, Item, R, true));
        // The rectangle covers the item's text alone, and the check image lies directly to its
        // left. Half an image width back hits its middle: at the design density 13 / 2 is 6, so
        // text starting at 40 is clicked at 34.
        const int X = OnImage ? R.left - DpiScale(13) / 2 : (R.left + R.right) / 2;
        const LPARAM At = MAKELPARAM(X, (R.top + R.bottom) / 2);
        SendMessageA(Tree, WM_LBUTTONDOWN, MK_LBUTTON, At);
        SendMessageA(Tree, WM_LBUTTONUP, 0, At);
    };
    Received = TReceived{};
    ClickAt(Second, true);
    EXPECT_EQ(TreeGetStateImage(Tree, Second), CheckUnchecked);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), Second);
    // The click both moves the selection and toggles, so more than one notification is allowed
    // here; the last must name the clicked item.
    ASSERT_FALSE(Received.NotifiedItems.empty());
    EXPECT_EQ(Received.NotifiedItems.back(), Second);
    // Selected already: the toggle is reported as a selection.
    Received = TReceived{};
    ClickAt(Second, true);
    EXPECT_EQ(TreeGetStateImage(Tree, Second), CheckChecked);
    // The selection does not move this time, so the single notification can come only from the
    // toggle.
    EXPECT_EQ(Received.NotifiedItems.size(), 1u);
    ClickAt(Third, false);
    EXPECT_EQ(TreeGetStateImage(Tree, Third), CheckMixed);
    ClickAt(Third, true);
    EXPECT_EQ(TreeGetStateImage(Tree, Third), CheckUnchecked);
}

TEST_F(Toolkit, CheckImagesFollowTheScreenDensity)
{
    int W = 0, H = 0;
    HIMAGELIST List = BuildCheckImageList();
    ASSERT_TRUE(List);
    EXPECT_EQ(ImageList_GetImageCount(List), 5);
    ImageList_GetIconSize(List, &W, &H);
    EXPECT_EQ(W, 13);
    EXPECT_EQ(H, 14);
    // The list was never given to a tree, so the test owns it and has to free it.
    ImageList_Destroy(List);
    const int32_t Saved = Dpi;
    Dpi = 120;
    List = BuildCheckImageList();
    // The density counts only while the images are built; the finished list keeps its size when
    // Dpi is put back.
    Dpi = Saved;
    ImageList_GetIconSize(List, &W, &H);
    // 13 * 1.25 is 16.25, so 16. The height stays one pixel more than the width, 17 here as 14 was
    // to 13 above.
    EXPECT_EQ(W, 16);
    EXPECT_EQ(H, 17);
    ImageList_Destroy(List);
}

}  // namespace
