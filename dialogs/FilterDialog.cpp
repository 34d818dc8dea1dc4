/*
 * Runs a small modal dialog that edits the size filter directly in DialogSettings. RunFilterDialog
 * builds the window and stays in its message loop until it closes; meanwhile DialogMessage routes
 * the buttons and the check box to the functions below. The window handles are shared through
 * file-level variables, so one such dialog can be open at a time.
 */
#include "dialogs/FilterDialog.h"

#include "dialogs/PhotoTree.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SubDialog.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/FocusTable.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "services/Boundary.h"
#include "services/UiUtils.h"
#include "services/ValueFunctions.h"

namespace {
const char* const ClassName = "Vantolux_filter";
constexpr int32_t DialogWidth = 350;
constexpr int32_t DialogClientHeight = 135;
constexpr int32_t FilterBoxId = 115;
constexpr int32_t OkId = 112;
constexpr int32_t CancelId = 113;

bool Registered = false;
HWND Parent = nullptr;
HWND Dialog = nullptr;
HWND FilterBox = nullptr;
HWND EditX = nullptr;
HWND EditY = nullptr;

bool ReadNumber(HWND Edit, int32_t& Value) { return TryStrToInt(GetWindowTextStr(Edit), Value); }

LRESULT DialogMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    bool Handled = false;
    // The handling common to the sub-dialogs comes first; only what it leaves over reaches the
    // buttons and the check box here.
    const LRESULT Result = SubDialogMessage(Wnd, Msg, WParam, LParam, Parent, Handled);
    if (Handled)
        return Result;
    if (Msg == WM_COMMAND) {
        if (SubDialogButton(WParam, OkId, FilterDialogOK, CancelId, CloseFilterDialog))
            return 0;
        if (LOWORD(WParam) == FilterBoxId)
            UpdateFilterEdits();
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}
}  // namespace

// The handle stays set from the window's destruction until the loop returns, hence the IsWindow
// test.
HWND FilterDialogWindow() { return Dialog && IsWindow(Dialog) ? Dialog : nullptr; }
HWND FilterEditX() { return EditX; }
HWND FilterEditY() { return EditY; }

void RunFilterDialog(HWND Owner)
{
    Parent = Owner;
    Dialog = OpenSubDialog(ClassName, ReportingWindowProc<DialogMessage>, Registered, "Filter", Parent, DialogWidth,
                           DialogClientHeight);
    if (!Dialog)
        return;
    const TSettings& S = *DialogSettings;
    FilterBox = CreateCheckBox(Dialog, FilterBoxId, "Hide images smaller than", 20, 28, 140, 16);
    EditX = CreateEdit(Dialog, 0, std::to_string(S.filterx), 165, 25, 50, 21);
    CreateLabel(Dialog, 0, "X", 223, 28, 10, 16);
    EditY = CreateEdit(Dialog, 0, std::to_string(S.filtery), 238, 25, 50, 21);
    CreateLabel(Dialog, 0, "pixels", 293, 28, 30, 16);
    CreateButton(Dialog, OkId, "OK", 170, 97, 75, 23);
    CreateButton(Dialog, CancelId, "Cancel", 255, 97, 75, 23);
    SendMessageA(FilterBox, BM_SETCHECK, S.filterres ? BST_CHECKED : BST_UNCHECKED, 0);
    // Setting the check by message sends no click notification, so the edits have to be enabled or
    // disabled explicitly.
    UpdateFilterEdits();
    ShowSubDialog(Dialog, Parent, OkId);
    RunSubDialogLoop(Dialog);
    Dialog = nullptr;
}

void UpdateFilterEdits()
{
    const BOOL On = SendMessageA(FilterBox, BM_GETCHECK, 0, 0) == BST_CHECKED ? TRUE : FALSE;
    EnableWindow(EditX, On);
    EnableWindow(EditY, On);
}

void FilterDialogOK()
{
    TSettings& S = *DialogSettings;
    const bool On = SendMessageA(FilterBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    int32_t X = 0;
    int32_t Y = 0;
    // One unreadable number discards both entries, while a number below 1 discards only itself.
    // With 800 x 600 stored, "1024" and "abc" keep 800 x 600, but "1024" and "0" give 1024 x 600.
    if (!ReadNumber(EditX, X) || !ReadNumber(EditY, Y)) {
        X = S.filterx;
        Y = S.filtery;
    }
    if (X < 1)
        X = S.filterx;
    if (Y < 1)
        Y = S.filtery;
    // A new size counts as a change even while the filter is off.
    const bool Changed = On != S.filterres || X != S.filterx || Y != S.filtery;
    S.filterres = On;
    S.filterx = X;
    S.filtery = Y;
    if (Changed) {
        // The list changes under the tree: its fill ends first.
        AbortPhotoTreeFill();
        // The hidden names go back before the tree is filled, so the new fill starts from the
        // complete list.
        S.GetPicList()->RestoreAllFiltered();
        StartPhotoTreeFill(false);
    }
    CloseFilterDialog();
}

void CloseFilterDialog()
{
    if (Dialog && IsWindow(Dialog))
        CloseSubDialog(Dialog, Parent);
}
