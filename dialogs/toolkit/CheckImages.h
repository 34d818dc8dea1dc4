// The check-box pictures of the check trees: drawn in the visual style when
// one is active, else as classic flat check boxes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

// The state image list of the check tree made last; destroyed at the end of
// the process.
extern HIMAGELIST CheckImageList;

// State 0 unchecked, 1 checked, anything else mixed; a box of DpiScale(13)
// pixels at Rect's left edge plus one, at the top (TopAligned) or centred.
void DrawCheckImage(HDC Dc, const RECT& Rect, int32_t State, bool Enabled, bool TopAligned);
// Five images, DpiScale(13) wide and one pixel higher: unchecked, unchecked,
// checked, mixed, mixed (state image 0 means none, so a tree uses 1, 2 and 4).
HIMAGELIST BuildCheckImageList();
