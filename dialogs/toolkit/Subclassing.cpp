/*
 * Gives the toolkit's controls shared message handling on top of their Windows classes.
 * InstallSubclass puts a kind's procedure in front of a window and keeps the replaced one in
 * SavedProcs. A message then runs through SubclassProc and KindMessage, and what isn't answered
 * there goes to PassOn, which calls the kept procedure. Page windows enter through PageWndProc,
 * share the container code and end in DefWindowProcA, since they have no replaced procedure. The
 * busy cursors and LastFocus are globals that the handlers read or write as messages arrive.
 */
#include "dialogs/toolkit/Subclassing.h"

#include <commctrl.h>

#include <string>

#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/FocusTable.h"
#include "dialogs/toolkit/Scaling.h"
#include "dialogs/toolkit/TabPages.h"
#include "dialogs/toolkit/TreeItems.h"
#include "dialogs/toolkit/VisualStyles.h"
#include "services/Boundary.h"
#include "services/Links.h"
#include "services/UiUtils.h"

HCURSOR WindowBusyCursor = nullptr;
HCURSOR TreeBusyCursor = nullptr;
HWND RedrawTrackbars[2] = {};
HCURSOR LinkCursor = nullptr;

namespace {
constexpr WPARAM EscapeChar = 27;
constexpr int32_t ClassNameLength = 100;
constexpr int32_t CheckBoxUnits = 13;
constexpr LRESULT EraseDone = 1;
// The program's cursor resource of the hyperlink labels.
constexpr WORD LinkCursorResource = 1;

// One entry per kind, not per window: a later install overwrites it, so all windows of a kind must
// come from the same window class.
WNDPROC SavedProcs[static_cast<int>(TSubclassKind::Count)] = {};

LRESULT PassOn(TSubclassKind Kind, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return CallWindowProcA(SavedProcs[static_cast<int>(Kind)], Wnd, Msg, WParam, LParam);
}

void TabHooks()
{
    // GetKeyState sets the high bit while a key is down, which makes its short result negative.
    if (GetKeyState(VK_SHIFT) < 0)
        FocusPrevious();
    else
        FocusNext();
}

LRESULT ShowBusy(HCURSOR Cursor)
{
    // Callers return this result without PassOn, so the class's own procedure can't put its cursor
    // back.
    SetCursor(Cursor);
    return 0;
}

LRESULT Transparent() { return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)); }

std::string ClassOf(HWND Wnd)
{
    // The buffer is zeroed, so a failing GetClassNameA gives an empty name, which matches none of
    // the class tests in ChildBackground.
    char Name[ClassNameLength + 1] = {};
    GetClassNameA(Wnd, Name, ClassNameLength);
    return Name;
}

// The tree's parent learns of a toggled check as of a selection change.
void NotifyCheckToggled(HWND Tree, HTREEITEM Item)
{
    // SendMessageA returns only after the parent has handled the message, so the structure can
    // live on the stack. Apart from the header only the item handle is filled; a handler finds
    // zeroes elsewhere, itemNew.state included, and has to ask the tree for the check state.
    NMTREEVIEWA Notify = {};
    Notify.hdr.hwndFrom = Tree;
    Notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Tree));
    Notify.hdr.code = TVN_SELCHANGEDA;
    Notify.itemNew.hItem = Item;
    SendMessageA(GetParent(Tree), WM_NOTIFY, Notify.hdr.idFrom, reinterpret_cast<LPARAM>(&Notify));
}

