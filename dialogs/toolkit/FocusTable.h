// The focus table shared by every window of the settings mode: control ids to
// window handles, the control focused last, and a small stack that keeps the
// table of a window while a modal sub-dialog registers its own controls after
// it. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr int32_t FocusSlots = 200;         // slots 1..199 are usable
constexpr int32_t FocusIds = 201;           // ids 0..199 can be registered
constexpr int32_t FocusStackLevels = 11;

extern int32_t FocusCounter;                // the last slot in use; 0 none
extern HWND FocusHwnds[FocusSlots];
extern uint16_t IdToSlot[FocusIds];
extern HWND LastFocus;                      // focused last by the toolkit or a button
extern int32_t FocusDepth;
extern int32_t SavedFocusCounters[FocusStackLevels];
extern HWND SavedLastFocus[FocusStackLevels];

// A window calls it before it creates its controls.
void ResetFocusTable();
// The next slot for Hwnd under Id; raises "focus=<counter>, id=<id>" when the
// table is full or the id is outside 0..199 (the counter has moved already).
void RegisterFocusControl(int32_t Id, HWND Hwnd);
// The window registered under Id (0 when none).
HWND FocusControl(int32_t Id);
void SetFocusById(int32_t Id);
// On WM_SETFOCUS of a window: back to the control focused last.
void RestoreFocus();
// Tab and Shift+Tab of a control: IsDialogMessage moves the focus, so both do
// nothing.
void FocusNext();
void FocusPrevious();
// Around a modal sub-dialog; a push beyond the stack's depth raises "focus
// stack full", a pop of the empty stack does nothing.
void PushFocus();
void PopFocus();
