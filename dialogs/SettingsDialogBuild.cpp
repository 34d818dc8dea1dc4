/*
 * Builds the settings window's tab control, pages, bottom buttons and tooltips, and draws the
 * frames that belong to the tab shown. BuildSettingsDialog fills the shared DialogControls,
 * MainTab and PageTop; MainTabPageCallback reads them later, draws through the frame functions and
 * tells the Photos or Effects page that it is shown. PageTop has one value while the pages are
 * built and another for drawing, so the pages must be complete before it changes.
 */
#include "dialogs/SettingsDialogBuild.h"

#include <commctrl.h>

#include "dialogs/DialogControls.h"
#include "dialogs/EffectPreview.h"
#include "dialogs/EffectsTree.h"
#include "dialogs/PhotosPage.h"
#include "dialogs/DialogIds.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/Scaling.h"
#include "dialogs/toolkit/TabPages.h"
#include "dialogs/toolkit/VisualStyles.h"
#include "services/Errors.h"
#include "services/UiUtils.h"
#include "services/WinHandles.h"

TDialogControls DialogControls;
TmyTabControl* MainTab = nullptr;
int32_t GeneralPageIndex = -1;
int32_t PhotosPageIndex = -1;
int32_t EffectsPageIndex = -1;
int32_t AboutPageIndex = -1;
int32_t PageTop = 10;
int32_t LastPageSeen = -1;

namespace {
constexpr int32_t BuildPageTop = 10;

// Copies the handles out of DialogControls when called, so it has to run after the controls in the
// table are made and after CreateTooltip; without a tooltip window AddTooltip adds nothing.
void AddTooltips()
{
    const TDialogControls& C = DialogControls;
    const struct {
        HWND Control;
        const char* Text;
    } Tips[] = {
        {C.OkButton, "Save changes and exit"},
        {C.CancelButton, "Exit without saving"},
        {C.PreviewButton, "Run screensaver"},
        {C.AddFolder, "Add a folder to the list"},
        {C.AddPhoto, "Add a photo to the list"},
        {C.Remove, "Remove the selected folder or image from the list"},
        {C.RefreshFolder, "Refresh the folder selected in the list"},
        {C.AutoRefresh, "Refresh the folder selected in the list automatically at the program start"},
        {C.IncludeSubdirs, "Search for images in subdirectories of the selected folder"},
        {C.Crop, "Crop a part of an image according to the screen aspect ratio"},
        {C.PicturePanel, "Preview of pictures"},
        {C.EffectPanel, "Preview of effects"},
        {C.Sequential, "1-2-3-..."},
        {C.Reverse, "...-3-2-1"},
        {C.StartFromPrevious, "Start where you left off last time"},
    };
    for (const auto& Tip : Tips)
        AddTooltip(Tip.Control, Tip.Text);
}

// First draws the left and top edges, Second the right and bottom ones, in one closed path. LineTo
// leaves out its end point, so the bottom-left corner keeps First's colour and the top-right
// corner gets Second's.
void WithFramePens(HDC Dc, HPEN First, HPEN Second, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    HGDIOBJ Old = SelectObject(Dc, First);
    MoveToEx(Dc, Left, Bottom, nullptr);
    LineTo(Dc, Left, Top);
    LineTo(Dc, Right, Top);
    SelectObject(Dc, Second);
    LineTo(Dc, Right, Bottom);
    LineTo(Dc, Left, Bottom);
    SelectObject(Dc, Old);
}

void PhotosFrames(HDC Dc)
{
    // Both are added after scaling, as pixels. At 96 dpi with W 300 the raised frame spans x 231
    // to 548 and the sunken one 239 to 539.
    const int32_t W = PreviewWidth();
    const int32_t H = PreviewHeight();
    DrawFrameTop(Dc, DpiScale(231), DpiScale(PageTop + 1), DpiScale(248) + W, DpiScale(PageTop + 18) + H);
    DrawFrameBottom(Dc, DpiScale(240) - 1, DpiScale(PageTop + 10) - 1, DpiScale(240) + W - 1,
                    DpiScale(PageTop + 10) + H - 1);
}

void EffectsFrames(HDC Dc)
{
    DrawFrameTop(Dc, DpiScale(251), DpiScale(PageTop + 1), DpiScale(568), DpiScale(PageTop + 243));
    DrawFrameBottom(Dc, DpiScale(260) - 1, DpiScale(PageTop + 10) - 1, DpiScale(560), DpiScale(PageTop + 235));
}

void GeneralLine(HDC Dc)
{
    // SendMessage returns only after the group has handled the paint, so the line is drawn later
    // than the group; the group is then marked for another paint without an erase.
    if (Themed)
        SendMessageA(DialogControls.DisplayOrderGroup, WM_PAINT, 0, 0);
    DrawFrameSide(Dc, DpiScale(140), DpiScale(PageTop + 143), DpiScale(140), DpiScale(PageTop + 218));
    if (Themed)
        InvalidateRect(DialogControls.DisplayOrderGroup, nullptr, FALSE);
}
}  // namespace