HTREEITEM SelectedItem(HWND Tree)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// The item whose state image lies under the click at Point (client
// coordinates in the low and high words): the item in the click's row when
// the click lies within the check image's width left of the item's text.
HTREEITEM StateImageAt(HWND Tree, LPARAM Point)
{
    TVHITTESTINFO Hit = {};
    // The words are signed coordinates: 0xFFFF has to become -1, not 65535.
    Hit.pt = {static_cast<short>(LOWORD(Point)), static_cast<short>(HIWORD(Point))};
    auto Item = reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit)));
    RECT R;
    if (!Item || !TreeGetItemRect(Tree, Item, R, true))
        return nullptr;
    // With the text starting at x = 40 on a 96-dpi screen, x from 28 to 39 counts as the check: 40
    // - 13 = 27 is excluded, and so is 40 itself.
    const bool OnImage = Hit.pt.y >= R.top && Hit.pt.y <= R.bottom && Hit.pt.x > R.left - DpiScale(CheckBoxUnits) &&
                         Hit.pt.x < R.left;
    return OnImage ? Item : nullptr;
}

// A click on Item's check: toggled, then the item selected (its selection
// notification reports the new state), or, when it was selected already, the
// toggle reported as a selection change.
void ToggleCheckAt(HWND Tree, HTREEITEM Item)
{
    ToggleTreeCheck(Tree, Item);
    if (SelectedItem(Tree) == Item)
        NotifyCheckToggled(Tree, Item);
    else
        SendMessageA(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Item));
}

LRESULT CheckTreeMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_SETCURSOR:
        if (WindowBusyCursor)
            return ShowBusy(WindowBusyCursor);
        break;
    case WM_CONTEXTMENU:
        // -1 marks a menu requested from the keyboard, which has no mouse position. The lower left
        // corner of the selected item takes its place, or the client origin when there is none,
        // converted because the message carries screen coordinates.
        if (LParam == -1) {
            POINT P = {0, 0};
            RECT R;
            if (HTREEITEM Item = SelectedItem(Wnd); Item && TreeGetItemRect(Wnd, Item, R, true))
                P = {R.left, R.bottom};
            ClientToScreen(Wnd, &P);
            LParam = MAKELPARAM(P.x, P.y);
        }
        break;
    case WM_KEYDOWN:
        // The tree's own check-box handling would toggle a second time.
        if (WParam == VK_SPACE)
            return 0;
        break;
    case WM_CHAR:
        if (WParam == VK_SPACE) {
            // TranslateMessage still produces this character although the key-down was swallowed,
            // so the toggle happens here, once per character. The selection doesn't move, so the
            // tree sends no notification of its own and the parent is told by hand.
            if (HTREEITEM Item = SelectedItem(Wnd)) {
                ToggleTreeCheck(Wnd, Item);
                NotifyCheckToggled(Wnd, Item);
            }
            return 0;
        }
        if (WParam == VK_TAB)
            TabHooks();
        break;
    case WM_LBUTTONDOWN:
        if (HTREEITEM Item = StateImageAt(Wnd, LParam)) {
            // The click doesn't reach the tree's own procedure, which would have taken the focus,
            // so the focus is set here.
            SetFocus(Wnd);
            ToggleCheckAt(Wnd, Item);
            return 0;
        }
        break;
    case WM_RBUTTONDOWN: {
        TVHITTESTINFO Hit = {};
        // A tree doesn't move its selection on a right click by itself; selecting the item first
        // lets a context menu work on the clicked item.
        Hit.pt = {static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
        if (HTREEITEM Item = reinterpret_cast<HTREEITEM>(SendMessageA(Wnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit))))
            SendMessageA(Wnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Item));
        break;
    }
    default:
        break;
    }
    return PassOn(TSubclassKind::CheckTree, Wnd, Msg, WParam, LParam);
}

