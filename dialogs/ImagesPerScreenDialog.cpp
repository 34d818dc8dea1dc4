/*
 * Shows a dialog of check boxes, fills it from the caller's settings and writes them back on OK.
 * ShowImagesPerScreenDialog keeps the owner, the settings and the window in variables that the
 * message handler and the button actions share, so they serve one open dialog at a time. It
 * creates the window, builds the controls, checks the boxes and then runs the message loop. Cancel
 * closes the window without touching the settings.
 */
#include "dialogs/ImagesPerScreenDialog.h"

#include "dialogs/SubDialog.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/FocusTable.h"
#include "model/Settings.h"
#include "services/Boundary.h"
#include "services/Globals.h"
#include "services/UiUtils.h"

namespace {
const char* const ClassName = "Vantolux Images per screen";
constexpr int32_t DialogWidth = 350;
constexpr int32_t DialogClientHeight = 195;
constexpr int32_t GroupId = 124;
constexpr int32_t OftenId = 101;
constexpr int32_t OkId = 102;
constexpr int32_t CancelId = 103;
constexpr int32_t Layouts[] = {1, 4, 9, 16, 25};
// Runs parallel to Layouts: an entry is the check box of the layout at the same index, so both
// arrays must change together.
constexpr int32_t LayoutIds[] = {105, 106, 107, 108, 109};

bool Registered = false;
HWND Parent = nullptr;
HWND Dialog = nullptr;
TSettings* Edited = nullptr;

bool Checked(int32_t Id) { return SendMessageA(FocusControl(Id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

LRESULT DialogMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    bool Handled = false;
    const LRESULT Result = SubDialogMessage(Wnd, Msg, WParam, LParam, Parent, Handled);
    if (Handled)
        return Result;
    // The lambda drops the bool result of the OK action. A refused OK needs no handling here,
    // because the dialog simply was not closed.
    if (Msg == WM_COMMAND &&
        SubDialogButton(WParam, OkId, [] { ImagesPerScreenDialogOK(); }, CancelId, CloseImagesPerScreenDialog))
        return 0;
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

void BuildControls()
{
    HWND Group = CreateGroupBoxNoClip(Dialog, GroupId, "", 15, 10, 320, 96);
    CreateCheckBox(Group, LayoutIds[0], "1 image per screen", 20, 18, 120, 16);
    CreateCheckBox(Group, LayoutIds[1], "4 images per screen", 20, 43, 120, 16);
    CreateCheckBox(Group, LayoutIds[2], "9 images per screen", 20, 68, 120, 16);
    CreateCheckBox(Group, LayoutIds[3], "16 images per screen", 175, 18, 120, 16);
    CreateCheckBox(Group, LayoutIds[4], "25 images per screen", 175, 43, 120, 16);
    CreateCheckBox(Dialog, OftenId, "Display 1 image per screen more often", 35, 124, 200, 16);
    CreateButton(Dialog, OkId, "OK", 170, 157, 75, 23);
    CreateButton(Dialog, CancelId, "Cancel", 255, 157, 75, 23);
}
}  // namespace

int32_t LayoutCheckBoxId(int32_t Layout)
{
    for (size_t I = 0; I < sizeof(Layouts) / sizeof(Layouts[0]); ++I)
        if (Layouts[I] == Layout)
            return LayoutIds[I];
    return 0;
}

HWND ImagesPerScreenWindow() { return Dialog && IsWindow(Dialog) ? Dialog : nullptr; }

void ShowImagesPerScreenDialog(HWND Owner, TSettings* Settings)
{
    Parent = Owner;
    Edited = Settings;
    Dialog = OpenSubDialog(ClassName, ReportingWindowProc<DialogMessage>, Registered, "Images per screen", Parent,
                           DialogWidth, DialogClientHeight);
    if (!Dialog)
        return;
    BuildControls();
    // RandomScreensLast is the index of the last used entry, so the loop includes it; the second
    // bound keeps a larger value from reading past the array. A stored value that is no layout
    // gives id 0 and is skipped.
    for (int32_t I = 0; I <= Edited->RandomScreensLast && I < TSettings::RandomScreensSize; ++I)
        if (const int32_t Id = LayoutCheckBoxId(Edited->RandomScreens[I]))
            SendMessageA(FocusControl(Id), BM_SETCHECK, BST_CHECKED, 0);
    if (Edited->Random1often)
        SendMessageA(FocusControl(OftenId), BM_SETCHECK, BST_CHECKED, 0);
    ShowSubDialog(Dialog, Parent, OkId);
    RunSubDialogLoop(Dialog);
    Dialog = nullptr;
}

bool ImagesPerScreenDialogOK()
{
    bool Any = false;
    for (int32_t Id : LayoutIds)
        Any = Any || Checked(Id);
    // The "more often" box does not count as a layout. Refusing comes before the first write, so
    // the earlier settings survive.
    if (!Any) {
        ShowMessageHook("At least one checkbox must be checked");
        return false;
    }
    // The list is rebuilt from empty in the order of Layouts. With 4 and 16 checked, RandomScreens
    // begins with 4, 16 and RandomScreensLast ends as 1.
    Edited->RandomScreensLast = -1;
    for (size_t I = 0; I < sizeof(Layouts) / sizeof(Layouts[0]); ++I)
        if (Checked(LayoutIds[I]))
            Edited->RandomScreens[++Edited->RandomScreensLast] = static_cast<uint8_t>(Layouts[I]);
    Edited->Random1often = Checked(OftenId);
    CloseImagesPerScreenDialog();
    return true;
}

void CloseImagesPerScreenDialog()
{
    if (Dialog && IsWindow(Dialog))
        CloseSubDialog(Dialog, Parent);
}
