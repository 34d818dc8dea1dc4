// Building the settings dialog control by control (no dialog template), one
// builder per page, and the page callback that draws the frames around the
// preview panels after every paint of the tab control or a page.
#pragma once

#include <windows.h>

#include <cstdint>

// Creates every control of the dialog and shows the "General" page; raises
// "can't create tooltip" when the tooltip window cannot be made.
void BuildSettingsDialog();

// The pages' builders, in the order BuildSettingsDialog calls them.
void BuildPhotosPage(HWND Page);
void BuildGeneralPage(HWND Page);
void BuildAboutPage(HWND Page);
void BuildEffectsPage(HWND Page);
// The "Position" and "Text" groups of "General", made after the other pages.
void BuildGeneralTextControls(HWND Page);

// The page callback of the dialog's tab control.
void MainTabPageCallback(HWND TabControl);
// The page shown is PageIndex; a negative index is the internal error "wrongtab".
bool IsCurrentTab(int32_t PageIndex);

// A raised frame, a sunken frame and an etched line, in the frame pens.
void DrawFrameTop(HDC Dc, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
void DrawFrameBottom(HDC Dc, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
void DrawFrameSide(HDC Dc, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