LRESULT LinkMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_PAINT: {
        PAINTSTRUCT Paint;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC Dc = BeginPaint(Wnd, &Paint);
        RECT Client;
        GetClientRect(Wnd, &Client);
        SetBkMode(Dc, TRANSPARENT);
        SetTextAlign(Dc, TA_LEFT | TA_TOP);
        SetTextColor(Dc, RGB(0, 0, 255));
        HGDIOBJ Old = SelectObject(Dc, DefaultFont);
        const std::string Text = GetWindowTextStr(Wnd);
        ExtTextOutA(Dc, Client.left, Client.left, 0, nullptr, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
        SelectObject(Dc, Old);
        EndPaint(Wnd, &Paint);
        return 0;
    }
    case WM_SETCURSOR:
        // A failed load leaves LinkCursor null: the system's hand is shown instead, and the load
        // is tried again at the next WM_SETCURSOR.
        if (!LinkCursor)
            LinkCursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(LinkCursorResource));
        SetCursor(LinkCursor ? LinkCursor : LoadCursorA(nullptr, IDC_HAND));
        return 0;
    case WM_NCHITTEST:
        // A static control without SS_NOTIFY answers HTTRANSPARENT, and its mouse messages would
        // go to the window beneath. HTCLIENT brings the cursor and click messages to this
        // procedure.
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        OpenLink(Wnd, GetWindowTextStr(Wnd));
        break;
    default:
        break;
    }
    return PassOn(TSubclassKind::Link, Wnd, Msg, WParam, LParam);
}

enum class TContainer { GroupBox, Tab, Page };

LRESULT ContainerPassOn(TContainer C, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (C) {
    case TContainer::GroupBox:
        return PassOn(TSubclassKind::GroupBox, Wnd, Msg, WParam, LParam);
    case TContainer::Tab:
        return PassOn(TSubclassKind::Tab, Wnd, Msg, WParam, LParam);
    case TContainer::Page:
        break;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// WM_CTLCOLORSTATIC (and a group box's WM_CTLCOLOREDIT) under visual styles:
// which children get their container's background drawn behind them.
LRESULT ChildBackground(TContainer C, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!Themed)
        return ContainerPassOn(C, Wnd, Msg, WParam, LParam);
    HDC Dc = reinterpret_cast<HDC>(WParam);
    HWND Child = reinterpret_cast<HWND>(LParam);
    const std::string Class = ClassOf(Child);
    if (Class == "Static") {
        SetBkMode(Dc, TRANSPARENT);
        // Only labels in the default font get the background drawn; the others still get
        // transparent text and the null brush.
        if (reinterpret_cast<HFONT>(SendMessageA(Child, WM_GETFONT, 0, 0)) == DefaultFont)
            ThemeDrawParentBackground(C == TContainer::GroupBox ? GetParent(Child) : Child, Dc, nullptr);
        return Transparent();
    }
    if (Class == "Button") {
        // The button type is a number in the low four bits, not a set of flags, so it is masked
        // out and compared whole: BS_AUTOCHECKBOX is 3, BS_GROUPBOX 7, BS_AUTORADIOBUTTON 9.
        switch (GetWindowLongA(Child, GWL_STYLE) & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
            // A tab control is recognised through the registry, a page by its window text, so
            // changing a page window's text would stop this drawing for its check boxes.
            if (C == TContainer::GroupBox || (C == TContainer::Tab && IsTabControl(GetParent(Child))) ||
                (C == TContainer::Page && GetWindowTextStr(GetParent(Child)) == PageWindowName))
                ThemeDrawParentBackground(Child, Dc, nullptr);
            return Transparent();
        case BS_AUTORADIOBUTTON:
            if (C == TContainer::GroupBox)
                ThemeDrawParentBackground(Child, Dc, nullptr);
            return Transparent();
        case BS_GROUPBOX:
            if (C == TContainer::Page)
                return Transparent();
            if (C == TContainer::GroupBox)
                ThemeDrawParentBackground(Child, Dc, nullptr);
            return ContainerPassOn(C, Wnd, Msg, WParam, LParam);
        default:
            return Transparent();
        }
    }
    if (Class == TRACKBAR_CLASSA) {
        ThemeDrawParentBackground(Child, Dc, nullptr);
        return Transparent();
    }
    return ContainerPassOn(C, Wnd, Msg, WParam, LParam);
}

void RepaintTrackbarsBeforeTab()
{
    if (!Themed)
        return;
    if (RedrawTrackbars[0]) {
        // The order decides the final state: a disabled first trackbar ends with redraw off, an
        // enabled one with it on. The second trackbar is left with redraw on whether it is enabled
        // or not.
        SendMessageA(RedrawTrackbars[0], WM_SETREDRAW, TRUE, 0);
        if (GetWindowLongA(RedrawTrackbars[0], GWL_STYLE) & WS_DISABLED)
            SendMessageA(RedrawTrackbars[0], WM_SETREDRAW, FALSE, 0);
    }
    if (RedrawTrackbars[1])
        SendMessageA(RedrawTrackbars[1], WM_SETREDRAW, TRUE, 0);
}

LRESULT ContainerMessage(TContainer C, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_ERASEBKGND:
        // A nonzero answer tells Windows that the background is done. A group box under visual
        // styles really draws it here; a page without them draws nothing, so the old pixels stay
        // until something paints over them.
        if (C == TContainer::GroupBox && Themed) {
            ThemeDrawParentBackground(Wnd, reinterpret_cast<HDC>(WParam), nullptr);
            return EraseDone;
        }
        if (C == TContainer::Page && !Themed)
            return EraseDone;
        break;
    case WM_SETCURSOR:
        if (C != TContainer::GroupBox && WindowBusyCursor)
            return ShowBusy(WindowBusyCursor);
        break;
    case WM_DRAWITEM:
        // WParam is the control's id, so the request goes back to the owner-drawn control itself.
        // The control must be in the focus table under that id to receive it.
        SendMessageA(FocusControl(static_cast<int32_t>(WParam)), WM_DRAWITEM, WParam, LParam);
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
        // The container's own handling still follows, and the sender gets that result, not the
        // parent's. WM_HSCROLL differs: there the parent's answer is returned.
        SendMessageA(GetParent(Wnd), Msg, WParam, LParam);
        break;
    case WM_HSCROLL:
        return SendMessageA(GetParent(Wnd), Msg, WParam, LParam);
    case WM_VSCROLL:
        if (C != TContainer::GroupBox)
            return 0;
        break;
    case WM_PAINT:
        if (C == TContainer::Tab) {
            // The trackbars get their redraw state before the tab control paints, and the callback
            // runs after it, so that this paint doesn't cover what the callback draws.
            RepaintTrackbarsBeforeTab();
            const LRESULT Result = ContainerPassOn(C, Wnd, Msg, WParam, LParam);
            NotifyTabCallback(Wnd);
            return Result;
        }
        if (C == TContainer::Page) {
            const LRESULT Result = ContainerPassOn(C, Wnd, Msg, WParam, LParam);
            // A page is a sibling of its tab control, not a child, so it passes their common
            // parent, by which NotifyTabCallback finds the tab control.
            NotifyTabCallback(GetParent(Wnd));
            return Result;
        }
        break;
    case WM_CTLCOLOREDIT:
        if (C == TContainer::GroupBox)
            return ChildBackground(C, Wnd, Msg, WParam, LParam);
        break;
    case WM_CTLCOLORSTATIC:
        return ChildBackground(C, Wnd, Msg, WParam, LParam);
    default:
        break;
    }
    return ContainerPassOn(C, Wnd, Msg, WParam, LParam);
}

