/*
 * Keeps each seconds edit and its trackbar in step through the notifications both send. While the
 * user types, EN_UPDATE strips foreign characters and EN_CHANGE moves the bar; dragging the bar
 * writes its position back as text. The rule's bounds wait until the focus is lost, so a
 * half-typed number stays as it is.
 */
#include "dialogs/SecondsEdits.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "dialogs/DialogControls.h"
#include "dialogs/SecondsEditRules.h"
#include "dialogs/toolkit/VisualStyles.h"
#include "services/ValueFunctions.h"
#include "shell/MainShow.h"

std::atomic<int32_t> NewTransitionTime{0};

namespace {
constexpr int EditTextLimit = 100;
constexpr int32_t MillisecondsPerSecond = 1000;

std::string EditText(HWND Edit)
{
    char Buf[EditTextLimit + 1] = {};
    const int N = GetWindowTextA(Edit, Buf, EditTextLimit + 1);
    return std::string(Buf, N > 0 ? static_cast<size_t>(N) : 0);
}

bool IsDurationEdit(HWND Edit) { return Edit == DialogControls.DurationEdit; }

const TSecondsEditRule& RuleOf(HWND Edit) { return IsDurationEdit(Edit) ? DurationEditRule : DelayEditRule; }
}  // namespace

void DelayEditKillFocus(HWND Edit)
{
    const std::string Text = EditText(Edit);
    const std::string Corrected = CorrectedSecondsText(Text, RuleOf(Edit));
    if (Corrected != Text)
        SetWindowTextA(Edit, Corrected.c_str());
}

int32_t EditSeconds(HWND Edit)
{
    int32_t Value = 0;
    if (TryStrToInt(EditText(Edit), Value))
        return Value;
    // An empty edit is rewritten to "5" here, so the second read yields 5.
    DelayEditKillFocus(Edit);
    TryStrToInt(EditText(Edit), Value);
    return Value;
}

void DelayEditUpdate(HWND Edit)
{
    std::string Text = EditText(Edit);
    const int32_t Removed = FilterDigits(Text);
    // SetWindowTextA below brings EN_UPDATE again; that call finds nothing to remove and ends
    // here.
    if (Removed == 0)
        return;
    DWORD Start = 0;
    SendMessageA(Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), 0);
    SetWindowTextA(Edit, Text.c_str());
    // With "12x" and the caret at 3, one character goes and the caret lands at 2.
    const int32_t Caret = std::max<int32_t>(0, static_cast<int32_t>(Start) - Removed);
    SendMessageA(Edit, EM_SETSEL, static_cast<WPARAM>(Caret), Caret);
}

void DelayEditChange(HWND Edit, HWND Trackbar)
{
    const int32_t Position = static_cast<int32_t>(SendMessageA(Trackbar, TBM_GETPOS, 0, 0));
    const int32_t Value = TrackbarValueFor(EditText(Edit), Position);
    if (Value != Position) {
        SendMessageA(Trackbar, TBM_SETPOS, TRUE, Value);
        if (Themed)
            SendMessageA(Trackbar, WM_ENABLE, TRUE, 0);
    }
    // Without a number Value is the bar's position. 3 gives 3000 milliseconds; 0 is not handed on.
    if (IsDurationEdit(Edit) && Value >= 1) {
        NewTransitionTime = Value * MillisecondsPerSecond;
        SetShowPaused(true);
    }
}

void TrackbarScroll(int32_t, HWND Trackbar, HWND Edit)
{
    const LRESULT Position = SendMessageA(Trackbar, TBM_GETPOS, 0, 0);
    SetWindowTextA(Edit, std::to_string(Position).c_str());
}
