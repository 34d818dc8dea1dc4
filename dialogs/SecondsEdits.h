// The two "seconds" edits of the settings dialog with their trackbars: the
// delay edit with the trackbar 0..60 ("General") and the duration edit with
// the trackbar 1..30 ("Effects"). Each follows the other.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

// Milliseconds typed or dragged into the duration edit, for a running effect
// preview.
extern std::atomic<int32_t> NewTransitionTime;

// EN_KILLFOCUS: the edit's text corrected to its rules.
void DelayEditKillFocus(HWND Edit);
// EN_UPDATE: everything but digits removed at once, the caret kept in place.
void DelayEditUpdate(HWND Edit);
// EN_CHANGE: the trackbar follows the text; the duration edit also hands its
// time to a running effect preview.
void DelayEditChange(HWND Edit, HWND Trackbar);
// WM_HSCROLL of a trackbar: the edit shows its position.
void TrackbarScroll(int32_t Code, HWND Trackbar, HWND Edit);

// The seconds an edit holds; a text that is no number (an empty edit) is first
// corrected as when the edit loses the focus.
int32_t EditSeconds(HWND Edit);
