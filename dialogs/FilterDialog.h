// "Filter": the minimum-size filter on or off and the minimum width and height
// in pixels, edited in the settings dialog's settings. A change puts every
// hidden name back into its folder and fills the photo tree again.
#pragma once

#include <windows.h>

void RunFilterDialog(HWND Parent);
void FilterDialogOK();
void CloseFilterDialog();
void UpdateFilterEdits();
// The dialog's window and its two edits while it is open (for tests).
HWND FilterDialogWindow();
HWND FilterEditX();
HWND FilterEditY();
