/*
 * Creates tab controls, records each with a callback, and switches the page windows that belong to
 * them. Painting drives the callbacks: NotifyTabCallback looks a window up in the parallel arrays
 * TabHwnds and TabCallbacks, which share one index. TmyTabControl keeps a list of handles per page
 * and shows or hides them together; a page must exist before AddControl accepts windows for it.
 */
#include "dialogs/toolkit/TabPages.h"

#include <commctrl.h>

#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/FocusTable.h"
#include "dialogs/toolkit/Scaling.h"
#include "services/Errors.h"
#include "services/UiUtils.h"

int32_t TheTab_Last = -1;
HWND TabHwnds[MaxTabControls] = {};
TPageCallback TabCallbacks[MaxTabControls] = {};

namespace {
// WS_CLIPSIBLINGS matters because the pages are siblings lying over the tab control, which would
// otherwise paint across them.
const TControlKind TabKind = {WC_TABCONTROLA, WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_HOTTRACK, 0, true, true,
                              true, TSubclassKind::Tab};

// The settings dialog's tab control, in 96-dpi units: the pages are placed by
// it whatever the real tab control's place.
constexpr int32_t PagesLeft = 10;
constexpr int32_t PagesTop = 10;
constexpr int32_t PagesWidth = 583;
constexpr int32_t PagesHeight = 395;
}  // namespace

HWND CreateTabControl(HWND Parent, int32_t Id, const std::string& Caption, int32_t X, int32_t Y, int32_t W,
                      int32_t H, TPageCallback PageCallback)
{
    HWND Tab = CreateWindowExA(TabKind.ExStyle, TabKind.ClassName, Caption.c_str(), TabKind.Style, DpiScale(X),
                               DpiScale(Y), DpiScale(W), DpiScale(H), Parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleA(nullptr), nullptr);
    if (!Tab)
        return nullptr;
    if (TheTab_Last >= MaxTabControls - 1)
        throw Exception("TheTab_Last= " + std::to_string(TheTab_Last));
    ++TheTab_Last;
    TabCallbacks[TheTab_Last] = PageCallback;
    TabHwnds[TheTab_Last] = Tab;
    SendMessageA(Tab, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont), TRUE);
    // This first paint comes before InstallSubclass, so it doesn't run the page callback.
    ShowWindow(Tab, SW_SHOW);
    UpdateWindow(Tab);
    RegisterFocusControl(Id, Tab);
    InstallSubclass(Tab, TSubclassKind::Tab);
    return Tab;
}

bool IsTabControl(HWND Wnd)
{
    for (int32_t K = 0; K <= TheTab_Last; ++K)
        if (TabHwnds[K] == Wnd)
            return true;
    return false;
}

void NotifyTabCallback(HWND Wnd)
{
    for (int32_t K = 0; K <= TheTab_Last; ++K) {
        if (TabHwnds[K] == Wnd) {
            TabCallbacks[K](Wnd);
            return;
        }
    }
    // Reached only when Wnd is no tab control itself. If several tab controls share the parent,
    // the first one registered is taken.
    for (int32_t K = 0; K <= TheTab_Last; ++K) {
        if (GetParent(TabHwnds[K]) == Wnd) {
            TabCallbacks[K](TabHwnds[K]);
            return;
        }
    }
    throw Exception("can't find TheTab, H=" + std::to_string(reinterpret_cast<uintptr_t>(Wnd)) +
                    ", TheTab_Last=" + std::to_string(TheTab_Last) + ", caption=" + GetWindowTextStr(Wnd));
}

TmyTabControl::TmyTabControl(HWND Tab) : TabControl(Tab)
{
    // A count is the index of the last handle in use, so -1 means empty and 0 one handle.
    for (int32_t& Count : PageCounts)
        Count = -1;
}

HWND TmyTabControl::AddPage(const std::string& Caption, int32_t& Index)
{
    if (LastPage + 1 >= MaxPages)
        throw Exception("too many pages");
    ++LastPage;
    TCITEMA Item = {};
    Item.mask = TCIF_TEXT;
    Item.pszText = const_cast<char*>(Caption.c_str());
    SendMessageA(TabControl, TCM_INSERTITEMA, static_cast<WPARAM>(LastPage), reinterpret_cast<LPARAM>(&Item));
    RECT R;
    // Each measure is scaled by itself and then added. At 120 dpi 10 gives 12 (12.5 to even) and
    // 583 gives 729, so the right edge is 741.
    R.left = DpiScale(PagesLeft);
    R.top = DpiScale(PagesTop);
    R.right = DpiScale(PagesWidth) + DpiScale(PagesLeft);
    R.bottom = DpiScale(PagesHeight) + DpiScale(PagesTop);
    SendMessageA(TabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&R));
    HWND Page = CreatePage(GetParent(TabControl), 0, R.left, R.top, R.right - R.left - 1, R.bottom - R.top - 1);
    ShowWindow(Page, SW_SHOW);
    // UpdateWindow can paint the page at once, and a page's paint runs the tab callback, so the
    // callback may run before the page is in PageWindows.
    UpdateWindow(Page);
    AddControl(LastPage, Page);
    Index = LastPage;
    return Page;
}

void TmyTabControl::AddControl(int32_t Page, HWND Wnd)
{
    if (Page < 0 || Page > LastPage)
        return;
    // The page window itself takes the first of the 41 places, which leaves 40 for controls.
    if (PageCounts[Page] + 1 >= MaxPageHandles)
        throw Exception("page full");
    PageWindows[Page][++PageCounts[Page]] = Wnd;
    if (Page != CurrentPage)
        ShowWindow(Wnd, SW_HIDE);
}

void TmyTabControl::ShowPage(int32_t Page)
{
    // Hiding comes first, so showing the current page again leaves it visible. With Page -1, as
    // TCM_GETCURSEL reports when no tab is selected, the old page is hidden and none is shown.
    if (CurrentPage >= 0 && CurrentPage <= LastPage)
        for (int32_t K = 0; K <= PageCounts[CurrentPage]; ++K)
            ShowWindow(PageWindows[CurrentPage][K], SW_HIDE);
    if (Page >= 0 && Page <= LastPage)
        for (int32_t K = 0; K <= PageCounts[Page]; ++K)
            ShowWindow(PageWindows[Page][K], SW_SHOW);
    CurrentPage = Page;
}

void TmyTabControl::TabChanged()
{
    InvalidateRgn(TabControl, nullptr, FALSE);
    ShowPage(static_cast<int32_t>(SendMessageA(TabControl, TCM_GETCURSEL, 0, 0)));
}
