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
    RegSetKeyValueA(HKEY_CURRENT_USER, ProgramKeyPath, Name, REG_SZ, Text, static_cast<DWORD>(strlen(Text) + 1));
}

bool Checked(HWND Box) { return SendMessageA(Box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

class SettingsDialogRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ShowMessageHook = [](const std::string&) { return IDOK; };
        OpenErrorPageHook = [](int32_t) { return true; };
        RegisterImagePluginsHook = RegisterImagePlugins;
        CreateThreadTable("Main");
        RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
        SetValue("Delay", "7500");
        SetValue("Convert", "700");
        SetValue("mon", "5");  // no such monitor
        SetValue("Screens", "16");
        SetValue("Order", "17");  // sequential, start from previous
        // Two monitors, so the "Effects" page has its monitor choice.
        Monitors.Assign({{0, 0, 800, 600}, {800, 0, 1440, 480}});
        Opened = OpenSettingsDialog();
    }
    static void TearDownTestSuite()
    {
        // The dialog's own end would end the test process.
        SetWindowLongA(DialogWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
        DestroyWindow(DialogWindow);
        RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
    }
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
    EXPECT_EQ(DialogSettings->Delay, 7000);
    EXPECT_EQ(DialogSettings->Convert, 0);
}

TEST_F(SettingsDialogRun, AnEditLeftEmptyIsCorrectedBeforeItIsRead)
{
    SetWindowTextA(DialogControls.DelayEdit, "");
    ControlsToSettings();
    EXPECT_EQ(DialogSettings->Delay, 5000);
    EXPECT_EQ(GetWindowTextStr(DialogControls.DelayEdit), "5");
}

TEST_F(SettingsDialogRun, AStoredMonitorThatIsNotThereIsKept)
{
    HWND Combo = DialogControls.MonitorCombo;
    ASSERT_TRUE(Combo);
    EXPECT_EQ(SendMessageA(Combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(Combo, CB_GETCURSEL, 0, 0), CB_ERR);
    ControlsToSettings();
    EXPECT_EQ(DialogGlobalSettings->mon, 5);
    SendMessageA(Combo, CB_SETCURSEL, 2, 0);
    ControlsToSettings();
    EXPECT_EQ(DialogGlobalSettings->mon, 2);
}

TEST_F(SettingsDialogRun, TheLayoutComboStandsForTheSquareNumbers)
{
    HWND Combo = DialogControls.ImagesPerScreenCombo;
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
    EXPECT_TRUE(Checked(C.StartFromRandom));
    EXPECT_FALSE(Checked(C.StartFromPrevious));
    SendMessageA(C.StartFromRandom, BM_CLICK, 0, 0);
    EXPECT_FALSE(Checked(C.StartFromRandom));
    EXPECT_FALSE(Checked(C.StartFromPrevious));
    SendMessageA(C.Reverse, BM_CLICK, 0, 0);
    ControlsToSettings();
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
    SendMessageA(C.IncludePath, BM_CLICK, 0, 0);
    SendMessageA(C.ShowFileName, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(C.IncludePath));
    ControlsToSettings();
    EXPECT_FALSE(DialogGlobalSettings->ShowFileName);
    EXPECT_TRUE(DialogGlobalSettings->ShowPath);
}

TEST_F(SettingsDialogRun, CropAndResizeActAtOnce)
{
    SendMessageA(DialogControls.Crop, BM_CLICK, 0, 0);
    EXPECT_TRUE(DialogGlobalSettings->crop);
    EXPECT_TRUE(PreviewBitmap->CropToFill);
    SendMessageA(DialogControls.ResizeCombo, CB_SETCURSEL, 2, 0);
    SendMessageA(DialogWindow, WM_COMMAND, MAKEWPARAM(70, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(DialogControls.ResizeCombo));
    EXPECT_EQ(DialogGlobalSettings->Resize, 2);
}

TEST_F(SettingsDialogRun, ATabChangeShowsItsPage)
{
    SendMessageA(DialogControls.Tab, TCM_SETCURSEL, 2, 0);
    NMHDR Notify = {DialogControls.Tab, 27, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(DialogWindow, WM_NOTIFY, 27, reinterpret_cast<LPARAM>(&Notify));
    EXPECT_EQ(MainTab->CurrentPage, 2);
    EXPECT_TRUE(IsWindowVisible(DialogControls.DurationEdit));
    EXPECT_FALSE(IsWindowVisible(DialogControls.DelayEdit));
    SendMessageA(DialogControls.Tab, TCM_SETCURSEL, 0, 0);
    SendMessageA(DialogWindow, WM_NOTIFY, 27, reinterpret_cast<LPARAM>(&Notify));
    EXPECT_EQ(MainTab->CurrentPage, 0);
}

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