LRESULT KindMessage(TSubclassKind Kind, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Kind) {
    // Edits catch Escape as WM_CHAR and buttons as WM_KEYDOWN, but both send their direct parent a
    // WM_CHAR with 27, so it has one message to handle. The control's own procedure still gets the
    // key afterwards.
    case TSubclassKind::Edit:
        if (Msg == WM_CHAR && WParam == VK_TAB)
            TabHooks();
        else if (Msg == WM_CHAR && WParam == EscapeChar)
            SendMessageA(GetParent(Wnd), WM_CHAR, EscapeChar, 0);
        break;
    case TSubclassKind::Button:
        // WM_SETFOCUS arrives however the button got the focus, by mouse, Tab or code, so
        // RestoreFocus can return to it. The other kinds don't record themselves in LastFocus.
        if (Msg == WM_KEYDOWN && WParam == VK_ESCAPE)
            SendMessageA(GetParent(Wnd), WM_CHAR, EscapeChar, 0);
        else if (Msg == WM_SETCURSOR && WindowBusyCursor)
            return ShowBusy(WindowBusyCursor);
        else if (Msg == WM_SETFOCUS)
            LastFocus = Wnd;
        else if (Msg == WM_ERASEBKGND && Themed)
            return EraseDone;
        break;
    case TSubclassKind::ComboBox:
        if (Msg == WM_KEYDOWN && WParam == VK_TAB)
            TabHooks();
        else if (Msg == WM_KEYDOWN && WParam == VK_RIGHT)
            FocusNext();
        else if (Msg == WM_KEYDOWN && WParam == VK_LEFT)
            FocusPrevious();
        break;
    case TSubclassKind::Tree:
        if (Msg == WM_SETCURSOR && TreeBusyCursor)
            return ShowBusy(TreeBusyCursor);
        if (Msg == WM_CHAR && WParam == VK_TAB)
            TabHooks();
        break;
    case TSubclassKind::Trackbar:
        if (Msg == WM_ERASEBKGND && Themed)
            return EraseDone;
        if (Msg == WM_CHAR && WParam == VK_TAB)
            TabHooks();
        break;
    case TSubclassKind::CheckTree:
        return CheckTreeMessage(Wnd, Msg, WParam, LParam);
    case TSubclassKind::GroupBox:
        return ContainerMessage(TContainer::GroupBox, Wnd, Msg, WParam, LParam);
    case TSubclassKind::Tab:
        return ContainerMessage(TContainer::Tab, Wnd, Msg, WParam, LParam);
    case TSubclassKind::Link:
        return LinkMessage(Wnd, Msg, WParam, LParam);
    case TSubclassKind::Count:
        break;
    }
    return PassOn(Kind, Wnd, Msg, WParam, LParam);
}