void BuildSettingsDialog()
{
    TDialogControls& C = DialogControls;
    C.Tab = CreateTabControl(DialogWindow, DialogId::MainTab, "Main_TAB", 10, 10, 583, 395, MainTabPageCallback);
    MainTab = new TmyTabControl(C.Tab);
    HWND General = MainTab->AddPage("General", GeneralPageIndex);
    HWND Photos = MainTab->AddPage("Photos", PhotosPageIndex);
    HWND Effects = MainTab->AddPage("Effects", EffectsPageIndex);
    HWND About = MainTab->AddPage("About", AboutPageIndex);

    // TCM_ADJUSTRECT with TRUE turns a display area into the window rectangle around it, so from
    // an all-zero rectangle Frame.top comes back as minus the space above the pages.
    RECT Frame = {0, 0, 0, 0};
    SendMessageA(C.Tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&Frame));
    PageTop = BuildPageTop;

    BuildPhotosPage(Photos);
    BuildGeneralPage(General);
    BuildAboutPage(About);
    BuildEffectsPage(Effects);
    BuildGeneralTextControls(General);

    CreateButton(DialogWindow, DialogId::Help, "Help", 10, 412, 75, 23);
    C.OkButton = CreateButton(DialogWindow, DialogId::Ok, "OK", 347, 412, 75, 23);
    C.CancelButton = CreateButton(DialogWindow, DialogId::Cancel, "Cancel", 432, 412, 75, 23);
    C.PreviewButton = CreateButton(DialogWindow, DialogId::Preview, "Preview", 517, 412, 75, 23);
    if (!CreateTooltip())
        throw Exception("can't create tooltip");
    AddTooltips();

    // The frames are drawn on the tab control and not on a page, so the header space is added from
    // here on: a Frame.top of -22 at 96 dpi gives 10 + 22 = 32.
    PageTop = BuildPageTop - DpiUnscale(Frame.top);
    MainTab->TabChanged();
}

void MainTabPageCallback(HWND TabControl)
{
    if (!MainTab)
        return;
    const int32_t Current = MainTab->CurrentPage;
    if (Current == PhotosPageIndex) {
        {
            UniqueWindowDC Dc(TabControl);
            PhotosFrames(Dc.Get());
        }
        // Repaints also lead here, so the page is told only on a switch from another tab, while
        // its frames are drawn on each call.
        if (Current != LastPageSeen)
            PhotosPageShown();
        LastPageSeen = Current;
    } else if (Current == EffectsPageIndex) {
        {
            UniqueWindowDC Dc(TabControl);
            EffectsFrames(Dc.Get());
        }
        LastPageSeen = Current;
        // Depends on the preview and not on LastPageSeen: a repaint while no preview runs also
        // reaches EffectsPageShown.
        if (!PreviewRuns()) {
            ProcessMessages();
            EffectsPageShown();
        }
    } else if (Current == GeneralPageIndex) {
        UniqueWindowDC Dc(TabControl);
        GeneralLine(Dc.Get());
        LastPageSeen = Current;
    } else if (Current == AboutPageIndex) {
        LastPageSeen = Current;
    }
}

bool IsCurrentTab(int32_t PageIndex)
{
    if (PageIndex < 0)
        myExcept("wrongtab " + std::to_string(PageIndex));
    return MainTab && MainTab->CurrentPage == PageIndex;
}

void DrawFrameTop(HDC Dc, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    WithFramePens(Dc, HighlightPen.Get(), ShadowFramePen.Get(), Left, Top, Right, Bottom);
}

void DrawFrameBottom(HDC Dc, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    WithFramePens(Dc, ShadowFramePen.Get(), HighlightPen.Get(), Left, Top, Right, Bottom);
}

void DrawFrameSide(HDC Dc, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    // The two lines lie one pixel apart in x, so the etched look needs a vertical line, as in
    // GeneralLine, where both x values are DpiScale(140).
    HGDIOBJ Old = SelectObject(Dc, ShadowFramePen.Get());
    MoveToEx(Dc, X1, Y1, nullptr);
    LineTo(Dc, X2, Y2);
    SelectObject(Dc, HighlightPen.Get());
    MoveToEx(Dc, X1 + 1, Y1, nullptr);
    LineTo(Dc, X2 + 1, Y2);
    SelectObject(Dc, Old);
}
