// "Images per screen": which layouts (1, 4, 9, 16 or 25 pictures) a random
// layout may take, and whether one picture comes up more often. Edits the
// settings it is given; nothing is stored here.
#pragma once

#include <windows.h>

#include <cstdint>

class TSettings;

void ShowImagesPerScreenDialog(HWND Parent, TSettings* Settings);
// OK: false (after telling the user) when no layout is checked.
bool ImagesPerScreenDialogOK();
void CloseImagesPerScreenDialog();
// The layout's check box; 0 for a value that is no layout.
int32_t LayoutCheckBoxId(int32_t Layout);
// The dialog's window while it is open (for tests).
HWND ImagesPerScreenWindow();
