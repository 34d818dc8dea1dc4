// The "General" page: picture time, fitting and layout, display order, keys
// and mouse, and the file-name caption.
#include <windows.h>

#include "dialogs/DialogControls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/Subclassing.h"

namespace {
// The delay may be 0, unlike the transition duration, whose trackbar starts at 1.
constexpr int32_t DelayTrackbarMax = 60;

// Empties the combo box and adds the items in the order given. The callers' lists therefore fix
// what each index means, and reordering one changes the meaning of a selected index.
void FillCombo(HWND Combo, std::initializer_list<const char*> Items)
{
    SendMessageA(Combo, CB_RESETCONTENT, 0, 0);
    for (const char* Item : Items)
        SendMessageA(Combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item));
}
}  // namespace

// Creates each group box first, because the controls inside are its children and take positions
// relative to it. The controls get no settings here; they start with the placeholder texts given.
void BuildGeneralPage(HWND Page)
{
    TDialogControls& C = DialogControls;
    C.TimeDelayGroup = CreateGroupBox(Page, DialogId::TimeDelayGroup, "Time delay", 16, 15, 260, 106);
    CreateLabel(C.TimeDelayGroup, DialogId::DelaySeconds, "seconds", 90, 31, 45, 25);
    C.DelayEdit = CreateEdit(C.TimeDelayGroup, DialogId::DelayEdit, "0", 35, 29, 52, 21);
    // Like the duration trackbar, this is a child of the page, so both send their scroll messages
    // to the same kind of parent. It lies over the group box, at page position 26, 80.
    C.DelayTrackbar = CreateTrackbar(Page, DialogId::DelayTrackbar, "track 1", 26, 80, 240, 30, 0, DelayTrackbarMax);
    RedrawTrackbars[0] = C.DelayTrackbar;

    C.ResizeGroup = CreateGroupBox(Page, DialogId::ResizeGroup, "Resize images", 296, 15, 260, 106);
    C.Enlarge = CreateCheckBox(C.ResizeGroup, DialogId::Enlarge, "Enlarge to screen size", 20, 22, 125, 16);
    C.ResizeCombo = CreateComboBox(C.ResizeGroup, DialogId::Resize, "Quick resize", 20, 47, 120, 107);
    FillCombo(C.ResizeCombo, {"Quick resize", "Good resize quality", "Best resize quality"});
    C.Crop = CreateCheckBox(C.ResizeGroup, DialogId::Crop, "Crop borders", 160, 22, 85, 16);
    C.ImagesPerScreenCombo =
        CreateComboBox(C.ResizeGroup, DialogId::ImagesPerScreen, "1 Image per screen", 20, 73, 220, 107);
    // After the random entry at index 0, index n stands for n * n images: index 3 is 9 images and
    // index 5 is 25.
    FillCombo(C.ImagesPerScreenCombo, {"Random number of images per screen...", "1 image per screen",
                                       "4 images per screen", "9 images per screen", "16 images per screen",
                                       "25 images per screen"});

    C.DisplayOrderGroup = CreateGroupBox(Page, DialogId::None, "Display order", 16, 136, 260, 106);
    // The three order buttons share this group as their parent, which keeps them apart from the
    // position buttons, whose parent is PositionGroup.
    C.Sequential = CreateRadioButton(C.DisplayOrderGroup, DialogId::Sequential, "Sequential", 20, 24, 90, 16);
    C.Reverse = CreateRadioButton(C.DisplayOrderGroup, DialogId::Reverse, "Reverse", 20, 49, 90, 16);
    C.Random = CreateRadioButton(C.DisplayOrderGroup, DialogId::Random, "Random", 20, 74, 90, 16);
    C.StartFromPrevious =
        CreateCheckBox(C.DisplayOrderGroup, DialogId::StartFromPrevious, "Start from previous", 135, 24, 110, 16);
    C.StartFromRandom =
        CreateCheckBox(C.DisplayOrderGroup, DialogId::StartFromRandom, "Start from random", 135, 49, 110, 16);

    C.EventsGroup = CreateGroupBox(Page, DialogId::None, "Events", 16, 257, 260, 96);
    C.ArrowKeys = CreateCheckBox(C.EventsGroup, DialogId::None, "Use arrow keys", 20, 20, 110, 16);
    // The only control of this group with an id of its own, so its commands can be told from those
    // of the other three check boxes.
    C.StopKey = CreateCheckBox(C.EventsGroup, DialogId::StopKey, "Spacebar pauses the screensaver", 20, 43, 230, 16);
    C.Wallpaper = CreateCheckBox(C.EventsGroup, DialogId::None, "Set wallpaper on exit", 20, 66, 140, 16);
    C.MouseMove = CreateCheckBox(C.EventsGroup, DialogId::None, "Exit on mouse move", 130, 20, 120, 16);
}

// Builds the caption part of the page separately from BuildGeneralPage, on the same page window.
void BuildGeneralTextControls(HWND Page)
{
    TDialogControls& C = DialogControls;
    // The position box lies inside the area of the text box, from 316, 216 to 426, 294 within 296,
    // 136 to 556, 303, but is its sibling and not its child. Moving the text box therefore does
    // not carry it along; both positions have to change together.
    C.PositionGroup = CreateGroupBox(Page, DialogId::None, "Position", 316, 216, 110, 78);
    C.TextGroup = CreateGroupBox(Page, DialogId::TextGroup, "Text", 296, 136, 260, 167);
    C.ShowFileName = CreateCheckBox(C.TextGroup, DialogId::ShowFileName, "Show file name (F)", 20, 20, 110, 16);
    C.IncludePath = CreateCheckBox(C.TextGroup, DialogId::IncludePath, "Include path", 150, 90, 100, 16);
    C.IncludeFolder = CreateCheckBox(C.TextGroup, DialogId::IncludeFolder, "Include folder", 150, 110, 105, 16);
    C.IncludeExtension =
        CreateCheckBox(C.TextGroup, DialogId::IncludeExtension, "Include extension", 150, 130, 105, 16);
    C.Transparent = CreateCheckBox(C.TextGroup, DialogId::Transparent, "Transparent", 40, 45, 80, 16);
    C.FontButton = CreateButton(C.TextGroup, DialogId::Font, "Font", 160, 30, 80, 23);
    // These sit in PositionGroup, so their offsets count from its corner: "Top" at 27, 17 is 343,
    // 233 on the page.
    C.Top = CreateRadioButton(C.PositionGroup, DialogId::Top, "Top", 27, 17, 70, 16);
    C.Center = CreateRadioButton(C.PositionGroup, DialogId::Center, "Center", 27, 35, 70, 16);
    C.Bottom = CreateRadioButton(C.PositionGroup, DialogId::Bottom, "Bottom", 27, 53, 70, 16);
}
