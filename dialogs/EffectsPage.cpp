// The "Effects" page: the effects tree, the effect preview panel, the drawing
// engine and monitor choice, and the transition time.
#include <windows.h>

#include <string>

#include "dialogs/DialogControls.h"
#include "dialogs/EffectPreview.h"
#include "dialogs/DialogIds.h"
#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/Subclassing.h"
#include "services/Boundary.h"
#include "shell/Monitors.h"

namespace {
constexpr int32_t DurationTrackbarMin = 1;
constexpr int32_t DurationTrackbarMax = 30;
constexpr int32_t MonitorComboHeight = 23;
constexpr int32_t MonitorComboItemHeight = 21;

// Called only for two or more monitors, so on a single-monitor system this code leaves both
// handles unassigned and their users must allow for that. The combo's height grows with the count:
// two monitors give 23 + 2 * 21 = 65.
void BuildMonitorChoice(HWND Page)
{
    TDialogControls& C = DialogControls;
    const int32_t Count = Monitors.Count();
    C.MonitorCombo = CreateComboBox(Page, DialogId::MonitorCombo, "All Monitors", 141, 295, 100,
                                    MonitorComboHeight + MonitorComboItemHeight * Count);
    SendMessageA(C.MonitorCombo, CB_RESETCONTENT, 0, 0);
    SendMessageA(C.MonitorCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All monitors"));
    for (int32_t N = 1; N <= Count; ++N) {
        const std::string Item = "Monitor " + std::to_string(N);
        SendMessageA(C.MonitorCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item.c_str()));
    }
    C.AllMonitors = CreateCheckBox(Page, DialogId::AllMonitors, "All monitors at once", 26, 315, 150, 16);
}
}  // namespace

// Creates the controls without contents; the tree's items come from FillEffectsTree. The two
// selection buttons are known by id only, as their handles are not kept.
void BuildEffectsPage(HWND Page)
{
    TDialogControls& C = DialogControls;
    C.EffectsTree = CreateCheckTree(Page, DialogId::EffectsTree, "Tree Effects", 16, 20, 220, 225);
    // The size matches EffectPanelWidth and EffectPanelHeight in EffectPreview.cpp; change them
    // together, or the black fill no longer covers the panel.
    C.EffectPanel = CreateEffectPanel(Page, DialogId::EffectPanel, 256, 20, 300, 225,
                                      ReportingWindowProc<EffectPanelPaintProc>);
    CreateButton(Page, DialogId::SelectAll, "Select all", 21, 255, 90, 23);
    CreateButton(Page, DialogId::SelectNone, "Select none", 131, 255, 90, 23);
    C.UseD3D = CreateCheckBox(Page, DialogId::UseD3D, "Use D3D", 26, 296, 90, 16);
    if (Monitors.Count() > 1)
        BuildMonitorChoice(Page);
    C.DurationGroup = CreateGroupBox(Page, DialogId::DurationGroup, "Transition effect duration", 248, 265, 318, 93);
    CreateLabel(C.DurationGroup, DialogId::DurationSeconds, "seconds", 90, 25, 70, 25);
    // Positions inside the group count from its corner: 35, 23 here is 283, 288 on the page.
    C.DurationEdit = CreateEdit(C.DurationGroup, DialogId::DurationEdit, "0", 35, 23, 50, 21);
    // A child of the page rather than of the group it lies over, so its position is in page
    // coordinates and its scroll messages go to the page.
    C.DurationTrackbar = CreateTrackbar(Page, DialogId::DurationTrackbar, "track 2", 254, 319, 305, 30,
                                        DurationTrackbarMin, DurationTrackbarMax);
    // Slot 1 is the duration trackbar; BuildGeneralPage puts the delay trackbar in slot 0.
    RedrawTrackbars[1] = C.DurationTrackbar;
}