// A window procedure gets no context pointer, so each kind has its own instantiation that carries
// the kind. Exceptions must not pass through the Windows code that calls it: ReportingErrors is
// given 0 as the substitute result, and one that still got out would end the process because of
// noexcept.
template <TSubclassKind Kind>
LRESULT CALLBACK SubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept
{
    return ReportingErrors([&] { return KindMessage(Kind, Wnd, Msg, WParam, LParam); }, LRESULT(0));
}

WNDPROC ProcOf(TSubclassKind Kind)
{
    switch (Kind) {
    case TSubclassKind::Edit: return SubclassProc<TSubclassKind::Edit>;
    case TSubclassKind::Button: return SubclassProc<TSubclassKind::Button>;
    case TSubclassKind::ComboBox: return SubclassProc<TSubclassKind::ComboBox>;
    case TSubclassKind::GroupBox: return SubclassProc<TSubclassKind::GroupBox>;
    case TSubclassKind::CheckTree: return SubclassProc<TSubclassKind::CheckTree>;
    case TSubclassKind::Tree: return SubclassProc<TSubclassKind::Tree>;
    case TSubclassKind::Tab: return SubclassProc<TSubclassKind::Tab>;
    case TSubclassKind::Trackbar: return SubclassProc<TSubclassKind::Trackbar>;
    case TSubclassKind::Link: return SubclassProc<TSubclassKind::Link>;
    case TSubclassKind::Count: break;
    }
    return nullptr;
}
}  // namespace

void InstallSubclass(HWND Wnd, TSubclassKind Kind)
{
    // Install once per window: a second install of the same kind would read back SubclassProc and
    // save it, and PassOn would then call itself without end. GWL_WNDPROC exists only in 32-bit
    // builds, where a LONG can hold a pointer.
    const LONG_PTR Previous = SetWindowLongA(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ProcOf(Kind)));
    SavedProcs[static_cast<int>(Kind)] = reinterpret_cast<WNDPROC>(Previous);
}

LRESULT CALLBACK PageWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return ReportingErrors([&] { return ContainerMessage(TContainer::Page, Wnd, Msg, WParam, LParam); }, LRESULT(0));
}
